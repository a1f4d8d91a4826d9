#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemotingClient.h"
#include "billiard/model/data/client/SimpleRoundRecordVo.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/model/game/ReviewRecordVo.h"
#include "billiard/model/game/RoundRecordVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace platform {
class MainLoop;
}

namespace billiard {

// Record strings of ball layouts and shots, the review record, the packed shot and the
// ball-move error record, with the small conversions the rules use.
//
// Layouts and shots come from other players and servers, so every reader validates the whole
// text before it changes anything: a rejected text is logged and leaves the caller's list and
// the table as they were.
class GameUtils {
  public:
    // Makes the one remote-call client, unless it exists, on the plain and secure remote-call
    // URLs of the current server host. Without a transport it talks to the lobby server itself:
    // AMF3 over HTTP, polled in the loop's network phase.
    static RemotingClient& initRemoting(platform::MainLoop& loop,
                                        std::shared_ptr<RemotingTransport> transport,
                                        RemotingClient::Hooks hooks, RemotingClient::ClientValues values);

    // Balls string: numbers;render types;positions (x, y as hex doubles);states.
    static std::string getBallsStr(const std::vector<BallSimpleDataVo>& balls);
    // With onlyToVector the snapshots are appended to vos (when given); otherwise the balls are
    // laid on the table, the cue ball last. False when the text is rejected.
    static bool initBallsFromBallsStr(const std::string& ballStr, bool changeRedBall,
                                      bool onlyToVector = false,
                                      std::vector<BallSimpleDataVo>* vos = nullptr);
    // The snapshots of a balls string, or nothing when it is rejected.
    static std::optional<std::vector<BallSimpleDataVo>> readBallsStr(const std::string& ballStr,
                                                                     bool changeRedBall, bool needCueBall);

    // Shots string: shooters;powers;8 hex doubles a shot;free-ball flags;turn numbers.
    static std::string getHittingBallStr(const std::vector<HittingBallVo>& hittingVos);
    static bool getHittingVosFromStr(const std::string& hitStr, std::vector<HittingBallVo>& retVal);

    // Review record: fifteen fields joined by ":"; a free text holding ":" is escaped ("%3A",
    // "%25") so that it never splits the record; every other text is written as it is.
    static std::string getStrFromReviewRecordVo(const ReviewRecordVo& vo);
    static std::optional<ReviewRecordVo> getReviewRecordVoFromStr(const std::string& str);
    static std::string escapeField(const std::string& text);
    static std::string unescapeField(const std::string& text);

    // Packed shot: 50 bytes (direction, spin point, cue-ball position as doubles, shooter, power).
    static std::vector<std::uint8_t> hittingBallVoToByteArray(const HittingBallVo& hbVo);
    static std::optional<HittingBallVo> genHitVoFromString(const std::string& str, bool isFromData = true);

    // Ball-move error record of the game in progress; nothing between games. Count 0 means every
    // rest snapshot.
    static std::optional<SimpleRoundRecordVo> saveErrorData(int count = 3);
    static std::string getLastBallDatasStr();
    static std::string layoutText(const RoundRecordVo& record);
    static RoundRecordSeralVo genRoundRecordSeralVo(const RoundRecordVo& vo);

    static bool isFault(std::uint32_t faultVal, std::uint32_t faultType);
    static int getOtherPlayerRoleIdByCurrPlayerRoleId(int roleId) { return roleId == 0 ? 1 : 0; }
    static std::vector<BallSimpleDataVo> cloneBallSimpleDatas(const std::vector<BallSimpleDataVo>& source);

    // Checks a shot record before it may touch the table: the simulation's checks (finite
    // numbers, a unit direction, spin point within the unit disc) with power 0..150, and
    // positions near the table.
    static bool isValidShot(const HittingBallVo& vo, std::string* why = nullptr);

    // The trick being edited as play knows it: type, title, shot limit, options, hash, id, shots
    // and state. The layout stays behind: the editor has already laid it on the table.
    static TrickServerInfoVo genTrackServerInfoVoFromConfigVo(const TrickConfigVo& config);
};

}  // namespace billiard
