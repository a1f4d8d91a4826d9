/*
 * Builds the running program from one set of options, drives it frame by frame and takes it down
 * again. create() runs start(), which makes the loop, the window, the services and the start-up
 * context that points at them, and at last the entry object that receives the launch arguments. In
 * a frame the window calls back into render(), or skipFrame() finds that the loading screen's
 * picture is still good. The context and several static hooks hold raw pointers to objects owned
 * here, so the order in teardown() matters as much as the one in start().
 */
#include "OrvantaApp.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "GameSounds.h"
#include "GpuStageAdapter.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/ball/BallRender.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/TC.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/controller/init/HttpUtilsTransport.h"
#include "billiard/controller/init/MobileAndroid.h"
#include "billiard/controller/init/PcMain.h"
#include "billiard/controller/init/StartupReset.h"
#include "billiard/controller/init/UpdateXmlCommand.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/sound/Sounds.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/utils/display/UserPhotoLoader.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/SharePanelDialogMediator.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "billiard/view/game/TimeModeGameMainMediator.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"
#include "billiard/view/social/SocialPlatform.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/load/ObjectPool.h"
#include "common/sound/SoundUtils.h"
#include "common/utils/FileUtils.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/device/CurlReachability.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/device/LaunchLinkChannel.h"
#include "platform/device/SystemLocale.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/draw/BitmapData.h"
#include "platform/gfx/PictureDecodes.h"
#include "platform/gfx/Screenshot.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopFacebookSdk.h"
#include "platform/sdk/DesktopOfferWallSdk.h"
#include "platform/sdk/DesktopShareSheet.h"
#include "platform/sdk/DesktopSsoExtension.h"
#include "platform/sdk/DesktopStoreService.h"
#include "platform/sdk/DesktopWebView.h"
#include "platform/sdk/FileAnalyticsTracker.h"
#include "platform/sdk/LoopbackHostPage.h"
#include "platform/sdk/StageAdvertSdk.h"
#include "platform/sdl/KeyCodes.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TtfTextEngine.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Theme.h"

namespace orvanta {

namespace fs = std::filesystem;
using billiard::VarevedGameFacade;

// Owns the services that the context and the static hooks reach through raw pointers. Those that
// teardown() does not reset, such as the sound player and the device identity, live until this
// object itself goes.
struct OrvantaApp::Parts {
    // First: everything after reads and writes this run's texts and settings.
    std::unique_ptr<billiard::ConfigTables> configs = std::make_unique<billiard::ConfigTables>();
    std::unique_ptr<common::GlobeConfig> device = std::make_unique<common::GlobeConfig>();
    std::unique_ptr<common::NativeClicks> clicks = std::make_unique<common::NativeClicks>();
    std::unique_ptr<platform::TtfTextEngine> text;
    std::unique_ptr<platform::HttpClient> http;
    platform::SdlUrlOpener urlOpener;
    std::unique_ptr<platform::DesktopFacebookSdk> facebookSdk;
    std::unique_ptr<platform::DesktopStoreService> store;
    std::unique_ptr<billiard::UserPhotoLoader> photos;
    std::unique_ptr<platform::CurlReachabilityService> reachability;
    platform::SdlKeepAwake keepAwake;
    platform::SdlClipboard clipboard;
    std::unique_ptr<platform::DeviceIdentity> identity;
    std::unique_ptr<common::ObjectPool> pool;
    platform::SoundPlayer player;
    std::unique_ptr<common::SoundUtils> sounds;
    std::unique_ptr<billiard::BallRender> ballRender;
    std::unique_ptr<platform::PictureDecodes> pictures;
    GameSounds gameSounds;
    // The value ORVANTA_DATA_DIR had before start() replaced it. Empty while dataDirSet is true
    // means the variable was not set at all, and teardown() then removes it instead of restoring
    // it.
    std::optional<std::string> previousDataDir;
    bool dataDirSet = false;
    // A second SDK object beside facebookSdk, made together with the host page on its first
    // request. The page holds a reference to it and has to be destroyed first.
    std::unique_ptr<platform::DesktopFacebookSdk> canvasSdk;
    std::unique_ptr<platform::LoopbackHostPage> hostPage;
    std::unique_ptr<platform::DesktopShareSheet> shareSheet;
    std::unique_ptr<platform::LaunchLinkChannel> links;
    std::unique_ptr<platform::StageAdvertSdk> adverts;
    std::unique_ptr<platform::FileAnalyticsTracker> analytics;
    std::unique_ptr<platform::DesktopOfferWallSdk> offerWall;
};

namespace {

// Finds the asset folder when the options name none. A non-empty ORVANTA_ASSETS wins without a
// check; next comes the assets folder beside the program's own folder, so a program in
// /opt/game/bin uses /opt/game/assets, but only if it holds a textures folder; last comes the
// build's folder or the current one.
fs::path defaultPackage() {
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        fs::path p = fs::path(base) / ".." / "assets";
        // SDL hands this string over to the caller; the path above has already copied it.
        SDL_free(base);
        if (fs::exists(p / "textures")) return p.lexically_normal();
    }
#ifdef ORVANTA_BUILD_ASSETS_DIR
    return ORVANTA_BUILD_ASSETS_DIR;
#else
    return fs::current_path() / "assets";
#endif
}

}  // namespace

std::unique_ptr<OrvantaApp> OrvantaApp::create(const OrvantaAppOptions& options, std::string* error) {
    std::unique_ptr<OrvantaApp> app(new OrvantaApp());
    // A failed start destroys the half-built app here, and its destructor runs teardown(), which
    // therefore has to cope with members that were never made.
    if (!app->start(options, error)) return nullptr;
    return app;
}

// Gives false only when the window platform cannot be created. A missing sound output, font or
// link channel is logged and the start goes on without it.
bool OrvantaApp::start(const OrvantaAppOptions& options, std::string* error) {
    _options = options;
    _parts = std::make_unique<Parts>();
    const EditionInfo& info = editionInfo(options.edition);
    // Each side falls back on its own: the PC edition with a width of 1600 and a height of 0 gets
    // 1600 x 720.
    const int stageW = options.width > 0 ? options.width : info.width;
    const int stageH = options.height > 0 ? options.height : info.height;
    // The resolved size is written back because render(), the loading screen test and the adverts
    // read it from _options later, where a 0 would be useless.
    _options.width = stageW;
    _options.height = stageH;

    // The loading screen's pictures and the atlas pages decode while the window and its GL
    // context come up and the configuration loads.
    const fs::path packageDir = options.packageDir.empty() ? defaultPackage() : options.packageDir;
    _parts->pictures = std::make_unique<platform::PictureDecodes>();
    for (const char* name : {"loadingPad", "loadingPhone", "loadingBarBg", "loadingBarFill"})
        _parts->pictures->prefetch(billiard::LoadingMediator::pictureDir() + "/" + name + ".png");
    _parts->pictures->prefetchFolder(packageDir / "textures" / "1x");

    _loop = std::make_unique<platform::MainLoop>(options.clock);
    platform::MainLoop::setInstance(_loop.get());
    platform::SdlPlatformOptions so;
    so.gl.title = std::string("Orvanta (") + info.name + ")";
    so.gl.width = stageW;
    so.gl.height = stageH;
    so.gl.visible = options.visible;
    std::string why;
    _sdl = platform::SdlPlatform::create(*_loop, so, &why);
    if (!_sdl) {
        if (error) *error = why;
        // Clears the global pointer as soon as the start is known to fail, so nobody picks up a
        // loop that is about to be destroyed.
        platform::MainLoop::setInstance(nullptr);
        return false;
    }
    _parts->text = std::make_unique<platform::TtfTextEngine>();
    // The engine becomes the current one only if it came up properly.
    if (_parts->text->ok()) platform::TextEngine::setCurrent(_parts->text.get());
    platform::Juggler::main();  // the tweens run on this loop

    if (!options.dataDir.empty()) {
        // The old value is copied before setenv(), which may invalidate the pointer that getenv()
        // returned.
        if (const char* old = std::getenv("ORVANTA_DATA_DIR")) _parts->previousDataDir = old;
        setenv("ORVANTA_DATA_DIR", options.dataDir.c_str(), 1);
        common::FileUtils::setStorageFolder(options.dataDir);
        // Tells teardown() that both the variable and the storage folder were changed and have to
        // be put back.
        _parts->dataDirSet = true;
    }

    _ctx = std::make_shared<billiard::StartupContext>();
    billiard::StartupContext& ctx = *_ctx;
    ctx.packageDir = packageDir;
    ctx.pictures = _parts->pictures.get();
    ctx.systemLanguage = options.systemLanguage.empty()
                             ? platform::SystemLocale::language(platform::SdlLocale::preferred())
                             : options.systemLanguage;
    ctx.loop = _loop.get();
    if (options.machineIdFile.empty()) {
        // The device secret lives in the settings store. Both functions look the proxy up at the
        // time of the call, because it need not exist when they are set here. Without a proxy, or
        // with a stored value that is not a string, load gives an empty string; without a proxy
        // keep reports false.
        platform::StoredSecretIdentity::Secret secret;
        secret.load = [] {
            auto* so = billiard::SOProxy::proxy();
            auto v = so ? so->getConfigFromSO(billiard::SOProxy::DEVICE_SECRET) : platform::AmfValue();
            return v.type() == platform::AmfValue::Type::String ? v.asString() : std::string();
        };
        secret.keep = [](const std::string& s) {
            auto* so = billiard::SOProxy::proxy();
            return so && so->setConfigToSO(billiard::SOProxy::DEVICE_SECRET, s);
        };
        _parts->identity = std::make_unique<platform::StoredSecretIdentity>(std::move(secret));
    } else {
        _parts->identity = std::make_unique<platform::MachineIdIdentity>(options.machineIdFile);
    }
    ctx.identity = _parts->identity.get();
    ctx.lifecycle = &_sdl->lifecycle();
    ctx.keepAwake = &_parts->keepAwake;
    ctx.clipboard = &_parts->clipboard;
    ctx.remotingTransport = options.remotingTransport;
    // noNetwork overrules a request for the lobby over HTTP.
    ctx.lobbyOverHttp = options.lobbyOverHttp && !options.noNetwork;
    // A service handed in by the options wins even with noNetwork. With noNetwork and no such
    // service the context's pointer is left as it was.
    if (options.reachability) {
        ctx.reachability = options.reachability;
    } else if (!options.noNetwork) {
        _parts->reachability = std::make_unique<platform::CurlReachabilityService>();
        _parts->reachability->attach(*_loop);
        ctx.reachability = _parts->reachability.get();
    }
    // The client is made with noNetwork too, because the configuration update, the object pool and
    // the social services are all wired to it. In this method noNetwork holds back the lobby over
    // HTTP, the reachability service and the two picture fetchers.
    _parts->http = std::make_unique<platform::HttpClient>();
    _parts->http->attach(*_loop);
    billiard::UpdateXmlCommand::Env update;
    update.http = _parts->http.get();
    update.timers = &_loop->timers();
    billiard::UpdateXmlCommand::setEnv(update);
    billiard::HttpUtilsTransport::install(*_parts->http);
    // Needs the loop and the HTTP client, whose addresses it passes on to the services it makes.
    installSocial(options);
    billiard::UserPhotoLoader::Options photos;
    if (!options.noNetwork) photos.fetch = billiard::UserPhotoLoader::httpFetch(*_parts->http);
    if (!options.noNetwork) ctx.fetchCuePicture = billiard::UserPhotoLoader::httpFetch(*_parts->http);
    photos.logError = [](const std::string& line) { billiard::DebugMediator::error(line); };
    // The factor is read on each call, so a later change of scale counts: a factor of 2 gives
    // sides of 100 pixels.
    photos.sidePixels = [] { return static_cast<float>(50 * common::FUIUtils::factor()); };
    _parts->photos = std::make_unique<billiard::UserPhotoLoader>(std::move(photos));
    billiard::UserInfoHelper::setPhotoLoader(_parts->photos.get());
    common::ObjectPool::Options po;
    po.packageFolder = ctx.packageDir;
    po.http = _parts->http.get();
    po.bytesPerFrame = 256 * 1024;  // a short frame still, and the main library in one or two
    po.errorLog = [](const std::string& line) { billiard::DebugMediator::error(line); };
    _parts->pool = std::make_unique<common::ObjectPool>(*_loop, po);
    common::ObjectPool::setInstance(_parts->pool.get());
    // Fits the pool's callbacks to the simpler ones of the context. The pool reports the total
    // before the loaded bytes, while progress takes the loaded bytes first, so the two are swapped
    // on the way. progress may be empty, but done is called without a test and must be set.
    ctx.loadLibrary = [](const std::string& url, std::function<void(double, double)> progress,
                         std::function<void(bool)> done) {
        common::ObjectPool::getInstance().loadByUrl(
            url, [done](const platform::DisplayObjectPtr&, const common::ZDVLoadRequest&) { done(true); },
            [progress](const common::LoaderInfo&, const common::ZDVLoadRequest&, uint64_t total,
                       uint64_t loaded) {
                if (progress) progress(static_cast<double>(loaded), static_cast<double>(total));
            },
            [done](const common::ZDVLoadRequest&) { done(false); });
    };
    if (!_parts->player.open()) billiard::DebugMediator::error("no sound output; the game stays silent");
    // Made even if the player did not open, so that callers find a current object either way. The
    // lookup keeps a raw pointer to the pool, which is why teardown() drops the sounds before the
    // pool.
    _parts->sounds = std::make_unique<common::SoundUtils>(
        _parts->player,
        [pool = _parts->pool.get()](const std::string& name) { return pool->classSpace().findSound(name); },
        [](const std::string& line) { billiard::DebugMediator::error(line); });
    common::SoundUtils::setCurrent(_parts->sounds.get());
    // One software ball renderer for the run, on the package's ball pictures; the ball geometry
    // gives it its radius, and the device speed test draws with it.
    const std::string library = (ctx.packageDir / "library").string();
    _parts->ballRender = std::make_unique<billiard::BallRender>(
        billiard::View3DUtils::libraryFolder(library),
        [](const std::string& line) { billiard::DebugMediator::error(line); });
    billiard::gameTable().ballRenderRadiusHook = [render = _parts->ballRender.get()](double r) {
        // The cast cuts the fraction off: a radius of 14.9 is set as 14.
        render->setRadius(static_cast<int>(r));
    };
    ctx.ballRender = _parts->ballRender.get();
    ctx.gameSounds = &_parts->gameSounds;
    ctx.initSounds = [] { billiard::Sounds::initSounds(); };
    // This hook and applyMute look up the current sound object at the time of the call and do
    // nothing when there is none.
    ctx.playSound = [](const std::string& name) {
        if (auto* s = common::SoundUtils::current()) s->playSound(name);
    };
    ctx.applyMute = [](bool mute) {
        if (auto* s = common::SoundUtils::current()) s->setMute(mute);
    };
    ctx.stageSize = [stageW, stageH] { return std::pair<double, double>{stageW, stageH}; };
    ctx.osName = SDL_GetPlatform();
    // The renderer and driver names come from the live GL context, so this has to follow the
    // creation of the window.
    ctx.capabilities = "os=" + ctx.osName + "&renderer=" + _sdl->context().renderer() +
                       "&driver=" + _sdl->context().videoDriver();
    ctx.screenWidth = stageW;
    ctx.screenHeight = stageH;
    ctx.dpi = static_cast<int>(options.dpi);
    billiard::FeedbackDialogMediator::capabilities = ctx.capabilities;
    // On the PC the game area may begin away from the stage's left edge, and the GPU stage gets
    // that offset as its origin. The other editions begin at 0.
    const float areaX = options.edition == Edition::Pc
                            ? static_cast<float>(billiard::PcMain::gameArea(stageW, stageH).x)
                            : 0.f;
    // With a factory from the options _gpu stays null. render() then draws black in place of the
    // stage, and the table factory reports an error and gives no mediator.
    if (options.gpuStage) {
        ctx.createGpuStage = options.gpuStage;
    } else {
        // Runs later, when start-up asks for the stage. It reads _entry through this at that
        // moment, since the entry object does not exist yet while the hook is being set.
        ctx.createGpuStage = [this, stageW, stageH, areaX, library](billiard::GpuStageRequest req) {
            auto proxy = std::make_unique<billiard::GlGpuStageProxy>(
                _loop->timers(), &_sdl->context(), &_sdl->renderer(), static_cast<float>(stageW),
                static_cast<float>(stageH));
            billiard::ProxyGpuStage::Env env;
            // The stage gets a raw pointer to the proxy. Both are then handed to the adapter,
            // which destroys the stage first.
            env.gpuStageProxy = proxy.get();
            env.timers = &_loop->timers();
            env.originX = areaX;
            env.pictures = _parts->pictures.get();
            env.onFailure = req.onFailure;
            // The ball scene on the 3D stage, its drops on the background list's frames.
            env.makeGameMainView = [library](billiard::View3DStage& s) {
                billiard::GameMainView::Wiring w;
                // Holds the 3D stage by reference, so the view must not call this after that stage
                // is gone.
                w.addViewToStage = [&s] { s.addToStage(); };
                w.pictures = billiard::View3DUtils::libraryFolder(library);
                w.logError = [](const std::string& line) { billiard::DebugMediator::error(line); };
                auto view = std::make_shared<billiard::GameMainView>(
                    s.scene(), s.gpuStageProxy().gpuStage().background().clock(), w);
                view->init();
                view->addToStage();
                return view;
            };
            auto stage = std::make_unique<billiard::ProxyGpuStage>(_entry, req.onReady, env);
            _gpu = std::make_shared<GpuStageAdapter>(std::move(proxy), std::move(stage));
            // The app and start-up share the adapter: _gpu keeps the full type for render(), and
            // the caller gets the base it knows.
            return std::static_pointer_cast<billiard::GpuStageOwner>(_gpu);
        };
    }
    // These three fill the context's hooks and the static scene factories, so they come before the
    // entry object is given the launch arguments.
    installGameScene();
    installHostPageAndShareSheet();
    installAdvertsAndAnalytics();
    billiard::StartupContext* raw = _ctx.get();
    // Set before the font check below, so that its messages go to the trace and from there into
    // report(). The raw pointer keeps the sink from prolonging the context's life.
    billiard::DebugMediator::setTraceSink([raw](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        raw->trace.error(line);
    });
    // Without a font every text is blank: the report names it, not only the trace output.
    if (platform::FontLibrary::findFile("", false).empty())
        billiard::DebugMediator::error("no font found (DejaVu Sans): the game's texts cannot be drawn");
    else if (ctx.systemLanguage.rfind("zh", 0) == 0 && ctx.systemLanguage.size() > 2 &&
             (ctx.systemLanguage[2] == '-' || ctx.systemLanguage[2] == '_') &&
             platform::FontLibrary::cjkFile().empty())
        billiard::DebugMediator::error(
            "no Chinese font found (WenQuanYi Micro Hei): Chinese texts cannot be drawn");

    // The runtime's native display list: the entry object is its root, the loading screen on it.
    _native = std::make_shared<platform::Stage>(static_cast<float>(stageW), static_cast<float>(stageH));
    billiard::EntryPlatform ep;
    ep.loop = _loop.get();
    ep.stageSize = ctx.stageSize;
    ep.screenX = stageW;
    ep.screenY = stageH;
    ep.dpi = options.dpi;
    ep.osName = ctx.osName;
    ep.capabilities = ctx.capabilities;
    ep.orientation = options.orientation;
    // Asks the loop to quit; run() sees it after the current frame and returns.
    ep.leave = [this] { _loop->quit(); };
    if (options.edition == Edition::Pc)
        _entry = std::make_shared<billiard::PcMain>(_ctx, ep);
    else
        _entry = std::make_shared<billiard::MobileAndroid>(_ctx, ep);
    _native->addChild(_entry);
    // The web log-in panels go on the native list, over the game.
    billiard::MainMediator::nativeStage = _native.get();
    // The launch goes in before listenForLinks(), so a link from another start cannot reach the
    // entry object ahead of it.
    _entry->onInvoke("launch", options.launchArgs);
    listenForLinks();

    _sdl->setInputStage(_native.get());
    // The render and skip callbacks are given just a pixel size, so the frame's time is kept here
    // for them.
    _loop->frames().add([this](int64_t dt) { _frameDt = dt; });
    _sdl->setRenderCallback([this](platform::GlRenderer&, int w, int h) { render(w, h); });
    // Returning true tells the window that the picture already on the screen can stay.
    _sdl->setSkipFrameCallback([this](int w, int h) { return skipFrame(w, h); });
    _sdl->addKeyListener([this](const platform::KeyEvent& k) {
        // The main 2D layer's stage hears every key first: the PC edition's cue keys listen there.
        if (_gpu && _gpu->stage().status() == billiard::ProxyGpuStage::Status::Ready) {
            platform::KeyboardEvent e(
                k.down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, k.keyCode,
                k.charCode, k.ctrl, k.shift, k.alt, k.repeat);
            _gpu->stage().gpu2dMain().dispatchEvent(e);
        }
        // A held key repeats, and repeats are dropped here: holding Escape quits or goes back
        // once. The 2D layer above gets releases and repeats as well.
        if (k.down && !k.repeat) keyDown(k.keyCode);
    });
    return true;
}

// Gives the context its share sheet for any edition, and a host page factory for the PC edition
// when the options name a host page network.
void OrvantaApp::installHostPageAndShareSheet() {
    // The desktop has no system share sheet: the game's own panel shows the request. It stays
    // until the person closes it, whatever the share command releases.
    _parts->shareSheet = std::make_unique<platform::DesktopShareSheet>(
        _parts->clipboard,
        [](const platform::ShareSheet::Request& r) { billiard::SharePanelDialogMediator::showRequest(r); },
        nullptr);
    _ctx->shareSheet = _parts->shareSheet.get();
    if (_options.edition != Edition::Pc || _options.hostPageNetwork.empty()) return;
    // The page is made once the configuration names the app.
    _ctx->hostPage = [this]() -> platform::HostPage* {
        // Made on the first call; later calls get the same page.
        if (_parts->hostPage) return _parts->hostPage.get();
        auto log = [](const std::string& line) { billiard::DebugMediator::info(line); };
        // An opener from the options stands in for the SDL one, and it is borrowed, not owned.
        platform::UrlOpener* opener = _options.urlOpener ? _options.urlOpener : &_parts->urlOpener;
        platform::DesktopFacebookSdk::Services s{
            *_loop, *_parts->http,
            [this, opener, log] {
                return std::make_unique<platform::DesktopWebView>(
                    platform::DesktopWebView::Services{*_loop, *_parts->http, *opener, log});
            },
            _options.hostPageNetwork, log};
        s.canvas = true;
        _parts->canvasSdk = std::make_unique<platform::DesktopFacebookSdk>(std::move(s));
        const std::string appId = billiard::SC::FACEBOOK_APP_ID();
        _parts->canvasSdk->init(appId, false);
        // The page takes the SDK by reference, so the SDK is created and given the app id first.
        _parts->hostPage = std::make_unique<platform::LoopbackHostPage>(platform::LoopbackHostPage::Services{
            *_loop, *_parts->http, *_parts->canvasSdk, _options.hostPageNetwork, appId, log});
        return _parts->hostPage.get();
    };
}

void OrvantaApp::installAdvertsAndAnalytics() {
    // The PC edition has neither.
    if (_options.edition == Edition::Pc) return;
    const float w = static_cast<float>(_options.width), h = static_cast<float>(_options.height);
    // Screen density by the screen's shape, as the game classifies devices: a 16:9 (or longer)
    // screen is a phone 360 dp across, a squarer one a pad 768 dp across.
    const float shortSide = std::min(w, h), longSide = std::max(w, h);
    // A 540 x 960 stage is a phone, as 960 is at least 1.7 x 540 = 918, and gets 540 / 360 = 1.5.
    // A 1024 x 768 stage falls short of 1.7 x 768 = 1305.6 and gets 768 / 768 = 1.
    const float density = shortSide / (longSide >= 1.7f * shortSide ? 360.f : 768.f);
    platform::StageAdvertSdk::Services ads{
        _loop->timers(),
        [] {
            // Asked afresh on each call; until the configuration proxy exists the answer is no
            // internet.
            auto* config = billiard::ConfigProxy::proxy();
            return config && config->hasInternet();
        },
        w,
        h,
        density,
        [](const std::string& line) { billiard::DebugMediator::info(line); }};
    _parts->adverts = std::make_unique<platform::StageAdvertSdk>(std::move(ads));
    _ctx->adverts = _parts->adverts.get();
    platform::FileAnalyticsTracker::Services files;
    // start() has already moved the storage folder to the data folder of the options, if one was
    // given, so this file lands there too.
    files.file = common::FileUtils::storageFolder() / "analytics.jsonl";
    files.log = [](const std::string& line) { billiard::DebugMediator::info(line); };
    _parts->analytics = std::make_unique<platform::FileAnalyticsTracker>(std::move(files));
    _ctx->analytics = _parts->analytics.get();
}

// Opens the channel through which a second start on the same data folder can pass a link to this
// run. Without a socket path there is no channel.
void OrvantaApp::listenForLinks() {
    if (_options.linkSocket.empty()) return;
    auto onLink = [this](const std::string& link) {
        // Only the game's own links are taken, read as the log-in reads them; before the
        // configuration is there the log-in reads it instead.
        if (billiard::ServerConfigProxy::proxy() &&
            billiard::PlayerWiring::readLink(link, "invoke").requestType < 0) {
            // Its address without the query: a link may carry a credential.
            billiard::DebugMediator::error(
                "a link from another start is not one of the game's and is ignored",
                platform::WebAddress::forLog(link));
            return;
        }
        // Takes the same road as the launch arguments, with "invoke" as the reason in place of
        // "launch".
        _entry->onInvoke("invoke", {link});
    };
    _parts->links = std::make_unique<platform::LaunchLinkChannel>(
        *_loop, _options.linkSocket, onLink,
        [](const std::string& line) { billiard::DebugMediator::error(line); });
    _parts->links->setOnActivate([this] {
        const char* line = "another start on this data folder ended; this window comes to the front";
        std::fprintf(stderr, "orvanta: %s\n", line);  // the terminal the player started it from
        billiard::DebugMediator::info(line);
        if (SDL_Window* w = _sdl->context().window()) {
            // A minimised window is restored first, so that there is a window on the screen to
            // raise.
            if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
            SDL_RaiseWindow(w);  // the window manager may still keep it back
        }
    });
    std::string why;
    if (!_parts->links->listen(&why)) {
        billiard::DebugMediator::error("links of a second start cannot reach this run", why);
        // The channel is dropped and the game runs on; only links from a second start are lost.
        _parts->links.reset();
    }
}

// Makes the social, web view and store services and hangs them on the context. A service address
// left empty in the options falls back to one on localhost.
void OrvantaApp::installSocial(const OrvantaAppOptions& options) {
    // The desktop forms of the SDK, the web view and the extensions: pages open in the browser,
    // answers come back to a loopback listener, and only the networks' answers count.
    platform::UrlOpener* opener = options.urlOpener ? options.urlOpener : &_parts->urlOpener;
    // Plain pointers are taken so that the factories below can copy them. The loop, the client and
    // the opener must outlive the views and services made with them.
    platform::MainLoop* loop = _loop.get();
    platform::HttpClient* http = _parts->http.get();
    auto log = [](const std::string& line) { billiard::DebugMediator::error(line); };
    // Builds a new web view on each call. The factory is copied into the SDKs and the store, which
    // therefore share the loop, the client and the opener but not a view.
    platform::WebViewFactory views = [loop, http, opener, log]() -> std::unique_ptr<platform::WebView> {
        return std::make_unique<platform::DesktopWebView>(
            platform::DesktopWebView::Services{*loop, *http, *opener, log});
    };
    platform::DesktopFacebookSdk::Services fs{
        *loop, *http,
        views, options.socialNetworkBase.empty() ? "http://localhost:8091" : options.socialNetworkBase,
        log,   false};
    _parts->facebookSdk = std::make_unique<platform::DesktopFacebookSdk>(fs);
    platform::DesktopSsoExtension::Services es{
        *loop, *http, views,
        options.weiboServiceBase.empty() ? "http://localhost:8092" : options.weiboServiceBase, log};
    auto social = std::make_shared<billiard::SocialPlatform>();
    social->facebookSdk = _parts->facebookSdk.get();
    social->webViews = views;
    social->extensionContexts = platform::DesktopSsoExtension::factory(es);
    social->extensionsSupported = true;
    _ctx->social = social;
    // The mobile offer wall, made only when its mediator is registered.
    const std::string wallBase =
        options.offerWallBase.empty() ? "http://localhost:8094" : options.offerWallBase;
    _ctx->offerWallSdk = [this, loop, http, opener, log, wallBase]() -> platform::OfferWallSdk* {
        // Made on the first call and kept, so later calls share one offer wall.
        if (!_parts->offerWall)
            _parts->offerWall = std::make_unique<platform::DesktopOfferWallSdk>(
                platform::DesktopOfferWallSdk::Services{*loop, *http, *opener, wallBase, log});
        return _parts->offerWall.get();
    };
    // The store's purchase page opens the same way; the device id is the store account.
    platform::DesktopStoreService::Services ss{
        *loop,
        *http,
        views,
        options.storeBase.empty() ? "http://localhost:8093" : options.storeBase,
        [] {
            // The id is read when the store asks for it, since the configuration proxy may not
            // exist yet; until then it is an empty string.
            auto* config = billiard::ConfigProxy::proxy();
            return config ? config->uuid() : std::string();
        },
        log};
    _parts->store = std::make_unique<platform::DesktopStoreService>(std::move(ss));
    _ctx->storeService = _parts->store.get();
    _ctx->storeLicense = options.storeLicense;
}

// Registers factories with MainMediator and builds no scene itself. The GPU stage does not exist
// yet at this point, so the factories look at _gpu when they are called.
void OrvantaApp::installGameScene() {
    using billiard::MainMediator;
    // The one table, on the stage's real views: the ball scene and the aiming guide of the
    // background layer; the scene attaches its input layer and cue sticks on entry.
    MainMediator::tableMediatorFactory = [this]() -> std::shared_ptr<platform::mvc::Mediator> {
        billiard::ProxyGpuStage* stage = _gpu ? &_gpu->stage() : nullptr;
        std::shared_ptr<billiard::GameMainView> balls = stage ? stage->scene3dGameMain() : nullptr;
        std::shared_ptr<billiard::Gpu2DGameBg> bg = stage ? stage->gpu2dGameBgRoot() : nullptr;
        // The mediator takes these views by reference, so it cannot be made without them. The
        // local shared pointers end with this call, and it is the GPU stage that keeps the views
        // alive.
        if (!balls || !bg || !bg->aimsView()) {
            billiard::DebugMediator::error("OrvantaApp: the GPU stage has no ball scene or aiming guide");
            return nullptr;
        }
        return std::make_shared<billiard::TableMediator>(
            billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), *_loop, *balls,
            *bg->aimsView(), &_parts->gameSounds);
    };
    // Common part of the three scene factories, computed anew when a scene is made. Without a GPU
    // stage the defaults of Env stay as they are.
    auto sceneEnv = [this] {
        billiard::AbstractUiGame::Env base;
        if (billiard::ProxyGpuStage* stage = _gpu ? &_gpu->stage() : nullptr) {
            // The sticks animate on the frames of the main layer they are drawn in.
            base.cues.clock = &stage->gpu2dMain().clock();
            platform::Stage* keys = &stage->gpu2dMain();
            // The same layer that the key listener in start() sends its events to; with another
            // stage here the cue keys would not be heard.
            base.gameTop.keyStage = [keys] { return keys; };
            if (const auto& bg = stage->gpu2dGameBgRoot()) {
                base.gameTop.tableWidth = bg->tableWidth();
                base.gameTop.tableHeight = bg->tableHeight();
            }
        }
        return base;
    };
    MainMediator::sceneFactories()[MainMediator::GAMEMAIN_NORMAL] = [sceneEnv] {
        billiard::UiNormalGame::Env view;
        view.base = sceneEnv();
        return std::make_shared<billiard::NormalGameMainMediator>(
            std::move(view), billiard::AbstractGameMainMediator::Services{},
            billiard::NormalGameMainMediator::Services{});
    };
    MainMediator::sceneFactories()[MainMediator::GAMEMAIN_TIME] = [sceneEnv] {
        billiard::UiTimeModeGame::Env view;
        view.base = sceneEnv();
        return std::make_shared<billiard::TimeModeGameMainMediator>(
            std::move(view), billiard::AbstractGameMainMediator::Services{});
    };
    MainMediator::sceneFactories()[MainMediator::GAMEMAIN_WATCH_REVIEW] = [sceneEnv] {
        billiard::UiWatchReview::Env view;
        view.base = sceneEnv();
        return std::make_shared<billiard::WatchReviewGameMainMediator>(
            std::move(view), billiard::AbstractGameMainMediator::Services{},
            billiard::WatchReviewGameMainMediator::Services{});
    };
}

OrvantaApp::~OrvantaApp() {
    teardown();
}

// Takes the app down from the users to the things they use: static hooks and the game objects
// first, then the window, the services and the loop. It returns at once when there is no loop, so
// a second call does nothing. Parts may be only half filled after a failed start; resetting an
// empty pointer is harmless.
void OrvantaApp::teardown() {
    if (!_loop) return;
    // Closed first, so that no link reaches the entry object while it is being taken apart.
    if (_parts) _parts->links.reset();
    billiard::StartupReset::all();
    if (_parts) {
        _parts->configs.reset();
        _parts->device.reset();
        _parts->clicks.reset();
    }
    // MainMediator holds a bare pointer to the native stage, so it is cleared before the stage
    // goes a few lines below.
    billiard::MainMediator::nativeStage = nullptr;
    billiard::MainMediator::tableMediatorFactory = {};
    _entry.reset();
    _native.reset();
    // The GPU stage's proxy was given pointers to the window's GL context and renderer, so it goes
    // while _sdl still exists.
    _gpu.reset();
    _ctx.reset();
    platform::TextEngine::setCurrent(nullptr);
    if (_parts && _parts->dataDirSet) {
        // Undoes what start() did for the data folder. A variable that was not set before is
        // removed, not set to an empty text.
        common::FileUtils::setStorageFolder({});
        if (_parts->previousDataDir)
            setenv("ORVANTA_DATA_DIR", _parts->previousDataDir->c_str(), 1);
        else
            unsetenv("ORVANTA_DATA_DIR");
    }
    billiard::HttpUtilsTransport::uninstall();
    // The global pointers are cleared before their objects are destroyed below, so that a late
    // lookup finds null and not a dead object.
    billiard::UserInfoHelper::setPhotoLoader(nullptr);
    common::SoundUtils::setCurrent(nullptr);
    common::ObjectPool::setInstance(nullptr);
    _sdl.reset();
    if (_parts) {
        _parts->adverts.reset();
        _parts->analytics.reset();
        // The page goes before the canvas SDK that it refers to.
        _parts->hostPage.reset();
        _parts->canvasSdk.reset();
        _parts->shareSheet.reset();
        // The sound lookup goes through the pool's raw pointer, so the sounds go before the pool.
        _parts->sounds.reset();
        _parts->ballRender.reset();
        _parts->pool.reset();
        _parts->facebookSdk.reset();
        _parts->offerWall.reset();
        _parts->photos.reset();
        // Comes after the SDKs, the offer wall, the photo loader and the pool, which were all
        // given this client.
        _parts->http.reset();
        _parts->reachability.reset();
        _parts->text.reset();
    }
    platform::MainLoop::setInstance(nullptr);
    // The loop goes last, because the window, the HTTP client and the reachability service were
    // attached to it.
    _loop.reset();
}

// Draws from the bottom up: the GPU stage or black, the native list with the loading screen, then
// the adverts. The same pass decides which stage gets the input, and a later choice replaces an
// earlier one. It also records what a covered frame looked like, for skipFrame() to compare with.
void OrvantaApp::render(int pixelW, int pixelH) {
    platform::GlRenderer& r = _sdl->renderer();
    const float sw = static_cast<float>(_options.width), sh = static_cast<float>(_options.height);
    // A window that did not get the stage's size shows the stage scaled, its aspect kept.
    const auto fit = platform::GlRenderer::fitRect(pixelW, pixelH, sw, sh);
    if (fit.w == pixelW && fit.h == pixelH)
        r.setTargetRect(0, 0, 0, 0);
    else
        r.setTargetRect(fit.x, fit.y, fit.w, fit.h);
    // Input arrives in window units, which differ from pixels on a high-density screen: a window
    // 1280 units wide may be 2560 pixels wide. The rectangle is therefore fitted a second time
    // with the window's own size.
    const int ww = _sdl->context().windowWidth(), wh = _sdl->context().windowHeight();
    const auto in = platform::GlRenderer::fitRect(ww, wh, sw, sh);
    _sdl->setInputRect(static_cast<float>(in.x), static_cast<float>(in.y), static_cast<float>(in.w),
                       static_cast<float>(in.h));
    // While frame() is running the cover is ignored, so the stage is really drawn and nothing is
    // recorded for skipping.
    const billiard::LoadingMediator* cover = _keepFrame ? nullptr : coveringLoadingScreen();
    const int step = hiddenStageStep();
    if (_gpu && _gpu->ready()) {
        if (cover && step <= _hiddenStageDrawn) {
            // Under the loading screen nothing of the stage shows.
            _gpu->advanceHidden();
            // renderFrame() is not called on this path, so the frame has to be begun and cleared
            // here before the native list is drawn.
            r.begin(pixelW, pixelH, sw, sh);
            r.clear(0x000000);
        } else {
            _gpu->proxy().renderFrame(r, pixelW, pixelH);
            // Remembers that the stage was drawn for this step. Once the first scene is marked the
            // step goes from 0 to 1, which allows one full draw under the loading screen; the
            // covered frames after it just let time run.
            if (cover) _hiddenStageDrawn = step;
        }
        // A web-view panel over the game takes the input while it is shown.
        _sdl->setInputStage(_native->numChildren() > 1 ? _native.get() : &_gpu->stage().gpu2dMain());
    } else {
        r.begin(pixelW, pixelH, sw, sh);
        r.clear(0x000000);
    }
    // Stores the loading screen's change count and the pixel size. A frame without a cover empties
    // the record, so the next frame cannot be skipped.
    if (cover)
        _covered = Covered{cover->changes(), pixelW, pixelH};
    else
        _covered.reset();
    _native->advanceTime(_frameDt);
    r.drawDisplayList(*_native);
    if (_parts->adverts) {
        // The adverts lie over everything; a shown interstitial takes the input.
        r.drawDisplayList(_parts->adverts->stage());
        // Comes after the choice above, so an advert that wants the input takes it from the game
        // or a web view panel.
        if (_parts->adverts->wantsInput()) _sdl->setInputStage(&_parts->adverts->stage());
    }
    r.flush();
    // Read after the flush, when the batched drawing has been sent. Copying a frame back from the
    // GPU is slow, so it happens only on request.
    if (_keepFrame || !_pendingShot.empty()) _lastFrame = r.readPixels(0, 0, pixelW, pixelH);
    if (!_pendingShot.empty()) {
        // Written on the way out of a start-up run: speed over file size.
        _lastShotPath =
            platform::Screenshot::save(_lastFrame, _pendingShot, platform::PngCompression::Fastest);
        // Cleared so that one request writes one picture.
        _pendingShot.clear();
    }
}

// Gives the loading screen only if it hides the whole stage and nothing lies over it: the native
// stage has the entry object as its one child, no advert is visible, and the mediator itself says
// that it covers the stage size. Otherwise null, and the frame is drawn in full.
const billiard::LoadingMediator* OrvantaApp::coveringLoadingScreen() const {
    if (!_native || _native->numChildren() != 1) return nullptr;  // a web-view panel over it
    if (_parts->adverts) {
        const platform::Stage& ads = _parts->adverts->stage();
        for (int i = 0; i < ads.numChildren(); ++i)
            if (ads.getChildAt(i)->visible()) return nullptr;
    }
    auto loading = VarevedGameFacade::getInstance().retrieveMediatorAs<billiard::LoadingMediator>(
        billiard::LoadingMediator::NAME);
    if (!loading || !loading->coversStage(*_native, static_cast<float>(_options.width),
                                          static_cast<float>(_options.height)))
        return nullptr;
    return loading.get();
}

// Gives 1 once the GPU stage is ready and the first scene is marked, else 0. render() and
// skipFrame() compare it with the last step drawn.
int OrvantaApp::hiddenStageStep() const {
    return _gpu && _gpu->ready() && _ctx && _ctx->trace.at("firstScene") ? 1 : 0;
}

// Decides whether the last picture can stay. That needs no waiting picture request, a last drawn
// frame that was covered, a loading screen with the same change count and pixel size, and no stage
// draw still due. Time is moved on even so, or animations would stand still during skipped frames.
bool OrvantaApp::skipFrame(int pixelW, int pixelH) {
    if (_keepFrame || !_pendingShot.empty() || !_covered) return false;
    const billiard::LoadingMediator* cover = coveringLoadingScreen();
    if (!cover || hiddenStageStep() > _hiddenStageDrawn ||
        !(*_covered == Covered{cover->changes(), pixelW, pixelH}))
        return false;
    // What a drawn frame does besides drawing.
    _native->advanceTime(_frameDt);
    if (_gpu && _gpu->ready()) {
        _gpu->advanceHidden();
        // The cover test has already ruled out a web view panel and a visible advert, so the
        // game's own layer is the right one.
        _sdl->setInputStage(&_gpu->stage().gpu2dMain());
    }
    return true;
}

// Runs one turn of the loop and then watches the loading screen. The "interactive" moment is
// marked once, on the first frame that finds the loading screen gone after it had been seen;
// without _sawLoading the frames before it appeared would count as finished.
void OrvantaApp::runFrame() {
    _loop->runFrame();
    auto& f = VarevedGameFacade::getInstance();
    if (f.hasMediator(billiard::LoadingMediator::NAME)) {
        _sawLoading = true;
    } else if (_sawLoading && _ctx && !_ctx->trace.at("interactive")) {
        _ctx->trace.mark("interactive", _loop->nowMs());
        _parts->pictures->clear();  // the other edition's loading picture
    }
}

// Cuts the time into frames: 40 ms at 16 ms a frame run as 16, 16 and 8. With a real clock the
// same number of frames runs, but the time is whatever passes meanwhile. Zero or negative time
// runs no frame.
void OrvantaApp::advance(int64_t ms, int64_t frameMs) {
    auto* vc = dynamic_cast<platform::VirtualClock*>(&_loop->clock());
    // A step of zero would keep the loop below from ever ending.
    if (frameMs < 1) frameMs = 1;
    while (ms > 0) {
        const int64_t step = std::min(ms, frameMs);
        if (vc) vc->advance(step);
        ms -= step;
        runFrame();
    }
}

// Runs frames until the game is interactive, has failed, is quitting or has used up maxMs on the
// loop's clock. The result tells only the first of these from the rest; failed() and quitting()
// give the reason.
bool OrvantaApp::runUntilInteractive(int64_t maxMs) {
    const int64_t start = _loop->nowMs();
    const bool virtualClock = dynamic_cast<platform::VirtualClock*>(&_loop->clock()) != nullptr;
    while (!interactive() && !failed() && !_loop->quitting() && _loop->nowMs() - start < maxMs) {
        // A virtual clock stands still unless it is advanced, and then the time limit would never
        // be reached.
        if (virtualClock)
            advance(16);
        else
            runFrame();
    }
    return interactive();
}

void OrvantaApp::run() {
    while (!_loop->quitting()) runFrame();
}

bool OrvantaApp::quitting() const {
    return _loop->quitting();
}

bool OrvantaApp::interactive() const {
    // False before the context exists, so it can be asked at any stage.
    return _ctx && _ctx->trace.at("interactive").has_value();
}

bool OrvantaApp::failed() const {
    return _ctx && _ctx->trace.failure().has_value();
}

const billiard::StartupTrace& OrvantaApp::trace() const {
    // Needs the context, which a successful create() guarantees; unlike interactive() it does not
    // test for null.
    return _ctx->trace;
}

// On the PC Escape quits and other keys are ignored here. The other editions pass their keys to
// the entry object, with Escape turned into the back key first.
void OrvantaApp::keyDown(uint32_t keyCode) {
    if (_options.edition == Edition::Pc) {
        // While the mouse holds a pull on the table, Esc takes the power back instead.
        if (keyCode == platform::KeyCodes::ESCAPE && !cuePullHeld()) _loop->quit();
        return;
    }
    // The mobile editions' back key is Escape on a keyboard.
    if (keyCode == platform::KeyCodes::ESCAPE) keyCode = platform::KeyCodes::BACK;
    _entry->onKeyDown(keyCode);
}

bool OrvantaApp::cuePullHeld() const {
    auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<billiard::TableMediator>(
        billiard::TableMediator::NAME);
    // Without a table, or with a different kind of game top, no pull is held and Escape quits as
    // usual.
    const auto* top = table ? dynamic_cast<const billiard::GameTopContanter*>(table->gameTop()) : nullptr;
    return top && top->mouseMode() && top->mouseButtonDown();
}

// Runs one real frame, so time and game state move on, and returns its pixels. The flag keeps the
// frame from being skipped and has the stage drawn even under the loading screen.
platform::PixelImage OrvantaApp::frame() {
    _keepFrame = true;
    runFrame();
    _keepFrame = false;
    return _lastFrame;
}

// Runs one frame and returns the path of the picture written in it. The path is cleared first, so
// a frame that was not drawn gives an empty text and not the path of an earlier picture. The
// loading screen's shortcut still applies, unlike in frame().
std::string OrvantaApp::screenshot(const std::string& name) {
    _pendingShot = name;
    _lastShotPath.clear();
    runFrame();
    return _lastShotPath;
}

platform::StageAdvertSdk* OrvantaApp::adverts() {
    // Null for the PC edition, which makes no adverts.
    return _parts ? _parts->adverts.get() : nullptr;
}

int OrvantaApp::windowWidth() const {
    return _sdl->context().windowWidth();
}

int OrvantaApp::windowHeight() const {
    return _sdl->context().windowHeight();
}

// Gathers the state of the start-up as JSON whose keys keep the order in which they are set here.
// It needs the context and the window, so it must be called before teardown().
nlohmann::ordered_json OrvantaApp::report() const {
    using json = nlohmann::ordered_json;
    const billiard::StartupTrace& t = _ctx->trace;
    json j;
    j["edition"] = editionInfo(_options.edition).name;
    j["window"] = {{"w", _sdl->context().windowWidth()}, {"h", _sdl->context().windowHeight()}};
    j["screenType"] = common::ScreenUtils::screenType();
    j["globePad"] = common::GlobeConfigUtils::isPad();
    j["screenPad"] = common::ScreenUtils::isPad();
    j["lang"] = billiard::CC::LANG();
    j["clientVersion"] = billiard::CC::clientFullVerStr();
    auto* config = billiard::ConfigProxy::proxy();
    // Reported as false when there is no configuration proxy to ask.
    j["firstStart"] = config ? config->isNewApp() : false;
    json sources = json::object();
    for (const auto& [file, source] : t.configSources()) sources[file] = source;
    j["configSources"] = sources;
    j["percents"] = t.shownPercents();
    j["proxies"] = t.proxies();
    json commands = json::array();
    // A list of pairs, not an object keyed by notification, so a command that ran twice is listed
    // twice and the order is kept.
    for (const auto& [note, cls] : t.commands())
        commands.push_back({{"notification", note}, {"command", cls}});
    j["commands"] = commands;
    j["firstScene"] = t.firstScene();
    // A moment that was not reached becomes null, which keeps it apart from one reached at 0 ms.
    auto ms = [&](const char* moment) { return t.at(moment) ? json(*t.at(moment)) : json(nullptr); };
    j["readyMs"] = ms("ready");
    j["firstSceneMs"] = ms("firstScene");
    j["interactiveMs"] = ms("interactive");
    j["errors"] = t.errors();
    return j;
}

}  // namespace orvanta
