/*
 * Brings up the shared GPU stage through a chain of callbacks, then draws it every frame. The
 * constructor requests the context, and a successful answer builds the 3D view and both 2D roots.
 * The second of the two deferred root events starts the atlas load, whose completion initialises
 * the roots, calls the ready callback and installs the frame listener. _status records the step
 * reached, and fail() ends the chain when the context is refused or the time-out fires first.
 * Context, time-out and root callbacks hold a weak reference to _alive, so they do nothing once
 * the object is destroyed.
 */
#include "billiard/view/ProxyGpuStage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"

namespace billiard {

namespace {
// Does not own the stage. A later construction overwrites it, and the destructor clears it only if
// it still points to the object being destroyed.
ProxyGpuStage* g_instance = nullptr;

// Names the unfinished step for the time-out message. Ready and Failed need no text because the
// time-out returns before using it in those states.
const char* statusStep(ProxyGpuStage::Status s) {
    switch (s) {
        case ProxyGpuStage::Status::WaitingForContext:
            return "waiting for the GPU context";
        case ProxyGpuStage::Status::Building:
            return "waiting for the 2D display lists";
        case ProxyGpuStage::Status::LoadingAtlases:
            return "loading the texture atlases";
        default:
            return "";
    }
}

// Stands in when the caller gave no proxy: there is no context to be had, which start-up then
// hears as the failure it is.
class MissingGpuStageProxy final : public GpuStageProxy {
  public:
    explicit MissingGpuStageProxy(platform::TimerService& timers) : GpuStageProxy(1, 1), _timers(timers) {}
    ~MissingGpuStageProxy() override {
        for (platform::TimerId id : _pending) _timers.cancel(id);
    }
    void requestContext(ContextCreated, ContextError onError) override {
        // The error is put off to a timer so that the ProxyGpuStage constructor, which makes the
        // request, has returned before onFailure runs.
        callLater([onError] {
            if (onError) onError("no GPU stage proxy was given");
        });
    }
    void callLater(std::function<void()> fn) override {
        _pending.push_back(_timers.setTimeout(0, std::move(fn)));
    }
    platform::GlRenderer* renderer() override { return nullptr; }

  private:
    platform::TimerService& _timers;
    std::vector<platform::TimerId> _pending;
};
}  // namespace

ProxyGpuStage::ProxyGpuStage(std::shared_ptr<platform::DisplayContainer> rootSprite,
                             std::function<void()> callBackFunc, Env env)
    : _rootSprite(std::move(rootSprite)),
      _callBackFunc(std::move(callBackFunc)),
      _gpuStageProxy(env.gpuStageProxy),
      _env(std::move(env)) {
    // Without a root the 3D view still needs a parent to count as shown.
    if (!_rootSprite) _rootSprite = std::make_shared<platform::Sprite>();
    _nativeStage = _rootSprite->stage();
    g_instance = this;
    _timers = _env.timers ? _env.timers : &platform::MainLoop::instance().timers();
    // From here on _gpuStageProxy is never null, so the other methods use it without checking.
    if (!_gpuStageProxy) {
        _ownProxy = std::make_unique<MissingGpuStageProxy>(*_timers);
        _gpuStageProxy = _ownProxy.get();
    }
    _gpuStageProxy->antiAlias = 4;
    _gpuStageProxy->enableDepthAndStencil = false;
    _gpuStageProxy->color = 0x000000;
    if (_env.readyTimeoutMs > 0) {
        std::weak_ptr<bool> alive = _alive;
        _readyTimer = _timers->setTimeout(_env.readyTimeoutMs, [this, alive] {
            // This test must come before any member is touched, since the object may already be
            // gone.
            if (alive.expired()) return;
            _readyTimer = 0;
            if (_status == Status::Ready || _status == Status::Failed) return;
            // With the default limit and a stalled load the reason reads "GPU stage not ready
            // after 15000 ms (loading the texture atlases)".
            fail(std::string("GPU stage not ready after ") + std::to_string(_env.readyTimeoutMs) + " ms (" +
                 statusStep(_status) + ")");
        });
    }
    std::weak_ptr<bool> alive = _alive;
    // The request comes last, so even an answer given during the call would find the proxy
    // settings, timers and time-out in place.
    _gpuStageProxy->requestContext(
        [this, alive](const std::string& info) {
            if (!alive.expired()) onContextCreated(info);
        },
        [this, alive](const std::string& reason) {
            if (!alive.expired()) onGpuStageError(reason);
        });
}

ProxyGpuStage::~ProxyGpuStage() {
    *_alive = false;
    // Expiring the token first turns the callbacks still waiting into no-ops before the rest is
    // taken down.
    _alive.reset();
    if (_timers && _readyTimer) _timers->cancel(_readyTimer);
    // The frame listener captures this without checking _alive, so it has to be removed here.
    if (_frameHandler) _gpuStageProxy->removeFrameListener(_frameHandler);
    // The view and the two roots are shared objects attached to parents that can outlive this one,
    // so they are detached explicitly.
    if (_view3DStage && _view3DStage->view()) _view3DStage->view()->removeFromParent();
    if (_mainRootMade) _mainRootMade->removeFromParent();
    if (_bgRootMade) _bgRootMade->removeFromParent();
    if (g_instance == this) g_instance = nullptr;
}

ProxyGpuStage* ProxyGpuStage::instance() {
    return g_instance;
}

bool ProxyGpuStage::isSoftwareDriver(const std::string& driverInfo) {
    std::string d = driverInfo;
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // a plain char can hold.
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return std::tolower(c); });
    // "software" counts only at the start, so "Software GL" matches here but "GL software" does
    // not. The driver names below match anywhere in the text.
    if (d.rfind("software", 0) == 0) return true;
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader"})
        if (d.find(cpu) != std::string::npos) return true;
    return false;
}

platform::Stage& ProxyGpuStage::gpu2dMain() {
    return _gpuStageProxy->gpuStage().main();
}

platform::Stage& ProxyGpuStage::gpu2dGameBg() {
    return _gpuStageProxy->gpuStage().background();
}

void ProxyGpuStage::later(std::function<void()> fn) {
    std::weak_ptr<bool> alive = _alive;
    // The wrapper checks the token before calling fn, which lets callers capture this directly.
    _gpuStageProxy->callLater([alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void ProxyGpuStage::send(const std::string& name, int body) {
    if (_env.sendNotification) {
        _env.sendNotification(name, body);
    } else {
        VarevedGameFacade::getInstance().sendNotification(name, body);
    }
}

void ProxyGpuStage::fail(const std::string& reason) {
    // The first failure wins: its reason is kept and onFailure runs at most once. The status is
    // set before the callback, so a nested call also returns here.
    if (_status == Status::Failed) return;
    _status = Status::Failed;
    _failure = reason;
    if (_timers && _readyTimer) _timers->cancel(_readyTimer);
    _readyTimer = 0;
    DebugMediator::error("ProxyGpuStage:", reason);
    if (_env.onFailure) _env.onFailure(reason);
}

void ProxyGpuStage::onGpuStageError(const std::string& reason) {
    if (_contextAnswered) {
        DebugMediator::error("ProxyGpuStage: GPU stage error after its context was answered:", reason);
        return;
    }
    _contextAnswered = true;
    // This also runs when the time-out has already failed start-up; fail() then returns at once
    // and the time-out's reason stays.
    if (CC::IS_PC_VER()) ExternalUtils::backToV1CauseError();
    fail("no GPU context: " + reason);
}

void ProxyGpuStage::onContextCreated(const std::string& driverInfo) {
    if (_contextAnswered) return;  // once a run
    _contextAnswered = true;
    // After the time-out nothing is built, so a late context cannot revive a start-up already
    // reported as failed.
    if (_status == Status::Failed) {
        DebugMediator::error("ProxyGpuStage: the GPU context came after start-up gave up (", _failure, ")");
        return;
    }
    _driverInfo = driverInfo;
    DebugMediator::info("ProxyGpuStage: context on", driverInfo);
    // The page may move a player on a CPU renderer to its older client; start-up goes on.
    if (CC::IS_PC_VER() && isSoftwareDriver(driverInfo)) ExternalUtils::backToV1CauseSoftware();
    _status = Status::Building;
    initScene3D();
    initGpu2D();
}

void ProxyGpuStage::initScene3D() {
    _view3DStage = std::make_unique<View3DStage>(_rootSprite, *_gpuStageProxy);
    // The factory receives the finished 3D stage, so that has to be created first.
    if (_env.makeGameMainView) _scene3dGameMain = _env.makeGameMainView(*_view3DStage);
    // The ball scene adds the view itself; without one the view still shows.
    _view3DStage->addToStage();
    // Sets the clear colour, 3D visibility and viewport before the first frame is drawn.
    syncGpuStage();
}

void ProxyGpuStage::initGpu2D() {
    platform::GpuStage& stage = _gpuStageProxy->gpuStage();
    stage.main().multitouchEnabled = true;
    stage.background().multitouchEnabled = true;
    // Each display list makes its root once its share of the context is ready: on a later event,
    // in whichever order they come.
    _mainRootMade = std::make_shared<Gpu2DMain>();
    _mainRootMade->setPosition(_env.originX, _env.originY);
    stage.main().addChild(_mainRootMade);
    later([this] { onGpu2DMainRootCreated(); });
    _bgRootMade = std::make_shared<Gpu2DGameBg>();
    _bgRootMade->setPosition(_env.originX, _env.originY);
    stage.background().addChild(_bgRootMade);
    later([this] { onGpu2DGameBgRootCreated(); });
}

void ProxyGpuStage::onGpu2DMainRootCreated() {
    if (!_mainRootMade) return;  // no display list yet
    _mainRootReady = true;
    // Whichever root event comes second finds the other flag set and starts the load.
    if (_bgRootReady) loadGpu2DAssets();
}

void ProxyGpuStage::onGpu2DGameBgRootCreated() {
    if (!_bgRootMade) return;
    _bgRootReady = true;
    if (_mainRootReady) loadGpu2DAssets();
}

void ProxyGpuStage::loadGpu2DAssets() {
    // The root events are public and may be repeated, so the flag keeps the load to one run. The
    // time-out may also have failed start-up before both roots were ready.
    if (_loadStarted || _status == Status::Failed) return;
    _loadStarted = true;
    _status = Status::LoadingAtlases;
    _assets = std::make_unique<common::A>(common::A::assetsResources(), _env.pictures);
    // Both handlers are set before startLoad(), so a report made while it starts is not missed.
    _assets->onProgress = [this] { onLoadProgress(); };
    _assets->onComplete = [this] { onLoadComplete(); };
    _assets->startLoad();
}

void ProxyGpuStage::onLoadProgress() {
    const double p = _assets->progress();
    // The loading bar runs from 36 towards 72 percent; completion reports nothing of its own.
    if (!(p >= 0 && p < 1)) return;
    // Progress 0 sends 36, 0.5 sends 54 and 0.99 sends 71, as the cast drops the fraction of
    // 71.64. The negated range test above also rejects NaN.
    send(VarevedGameFacade::UPDATE_LOADING_PRECENT, static_cast<int>(p * 36 + 36));
}

void ProxyGpuStage::onLoadComplete() {
    // A load that finishes after the time-out is ignored, which leaves the public roots null and
    // the ready callback uncalled.
    if (_status == Status::Failed) return;
    _themes = std::make_unique<BaseThemes>();
    _gpu2dGameBgRoot = _bgRootMade;
    _gpu2dMainRoot = _mainRootMade;
    // The roots are published and the theme exists before either init() runs, so both can be
    // reached from there.
    _gpu2dGameBgRoot->init();
    _gpu2dMainRoot->init();
    // Ready is set and the time-out cancelled before the callback, so code run from it sees the
    // final status. The frame listener normally follows once the callback has returned.
    _status = Status::Ready;
    if (_readyTimer) _timers->cancel(_readyTimer);
    _readyTimer = 0;
    if (_callBackFunc) _callBackFunc();
    setRenderTypeRenderAll();
}

void ProxyGpuStage::setRenderTypeRenderAll() {
    if (_renderType == RENTER_TYPE_ALL) return;
    // The type goes from none to all once and is not set back, so a second call leaves the
    // installed listener alone.
    _renderType = RENTER_TYPE_ALL;
    if (_frameHandler) _gpuStageProxy->removeFrameListener(_frameHandler);
    _frameHandler = _gpuStageProxy->addFrameListener(
        [this](platform::GlRenderer& r, int w, int h, int64_t dt) { onEnterFrameRenderAll(r, w, h, dt); });
}

void ProxyGpuStage::advanceHidden(int64_t dtMs) {
    // Before the frame listener is installed, hidden time is not counted either.
    if (_renderType != RENTER_TYPE_ALL) return;
    syncGpuStage();
    platform::GpuStage& stage = _gpuStageProxy->gpuStage();
    // The background advances before the main list, the same order as in a drawn frame.
    stage.background().advanceTime(dtMs);
    stage.main().advanceTime(dtMs);
}

void ProxyGpuStage::syncGpuStage() {
    platform::GpuStage& stage = _gpuStageProxy->gpuStage();
    stage.clearColor = _gpuStageProxy->color;
    stage.show3D = _view3DStage && _view3DStage->onStage();
    // Without a 3D view show3D is already false and the old viewport is left as it was.
    if (!_view3DStage) return;
    // The view's place is in the design area, wherever that lies on the stage.
    const auto& v = *_view3DStage->view();
    // With an origin of (160, 0) and the view at (20, 30), the viewport starts at (180, 30); the
    // size is taken from the view unchanged.
    stage.setViewport3D(_env.originX + v.x(), _env.originY + v.y(), v.viewWidth, v.viewHeight);
}

void ProxyGpuStage::onEnterFrameRenderAll(platform::GlRenderer& r, int pixelW, int pixelH, int64_t dtMs) {
    // The ball scene may join or leave the stage at any time: draw what is there now.
    syncGpuStage();
    // Drawing comes after the sync, so a view moved or a proxy colour changed since the last frame
    // already shows in this one.
    _gpuStageProxy->gpuStage().renderFrame(r, pixelW, pixelH, dtMs);
}

}  // namespace billiard
