/*
 * Goes through the records the server accepted and applies the effect of each by its data type.
 * The trick editor sees the whole list first, then the loop handles the records in order, storing
 * results through the callbacks of the player's environment and sending notifications. Null
 * entries and other types are passed over.
 */
#include "billiard/controller/other/CheckSyncReturnDatasCommand.h"

#include <charconv>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

namespace {
// The record's data as a number: an AMF number, or a text holding one; 0 otherwise.
double datasNumber(const SyncDatasVo& s) {
    if (s.datas.isNumber()) return s.datas.toNumber();
    const std::string t = s.datasText();
    double v = 0;
    // from_chars reads the longest numeric start, so "12" and "12x" both give 12, while an empty
    // text or "x12" gives 0.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() ? v : 0;
}
}  // namespace

void CheckSyncReturnDatasCommand::execute(const platform::mvc::Notification& note) {
    using F = VarevedGameFacade;
    const auto* list = note.bodyAs<std::vector<SyncDatasVoPtr>>();
    PlayerProxy* p = PlayerProxy::proxy();
    if (!list || !p) return;
    PlayerEnv& env = p->env();
    // New tricks learn their ids here, also once the editor was left.
    if (auto* edit = TrickEditProxy::proxy()) edit->onSyncDatasSuccess(*list);
    for (const auto& s : *list) {
        if (!s) continue;
        switch (s->dataType) {
            case 521: {
                int32_t id = AmfFields::toInt32(datasNumber(*s));
                // An unreadable id arrives as 0 and is dropped here, so no trick is added under
                // it.
                if (id > 0 && env.addNewInGameTrick) env.addNewInGameTrick(id, s->ownerUserId);
                break;
            }
            case 504:
                // The experience is added before the award check is sent, and counts as 0 when no
                // callback supplies the amount.
                p->addExp(env.expAddFinishTrick ? env.expAddFinishTrick() : 0);
                sendNotification(F::CHECK_LEVEL_UP_AWARD);
                break;
            case 301:
            case 302:
                sendNotification(F::CHECK_LEVEL_UP_AWARD);
                break;
            case 703: {
                auto id = static_cast<uint32_t>(AmfFields::toInt32(datasNumber(*s)));
                // The id is stored under the record's hash in both places before the notification
                // goes out, so its receivers can already look it up.
                if (env.setNewReviewId) env.setNewReviewId(s->hash(), id);
                if (env.setSavedIdByHash) env.setSavedIdByHash(s->hash(), id);
                sendNotification(F::REVIEW_UPDATE_NEW_SAVED_ID);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace billiard
