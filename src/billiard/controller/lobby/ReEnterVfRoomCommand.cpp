/*
 * Closes the open dialogs, then opens the play-with-friend dialog with the request to retry, or
 * with none.
 */
#include "billiard/controller/lobby/ReEnterVfRoomCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

void ReEnterVfRoomCommand::execute(const platform::mvc::Notification& note) {
    std::optional<VsFriendStartVo> request;
    if (auto* v = note.bodyAs<VsFriendStartVo>()) request = *v;
    if (auto* p = note.bodyAs<VsFriendStartVoPtr>(); p && *p) request = **p;
    sendNotification(VarevedGameFacade::UNSHOW_ALL_DIALOG);
    // An empty code is let through because it asks for a new room. A malformed one such as "12345"
    // drops the whole request; clearing just the code would turn a join into a create.
    if (request && !request->entryCode.empty() && !LobbyAnswers::isEntryCode(request->entryCode)) {
        ModelLog::error("ReEnterVfRoomCommand: entry code not of six digits ignored: '" + request->entryCode +
                        "'");
        request.reset();
    }
    DialogUtils::showVsFriendChoiceDialog(request ? std::any(*request) : std::any());
}

}  // namespace billiard
