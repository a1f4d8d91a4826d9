/*
 * Builds the byte bodies and the next-round JSON for match frames. The output of ballsBlock() goes
 * into ballsPart() and that of nextRound() into playersPart(); both parts write a marker byte,
 * then each piece with its length before it, and append the digest last so that it covers all of
 * that.
 */
#include "server/match/MatchWire.h"

#include <nlohmann/json.hpp>

#include "billiard/utils/socket/SocketBytes.h"
#include "billiard/utils/socket/SocketUtils.h"

namespace server {

namespace {

using billiard::SocketBytes;
using billiard::SocketUtils;
using nlohmann::json;

std::string dump(const json& j) {
    // The replace handler swaps invalid UTF-8 for the replacement character, where the default
    // handler would throw.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

MatchWire::Bytes MatchWire::ballsBlock(const std::vector<billiard::BallSimpleDataVo>& balls) {
    return SocketUtils::genBallsByteArry(balls);
}

MatchWire::Bytes MatchWire::playersPart(const json& players, const json& nextRound) {
    const std::string p = dump(players), n = dump(nextRound);
    SocketBytes out;
    out.writeByte(255);
    // The length is taken from the dumped text, so it counts UTF-8 bytes, not characters.
    out.writeShort(int(p.size()));
    out.writeText(p);
    out.writeShort(int(n.size()));
    out.writeText(n);
    Bytes body = out.release();
    SocketUtils::appendDigest(body);
    return body;
}

MatchWire::Bytes MatchWire::ballsPart(const Bytes& block) {
    SocketBytes out;
    out.writeByte(254);
    out.writeShort(int(block.size()));
    out.writeBytes(block);
    Bytes body = out.release();
    SocketUtils::appendDigest(body);
    return body;
}

json MatchWire::nextRound(const billiard::NextRoundVo& vo) {
    json j = {{"uid", vo.nextRoundUserId},
              {"hc", vo.hittingBallCount},
              {"cd", vo.countDown < 0 ? 0 : vo.countDown},
              {"fs", vo.fouls ? *vo.fouls : std::vector<int>{}},
              {"fb", vo.nextRoundIsFreeBall},
              {"lto", vo.lastRoundIsTimeout}};
    if (vo.foulDatas) {
        json fds = json::object();
        for (const auto& [user, fouls] : *vo.foulDatas) fds[user] = fouls;
        j["fds"] = fds;
    }
    j["hash"] = SocketUtils::md5Hex(SocketUtils::nextRoundDigestText(vo));
    return j;
}

}  // namespace server
