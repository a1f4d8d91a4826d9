/*
 * Connects the trick commands to the running game through a set of replaceable functions. game()
 * fills the set with lambdas that look up their proxy on each call and keep no state, so the set
 * can be built before the models exist. A missing proxy gives a neutral result such as false, 0 or
 * an empty value, and setters then do nothing. Remote answers are turned into typed values here,
 * so the commands do not handle raw server data.
 */
#include "billiard/controller/trick/TrickCommandServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/SC.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

// Without a send function the notification is dropped, so a partly filled set can still be used.
void TrickCommandServices::notify(const std::string& name, std::any body) const {
    if (send) send(name, std::move(body));
}

void TrickCommandServices::error(const std::string& line) const {
    if (logError) logError(line);
}

// Each call builds a new set, so changing one function in it does not affect other commands.
std::shared_ptr<TrickCommandServices> TrickCommandServices::game() {
    auto s = std::make_shared<TrickCommandServices>();
    s->send = [](const std::string& name, std::any body) {
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
    };
    s->logError = [](const std::string& line) { DebugMediator::error(line); };

    // The trick game model comes with its model.
    s->initGameData = [](const TrickServerInfoVoPtr& record, bool watchReview) {
        // A null record is refused with false, the same answer as a trick that cannot be played.
        return record && TrickShotGameDataProxy::initGameData(*record, watchReview);
    };
    s->gameRecord = [] {
        auto* t = TrickShotGameDataProxy::proxy();
        // Hands out a fresh copy, so changes to it do not reach the game model.
        return t ? std::make_shared<TrickServerInfoVo>(t->trickServerInfo()) : TrickServerInfoVoPtr();
    };
    s->layEditedTrick = [] {
        auto* edit = TrickEditProxy::proxy();
        const auto& config = edit ? edit->trickConfigVo() : nullptr;
        if (!config) return TrickServerInfoVoPtr();
        // Asking for the edited trick also changes the table: its balls are laid out before the
        // record is built.
        TrickEditProxy::layOutSnapshots(config->balls);
        return std::make_shared<TrickServerInfoVo>(GameUtils::genTrackServerInfoVoFromConfigVo(*config));
    };
    s->setShowCurrTaskInfo = [](bool show) {
        if (auto* g = AbstractGameDataProxy::proxy()) g->setShowCurrTaskInfo(show);
    };
    s->localGameAimTools = [] {
        auto* g = AbstractGameDataProxy::proxy();
        // Three zeros without a game read as no tools used, so PostUseAimInTrickGameCommand queues
        // nothing.
        return g ? g->localGameAimTools() : std::array<int, 3>{0, 0, 0};
    };
    s->clearLocalGameAimTools = [] {
        if (auto* g = AbstractGameDataProxy::proxy()) g->clearLocalGameAimTools();
    };
    s->inTrickScene = [] { return MainMediator::inTrickScene(); };
    s->selectedCueId = [] {
        auto* cues = CueDatasProxy::proxy();
        return cues ? cues->selectedId() : std::string();
    };

    s->selfUserId = [] {
        auto* p = PlayerProxy::proxy();
        // Both the proxy and the player's own data may be missing; either case gives an empty id.
        return p && p->self() ? p->self()->userId : std::string();
    };
    s->selfCoins = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->coin : 0;
    };
    s->setSelfCoins = [](int32_t coins) {
        if (auto* p = PlayerProxy::proxy()) p->setSelfCoins(coins);
    };
    s->setHeartDatas = [](int32_t heart, std::optional<double> at) {
        if (auto* p = PlayerProxy::proxy()) p->setHeartDatas(heart, at);
    };
    s->isTrickEditor = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->isTrickEditor();
    };
    s->addSyncDatas = [](std::vector<SyncDatasVoPtr> records) {
        // Without a player proxy the records are dropped, not kept for later.
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(std::move(records));
    };
    s->taskCountsTricks = [] {
        auto* tasks = TaskProxy::proxy();
        if (!tasks) return false;
        // One matching task is enough, daily or normal; a task that is not set is skipped.
        for (const auto& task : {tasks->currDailyTask(), tasks->currNormalTask()})
            if (task && task->targetType == SC::T_TARGET_TYPE_FINISH_TRICKSHOT_OR_BUY_REVIEW) return true;
        return false;
    };

    // Before the state is read every trick counts as not played, so the first play is asked.
    s->isTrickPlayed = [](int32_t id) {
        auto* t = TrickListProxy::proxy();
        return t && t->isTrickPlayed(id);
    };
    s->addTrickPlayed = [](int32_t id) {
        if (auto* t = TrickListProxy::proxy()) t->addTrickPlayed(id);
    };
    s->isTrickReviewBuyed = [](int32_t id) {
        auto* t = TrickListProxy::proxy();
        return t && t->isTrickReviewBuyed(id);
    };
    s->addTrickReviewBuyed = [](int32_t id) {
        if (auto* t = TrickListProxy::proxy()) t->addTrickReviewBuyed(id);
    };
    s->currPlayRoomType = [] {
        auto* t = TrickListProxy::proxy();
        // An empty room type makes QuitTrickshotPlayCommand stop at the lobby without opening a
        // list.
        return t ? t->currPlayRoomType() : std::optional<std::string>();
    };
    s->currRankStart = [] {
        auto* t = TrickListProxy::proxy();
        return t ? static_cast<int>(t->currRankStart()) : 0;
    };
    s->ensureTrickState = [](std::function<void()> then, std::function<void()> failed) {
        auto* t = TrickListProxy::proxy();
        if (!t) {
            // Failure is reported at once when there is no list model, so the caller is not left
            // waiting for a callback.
            if (failed) failed();
            return;
        }
        t->ensureTrickState(std::move(then), std::move(failed));
    };

    s->reviewPrice = [](int32_t reviewType) {
        auto* rooms = RoomsConfigProxy::proxy();
        // A price of 0 can also mean that the rooms configuration is missing.
        return rooms ? rooms->getReviewPriceByType(reviewType) : 0;
    };

    s->showTrickList = [](const std::string& roomType, int start) {
        DialogUtils::showTrickList(roomType, start);
    };
    s->ask = [](const std::string& text, const std::string& noText, const std::string& yesText, NoteVo note) {
        // A note with a second notification needs both buttons to act; with only one, the other
        // button just closes the dialog.
        const bool closeOnly = note.note2Str.empty();
        DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, noText, yesText, std::move(note),
                                    true, closeOnly);
    };
    s->showWait = [](const std::string& text) {
        // Reverses the flags that ask passes: no buttons, and the wait display on, so the message
        // stays until other code closes it.
        DialogUtils::showSystemInfo(text, false, false, std::nullopt, true);
    };

    s->playTrickshot1502 = [](int32_t id, int32_t type, bool first,
                              std::function<void(std::shared_ptr<TrickPlayVo>)> answer,
                              std::function<void()> fault) {
        // An answer that cannot be read as a play record arrives as null, which fetchLayout treats
        // as a failure. The fault details are dropped; the caller only learns that the call
        // failed.
        Remoting::playTrickshot1502(
            id, type, first, [answer](const RemoteValue& v) { answer(RegServerClass::read<TrickPlayVo>(v)); },
            [fault](const RemotingFaultValue&) { fault(); });
    };
    s->watchReview1109 = [](int32_t id, std::function<void(std::optional<std::vector<uint8_t>>)> answer,
                            std::function<void()> fault) {
        Remoting::watchReview1109(
            id,
            [answer](const RemoteValue& v) {
                // Only a real byte array counts as a solution; any other answer type is passed on
                // as nullopt, separate from a fault of the call.
                if (v.type() == platform::AmfValue::Type::ByteArray && v.asByteArray())
                    answer(v.asByteArray()->bytes);
                else
                    answer(std::nullopt);
            },
            [fault](const RemotingFaultValue&) { fault(); });
    };
    // The bytes go to the converter unchecked, so callers test them first, as fetchLayout does
    // with layoutBytesOk.
    s->ballBinToStr = [](const std::vector<uint8_t>& b) {
        return GameDataUtils::trickTransferBallBinToStr(b);
    };
    s->shotBinToStr = [](const std::vector<uint8_t>& b) {
        return GameDataUtils::trickTransferShotBinToStr(b);
    };
    return s;
}

}  // namespace billiard
