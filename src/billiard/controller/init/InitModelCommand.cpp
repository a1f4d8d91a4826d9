/*
 * Builds the model layer at start-up: proxies are created and registered one after another, the
 * table geometry is handed to the shared game table, and the service objects for match, start and
 * game over are installed last. Earlier proxies go into later ones as plain pointers or through
 * environment structs of callbacks, so the order of construction is also a dependency order.
 * Callbacks that need a proxy registered further down look it up when they run, not when they are
 * made. The main loop in the startup context is optional and is tested before each use.
 */
#include "billiard/controller/init/InitModelCommand.h"

#include <memory>

#include "billiard/GameTable.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/controller/init/ConfigWiring.h"
#include "billiard/controller/init/ShellGameOverServices.h"
#include "billiard/controller/init/ShellStartServices.h"
#include "billiard/controller/init/SocketWiring.h"
#include "billiard/controller/init/TrickEditWiring.h"
#include "billiard/controller/login/MergeUserCommand.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/controller/shop/BeginShopBuyCommand.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/AdsProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Facade.h"

namespace billiard {

// execute() does not read this list; it registers in the same order by hand. A proxy added, moved
// or dropped there needs the same change here, or the two drift apart.
const std::vector<std::string>& InitModelCommand::proxyOrder() {
    static const std::vector<std::string> order = {SOProxy::NAME,
                                                   ServerConfigProxy::NAME,
                                                   ConfigProxy::NAME,
                                                   TableProxy::NAME,
                                                   NormalGameDataProxy::NAME,
                                                   PlayerProxy::NAME,
                                                   TimeModeConfigProxy::NAME,
                                                   TimeModeGameDataProxy::NAME,
                                                   TaskProxy::NAME,
                                                   AccessTokenProxy::NAME,
                                                   RoomsConfigProxy::NAME,
                                                   AimToolsProxy::NAME,
                                                   TrickEditProxy::NAME,
                                                   LocalGameRecordProxy::NAME,
                                                   TrickShotGameDataProxy::NAME,
                                                   SocketProxy::NAME,
                                                   AdsProxy::NAME,
                                                   RankDatasProxy::NAME,
                                                   ShopDatasProxy::NAME,
                                                   OfferWallProxy::NAME,
                                                   TrickListProxy::NAME,
                                                   CueDatasProxy::NAME,
                                                   ReviewSaveProxy::NAME,
                                                   ReviewMyRecordProxy::NAME,
                                                   ReviewMySharedProxy::NAME,
                                                   ReviewWatchGameDataProxy::NAME};
    return order;
}

void InitModelCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    platform::mvc::Facade* f = facade();
    // Without a facade nothing is built at all, neither the proxies nor the three services at the
    // end.
    if (!f) return;
    auto add = [&](std::shared_ptr<platform::mvc::Proxy> p) {
        // The name has to be traced before the next line, because p is empty once it has been
        // moved into the facade.
        _ctx->trace.proxy(p->getProxyName());
        f->registerProxy(std::move(p));
    };

    auto so = std::make_shared<SOProxy>();
    add(so);
    auto servers = std::make_shared<ServerConfigProxy>();
    add(servers);
    auto config = std::make_shared<ConfigProxy>();
    // Both pointers are set before add(), so the facade receives a finished proxy. They carry no
    // ownership: once this method returns its local shared pointers are gone, and the registration
    // has to keep the store and the server settings alive for config.
    config->setStore(so.get());
    config->setServerConfig(servers.get());
    add(config);
    add(std::make_shared<TableProxy>());
    add(std::make_shared<NormalGameDataProxy>());
    PlayerEnv env = PlayerWiring::gameEnv();
    // The environment is moved into PlayerProxy below, so every change to it must come before that
    // line. Without a main loop, timers keeps whatever gameEnv() put there.
    env.showMergeDialog = MergeUserCommand::offer;
    if (_ctx->loop) env.timers = &_ctx->loop->timers();
    auto player = std::make_shared<PlayerProxy>(PlayerWiring::gameStore(), std::move(env));
    add(player);
    auto timeConfig = std::make_shared<TimeModeConfigProxy>();
    add(timeConfig);
    // Takes the settings proxy as a plain pointer, which is why timeConfig is created and
    // registered first.
    add(std::make_shared<TimeModeGameDataProxy>(timeConfig.get()));
    add(std::make_shared<TaskProxy>(PlayerWiring::taskEnv(_ctx->loop ? &_ctx->loop->timers() : nullptr)));
    // The PC flag is read once, here. PcMain and MobileAndroid set it in their constructors, ahead
    // of their delayed startFacade().
    add(std::make_shared<AccessTokenProxy>(so.get(), CC::IS_PC_VER()));
    RoomsEnv rooms = ConfigWiring::roomsEnv();
    // CueDatasProxy is registered much later than the rooms, so it is looked up when the text
    // arrives. Text that comes while there is no cue proxy is dropped.
    rooms.updateDefaultCueFromServer = [](const std::string& text) {
        if (auto* c = CueDatasProxy::proxy()) c->updateDefaultCueFromServer(text);
    };
    add(std::make_shared<RoomsConfigProxy>(std::move(rooms)));
    add(std::make_shared<AimToolsProxy>());
    add(std::make_shared<TrickEditProxy>(TrickEditWiring::env(*_ctx)));
    add(std::make_shared<LocalGameRecordProxy>());
    add(std::make_shared<TrickShotGameDataProxy>());
    // SocketProxy takes a loop by reference and so cannot be given null; with no loop in the
    // context it runs on the shared instance.
    auto socket = std::make_shared<SocketProxy>(_ctx->loop ? *_ctx->loop : platform::MainLoop::instance());
    // The callbacks are wired before registration. add() then receives a copy of the pointer, so
    // the local one can still serve the cue environment below.
    SocketWiring::connect(*socket);
    add(socket);
    add(std::make_shared<AdsProxy>());
    add(std::make_shared<RankDatasProxy>());
    ShopDatasProxy::Env shopEnv;
    shopEnv.logError = [](const std::string& line) { DebugMediator::error(line); };
    // The item arrives as a reference that need not outlast this call, so the purchase
    // confirmation gets its own shared copy.
    shopEnv.confirmBuy = [](const ShopItemVo& item, int moneyType, int amount) {
        BeginShopBuyCommand::confirm(std::make_shared<ShopItemVo>(item), moneyType, amount);
    };
    // The cue inventory is registered after the shop, hence the lookup at call time; a list
    // delivered before then is ignored.
    shopEnv.setCueShopItems = [](const std::vector<std::shared_ptr<CueShopItemVo>>& cues) {
        if (auto* inventory = CueDatasProxy::proxy()) inventory->setCueShopItmeVos(cues);
    };
    add(std::make_shared<ShopDatasProxy>(std::move(shopEnv)));
    add(std::make_shared<OfferWallProxy>());
    add(std::make_shared<TrickListProxy>(PlayerWiring::trickListEnv()));
    CueDatasProxy::Env cueEnv = PlayerWiring::cueEnv();
    if (_ctx->loop) cueEnv.timers = &_ctx->loop->timers();
    // A weak pointer lets the cue proxy send through the socket without keeping it alive. A cue
    // change made after the socket is gone simply sends nothing.
    std::weak_ptr<SocketProxy> cueSocket = socket;
    cueEnv.sendChangeCue = [cueSocket](const std::string& id) {
        if (auto s = cueSocket.lock()) s->sendChangeCue(id);
    };
    add(std::make_shared<CueDatasProxy>(std::move(cueEnv)));
    add(std::make_shared<ReviewSaveProxy>(PlayerWiring::reviewSaveEnv()));
    {
        // The review lists read their entries' summaries with the review readers.
        auto records = ReviewMyRecordProxy::Env::game();
        // Replaces the summary reader in the environment from game() before it is moved into the
        // proxy; the shared list below gets the same one.
        records.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        add(std::make_shared<ReviewMyRecordProxy>(std::move(records)));
        auto shareds = ReviewMySharedProxy::Env::game();
        shareds.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        add(std::make_shared<ReviewMySharedProxy>(std::move(shareds)));
    }
    ReviewWatchGameDataProxy::Env watchEnv;
    watchEnv.clipCaption = [](const ReviewClipVo& clip) { return ReviewUtils::genClipStr(clip, false); };
    watchEnv.showReviewOver = [] { DialogUtils::showReviewOver(); };
    add(std::make_shared<ReviewWatchGameDataProxy>(std::move(watchEnv)));

    // The first use of the ball configuration also sets the display ball radius.
    gameTable().setBallConfig(config->ball01Config());
    // ShellStartServices::applyTableSettings() hands over the same pair later, so a change in how
    // the geometry is passed on belongs in both places.
    gameTable().setTableConfig(config->table01Config());

    // Sections reach their owners, the player data follows the configuration and its user id.
    ConfigWiring::connect(*config);
    PlayerWiring::connectConfig(*player);

    auto match = std::make_shared<ShellMatchServices>();
    match->gameSceneSource = [] { return MainMediator::inGameScene(); };
    match->errorLog = [](const std::string& line) { DebugMediator::error(line); };
    // A plain pointer is captured on purpose: the context keeps match in its owned list, and an
    // owning pointer inside match's callback would close a cycle that frees neither.
    StartupContext* ctx = _ctx.get();  // owns the services
    match->sounds = ctx->gameSounds;
    // The callback by sound name is only a fallback for a context without gameSounds. It tests
    // playSound at each call, so that function may be set later than this command runs.
    if (!ctx->gameSounds)
        match->soundPlayer = [ctx](const std::string& name) {
            if (ctx->playSound) ctx->playSound(name);
        };
    auto start = std::make_shared<ShellStartServices>(ctx);
    start->ballRender = ctx->ballRender;
    auto over = std::make_shared<ShellGameOverServices>();
    // install() is given bare pointers, while the local shared pointers end with this method. The
    // entries pushed to owned below are what keep the three services alive, so neither step may be
    // dropped without the other.
    MatchServices::install(match.get());
    StartServices::install(start.get());
    GameOverServices::install(over.get());
    _ctx->owned.push_back(match);
    _ctx->owned.push_back(start);
    _ctx->owned.push_back(over);
}

}  // namespace billiard
