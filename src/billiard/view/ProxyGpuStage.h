#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/GpuStageProxy.h"
#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"

namespace platform {
class GlRenderer;
class PictureDecodes;
class Stage;
}  // namespace platform
namespace common {
class A;
}

namespace billiard {

class BaseThemes;
class GameMainView;
class Gpu2DGameBg;
class Gpu2DMain;
class View3DStage;

// Owner of the one GPU stage, whose context three layers share, drawn bottom to top every
// frame: the background 2D list (Gpu2DGameBg: screen background, table picture, aiming guide),
// the 3D view with the ball scene, and the main 2D list (Gpu2DMain: scenes, controls, dialogs).
// It waits for the context, builds the 3D side and then the 2D side, loads the atlases once both
// 2D roots exist, creates the theme, hands control back through the ready callback and from then
// on draws every frame.
class ProxyGpuStage {
  public:
    static constexpr int RENTER_TYPE_NONE = -1;
    static constexpr int RENTER_TYPE_ALL = 1;
    // How long start-up waits for the context, the two roots and the atlases.
    static constexpr int64_t DEFAULT_READY_TIMEOUT_MS = 15000;

    enum class Status { WaitingForContext, Building, LoadingAtlases, Ready, Failed };

    struct Env {
        // Kept by the caller for the run; none: the stage fails as having no context.
        GpuStageProxy* gpuStageProxy = nullptr;
        platform::TimerService* timers = nullptr;           // for the ready time-out; null: the main loop's
        int64_t readyTimeoutMs = DEFAULT_READY_TIMEOUT_MS;  // 0: wait for ever
        // Where the screen's design area lies on the GPU stage, in stage pixels (the PC window's
        // centred 4:3 area); 0 on the mobile editions.
        float originX = 0, originY = 0;
        // Builds the ball scene on the 3D stage and runs its init() and addToStage(); none: the
        // 3D view is added to the stage without balls.
        std::function<std::shared_ptr<GameMainView>(View3DStage&)> makeGameMainView;
        // Called once when the stage cannot become ready: no context, or the time-out passed.
        std::function<void(const std::string& reason)> onFailure;
        // Sends a notification; none: through the game's facade.
        std::function<void(const std::string& name, int body)> sendNotification;
        // The atlas pages decoded ahead; none: decoded while the atlases load.
        platform::PictureDecodes* pictures = nullptr;
    };

    ProxyGpuStage(std::shared_ptr<platform::DisplayContainer> rootSprite, std::function<void()> callBackFunc,
                  Env env);
    ~ProxyGpuStage();
    ProxyGpuStage(const ProxyGpuStage&) = delete;
    ProxyGpuStage& operator=(const ProxyGpuStage&) = delete;

    // The one instance (the last constructed, until it is destroyed).
    static ProxyGpuStage* instance();

    // Whether a context's driver description names a software rasteriser: it begins with
    // "software" (the runtime's own description of a CPU-rendered context), or it names one of
    // the known CPU GL drivers, Mesa's "llvmpipe" and "softpipe" or "swiftshader"; letter case
    // does not count.
    static bool isSoftwareDriver(const std::string& driverInfo);

    const std::shared_ptr<platform::DisplayContainer>& rootSprite() const { return _rootSprite; }
    platform::Stage* nativeStage() const { return _nativeStage; }
    GpuStageProxy& gpuStageProxy() { return *_gpuStageProxy; }
    // The two GPU 2D display lists: main (scenes, pop-ups, key events) and background.
    platform::Stage& gpu2dMain();
    platform::Stage& gpu2dGameBg();
    // Their roots: set when the atlases are loaded (null before).
    const std::shared_ptr<Gpu2DMain>& gpu2dMainRoot() const { return _gpu2dMainRoot; }
    const std::shared_ptr<Gpu2DGameBg>& gpu2dGameBgRoot() const { return _gpu2dGameBgRoot; }
    common::A* assets() const { return _assets.get(); }
    View3DStage* view3DStage() const { return _view3DStage.get(); }
    const std::shared_ptr<GameMainView>& scene3dGameMain() const { return _scene3dGameMain; }
    int renderType() const { return _renderType; }
    // A frame in which none of the stage shows (something opaque lies over it): the layers'
    // time runs on as in a drawn frame, and nothing is drawn.
    void advanceHidden(int64_t dtMs);
    Status status() const { return _status; }
    const std::string& failureReason() const { return _failure; }
    const std::string& driverInfo() const { return _driverInfo; }

    // Installs the frame handler that draws all three layers; nothing when already installed.
    void setRenderTypeRenderAll();
    // One frame: clear to black, the background list advances and draws, the 3D view draws the
    // ball scene, the main list advances and draws; the proxy presents it afterwards.
    void onEnterFrameRenderAll(platform::GlRenderer& r, int pixelW, int pixelH, int64_t dtMs);

    // Events of the GPU stage and of the two display lists.
    void onContextCreated(const std::string& driverInfo);
    void onGpuStageError(const std::string& reason);
    void onGpu2DMainRootCreated();
    void onGpu2DGameBgRootCreated();

  private:
    void initScene3D();
    void initGpu2D();
    void loadGpu2DAssets();
    void onLoadProgress();
    void onLoadComplete();
    void fail(const std::string& reason);
    // The GPU stage's clear colour and 3D viewport from the proxy and the 3D view.
    void syncGpuStage();
    void later(std::function<void()> fn);
    void send(const std::string& name, int body);

    std::shared_ptr<platform::DisplayContainer> _rootSprite;
    platform::Stage* _nativeStage = nullptr;
    std::function<void()> _callBackFunc;
    GpuStageProxy* _gpuStageProxy;
    std::unique_ptr<GpuStageProxy> _ownProxy;  // only when none was given
    Env _env;
    // Candidates for the two roots until the atlases are loaded.
    std::shared_ptr<Gpu2DMain> _mainRootMade;
    std::shared_ptr<Gpu2DGameBg> _bgRootMade;
    std::shared_ptr<Gpu2DMain> _gpu2dMainRoot;
    std::shared_ptr<Gpu2DGameBg> _gpu2dGameBgRoot;
    std::unique_ptr<common::A> _assets;
    std::unique_ptr<BaseThemes> _themes;
    std::unique_ptr<View3DStage> _view3DStage;
    std::shared_ptr<GameMainView> _scene3dGameMain;
    GpuStageProxy::ListenerId _frameHandler = 0;
    int _renderType = RENTER_TYPE_NONE;
    Status _status = Status::WaitingForContext;
    std::string _failure, _driverInfo;
    bool _contextAnswered = false, _mainRootReady = false, _bgRootReady = false, _loadStarted = false;
    platform::TimerService* _timers = nullptr;
    platform::TimerId _readyTimer = 0;
    // Deferred calls check it, so none runs after the owner is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
