/*
 * Chooses between replay and play for the edited trick, handing the same record to whichever
 * command follows.
 */
#include "billiard/controller/trick/StartTrickshotTestCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"

namespace billiard {

using F = VarevedGameFacade;

void StartTrickshotTestCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    // The edited layout goes on the table; the record plays what lies there.
    TrickServerInfoVoPtr record = _svc->layEditedTrick ? _svc->layEditedTrick() : nullptr;
    // Checked before GAME_OVER, so a test without an edited trick does not end a running game.
    if (!record) {
        _svc->error("StartTrickshotTestCommand: no edited trick to test");
        return;
    }
    _svc->notify(F::GAME_OVER);
    if (record->state == SC::TRICK_STATE_IN_GAME_EDIT) {
        _svc->notify(F::TRICK_START_WATCH_REVIEW, record);
    } else if (!record->hitVos.empty()) {
        // The note carries both outcomes: Yes replays the stored shots, No plays the trick afresh.
        _svc->ask(S::sysInfoUseCurrHitVos(), S::btNo(), S::btYes(),
                  NoteVo(F::TRICK_START_WATCH_REVIEW, record, F::TRICK_START_PLAY, record));
    } else {
        _svc->notify(F::TRICK_START_PLAY, record);
    }
}

}  // namespace billiard
