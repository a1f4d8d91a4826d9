/*
 * Starts a playable attempt: the running game is ended, the game model is filled from the record,
 * and only then are scene, cue and dialogs switched and play started. A missing record stops it
 * before anything changes.
 */
#include "billiard/controller/trick/StartTrickshotCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/view/MainMediator.h"

namespace billiard {

using F = VarevedGameFacade;

void StartTrickshotCommand::execute(const platform::mvc::Notification& note) {
    TrickServerInfoVoPtr record = trickRecordOf(note.body());
    if (!record) {
        _svc->error("StartTrickshotCommand: no trick record to play");
        return;
    }
    // Whatever ran on the table stops first.
    _svc->notify(F::GAME_OVER);
    // The false asks for play rather than solution replay. On failure the previous game has
    // already ended, but the scene is left as it is and a tip is shown.
    if (!_svc->initGameData(record, false)) {
        _svc->error("StartTrickshotCommand: trick " + std::to_string(record->id) + " of type " +
                    std::to_string(record->trickType) + " cannot be played here");
        _svc->notify(F::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
        return;
    }
    _svc->setShowCurrTaskInfo(false);
    // The editor's test runs in the editor's scene.
    if (!_svc->inTrickScene())
        _svc->notify(F::CHANGE_SCENE, std::string(MainMediator::GAMEMAIN_TRICKSHOT_PLAY));
    _svc->notify(F::UPDATE_SELF_CUB, _svc->selectedCueId());
    _svc->notify(F::UNSHOW_ALL_DIALOG);
    _svc->notify(F::START_PLAY_GAME);
    _svc->notify(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
}

}  // namespace billiard
