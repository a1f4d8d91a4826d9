/*
 * Ends an attempt with two notifications, the first carrying the trick id from the game model, or
 * -1 when there is no record.
 */
#include "billiard/controller/trick/GiveUpTrickGameCommand.h"

#include "billiard/VarevedGameFacade.h"

namespace billiard {

using F = VarevedGameFacade;

void GiveUpTrickGameCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    TrickServerInfoVoPtr record = _svc->gameRecord ? _svc->gameRecord() : nullptr;
    _svc->notify(F::POST_USE_AIM_IN_OVER, record ? record->id : -1);
    _svc->notify(F::TRICK_QUIT_PLAY);
}

}  // namespace billiard
