/*
 * Builds the sync records for finishing a trick, rating it and using aim tools on it. Each method
 * sets the data type and the payload, then the hash, and returns a new record for the caller to
 * queue. Finish and rate serialize a TrickServerDetailVo, while the aim tools use a plain text
 * payload.
 */
#include "billiard/utils/TrickSyncDatas.h"

#include <memory>

#include "billiard/configs/SC.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"

namespace billiard {

SyncDatasVoPtr TrickSyncDatas::finish(int32_t trickId, int32_t trickType, const std::string& shotsStr) {
    TrickServerDetailVo t;
    t.id = trickId;
    t.trickType = trickType;
    t.shotsStr = shotsStr;
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = SC::SYNC_TYPE_TRICK_FINISH_TRICKSHOT;
    r->datas = RegServerClass::write(t);
    r->initHash();
    return r;
}

SyncDatasVoPtr TrickSyncDatas::rate(int32_t trickId, int32_t rate, const std::string& userId) {
    if (rate < 1 || rate > 5) return nullptr;
    TrickServerDetailVo t;
    t.id = trickId;
    t.rate = rate;
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = SC::SYNC_TYPE_TRICK_RATE_TRICKSHOT;
    r->datas = RegServerClass::write(t);
    // Built from the trick and player only, so a changed rating carries the same hash as the one
    // before.
    r->setHash(Md5::hex(std::to_string(trickId) + userId));
    return r;
}

SyncDatasVoPtr TrickSyncDatas::aimToolsAtOver(int32_t trickId, const std::array<int, 3>& used) {
    // Shop item types of the golden, silver and bronze aims.
    static constexpr int kItemTypes[] = {4, 5, 6};
    std::string text = std::to_string(trickId);
    bool any = false;
    for (size_t i = 0; i < used.size(); ++i) {
        // For trick 7 with used {2, 0, 1} the text becomes "7;4,2;6,1".
        if (used[i] <= 0) continue;
        text += ";" + std::to_string(kItemTypes[i]) + "," + std::to_string(used[i]);
        any = true;
    }
    if (!any) return nullptr;
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = SC::SYNC_TYPE_TRICK_AT_OVER_USE_AIM_TOOL;
    r->datas = text;
    r->initHash();
    return r;
}

}  // namespace billiard
