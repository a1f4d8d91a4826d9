/*
 * Hands the notification's record list to the player proxy; a missing list or an absent proxy
 * makes it do nothing.
 */
#include "billiard/controller/other/AddSyncDatasCommand.h"

#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

void AddSyncDatasCommand::execute(const platform::mvc::Notification& note) {
    const auto* list = note.bodyAs<std::vector<SyncDatasVoPtr>>();
    PlayerProxy* p = PlayerProxy::proxy();
    if (!list || !p) return;
    p->addSyncDatas(*list);
}

}  // namespace billiard
