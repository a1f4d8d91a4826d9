/*
 * Gathers the helpers that need live objects: the game in progress for error records and the
 * single remote-call client. The record helpers return an empty result when no game exists.
 * initRemoting builds the client on its first call, and later calls hand back that same client.
 */
#include "billiard/utils/GameUtils.h"

#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/RecordCodec.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
using C = RecordCodec;
}  // namespace

// ---------------- error record ----------------

std::optional<SimpleRoundRecordVo> GameUtils::saveErrorData(int count) {
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return std::nullopt;
    auto records = game->getRoundDatas();
    // One snapshot has no shot to go with it, so the present state is recorded as a second. It is
    // added to the local copy only.
    if (records.size() == 1) {
        RoundRecordVo now;
        now.recordDatas();
        records.push_back(now);
    }
    if (records.empty()) return SimpleRoundRecordVo{};
    size_t keep = count <= 0 ? records.size() : static_cast<size_t>(count);
    // With 5 snapshots and a count of 3 this is 2: layouts 2, 3 and 4 are kept.
    size_t s = records.size() > keep ? records.size() - keep : 0;
    std::vector<std::string> layouts, shots;
    for (size_t i = s; i < records.size(); ++i) {
        layouts.push_back(layoutText(records[i]));
        // A record carries the shot that led to it, so the first kept layout brings none and there
        // is one shot fewer than layouts. A missing shot is filled with a default one to keep that
        // pairing.
        if (i > s) {
            HittingBallVo shot = records[i].hittingBallVo.value_or(HittingBallVo{});
            shots.push_back(C::bytesHex(hittingBallVoToByteArray(shot)));
        }
    }
    return SimpleRoundRecordVo(C::join(layouts, ","), C::join(shots, ","));
}

std::string GameUtils::getLastBallDatasStr() {
    auto* game = AbstractGameDataProxy::proxy();
    if (!game || !game->getLastRoundData()) return {};
    return layoutText(*game->getLastRoundData());
}

// ---------------- conversions ----------------

bool GameUtils::isFault(std::uint32_t faultVal, std::uint32_t faultType) {
    if (faultVal == 0) return false;
    // Only a single flag from 1 to 128 is a valid type. A value of 6 matches types 2 and 4, while
    // a combined type such as 6 gives false.
    switch (faultType) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64:
        case 128:
            return (faultVal & faultType) != 0;
        default:
            return false;
    }
}

std::vector<BallSimpleDataVo> GameUtils::cloneBallSimpleDatas(const std::vector<BallSimpleDataVo>& source) {
    std::vector<BallSimpleDataVo> out;
    for (const auto& s : source) out.push_back(s.clone());
    return out;
}

RemotingClient& GameUtils::initRemoting(platform::MainLoop& loop,
                                        std::shared_ptr<RemotingTransport> transport,
                                        RemotingClient::Hooks hooks, RemotingClient::ClientValues values) {
    // With a client present, the transport, hooks and values passed in are dropped unused.
    if (RemotingClient* rc = RemotingClient::rc()) return *rc;
    if (!transport) {
        auto http = std::make_shared<AmfHttpRemotingTransport>();
        http->attach(loop);
        transport = http;
    }
    auto* servers = ServerConfigProxy::proxy();
    RemotingClient& rc =
        RemotingClient::create(servers ? servers->getRemotingSeverUrl() : std::string(),
                               servers ? servers->getSecureRemotingSeverUrl() : std::string(),
                               std::move(transport), loop.timers(), std::move(hooks));
    rc.setClientValues(std::move(values));
    return rc;
}

TrickServerInfoVo GameUtils::genTrackServerInfoVoFromConfigVo(const TrickConfigVo& config) {
    TrickServerInfoVo t;
    t.trickType = config.trickType;
    t.trickTitle = config.trickTitle;
    t.shotLimit = config.shotLimit;
    t.options = config.options;
    t.hash = config.hash;
    t.id = config.id;
    t.hitVos = config.hitVos;
    t.state = config.state;
    return t;
}

}  // namespace billiard
