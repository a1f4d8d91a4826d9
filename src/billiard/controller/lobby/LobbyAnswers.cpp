#include "billiard/controller/lobby/LobbyAnswers.h"

#include <algorithm>

#include "platform/amf/ClassAliasRegistry.h"

namespace billiard {

namespace {

const platform::ClassAliasRegistry& registry() {
    static const platform::ClassAliasRegistry r = [] {
        using platform::amfField;
        platform::ClassAliasRegistry reg;
        using E = ServerEnterGameVo;
        reg.registerClass<E>(
            E::ALIAS, {amfField("userId", &E::userId), amfField("endPoint", &E::endPoint),
                       amfField("roomDest", &E::roomDest), amfField("entryCode", &E::entryCode),
                       amfField("vfRequestId", &E::vfRequestId), amfField("serverAddr", &E::serverAddr),
                       amfField("serverPort", &E::serverPort), amfField("token", &E::token),
                       amfField("enterExistRoom", &E::enterExistRoom)});
        using T = TrickRoomInfoVo;
        reg.registerClass<T>(
            T::ALIAS,
            {amfField("roomTypeCount", &T::roomTypeCount), amfField("myPlayDatas", &T::myPlayDatas),
             amfField("myTrickDatas", &T::myTrickDatas), amfField("reviewPriceConfig", &T::reviewPriceConfig),
             amfField("finishAwardConfig", &T::finishAwardConfig),
             amfField("prePublishConfig", &T::prePublishConfig), amfField("finishLimit", &T::finishLimit),
             amfField("supportTrickVer", &T::supportTrickVer)});
        return reg;
    }();
    return r;
}

}  // namespace

std::shared_ptr<ServerEnterGameVo> LobbyAnswers::serverEnterGameVo(const RemoteValue& v) {
    return registry().fromAmf<ServerEnterGameVo>(v);
}

std::shared_ptr<TrickRoomInfoVo> LobbyAnswers::trickRoomInfoVo(const RemoteValue& v) {
    return registry().fromAmf<TrickRoomInfoVo>(v);
}

RemoteValue LobbyAnswers::toAmf(const ServerEnterGameVo& vo) {
    return registry().toAmf(vo);
}

RemoteValue LobbyAnswers::toAmf(const TrickRoomInfoVo& vo) {
    return registry().toAmf(vo);
}

bool LobbyAnswers::isEntryCode(const std::string& code) {
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace billiard
