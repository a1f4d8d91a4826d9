#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/game/ReviewRecordVo.h"
#include "billiard/model/game/RoundRecordVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// Record strings of ball layouts and shots, the review record, the packed shot and the texts the
// review recorder writes. They sit with the game model because the model stores and replays
// them; GameUtils hands the same functions to the screens and commands.
//
// Layouts and shots come from other players and servers, so every reader validates the whole
// text before it changes anything: a rejected text is logged and leaves the caller's list and
// the table as they were.
class RecordStrings {
  public:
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

    // Layout of one rest snapshot in the error record: word number, x, y a ball.
    static std::string layoutText(const RoundRecordVo& record);
    static RoundRecordSeralVo genRoundRecordSeralVo(const RoundRecordVo& vo);

    // Checks a shot record before it may touch the table: the simulation's checks (finite
    // numbers, a unit direction, spin point within the unit disc) with power 0..150, and
    // positions near the table.
    static bool isValidShot(const HittingBallVo& vo, std::string* why = nullptr);

    static int getOtherPlayerRoleIdByCurrPlayerRoleId(int roleId) { return roleId == 0 ? 1 : 0; }

    // Texts the review recorder writes: a one-shot clip, a combo clip, a pocket entry.
    static std::string oneShotClipText(int shot, int role, int credited, int potted);
    static std::string comboClipText(int start, int end, int role, int credited, int entries);
    static std::string inPocketText(const std::array<int, 4>& entry);
    // "balls:shots:pockets" of a whole record.
    static std::string genGameDatas(const ReviewRecordVo& record);
    // "total:1:win:restored:oneShots:combos" of a whole record.
    static std::string genSpecDatas(const ReviewRecordVo& record, bool isWin);
};

}  // namespace billiard
