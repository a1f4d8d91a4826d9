#include "billiard/model/data/server/LoginVo.h"

#include "billiard/model/data/server/AmfFields.h"

namespace billiard {

std::shared_ptr<LoginVo> LoginVo::fromAmf(const RemoteValue& v) {
    AmfFields f(v);
    if (!f.isObject()) return nullptr;
    auto l = std::make_shared<LoginVo>();
    ReturnSyncDataVo carried = ReturnSyncDataVo::fromAmf(v);
    l->userinfoVo = carried.userinfoVo;
    l->syncDatas = carried.syncDatas;
    l->enterGameVo = f.value("enterGameVo");
    l->trickRoomInfoVo = f.value("trickRoomInfoVo");
    l->supportOnlineRooms = f.flag("supportOnlineRooms");
    l->useHttpsAll = f.flag("useHttpsAll");
    l->loginAwardBetween = f.i32("loginAwardBetween");
    l->serverNow = f.date("serverNow");
    l->domain = f.text("domain");
    l->weiboUid = f.text("weiboUid");
    l->weiboAccessToken = f.text("weiboAccessToken");
    l->roomConfigs = f.text("roomConfigs");
    l->otherConfigs = f.text("otherConfigs");
    return l;
}

}  // namespace billiard
