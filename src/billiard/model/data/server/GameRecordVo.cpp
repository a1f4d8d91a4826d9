#include "billiard/model/data/server/GameRecordVo.h"

#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/data/server/Md5.h"

namespace billiard {

std::string GameRecordVo::makeHash(const std::string& userId, const GameRecordVo& r, int64_t wallMs,
                                   double random) {
    std::string s = userId + r.roomName + std::to_string(r.gameTime) + std::to_string(r.goldenAims) + "," +
                    std::to_string(r.silverAims) + "," + std::to_string(r.bronzeAims) +
                    std::to_string(r.comboInPockets) + std::to_string(wallMs) + numberText(random);
    return Md5::hex(s);
}

RemoteValue GameRecordVo::toAmf() const {
    AmfRecordBuilder b(ALIAS);
    b.text("roomName", roomName)
        .add("gameTime", gameTime)
        .add("gameOver", gameOver)
        .add("goldenAims", goldenAims);
    b.add("silverAims", silverAims).add("bronzeAims", bronzeAims).add("comboInPockets", comboInPockets);
    b.add("ctrHits", ctrHits).add("ringHits", ringHits).text("operDatas", operDatas).text("hash", hash);
    b.add("score", score).add("multiple", multiple).text("otherDatas", otherDatas).date("playTime", playTime);
    b.add("silverCoins", silverCoins).add("normalTaskId", normalTaskId).add("dailyTaskId", dailyTaskId);
    b.text("dailyTaskDateStr", dailyTaskDateStr);
    return b.build();
}

std::shared_ptr<GameRecordVo> GameRecordVo::fromAmf(const RemoteValue& v) {
    AmfFields f(v);
    if (!f.isObject()) return nullptr;
    auto r = std::make_shared<GameRecordVo>();
    r->roomName = f.text("roomName");
    r->gameTime = f.i32("gameTime");
    r->gameOver = f.i32("gameOver");
    r->goldenAims = f.i32("goldenAims");
    r->silverAims = f.i32("silverAims");
    r->bronzeAims = f.i32("bronzeAims");
    r->comboInPockets = f.i32("comboInPockets");
    r->ctrHits = f.i32("ctrHits");
    r->ringHits = f.i32("ringHits");
    r->operDatas = f.text("operDatas");
    r->hash = f.text("hash");
    r->score = f.i32("score");
    r->multiple = f.i32("multiple");
    r->otherDatas = f.text("otherDatas");
    r->playTime = f.date("playTime");
    r->silverCoins = f.i32("silverCoins");
    r->normalTaskId = f.i32("normalTaskId", -1);
    r->dailyTaskId = f.i32("dailyTaskId", -1);
    r->dailyTaskDateStr = f.text("dailyTaskDateStr");
    return r;
}

}  // namespace billiard
