/*
 * Starts the replay of a trick's solution, asking the lobby server for the shots when the record
 * has none. Dialogs are closed, a wait message shown and the running game ended before the two
 * ways part, and both end in the same start notification with the record as its body.
 */
#include "billiard/controller/trick/WatchReviewCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/trick/GetTrickshotBallStrCommand.h"

namespace billiard {

using F = VarevedGameFacade;

void WatchReviewCommand::execute(const platform::mvc::Notification& note) {
    TrickServerInfoVoPtr record = trickRecordOf(note.body());
    if (!record) {
        _svc->error("WatchReviewCommand: no trick record to watch");
        return;
    }
    _svc->notify(F::UNSHOW_ALL_DIALOG);
    _svc->showWait(S::sysinfoWait());
    _svc->notify(F::GAME_OVER);
    if (record->shotsStr) {
        _svc->notify(F::TRICK_START_WATCH_REVIEW, record);
        return;
    }
    // The answer lambdas hold this copy and the record instead of the command, which need not
    // exist any more when the server answers.
    TrickCommandServicesPtr svc = _svc;
    svc->watchReview1109(
        record->id,
        [svc, record](std::optional<std::vector<uint8_t>> answer) {
            std::optional<std::string> shots;
            if (answer && GetTrickshotBallStrCommand::shotBytesOk(*answer))
                shots = svc->shotBinToStr(*answer);
            // A null answer and bytes that do not read both end here, but only the second is
            // logged.
            if (!shots) {
                if (answer)
                    svc->error("WatchReviewCommand: the solution of trick " + std::to_string(record->id) +
                               " does not read (" + std::to_string(answer->size()) + " bytes)");
                // Nothing is bought or taken.
                svc->notify(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
                return;
            }
            if (svc->taskCountsTricks()) svc->notify(F::GET_SELF);
            if (!svc->isTrickReviewBuyed(record->id)) {
                // Marked as bought together with the charge, so watching again does not lower the
                // local coins twice.
                svc->addTrickReviewBuyed(record->id);
                const bool author = !record->userId.empty() && record->userId == svc->selfUserId();
                // The local count mirrors what the server took when it answered.
                if (!author && !svc->isTrickEditor())
                    svc->setSelfCoins(svc->selfCoins() - svc->reviewPrice(record->reviewType));
            }
            // Kept in the shared record, so its next replay needs no server call.
            record->shotsStr = std::move(shots);
            svc->notify(F::TRICK_START_WATCH_REVIEW, record);
        },
        [svc] { svc->notify(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY); });
}

}  // namespace billiard
