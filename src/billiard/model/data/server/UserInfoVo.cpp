#include "billiard/model/data/server/UserInfoVo.h"

#include "billiard/model/data/server/AmfFields.h"

namespace billiard {

const std::string& UserInfoVo::cueId() {
    if (_cueId.empty()) _cueId = "cue0";
    return _cueId;
}

RemoteValue UserInfoVo::toAmf() const {
    AmfRecordBuilder b(ALIAS);
    b.text("userId", userId).text("username", username).add("userSource", userSource).add("coin", coin);
    b.add("diamond", diamond).ints("aimTools", aimTools).text("cueDatas", cueDatas);
    b.add("normalTaskId", normalTaskId).add("normalTaskVal", normalTaskVal).add("dailyTaskId", dailyTaskId);
    b.add("dailyTaskVal", dailyTaskVal)
        .date("dailyTaskDate", dailyTaskDate)
        .add("dailyTaskLastTime", dailyTaskLastTime);
    b.text("dest", dest).text("messageEp", messageEp).text("fullname", fullname).text("imgUrl", imgUrl);
    b.date("collectDailyAt", collectDailyAt).text("cueId", _cueId).add("chatVer", chatVer).add("exp", exp);
    b.add("heart", heart).date("recoverHeartAt", recoverHeartAt);
    return b.build();
}

std::shared_ptr<UserInfoVo> UserInfoVo::fromAmf(const RemoteValue& v) {
    AmfFields f(v);
    if (!f.isObject()) return nullptr;
    auto u = std::make_shared<UserInfoVo>();
    u->userId = f.text("userId");
    u->username = f.text("username");
    u->userSource = f.i32("userSource");
    u->coin = f.i32("coin");
    u->diamond = f.i32("diamond");
    u->aimTools = f.ints("aimTools");
    u->cueDatas = f.text("cueDatas");
    u->normalTaskId = f.i32("normalTaskId");
    u->normalTaskVal = f.i32("normalTaskVal");
    u->dailyTaskId = f.i32("dailyTaskId");
    u->dailyTaskVal = f.i32("dailyTaskVal");
    u->dailyTaskDate = f.date("dailyTaskDate");
    u->dailyTaskLastTime = f.i32("dailyTaskLastTime");
    u->dest = f.text("dest");
    u->messageEp = f.text("messageEp");
    u->fullname = f.text("fullname");
    u->imgUrl = f.text("imgUrl");
    u->collectDailyAt = f.date("collectDailyAt");
    u->_cueId = f.text("cueId");
    u->chatVer = f.i32("chatVer");
    u->exp = f.i32("exp");
    u->heart = f.i32("heart");
    u->recoverHeartAt = f.date("recoverHeartAt");
    return u;
}

}  // namespace billiard
