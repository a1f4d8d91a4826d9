#include "billiard/model/RoomsConfigProxy.h"

#include "billiard/configs/CC.h"
#include "billiard/model/ConfigXml.h"

namespace billiard {

namespace {
RoomsConfigProxy* g_proxy = nullptr;
}

RoomsConfigProxy::RoomsConfigProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

RoomsConfigProxy::~RoomsConfigProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

RoomsConfigProxy* RoomsConfigProxy::proxy() {
    return g_proxy;
}

std::vector<RoomVo> RoomsConfigProxy::readRooms(const std::vector<pugi::xml_node>& lists,
                                                const char* typeAttr, bool isLocal) {
    using X = ConfigXml;
    std::vector<RoomVo> out;
    for (const auto& list : lists) {
        for (auto r = list.child("room"); r; r = r.next_sibling("room")) {
            RoomVo v;
            v.roomType = X::text(r, "", typeAttr);
            v.bet = X::integer(r, "", "bet");
            v.minCoin = X::integer(r, "", "minCoin");
            v.guideLength = X::integer(r, "", "gLen");
            v.targetLength = X::integer(r, "", "tLen");
            v.maxPow = X::integer(r, "", "pow");
            v.maxSpin = X::integer(r, "", "spin");
            v.minExp = X::integer(r, "", "exp");
            v.winExp = X::integer(r, "", "winExp");
            v.lostExp = X::integer(r, "", "lostExp");
            v.isMultipleMode = X::flag(r, "", "multipleMode");
            if (isLocal) {
                const int32_t level = X::integer(r, "", "robotLevel");
                if (level > 0 && !_robotLevels.count(v.roomType)) _robotLevels[v.roomType] = level;
            }
            v.isLocal = isLocal;
            out.push_back(std::move(v));
        }
    }
    return out;
}

int32_t RoomsConfigProxy::robotLevel(const std::string& roomType) const {
    auto it = _robotLevels.find(roomType);
    return it == _robotLevels.end() ? 0 : it->second;
}

void RoomsConfigProxy::initOnlineRooms(const std::vector<pugi::xml_node>& onlineRooms) {
    _online = readRooms(onlineRooms, "roomType", false);
}

void RoomsConfigProxy::initLocalRooms(const std::vector<pugi::xml_node>& localRooms) {
    if (_localRead) return;
    _localRead = true;
    _local = readRooms(localRooms, "type", true);
    using X = ConfigXml;
    pugi::xml_node list = localRooms.empty() ? pugi::xml_node() : localRooms.front();
    CC::setINIT_DIAMONDS(X::integer(list, "", "initDiamonds"));
    CC::setINIT_GOLDEN_COIN(X::integer(list, "", "initGoldenCoin"));
    if (!_local.empty()) CC::setMIN_COIN(_local.front().bet);
    _mergeLimit = X::integer(list, "", "mergeLimit");
    _initAimTools = X::text(list, "", "initAimTools");
}

void RoomsConfigProxy::initTrickShotRooms(const std::vector<pugi::xml_node>& trickShotRooms) {
    using X = ConfigXml;
    pugi::xml_node list = trickShotRooms.empty() ? pugi::xml_node() : trickShotRooms.front();
    _trickPerPage = X::integer(list, "", "perPage");
    _trickMinBetween = X::integer(list, "", "minBetween");
    if (_trickRead) return;
    _trickRead = true;
    _trick = readRooms(trickShotRooms, "roomType", false);
}

void RoomsConfigProxy::initOtherRooms(const std::vector<pugi::xml_node>& otherRooms) {
    _other = readRooms(otherRooms, "type", true);
}

std::optional<RoomVo> RoomsConfigProxy::getRoom(const std::string& roomType) const {
    for (const auto* list : {&_online, &_local})
        for (const auto& r : *list)
            if (r.roomType == roomType) return r;
    return std::nullopt;
}

int32_t RoomsConfigProxy::getBetByRoomType(const std::string& roomType) const {
    auto r = getRoom(roomType);
    return r ? r->bet : -1;
}

}  // namespace billiard
