/*
 * Builds the delete record up front but only hands it to a confirmation dialog, so nothing is
 * queued until the player agrees.
 */
#include "billiard/controller/trick/StartDelTrickByIdCommand.h"

#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

using F = VarevedGameFacade;

void StartDelTrickByIdCommand::execute(const platform::mvc::Notification& note) {
    const int* id = note.bodyAs<int>();
    if (!id || *id <= 0) return;
    auto record = std::make_shared<SyncDatasVo>();
    record->dataType = SYNC_TYPE_TRICK_DEL;
    record->datas = RemoteValue(static_cast<int32_t>(*id));
    // The queue gives the record its hash when it takes it.
    std::vector<SyncDatasVoPtr> list{record};
    // The list is the body of the Yes notification, so its type must be the one the ADD_SYNC_DATAS
    // receiver expects.
    DialogUtils::showSystemInfo(S::delTrickInfo(), true, true, std::nullopt, false, S::btNo(), S::btYes(),
                                NoteVo(F::ADD_SYNC_DATAS, list), true, true);
}

}  // namespace billiard
