/*
 * Supplies the trick editor's model and its two start commands with functions that reach the
 * game's proxies, string helpers, remote calls and log. The model gets a table of callbacks, while
 * each start command's factory builds one Services object and shares it, as const, with the
 * commands it creates. Proxies are looked up when a callback runs, and a missing one leads to a
 * quiet fallback such as dropping the data or giving the default cue id.
 */
#include "billiard/controller/init/TrickEditWiring.h"

#include "billiard/GameTable.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/init/StartupContext.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/TrickShotGameDataProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/MainMediator.h"
#include "platform/core/MainLoop.h"

namespace billiard {

TrickEditProxy::Env TrickEditWiring::env(StartupContext& ctx) {
    TrickEditProxy::Env e;
    e.addSyncDatas = [](std::vector<SyncDatasVoPtr> list) {
        if (auto* p = PlayerProxy::proxy()) p->addSyncDatas(std::move(list));
    };
    e.replaceWaitingSyncData = [](const SyncDatasVoPtr& s) {
        auto* p = PlayerProxy::proxy();
        // Without a player proxy this answers false, which the caller cannot tell from the proxy's
        // own false.
        return p && p->replaceWaitingSyncData(s);
    };
    // The pointer is copied out so that the clock callback does not refer to ctx, which may be
    // gone by then. The loop itself must outlive the callback, and a loop put into ctx later is
    // not seen.
    platform::MainLoop* loop = ctx.loop;
    e.msSinceStart = [loop] { return loop ? loop->nowMs() : platform::MainLoop::instance().nowMs(); };
    e.selectedCueId = [] {
        auto* c = CueDatasProxy::proxy();
        return c ? c->selectedId() : std::string(CueDatasProxy::DEFAULT_CUE_ID);
    };
    e.ballsStr = [](const std::vector<BallSimpleDataVo>& balls) { return GameUtils::getBallsStr(balls); };
    e.readBallsStr = [](const std::string& text, bool renumber) {
        return GameUtils::readBallsStr(text, renumber, true);
    };
    e.readShotsStr = [](const std::string& text, std::vector<HittingBallVo>& out) {
        return GameUtils::getHittingVosFromStr(text, out);
    };
    e.genTitle = [](int type, int limit, int all, int normal, int yellow) {
        return GameDataUtils::genTrickshotTitle(type, limit, all, normal, yellow);
    };
    e.fetchLayoutToEdit = [](int32_t id, std::function<void(const RemoteValue&)> result,
                             std::function<void()> fault) {
        // The fault value is discarded, so the editor learns that the call failed but not why.
        Remoting::getBallStrShotsStrToEdit(
            id, std::move(result), [fault = std::move(fault)](const RemotingFaultValue&) { fault(); });
    };
    e.editorSceneAvailable = [] {
        auto* main = MainMediator::mediator();
        // Asked anew on each call, so the answer changes once the scene is registered.
        return main && main->hasScene(MainMediator::GAMEMAIN_TRICKSHOT_EDIT);
    };
    // The shared pointer keeps the note object alive independently of the context.
    std::shared_ptr<NotYetAvailable> notYet = ctx.notYet;
    e.notAvailable = [notYet](const std::string& what) {
        if (notYet) notYet->note(what);
    };
    e.logInfo = [](const std::string& s) { DebugMediator::info(s); };
    e.logError = [](const std::string& s) { DebugMediator::error(s); };
    return e;
}

platform::mvc::CommandFactory TrickEditWiring::startEditTrick() {
    auto svc = std::make_shared<StartEditTrickCommand::Services>();
    svc->installTableGeometry = [] {
        // Ball and table settings are replaced together; without a ConfigProxy the table keeps the
        // geometry it had.
        if (auto* c = ConfigProxy::proxy()) {
            gameTable().setBallConfig(c->ball01Config());
            gameTable().setTableConfig(c->table01Config());
        }
    };
    // The editor's test runs and its back key work on a trick game of the edited record.
    svc->setUpTrickGame = [](const TrickConfigVo& record) {
        // The record is converted first because initGameData takes the server's form of a trick.
        // The proxy is looked up only after that call, so that the flag is set on the game as it
        // stands with the new data.
        TrickShotGameDataProxy::initGameData(GameUtils::genTrackServerInfoVoFromConfigVo(record), false);
        if (auto* g = AbstractGameDataProxy::proxy()) g->setShowCurrTaskInfo(false);
    };
    std::shared_ptr<const StartEditTrickCommand::Services> s = svc;
    return
        [s] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<StartEditTrickCommand>(s)); };
}

platform::mvc::CommandFactory TrickEditWiring::dupliInGameTrick() {
    // The game's services are copied, so replacing logError here leaves the shared object as it
    // was. The pointer is dereferenced at once and must not be null when this factory is made.
    auto svc = std::make_shared<DupliInGameTrickCommand::Services>(*DupliInGameTrickCommand::gameServices());
    svc->logError = [](const std::string& s) { DebugMediator::error(s); };
    std::shared_ptr<const DupliInGameTrickCommand::Services> s = svc;
    return
        [s] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<DupliInGameTrickCommand>(s)); };
}

}  // namespace billiard
