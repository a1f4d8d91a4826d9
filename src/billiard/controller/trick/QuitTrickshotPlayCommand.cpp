/*
 * Leaves trick play in a fixed order: dialogs are closed first, so the trick list opened at the
 * end stays up.
 */
#include "billiard/controller/trick/QuitTrickshotPlayCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/MainMediator.h"

namespace billiard {

using F = VarevedGameFacade;

void QuitTrickshotPlayCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    _svc->notify(F::UNSHOW_ALL_DIALOG);
    _svc->notify(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    // Without a room type the player stays in the lobby.
    if (auto roomType = _svc->currPlayRoomType ? _svc->currPlayRoomType() : std::nullopt; roomType)
        _svc->showTrickList(*roomType, _svc->currRankStart ? _svc->currRankStart() : 0);
}

}  // namespace billiard
