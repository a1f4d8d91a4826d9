/*
 * Starts a solution replay by the same steps as a normal attempt, but with the game model in
 * replay mode, a fixed cue and the guide ball cross hidden. It sends no GAME_OVER itself; the
 * editor's test sends one before coming here.
 */
#include "billiard/controller/trick/StartTrickshotWathcReviewCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/view/MainMediator.h"

namespace billiard {

using F = VarevedGameFacade;

void StartTrickshotWathcReviewCommand::execute(const platform::mvc::Notification& note) {
    TrickServerInfoVoPtr record = trickRecordOf(note.body());
    if (!record) {
        _svc->error("StartTrickshotWathcReviewCommand: no trick record to replay");
        return;
    }
    // The model must accept the solution before the scene changes; if it refuses, the player is
    // sent back to the lobby.
    if (!_svc->initGameData(record, true)) {
        _svc->error("StartTrickshotWathcReviewCommand: the solution of trick " + std::to_string(record->id) +
                    " cannot be replayed");
        _svc->notify(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        return;
    }
    _svc->setShowCurrTaskInfo(false);
    if (!_svc->inTrickScene())
        _svc->notify(F::CHANGE_SCENE, std::string(MainMediator::GAMEMAIN_TRICKSHOT_PLAY));
    // Solutions are always shown with the replay cue.
    _svc->notify(F::UPDATE_SELF_CUB, std::string(SC::CUE_WATCH_REVIEW_ID));
    _svc->notify(F::UNSHOW_ALL_DIALOG);
    _svc->notify(F::START_PLAY_GAME);
    _svc->notify(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, false);
}

}  // namespace billiard
