/*
 * Fills the facade with the models, scenes, dialogs, commands and platform parts of the running
 * edition, then starts the player's session. Control runs from registration to data: execute()
 * registers first, with helpers for the analytics and the edition's parts, then settles the device
 * id, the local player and the remote-call client, and sends the log-in notification after them.
 * The helpers share the startup context, which supplies the services, and the facade, which takes
 * what they build. Edition classes are found by name in the context's registry, and a missing one
 * is logged and skipped.
 */
#include "billiard/controller/init/AppReadyCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/OfflineRemotingTransport.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/LocalGameCommands.h"
#include "billiard/controller/init/NotYetAvailableCommand.h"
#include "billiard/controller/init/UpdateXmlCommand.h"
#include "billiard/controller/login/MobileLoginCommand.h"
#include "billiard/controller/other/HostPageWiring.h"
#include "billiard/controller/other/MobileMediator.h"
#include "billiard/controller/other/OpenAppByOtherAppCommand.h"
#include "billiard/controller/other/PcPayCommands.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/model/AnalyticsPorxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/pic/CuePicProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/BannerAdMediator.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/TapjoyMediator.h"
#include "billiard/view/dialog/CueAngleDialogMediator.h"
#include "billiard/view/dialog/CueChoiceDialogMediator.h"
#include "billiard/view/dialog/MatchDialogs.h"
#include "billiard/view/dialog/PlayerPanelDialogs.h"
#include "billiard/view/dialog/RankDialogs.h"
#include "billiard/view/dialog/ReviewDialogs.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/ShopDialogs.h"
#include "billiard/view/dialog/TaskDialogs.h"
#include "billiard/view/dialog/TrickDialogs.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "billiard/view/dialog/TrickEditDialogs.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "billiard/view/game/TimeModeGameMainMediator.h"
#include "billiard/view/game/TrickGameMainMediator.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "billiard/view/lobby/LobbyMediator.h"
#include "billiard/view/social/SocialWiring.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
constexpr size_t kMaxDeviceIdLength = 64;
}  // namespace

// Accepts 1 to 64 bytes, each from 0x21 to 0x7E, so one space, control character or non-ASCII byte
// rejects the whole id. An id of 64 characters can pass; one of 65 fails before its bytes are
// looked at.
bool AppReadyCommand::usableDeviceId(const std::string& id) {
    if (id.empty() || id.size() > kMaxDeviceIdLength) return false;
    // Reading the bytes as unsigned char makes values from 0x80 up compare as large numbers even
    // where plain char is signed, so the upper limit catches them.
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

// The simulator answer is the same text for each device type, so the type goes in front to tell
// them apart: type 3 gives "3_" followed by the simulator constant. Other answers are returned
// unchanged.
std::string AppReadyCommand::deviceIdFor(const std::string& serviceAnswer, int deviceType) {
    if (serviceAnswer == platform::DeviceIdentity::SIMULATOR)
        return std::to_string(deviceType) + "_" + platform::DeviceIdentity::SIMULATOR;
    return serviceAnswer;
}

// The order matters: the notifications sent near the end are for commands registered further up.
// Without the facade, ConfigProxy or SOProxy it returns before anything is registered, and
// establishDeviceIdentity() relies on that check when it uses the configuration untested.
void AppReadyCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    platform::mvc::Facade* f = facade();
    auto* config = ConfigProxy::proxy();
    auto* so = SOProxy::proxy();
    if (!f || !config || !so) return;

    so->getDebugTxt();
    config->checkCurrVerIsUpdate();
    GameStartUtils::initVerData(config->verConfig(), config->verLang(), config->verMobileCfg(),
                                config->userType());

    CuePicProxy::Env pics;
    // The server model is looked up when the folder address is asked for, not now, so a later
    // change of its settings is seen. Without the model the address is empty.
    pics.folderUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getCuePicSeverUrl() : std::string();
    };
    if (_ctx && _ctx->fetchCuePicture) pics.fetch = _ctx->fetchCuePicture;
    pics.logError = [](const std::string& line) { DebugMediator::error(line); };
    f->registerProxy(std::make_shared<CuePicProxy>(std::move(pics)));
    // The program may bring its own scenes.
    auto& scenes = MainMediator::sceneFactories();
    // A default scene is added only while its key is free, so a factory the program put in earlier
    // wins. The entries are functions: a scene's mediator is built when its factory is called, not
    // during start-up.
    if (!scenes.count(MainMediator::LOBBY))
        scenes[MainMediator::LOBBY] = [] {
            LobbyMediator::Env env;
            // Both callbacks look for their model at the time of the call. Without the shop model,
            // buying diamonds counts as unsupported; without the trick list, the room request does
            // nothing.
            env.isSupportBuyDiamonds = [] {
                auto* shop = ShopDatasProxy::proxy();
                return shop && shop->isSupportBuyDiamonds();
            };
            env.showMyTrickRoomInfo = [] {
                if (auto* tricks = TrickListProxy::proxy()) tricks->showMyTrickRoomInfo();
            };
            return std::make_shared<LobbyMediator>(std::move(env));
        };
    if (!scenes.count(MainMediator::GAMEMAIN_NORMAL))
        scenes[MainMediator::GAMEMAIN_NORMAL] = [] { return std::make_shared<NormalGameMainMediator>(); };
    if (!scenes.count(MainMediator::GAMEMAIN_TIME))
        scenes[MainMediator::GAMEMAIN_TIME] = [] { return std::make_shared<TimeModeGameMainMediator>(); };
    if (!scenes.count(MainMediator::GAMEMAIN_TRICKSHOT_PLAY))
        scenes[MainMediator::GAMEMAIN_TRICKSHOT_PLAY] = [] {
            return std::make_shared<TrickGameMainMediator>();
        };
    if (!scenes.count(MainMediator::GAMEMAIN_TRICKSHOT_EDIT))
        scenes[MainMediator::GAMEMAIN_TRICKSHOT_EDIT] = [] { return std::make_shared<EditTrickMediator>(); };
    if (!scenes.count(MainMediator::GAMEMAIN_WATCH_REVIEW))
        scenes[MainMediator::GAMEMAIN_WATCH_REVIEW] = [] {
            return std::make_shared<WatchReviewGameMainMediator>();
        };
    // Registered after the scene table is filled, so the factories are in place before it can ask
    // for one. A run without a GPU stage passes a null root.
    f->registerMediator(
        std::make_shared<MainMediator>(_ctx->gpuStage ? _ctx->gpuStage->gpu2dMainRoot() : nullptr));
    // The store could not be opened (logged when it was tried): the player hears it once.
    if (!so->openFailure().empty())
        f->sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsStoreInMemory()));
    // Dialogs built so far, for their openers.
    CueAngleDialogMediator::wireDialog();
    TrickEditAddBallsMediator::wireDialog();
    CueChoiceDialogMediator::wireDialog();
    MatchDialogs::wire();
    PlayerPanelDialogs::wire();
    TaskDialogs::wire();
    RankDialogs::wire();
    ShopDialogs::wire();
    TrickEditDialogs::wire();
    TrickDialogs::wire();
    TrickGameOverDialogMediator::wireDialog();
    ReviewDialogs::wire();
    ReviewOverDialogMediator::wireDialog();
    MobileMediator::Services mobile = PlayerWiring::mobileServices(_ctx->lifecycle, _ctx->keepAwake);
    // The text is copied into the callback, so the mediator's answer does not depend on this
    // command object or the context staying alive.
    const std::string caps = _ctx->capabilities;
    mobile.capabilities = [caps] { return caps; };
    f->registerMediator(std::make_shared<MobileMediator>(std::move(mobile)));

    // Pairs each registration with a trace entry of the notification and the command's class name,
    // so the two cannot drift apart. It captures this and is for use inside execute() only.
    auto record = [this, f](const std::string& name, const std::string& cls,
                            platform::mvc::CommandFactory factory) {
        f->registerCommand(name, std::move(factory));
        _ctx->trace.command(name, cls);
    };
    record(F::UPDATE_XML, "UpdateXmlCommand", platform::mvc::commandFactory<UpdateXmlCommand>());
    record(F::CHECK_LOCAL_GAME_DATA, "CheckLocalGameCommand",
           platform::mvc::commandFactory<CheckLocalGameCommand>());
    MobileLoginCommand::Env login;
    login.serial = std::make_shared<MobileLoginCommand::Serial>();  // one numbering for the run
    const std::string capabilities = _ctx->capabilities;
    login.capabilities = [capabilities] { return capabilities; };
    login.notYet = _ctx->notYet.get();
    // The factory holds its own copy of the environment and hands a further copy to each command
    // it makes. The serial is a shared pointer, so those copies still count on the same object.
    // notYet is a plain pointer into the context, which must therefore outlive the registered
    // factory.
    record(F::MOBILE_LOGIN, "MobileLoginCommand", [login] {
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<MobileLoginCommand>(login));
    });
    record(F::OPEN_APP_BY_OTHER_APP, "OpenAppByOtherAppCommand",
           platform::mvc::commandFactory<OpenAppByOtherAppCommand>());

    registerAnalytics();
    registerEditionParts();
    PcPayCommands::registerCollectors(*f);
    // registerCollectors() is given the facade but not the context, so its two commands are
    // entered in the trace here.
    _ctx->trace.command(F::GET_OFFERWALL_AWARD, "GetOfferWallAwardCommand");
    _ctx->trace.command(F::TRIALPAY_WALL_COLLECT, "TrialpayCollectCommand");
    if (CC::IS_PC_VER()) {
        // The payment and the web wall are reached from the lobby's and the shop's buttons.
        for (const char* note : {F::FACEBOOK_BUY_START, F::GOTO_FACEBOOK, F::TRIALPAY_WALL_SHOW})
            PcPayCommands::ensure(*f, note);
    }
    LoadingMediator::updateLoadingPercent(90);

    // The device id, the local player and the remote-call client are settled in this order before
    // the log-in notification further down goes out.
    establishDeviceIdentity();
    if (auto* tasks = TaskProxy::proxy()) tasks->initLocalTaskData();
    if (auto* player = PlayerProxy::proxy()) {
        player->initLocalComputer();
        player->initLocalSelf();
    }
    // An existing client is kept. Otherwise the context's own transport comes first. With none and
    // lobbyOverHttp false, the offline transport is used; with none and lobbyOverHttp true, the
    // pointer stays null and is handed on like that to initRemoting().
    if (!RemotingClient::rc()) {
        // Without a transport of its own a run talks to the lobby server only when asked to.
        std::shared_ptr<RemotingTransport> transport = _ctx->remotingTransport;
        if (!transport && !_ctx->lobbyOverHttp) transport = std::make_shared<OfflineRemotingTransport>();
        platform::MainLoop& loop = _ctx->loop ? *_ctx->loop : platform::MainLoop::instance();
        GameUtils::initRemoting(loop, transport, PlayerWiring::remotingHooks(),
                                PlayerWiring::remotingValues(_ctx->capabilities));
    }
    PlayerWiring::installProbe(_ctx->reachability);
    PlayerWiring::installOpenParams();
    if (CC::IS_PC_VER()) startHostPage();

    sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_DEVICE));
    // The callback captures nothing and fetches the facade itself, because it runs 10000 ms later,
    // when this command may be gone.
    common::TimerUtils::delay(static_cast<double>(UPDATE_XML_DELAY_MS),
                              [] { VarevedGameFacade::getInstance().sendNotification(F::UPDATE_XML); });
    if (_ctx->stageSize) {
        auto [w, h] = _ctx->stageSize();
        CC::resetStageSize(h, w);
    }
}

// Chooses the parts by edition: iOS has its own branch and returns from it, and the other
// editions, the PC one included, go on to the second half. The parts found by name depend on what
// the entry object put into the registry.
void AppReadyCommand::registerEditionParts() {
    platform::mvc::Facade* f = facade();
    // An empty factory means that the registry lacks the name. That is logged and start-up goes
    // on, so an edition can leave a class out without stopping the others.
    auto proxyByName = [this, f](const char* name) {
        if (auto make = _ctx->classes.proxy(name)) {
            f->registerProxy(make());
        } else {
            DebugMediator::error("AppReadyCommand: no class " + std::string(name) + " in this build");
        }
    };
    auto commandByName = [this, f](const char* name, const char* note) {
        if (auto make = _ctx->classes.command(name)) {
            f->registerCommand(note, make);
            _ctx->trace.command(note, name);
        } else {
            DebugMediator::error("AppReadyCommand: no class " + std::string(name) + " in this build");
        }
    };
    auto* offerWall = OfferWallProxy::proxy();
    // Read once for both branches. The id decides whether Tapjoy is tried at all; registerTapjoy()
    // then checks the key and the SDK.
    const bool hasTapjoy = offerWall && offerWall->tapjoyId();
    auto social = [this, f] {
        // The PC edition's host page does the social network's work.
        if (CC::IS_PC_VER()) return;
        // Works on a copy, so setting isDeActived leaves the context's own SocialPlatform as it
        // was. Without one in the context, a default-made value is used.
        SocialPlatform platform = _ctx->social ? *_ctx->social : SocialPlatform{};
        platform.isDeActived = [] {
            auto* m = MobileMediator::medaitor();
            return m && m->isDeActived();
        };
        SocialWiring::registerMediators(*f, platform);
    };
    if (CC::IS_IOS_VER()) {
        social();
        registerBannerAd();
        proxyByName(IOS_IAP_PROXY);
        // Both conditions must hold: main version 5 skips Tapjoy even with an id, and version 6
        // without an id skips it too.
        if (GameStartUtils::getIOSMainVer(_ctx->osName) >= 6 && hasTapjoy) registerTapjoy();
        commandByName(IOS_SHARE_COMMAND, F::START_IOS_SHARE);
        return;
    }
    if (SC::supportLogin()) social();
    // The PC edition has no adverts.
    if (!CC::IS_PC_VER() && SC::supportAdmob()) registerBannerAd();
    // The PC edition reaches these two lookups as well; if its registry lacks the names, each
    // lookup logs an error and nothing is registered.
    proxyByName(GOOGLE_PLAY_IAB_PROXY);
    commandByName(ANDROID_SHARE_COMMAND, F::START_ANDROID_SHARE);
    if (hasTapjoy) registerTapjoy();
}

// Needs the offer wall model, its key and an SDK. If one is missing, the mediator is noted as not
// yet available and nothing is registered. The check also makes it valid to dereference
// tapjoyKey() below.
void AppReadyCommand::registerTapjoy() {
    auto* offerWall = OfferWallProxy::proxy();
    platform::OfferWallSdk* sdk = _ctx->offerWallSdk ? _ctx->offerWallSdk() : nullptr;
    if (!offerWall || !offerWall->tapjoyKey() || !sdk) {
        _ctx->notYet->note("TapjoyMediator");
        return;
    }
    TapjoyMediator::Env env;
    env.sdk = sdk;
    platform::MainLoop& loop = _ctx->loop ? *_ctx->loop : platform::MainLoop::instance();
    env.timers = &loop.timers();
    env.sdkKey = *offerWall->tapjoyKey();
    env.debugLogging = CC::SHOW_DEBUG_INFO;
    // Asked for at call time, because this runs before the log-in notification is sent. With no
    // player model or no self yet, the id is empty.
    env.userId = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->userId : std::string();
    };
    env.logInfo = [](const std::string& line) { DebugMediator::info(line); };
    facade()->registerMediator(std::make_shared<TapjoyMediator>(std::move(env)));
}

// The model is registered in each edition, so callers can find it on the PC too; there its service
// is left unset and nothing is reported.
void AppReadyCommand::registerAnalytics() {
    AnalyticsPorxy::Env env;
    // Only the mobile editions report.
    if (!CC::IS_PC_VER()) env.service = _ctx->analytics;
    if (auto* config = ConfigProxy::proxy()) env.trackerId = config->gaTrackerId();
    env.appVersion = CC::clientFullVerStr();
    env.debug = CC::SHOW_DEBUG_INFO;
    env.isIos = CC::IS_IOS_VER();
    env.isPad = common::GlobeConfigUtils::isPad();
    env.logError = [](const std::string& line) { DebugMediator::error(line); };
    facade()->registerProxy(std::make_shared<AnalyticsPorxy>(std::move(env)));
}

void AppReadyCommand::registerBannerAd() {
    BannerAdMediator::Services s;
    s.sdk = _ctx->adverts;
    // Timers are handed over only when the context has a loop; otherwise the field keeps its
    // default.
    if (_ctx->loop) s.timers = &_ctx->loop->timers();
    s.isIos = CC::IS_IOS_VER();
    s.isPad = common::GlobeConfigUtils::isPad();
    s.debug = CC::SHOW_DEBUG_INFO;
    s.logInfo = [](const std::string& line) { DebugMediator::info(line); };
    facade()->registerMediator(std::make_shared<BannerAdMediator>(std::move(s)));
}

// Without a page nothing is registered, and this is logged as information, not as an error, since
// a PC run may have none. The trace entry is written only after the bridge has been started.
void AppReadyCommand::startHostPage() {
    platform::HostPage* page = _ctx->hostPage ? _ctx->hostPage() : nullptr;
    if (!page) {
        DebugMediator::info("AppReadyCommand: no host page in this run");
        return;
    }
    // The page's Facebook token goes to the credential store, in memory only on the PC edition.
    HostPageWiring::startPc(*facade(), page, HostPageWiring::accessTokenProxy());
    _ctx->trace.command(F::CANVAS_WEB_LOGIN, "CanvasWebLoginCommand");
}

// Tries three sources in order: the stored id, the identity service, then a random one. A stored
// id of 70 characters, for example, fails usableDeviceId(), is dropped with an error line, and the
// service is asked instead. A usable stored id is never overwritten by the service's answer, so a
// device keeps its identity between runs.
void AppReadyCommand::establishDeviceIdentity() {
    auto* config = ConfigProxy::proxy();
    auto stored = config->getUuidFromSO();
    if (stored && !usableDeviceId(*stored)) {
        DebugMediator::error("AppReadyCommand: the stored device id is not usable and is replaced");
        stored.reset();
    }
    if (!stored && _ctx->identity)
        config->setUuid(deviceIdFor(_ctx->identity->deviceId(), CC::clientDeviceType()));
    (void)config->uuid();  // makes and stores a random one when there is still none
}

}  // namespace billiard
