/*
 * Drives the GPU stage owner through start-up on a fake proxy, one event at a time, and checks
 * what exists after each step. The constructor asks for a context, the context event builds the 3D
 * side and then the 2D roots, the two root events together start the atlas load, and its end
 * builds the theme and layers, calls back and turns rendering on. An error, a time-out or a
 * missing proxy ends in Failed with one report, and events that come afterwards must change
 * nothing. Every test works on its own StageEnv, because the stage, the atlas store and the theme
 * are reached through static accessors.
 */
#include <gtest/gtest.h>

#include <any>

#include "StageEnv.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "platform/display/Stage.h"

using billiard::ProxyGpuStage;
using Status = billiard::ProxyGpuStage::Status;

namespace {

// Construction only sends the context request. The rest hangs on the context event, so 5000 ms of
// clock time alone must not start a load or a ready call.
TEST(ProxyGpuStage, NothingHappensUntilTheContextExists) {
    StageEnv e(kPad43);
    ProxyGpuStage& s = e.make();
    EXPECT_EQ(ProxyGpuStage::instance(), &s);
    EXPECT_EQ(e.proxy->requests, 1);
    EXPECT_EQ(e.proxy->antiAlias, 4);
    EXPECT_FALSE(e.proxy->enableDepthAndStencil);
    EXPECT_EQ(e.proxy->color, 0x000000u);
    EXPECT_EQ(s.status(), Status::WaitingForContext);
    EXPECT_EQ(s.view3DStage(), nullptr);
    EXPECT_EQ(e.proxy->gpuStage().main().numChildren(), 0);
    EXPECT_EQ(e.proxy->gpuStage().background().numChildren(), 0);
    EXPECT_EQ(s.renderType(), ProxyGpuStage::RENTER_TYPE_NONE);
    EXPECT_EQ(e.proxy->frameListenerCount(), 0u);
    e.loop.advance(5000);
    EXPECT_EQ(e.readyCalls, 0);
    EXPECT_EQ(common::A::instance(), nullptr) << "no atlas load before the context";
    // instance() must stop answering once the owner is destroyed, or later code would reach a dead
    // stage through it.
    e.stage.reset();
    EXPECT_EQ(ProxyGpuStage::instance(), nullptr);
}

// The 3D side is built on the context event, before either 2D root exists; the ball scene is
// made on the 3D stage and the view joins the root sprite.
TEST(ProxyGpuStage, ContextBuildsThe3DSideThenThe2DSide) {
    StageEnv e(kPad43);
    std::vector<std::string> order;
    // make() fills in the environment itself, so a test that needs its own hook changes a copy
    // from env() and builds the stage by hand.
    billiard::ProxyGpuStage::Env env = e.env();
    // The child count of the main layer tells the order: 0 means the balls were asked for before
    // the 2D root was added. The empty pointer returned here also shows that start-up gets to
    // Ready without a ball view.
    env.makeGameMainView = [&](billiard::View3DStage& v3d) {
        order.push_back(e.proxy->gpuStage().main().numChildren() == 0 ? "balls before 2D" : "balls after 2D");
        EXPECT_EQ(&v3d.scene(), &e.proxy->gpuStage().scene());
        return std::shared_ptr<billiard::GameMainView>();
    };
    e.stage = std::make_unique<ProxyGpuStage>(
        e.root, [&] { order.push_back("ready"); }, env);
    e.proxy->create();
    ASSERT_NE(e.stage->view3DStage(), nullptr);
    EXPECT_TRUE(e.stage->view3DStage()->onStage());
    EXPECT_EQ(e.stage->view3DStage()->view()->parent(), e.root.get());
    // One child in each layer shows that the 2D side is attached as soon as the context event
    // returns, while the status stays Building until runLater() delivers the root events.
    EXPECT_EQ(e.proxy->gpuStage().main().numChildren(), 1);
    EXPECT_EQ(e.proxy->gpuStage().background().numChildren(), 1);
    EXPECT_TRUE(e.proxy->gpuStage().main().multitouchEnabled);
    EXPECT_EQ(e.stage->gpu2dMainRoot(), nullptr) << "roots are handed out when the atlases are loaded";
    EXPECT_EQ(e.stage->status(), Status::Building);
    e.proxy->runLater();
    EXPECT_EQ(order, (std::vector<std::string>{"balls before 2D", "ready"}));
    EXPECT_EQ(e.stage->status(), Status::Ready);
}

// Both root events, in either order and repeated, start one atlas load.
TEST(ProxyGpuStage, AtlasLoadStartsOnceWhicheverRootComesLast) {
    for (bool bgFirst : {false, true}) {
        SCOPED_TRACE(bgFirst ? "background root first" : "main root first");
        StageEnv e(kPad43);
        ProxyGpuStage& s = e.make();
        e.proxy->create();
        // create() leaves two calls queued, one for each 2D root. runLater(true) delivers the
        // background one first, runLater(false) the main one.
        ASSERT_EQ(e.proxy->later.size(), 2u);
        e.proxy->runLater(bgFirst);
        // The load ends inside the second root event: the ready call is counted with no clock time
        // passed.
        EXPECT_EQ(e.readyCalls, 1);
        common::A* store = common::A::instance();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store, s.assets());
        EXPECT_GT(store->textureCount(), 0u);
        // Both events again after the load must change nothing. A second load would call ready
        // twice and replace the store that the layers already use.
        s.onGpu2DMainRootCreated();
        s.onGpu2DGameBgRootCreated();
        EXPECT_EQ(e.readyCalls, 1);
        EXPECT_EQ(common::A::instance(), store) << "no second store";
        // Two folders have one gap between them, and the report there is the midpoint of the
        // range: 36 + 36 * 1 / 2 = 54.
        EXPECT_EQ(e.percents, (std::vector<int>{54})) << "one progress report between the two folders";
    }
}

TEST(ProxyGpuStage, OneRootAloneLoadsNothing) {
    StageEnv e(kPad43);
    ProxyGpuStage& s = e.make();
    e.proxy->create();
    // Dropping the queued calls lets the test deliver the root events by hand and hold one back.
    e.proxy->later.clear();
    // The same root reported twice must not pass for two roots, so counting events would not be
    // enough. The load waits for the main root below.
    s.onGpu2DGameBgRootCreated();
    s.onGpu2DGameBgRootCreated();
    EXPECT_EQ(s.assets(), nullptr);
    EXPECT_EQ(e.readyCalls, 0);
    s.onGpu2DMainRootCreated();
    EXPECT_EQ(e.readyCalls, 1);
}

// Early root events are neither acted on nor able to spoil what follows: after them the normal
// sequence still ends in exactly one ready call.
TEST(ProxyGpuStage, RootEventsBeforeTheContextAreIgnored) {
    StageEnv e(kPad43);
    ProxyGpuStage& s = e.make();
    s.onGpu2DMainRootCreated();
    s.onGpu2DGameBgRootCreated();
    EXPECT_EQ(s.assets(), nullptr);
    EXPECT_EQ(s.status(), Status::WaitingForContext);
    e.ready();
    EXPECT_EQ(e.readyCalls, 1);
}

// Progress runs from 36 towards 72 and stays below it; completion adds nothing.
TEST(ProxyGpuStage, LoadingPercentagesStayWithin36And71) {
    // One folder has no gap and so gives no report, while nine give eight. The reports must rise
    // strictly even as whole numbers; 36 points shared by nine folders leave 4 for each.
    for (size_t folders : {1u, 2u, 3u, 5u, 9u}) {
        SCOPED_TRACE(folders);
        StageEnv e(kPad43);
        std::vector<std::string> list = StageEnv::builtFolders();
        while (list.size() < folders) list.push_back("/nonexistent/orvanta/" + std::to_string(list.size()));
        // Paths that do not exist pad the list beyond the two real folders, and for the case of 1
        // the list is cut to the first. The load must finish in spite of the missing ones.
        list.resize(folders);
        // Has to come after the StageEnv constructor, which sets its own folder list, and before
        // ready(), which starts the load.
        common::A::setAssetsResources(list);
        e.ready();
        ASSERT_EQ(e.readyCalls, 1);
        EXPECT_EQ(e.percents.size(), folders - 1);
        for (size_t i = 0; i < e.percents.size(); ++i) {
            EXPECT_GE(e.percents[i], 36);
            EXPECT_LE(e.percents[i], 71);
            if (i > 0) {
                EXPECT_GT(e.percents[i], e.percents[i - 1]);
            }
        }
    }
}

TEST(ProxyGpuStage, PercentagesReachTheFacadeAsInts) {
    StageEnv e(kPad43);
    struct Listener : platform::mvc::Mediator {
        Listener() : Mediator("PercentListener") {}
        std::vector<std::string> listNotificationInterests() const override {
            return {billiard::VarevedGameFacade::UPDATE_LOADING_PRECENT};
        }
        void handleNotification(const platform::mvc::Notification& n) override {
            // A body of another type gives no int pointer here, so a percentage sent as a double
            // would leave `got` empty and fail the comparison.
            if (auto* p = n.bodyAs<int>()) got.push_back(*p);
        }
        std::vector<int> got;
    };
    auto l = std::make_shared<Listener>();
    billiard::VarevedGameFacade::getInstance().registerMediator(l);
    billiard::ProxyGpuStage::Env env = e.env();
    // Without a hook the stage has to send through the facade itself, which is the path tested
    // here. `e.percents` gets nothing in this test.
    env.sendNotification = nullptr;
    e.stage = std::make_unique<ProxyGpuStage>(
        e.root, [&] { ++e.readyCalls; }, env);
    // ready() keeps the stage already held in `e.stage` and only plays the context and root events
    // to it.
    e.ready();
    EXPECT_EQ(l->got, (std::vector<int>{54}));
}

// The theme, both roots and both inits come before the ready callback; the frame handler after.
TEST(ProxyGpuStage, CompletionBuildsTheLayersThenCallsBackThenRenders) {
    StageEnv e(kPad43);
    bool checked = false;
    // The checks run inside the callback to catch the state at that very moment. A failed ASSERT
    // leaves only the lambda, so `checked` stays false then, just as it does when the callback
    // never runs.
    e.make([&] {
        ProxyGpuStage* s = ProxyGpuStage::instance();
        ASSERT_NE(s, nullptr);
        EXPECT_NE(billiard::BaseThemes::instance(), nullptr);
        ASSERT_NE(s->gpu2dGameBgRoot(), nullptr);
        ASSERT_NE(s->gpu2dMainRoot(), nullptr);
        EXPECT_TRUE(s->gpu2dGameBgRoot()->inited());
        EXPECT_NE(s->gpu2dGameBgRoot()->aimsView(), nullptr);
        EXPECT_EQ(s->gpu2dMainRoot()->parent(), &s->gpu2dMain());
        EXPECT_EQ(s->gpu2dGameBgRoot()->parent(), &s->gpu2dGameBg());
        EXPECT_EQ(s->status(), Status::Ready);
        EXPECT_EQ(s->renderType(), ProxyGpuStage::RENTER_TYPE_NONE)
            << "nothing drawn before start-up goes on";
        EXPECT_EQ(e.proxy->frameListenerCount(), 0u);
        checked = true;
    });
    e.proxy->create();
    e.proxy->runLater();
    EXPECT_TRUE(checked);
    EXPECT_EQ(e.stage->renderType(), ProxyGpuStage::RENTER_TYPE_ALL);
    EXPECT_EQ(e.proxy->frameListenerCount(), 1u);
}

TEST(ProxyGpuStage, SecondRenderAllLeavesOneFrameHandler) {
    StageEnv e(kPad43);
    ProxyGpuStage& s = e.ready();
    // Completion has already turned rendering on once, so these are the second and third requests.
    // Each extra frame handler would draw the same frame again.
    s.setRenderTypeRenderAll();
    s.setRenderTypeRenderAll();
    EXPECT_EQ(e.proxy->frameListenerCount(), 1u);
    e.stage.reset();
    EXPECT_EQ(e.proxy->frameListenerCount(), 0u) << "the handler goes with its owner";
}

// Which driver descriptions count as software, and what each edition makes of them.
TEST(ProxyGpuStage, SoftwareDriverTable) {
    struct Row {
        const char* driver;
        bool software;
    };
    // In these rows LLVM in a name is not enough, as the Radeon driver shows. The word software
    // counts in any case when it opens the text, but not further in, as in the row before the
    // empty one. An empty description counts as hardware.
    const Row rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Hw_disabled=explicit", true},
        {"SOFTWARE", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"Hardware software-assisted", false},
        {"", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ProxyGpuStage::isSoftwareDriver(r.driver), r.software) << r.driver;
        // Both editions see each driver, as only the PC one has a page to fall back to: llvmpipe
        // gives one page call on kPc and none on kPhone.
        for (const Screen* screen : {&kPc, &kPhone}) {
            SCOPED_TRACE(std::string(r.driver) + " on " + screen->name);
            StageEnv e(*screen);
            e.ready(r.driver);
            const bool fallBack = screen->pc && r.software;
            EXPECT_EQ(e.page.functionNames(), fallBack ? std::vector<std::string>{"backToV1CauseSoftware"}
                                                       : std::vector<std::string>{});
            EXPECT_EQ(e.readyCalls, 1) << "start-up goes on on a software context";
            EXPECT_EQ(e.stage->status(), Status::Ready);
        }
    }
}

// No context: the PC edition asks its page to fall back, every edition reports the failure once.
TEST(ProxyGpuStage, GpuStageErrorFailsStartUp) {
    for (const Screen* screen : {&kPc, &kPad43, &kPhone}) {
        SCOPED_TRACE(screen->name);
        StageEnv e(*screen);
        ProxyGpuStage& s = e.make();
        e.proxy->error("no adapter");
        EXPECT_EQ(s.status(), Status::Failed);
        ASSERT_EQ(e.failures.size(), 1u);
        // The proxy's own text has to survive in the report; the words around it are left open.
        EXPECT_NE(e.failures[0].find("no adapter"), std::string::npos);
        EXPECT_EQ(e.page.functionNames(),
                  screen->pc ? std::vector<std::string>{"backToV1CauseError"} : std::vector<std::string>{});
        e.proxy->create();  // a late context changes nothing
        e.proxy->runLater();
        // Going past the time-out shows that the error also ended the wait. If the timer were
        // still live, it would add a second failure.
        e.loop.advance(ProxyGpuStage::DEFAULT_READY_TIMEOUT_MS + 100);
        EXPECT_EQ(e.readyCalls, 0);
        EXPECT_EQ(e.failures.size(), 1u);
        EXPECT_EQ(s.renderType(), ProxyGpuStage::RENTER_TYPE_NONE);
    }
}

// A context or a root that never comes is told to start-up after the time-out, with the step.
TEST(ProxyGpuStage, StageThatNeverGetsReadyFailsAfterTheTimeOut) {
    struct Case {
        const char* name;
        bool context, roots;
        const char* step;
    };
    for (const Case& c :
         {Case{"no context", false, false, "context"}, Case{"no roots", true, false, "2D display lists"}}) {
        SCOPED_TRACE(c.name);
        StageEnv e(kPc);
        ProxyGpuStage& s = e.make();
        // Only the context is played here. The root events stay queued in the proxy, which makes
        // this the case of roots that never come.
        if (c.context) e.proxy->create();
        // The two advances stand on either side of the deadline: 100 ms before it nothing is
        // reported, 100 ms after it there is exactly one failure.
        e.loop.advance(ProxyGpuStage::DEFAULT_READY_TIMEOUT_MS - 100);
        EXPECT_TRUE(e.failures.empty());
        e.loop.advance(200);
        ASSERT_EQ(e.failures.size(), 1u);
        EXPECT_NE(e.failures[0].find(c.step), std::string::npos) << e.failures[0];
        EXPECT_EQ(s.status(), Status::Failed);
        EXPECT_EQ(s.failureReason(), e.failures[0]);
        EXPECT_TRUE(e.page.calls().empty()) << "a time-out is not a GPU stage error";
        // What comes late is ignored.
        e.proxy->create();
        // In the second case this delivers the root events queued before the time-out as well, and
        // they must not revive a failed stage.
        e.proxy->runLater();
        EXPECT_EQ(e.readyCalls, 0);
        EXPECT_EQ(e.failures.size(), 1u);
    }
}

// Reaching Ready has to end the time-out watch, or a running game would turn to Failed later on.
TEST(ProxyGpuStage, ReadyStageNeverTimesOut) {
    StageEnv e(kPad43);
    e.ready();
    e.loop.advance(ProxyGpuStage::DEFAULT_READY_TIMEOUT_MS * 2);
    EXPECT_TRUE(e.failures.empty());
    EXPECT_EQ(e.stage->status(), Status::Ready);
}

TEST(ProxyGpuStage, WithoutAProxyStartUpHearsOfNoContext) {
    StageEnv e(kPc);
    billiard::ProxyGpuStage::Env env = e.env();
    // With no proxy no event can ever arrive, so the stage has to report the failure by itself. It
    // waits for the next frame because inside the constructor `e.stage` is not assigned yet and a
    // handler could not reach the stage.
    env.gpuStageProxy = nullptr;
    e.stage = std::make_unique<ProxyGpuStage>(
        nullptr, [&] { ++e.readyCalls; }, env);
    EXPECT_TRUE(e.failures.empty()) << "the answer comes later, as a context's would";
    e.loop.runFrame();
    ASSERT_EQ(e.failures.size(), 1u);
    EXPECT_EQ(e.stage->status(), Status::Failed);
    EXPECT_EQ(e.page.functionNames(), std::vector<std::string>{"backToV1CauseError"});
}

// Answers that arrive after the owner is gone find nothing to call.
TEST(ProxyGpuStage, LateAnswersAfterDestructionAreHarmless) {
    StageEnv e(kPad43);
    e.make();
    e.proxy->create();
    // The owner goes between the context event and the root events, so the proxy still holds calls
    // meant for it, and its time-out has not run out either.
    e.stage.reset();
    e.proxy->runLater();
    e.proxy->create();
    e.proxy->error("late");
    e.loop.advance(ProxyGpuStage::DEFAULT_READY_TIMEOUT_MS + 100);
    EXPECT_EQ(e.readyCalls, 0);
    EXPECT_TRUE(e.failures.empty());
    EXPECT_EQ(e.proxy->gpuStage().main().numChildren(), 0) << "its roots left the display lists";
}

}  // namespace
