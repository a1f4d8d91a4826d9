/*
 * Gets a trick's ball layout and hands the trick on to play. execute first has the player's trick
 * state read, then either starts at once from the layout in the record or asks the server through
 * fetchLayout, which checks the returned bytes before converting them. Success goes through start;
 * a failed fetch ends in fail, while a player out of hearts gets a separate tip. The steps are
 * static and the callbacks hold the services and the record by shared pointer, so an answer may
 * arrive after the command object is gone.
 */
#include "billiard/controller/trick/GetTrickshotBallStrCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// The count is the first byte read as signed: 200 becomes -56, which both checks refuse, as they
// do the 0 of an empty array.
int countOf(const std::vector<uint8_t>& bytes) {
    return bytes.empty() ? 0 : static_cast<int8_t>(bytes[0]);
}

}  // namespace

bool GetTrickshotBallStrCommand::layoutBytesOk(const std::vector<uint8_t>& bytes) {
    const int n = countOf(bytes);
    if (n <= 0 || n > MAX_BALLS) return false;
    // For 16 balls this asks for 1 + 32 + 256 = 289 bytes.
    return bytes.size() >= static_cast<size_t>(1 + 2 * n + 16 * n);
}

bool GetTrickshotBallStrCommand::shotBytesOk(const std::vector<uint8_t>& bytes) {
    const int n = countOf(bytes);
    if (n <= 0) return false;
    if (bytes.size() < static_cast<size_t>(1 + 2 * n + 64 * n)) return false;
    // The powers follow the n player bytes: with two shots they are bytes 3 and 4. The length
    // check above keeps these reads inside the array.
    for (int i = 0; i < n; ++i)
        if (bytes[static_cast<size_t>(1 + n + i)] > MAX_SHOT_POWER) return false;
    return true;
}

void GetTrickshotBallStrCommand::start(const TrickCommandServicesPtr& svc,
                                       const TrickServerInfoVoPtr& record) {
    svc->addTrickPlayed(record->id);
    svc->notify(F::UNSHOW_ALL_DIALOG);
    svc->notify(F::TRICK_START_PLAY, record);
}

void GetTrickshotBallStrCommand::fail(const TrickCommandServicesPtr& svc) {
    svc->notify(F::SHOW_TOP_TIPS, TopTipsVo(S::serverFailTips()));
    svc->notify(F::TRICK_FAIL_GET_BALL_STR);
}

void GetTrickshotBallStrCommand::execute(const platform::mvc::Notification& note) {
    TrickServerInfoVoPtr record = trickRecordOf(note.body());
    if (!record) {
        _svc->error("GetTrickshotBallStrCommand: no trick record to fetch");
        fail(_svc);
        return;
    }
    TrickCommandServicesPtr svc = _svc;
    // A finish is judged against the player's trick state: it is read before any play starts.
    auto fetch = [svc, record] {
        if (record->ballStr) {
            start(svc, record);
        } else {
            fetchLayout(svc, record);
        }
    };
    if (svc->ensureTrickState) {
        svc->ensureTrickState(fetch, [svc, record] {
            svc->error("GetTrickshotBallStrCommand: the trick state could not be read before trick " +
                       std::to_string(record->id));
            fail(svc);
        });
    } else {
        fetch();
    }
}

void GetTrickshotBallStrCommand::fetchLayout(const TrickCommandServicesPtr& svc,
                                             const TrickServerInfoVoPtr& record) {
    // Read before start marks the trick as played, or the first play would go out as a repeat.
    const bool firstPlay = !svc->isTrickPlayed(record->id);
    svc->playTrickshot1502(
        record->id, record->trickType, firstPlay,
        [svc, record](std::shared_ptr<TrickPlayVo> answer) {
            if (!answer) {
                svc->error("GetTrickshotBallStrCommand: the answer of trick " + std::to_string(record->id) +
                           " is no play record");
                fail(svc);
                return;
            }
            if (answer->datas) {
                std::optional<std::string> balls;
                if (layoutBytesOk(*answer->datas)) balls = svc->ballBinToStr(*answer->datas);
                if (balls) {
                    // Kept in the shared record, so a later run with the same record starts
                    // without a call.
                    record->ballStr = std::move(balls);
                    svc->setHeartDatas(answer->heart, answer->recoverHeartAt);
                    start(svc, record);
                } else {
                    // Never the layout left on the table: the play does not start.
                    svc->error("GetTrickshotBallStrCommand: the layout of trick " +
                               std::to_string(record->id) + " is " + std::to_string(answer->datas->size()) +
                               " bytes, too short or of a bad count");
                    svc->setHeartDatas(answer->heart, answer->recoverHeartAt);
                    fail(svc);
                }
            } else if (answer->heart <= 0) {
                // Neither a layout nor hearts: this path does not go through fail, so it sends its
                // own tip and the notification that hides the wait display.
                svc->notify(F::HIDE_DIALOG_WAIT_MC);
                svc->notify(F::SHOW_TOP_TIPS, TopTipsVo(common::StringUtils::replaceAll(
                                                  S::heartLowTips(), "{val}", S::heartName())));
                svc->setHeartDatas(answer->heart, answer->recoverHeartAt);
            } else {
                svc->setHeartDatas(answer->heart, answer->recoverHeartAt);
                fail(svc);
            }
        },
        [svc] { fail(svc); });
}

}  // namespace billiard
