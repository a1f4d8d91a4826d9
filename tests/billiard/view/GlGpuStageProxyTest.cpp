/*
 * Checks a GPU stage proxy that answers through a timer service: context requests, deferred calls
 * and frame events. A request is answered only when the timers run, with the driver's name if a GL
 * context was passed in and with an error if not. After that, renderFrame() gives the listeners
 * the renderer, the size and the time since the previous frame. Most tests move a virtual clock
 * and run the timers by hand; the last one uses a stage loop and reads the drawn pixels back.
 * Tests that need a real context are skipped when there is none.
 */
#include <gtest/gtest.h>

#include "../../platform/gfx/SharedGl.h"
#include "StageEnv.h"
#include "billiard/view/GlGpuStageProxy.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"

namespace {

// Collects both kinds of reply to a context request. The callbacks hold a pointer to this object,
// so it must still exist when the timers deliver the answer.
struct Answers {
    std::vector<std::string> created, errors;
    billiard::GpuStageProxy::ContextCreated onCreated() {
        return [this](const std::string& d) { created.push_back(d); };
    }
    billiard::GpuStageProxy::ContextError onError() {
        return [this](const std::string& r) { errors.push_back(r); };
    }
};

class GlGpuStageProxyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::exactGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        reason = gl.reason;
    }
    // Declared before the timers because they are built on it; time moves only when a test calls
    // advance().
    platform::VirtualClock clock{500};
    platform::TimerService timers{clock};
    // Borrowed from the shared GL setup once for the whole suite. A null ctx makes the drawing
    // tests skip, with reason as the explanation.
    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline std::string reason;
};

TEST_F(GlGpuStageProxyTest, ContextAnswersFromTheNextTimersWithTheRendererString) {
    if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
    billiard::GlGpuStageProxy p(timers, ctx, renderer, 320, 240);
    Answers a;
    p.requestContext(a.onCreated(), a.onError());
    EXPECT_TRUE(a.created.empty()) << "never inside the request";
    // The proxy was given the renderer at construction but withholds it until the request has been
    // answered.
    EXPECT_EQ(p.renderer(), nullptr);
    timers.runDue();
    EXPECT_EQ(a.created, std::vector<std::string>{ctx->renderer()});
    EXPECT_TRUE(a.errors.empty());
    EXPECT_EQ(p.renderer(), renderer);
    EXPECT_EQ(p.gpuStage().width(), 320);
    p.requestContext(a.onCreated(), a.onError());  // one context a run
    timers.runDue();
    EXPECT_EQ(a.created.size(), 1u);
}

TEST_F(GlGpuStageProxyTest, NoContextIsAnError) {
    // A missing context still gets an answer, through the same timer route, so a caller waiting
    // for one isn't left hanging.
    billiard::GlGpuStageProxy p(timers, nullptr, nullptr, 320, 240);
    Answers a;
    p.requestContext(a.onCreated(), a.onError());
    timers.runDue();
    EXPECT_TRUE(a.created.empty());
    ASSERT_EQ(a.errors.size(), 1u);
    EXPECT_NE(a.errors[0].find("no OpenGL ES"), std::string::npos);
    EXPECT_EQ(p.renderer(), nullptr);
}

// Frame events reach every listener with the time since the previous frame; none before the
// context, none for a removed listener.
TEST_F(GlGpuStageProxyTest, FramesCarryTheTimeBetweenThem) {
    if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
    billiard::GlGpuStageProxy p(timers, ctx, renderer, 32, 32);
    std::vector<int64_t> dts;
    auto id = p.addFrameListener([&](platform::GlRenderer& r, int w, int h, int64_t dt) {
        EXPECT_EQ(&r, renderer);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        dts.push_back(dt);
    });
    p.renderFrame(*renderer, 32, 32);
    EXPECT_TRUE(dts.empty()) << "no frames before the context";
    Answers a;
    p.requestContext(a.onCreated(), a.onError());
    timers.runDue();
    p.renderFrame(*renderer, 32, 32);
    clock.advance(16);
    p.renderFrame(*renderer, 32, 32);
    clock.advance(33);
    p.renderFrame(*renderer, 32, 32);
    // The first delivered frame has no predecessor and carries 0; the clock steps of 16 and 33
    // follow.
    EXPECT_EQ(dts, (std::vector<int64_t>{0, 16, 33}));
    p.removeFrameListener(id);
    p.renderFrame(*renderer, 32, 32);
    EXPECT_EQ(dts.size(), 3u);
    EXPECT_EQ(p.frameListenerCount(), 0u);
}

TEST_F(GlGpuStageProxyTest, PendingCallsGoWithTheProxy) {
    int runs = 0;
    {
        // The inner block destroys the proxy while both calls still wait. They must leave the
        // timer service with it, since such calls may refer to things that no longer exist.
        billiard::GlGpuStageProxy p(timers, nullptr, nullptr, 32, 32);
        p.callLater([&] { ++runs; });
        p.callLater([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    timers.runDue();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(timers.activeCount(), 0u);
}

// The stage owner on the window's context: ready from the loop's own frames, then every frame
// event draws the layers into the bound target.
TEST_F(GlGpuStageProxyTest, OwnerGetsReadyOnTheLoopAndDrawsEachFrame) {
    if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
    StageEnv e(kPad43);
    // Uses the timers of the environment's own loop, not the fixture's, because runFrame() below
    // has to be what answers the context request.
    billiard::GlGpuStageProxy p(e.loop.timers(), ctx, renderer, 1024, 768);
    billiard::ProxyGpuStage::Env env = e.env();
    env.gpuStageProxy = &p;
    e.stage = std::make_unique<billiard::ProxyGpuStage>(
        e.root, [&] { ++e.readyCalls; }, env);
    e.loop.runFrame();  // the context
    e.loop.runFrame();  // both roots, the atlases
    ASSERT_EQ(e.readyCalls, 1);
    EXPECT_EQ(p.frameListenerCount(), 1u);
    // The frame event is sent inside the offscreen pass so that the layers land in a target that
    // can be read back.
    platform::PixelImage img =
        renderer->renderOffscreen(1024, 768, [&] { p.renderFrame(*renderer, 1024, 768); });
    ASSERT_FALSE(img.empty());
    // The middle of the field shows the table's felt.
    const uint32_t felt = img.pixel(512, 384) & 0xFFFFFF;
    // After the mask the pixel is 0xRRGGBB, so green sits in bits 8 to 15. Green has to beat red
    // and then blue, which accepts any green shade rather than one exact colour.
    EXPECT_GT((felt >> 8) & 0xFF, (felt >> 16) & 0xFF) << std::hex << felt;
    EXPECT_GT((felt >> 8) & 0xFF, felt & 0xFF) << std::hex << felt;
}

}  // namespace
