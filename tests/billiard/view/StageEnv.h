/*
 * Builds the surroundings a stage owner needs, plays start-up events to it and takes everything
 * down again. The constructor points process-wide state (main loop, screen, edition, asset
 * folders, host page) at one Screen, and env() ties a stage to the fake proxy and to the recording
 * lists. From there make() only constructs the stage, while ready() and readyWithGameView() also
 * play the context and root events.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeGpuStageProxy.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/sdk/RecordingHostPage.h"
#include "platform/ui/Theme.h"

// One screen of an edition, as start-up classifies it, with the GPU stage owner on a fake proxy:
// a virtual clock, the built atlases and shipped layouts as the asset folders, and a recording
// host page behind the bridge.
struct Screen {
    const char* name;
    int windowW, windowH;  // the GPU stage, in pixels
    double areaW, areaH;   // the part classified as the screen
    int clientType;
    double dpi;
    // Kept apart from `clientType`: that one goes to ScreenUtils, this one to CC::setIsPcVer, so
    // both have to be set to match for an edition.
    bool pc;
};

// The only screen here whose area is narrower than its window: 960 of 1280 pixels, which leaves
// 160 on each side when centred.
inline const Screen kPc{"pc_1280x720", 1280, 720, 960, 720, common::ScreenUtils::CLIENT_OS_PC, 96, true};
inline const Screen kPad43{"pad_1024x768", 1024, 768, 1024, 768, common::ScreenUtils::CLIENT_OS_ANDROID, 160,
                           false};
inline const Screen kPad1610{
    "pad_1280x800", 1280, 800, 1280, 800, common::ScreenUtils::CLIENT_OS_ANDROID, 160, false};
inline const Screen kPhone{
    "phone_540x960", 540, 960, 540, 960, common::ScreenUtils::CLIENT_OS_ANDROID, 160, false};

struct StageEnv {
    // Declared ahead of `loop`, which is built on it; members are constructed in the order they
    // are declared.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    platform::RecordingHostPage page;
    std::unique_ptr<FakeGpuStageProxy> proxy;
    std::unique_ptr<billiard::ProxyGpuStage> stage;
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();
    std::vector<int> percents;
    std::vector<std::string> failures;
    int readyCalls = 0;
    float originX = 0;

    static std::vector<std::string> builtFolders() {
        return {std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"};
    }

    // Static state is pointed at members of this object, so it must stay where it is, and two of
    // them must not be alive at once.
    explicit StageEnv(const Screen& s, platform::GlRenderer* renderer = nullptr) {
        platform::MainLoop::setInstance(&loop);
        common::ScreenUtils::initScreen(s.areaW, s.areaH, s.dpi, s.clientType);
        billiard::CC::setIsPcVer(s.pc);
        common::A::setAssetsResources(builtFolders());
        billiard::ExternalUtils::setHostPage(&page);
        // Has to follow initScreen, since the real width depends on the screen set there. A real
        // width of 960 in a window of 1280 gives 160, and equal widths give 0.
        originX = static_cast<float>((s.windowW - common::ScreenUtils::realScreenWidth()) / 2);
        proxy = std::make_unique<FakeGpuStageProxy>(static_cast<float>(s.windowW),
                                                    static_cast<float>(s.windowH), renderer);
    }
    ~StageEnv() {
        // The stage goes first, while the proxy, the timers and the global state it was given are
        // still there. The lines after it withdraw what would otherwise leak into the next test or
        // point into this object.
        stage.reset();
        billiard::ExternalUtils::setHostPage(nullptr);
        billiard::VarevedGameFacade::getInstance().clear();
        common::TimerUtils::releaseAll();
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
    }

    // The pointers and the captured `this` lead back into this object, so the result must not be
    // used after it is gone.
    billiard::ProxyGpuStage::Env env() {
        billiard::ProxyGpuStage::Env e;
        e.gpuStageProxy = proxy.get();
        e.timers = &loop.timers();
        e.originX = originX;
        e.onFailure = [this](const std::string& why) { failures.push_back(why); };
        e.sendNotification = [this](const std::string& name, int body) {
            // Other notifications are dropped, so `percents` holds nothing but loading progress,
            // in the order sent.
            if (name == billiard::VarevedGameFacade::UPDATE_LOADING_PRECENT) percents.push_back(body);
        };
        return e;
    }
    billiard::ProxyGpuStage& make(std::function<void()> ready = nullptr) {
        stage = std::make_unique<billiard::ProxyGpuStage>(
            root,
            [this, ready] {
                // Counted before the test's own callback runs, so `readyCalls` already includes
                // the current call inside it.
                ++readyCalls;
                if (ready) ready();
            },
            env());
        return *stage;
    }
    // On the context's own renderer, with the game's 3D view of the balls in the 3D layer (its
    // errors kept in `gameViewErrors`): the whole way to ready.
    billiard::ProxyGpuStage& readyWithGameView(const std::string& driver) {
        billiard::ProxyGpuStage::Env e = env();
        // The ball view goes into the scene of the 3D stage handed in and runs on the clock of the
        // background layer. `v3d` is captured by reference, so the wiring holds only while that 3D
        // stage lives.
        e.makeGameMainView = [this](billiard::View3DStage& v3d) {
            billiard::GameMainView::Wiring w;
            w.addViewToStage = [&v3d] { v3d.addToStage(); };
            w.logError = [this](const std::string& line) { gameViewErrors.push_back(line); };
            auto view = std::make_shared<billiard::GameMainView>(v3d.scene(),
                                                                 proxy->gpuStage().background().clock(), w);
            view->init();
            view->addToStage();
            return view;
        };
        // The ready callback is empty, so `readyCalls` does not grow on this path; tests have to
        // look at the status instead.
        stage = std::make_unique<billiard::ProxyGpuStage>(
            root, [] {}, e);
        proxy->create(driver);
        proxy->runLater();
        return *stage;
    }
    std::vector<std::string> gameViewErrors;

    // Context, both roots, atlases: the whole way to ready.
    billiard::ProxyGpuStage& ready(const std::string& driver = "Test GPU") {
        // A stage built beforehand with a changed Env is kept, so ready() serves those tests too.
        if (!stage) make();
        proxy->create(driver);
        proxy->runLater();
        return *stage;
    }
};
