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
#include "billiard/model/game/RecordStrings.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace platform {
class MainLoop;
}

namespace billiard {

// The record strings (RecordStrings, kept with the game model) with the helpers that reach the game in
// progress and the remote-call client: the error record, small rule conversions, trick copies.
class GameUtils : public RecordStrings {
  public:
    // Makes the one remote-call client, unless it exists, on the plain and secure remote-call
    // URLs of the current server host. Without a transport it talks to the lobby server itself:
    // AMF3 over HTTP, polled in the loop's network phase.
    static RemotingClient& initRemoting(platform::MainLoop& loop,
                                        std::shared_ptr<RemotingTransport> transport,
                                        RemotingClient::Hooks hooks, RemotingClient::ClientValues values);

    // Ball-move error record of the game in progress; nothing between games. Count 0 means every
    // rest snapshot.
    static std::optional<SimpleRoundRecordVo> saveErrorData(int count = 3);
    static std::string getLastBallDatasStr();

    static bool isFault(std::uint32_t faultVal, std::uint32_t faultType);
    static std::vector<BallSimpleDataVo> cloneBallSimpleDatas(const std::vector<BallSimpleDataVo>& source);

    // The trick being edited as play knows it: type, title, shot limit, options, hash, id, shots
    // and state. The layout stays behind: the editor has already laid it on the table.
    static TrickServerInfoVo genTrackServerInfoVoFromConfigVo(const TrickConfigVo& config);
};

}  // namespace billiard
