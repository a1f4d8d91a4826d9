#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"

using namespace platform;

TEST(TimerService, FiresInDueOrderAndRepeatsCatchUp) {
    VirtualClock clock;
    TimerService timers(clock);
    std::vector<std::string> log;
    timers.setTimeout(30, [&] { log.push_back("b30"); });
    timers.setTimeout(10, [&] { log.push_back("a10"); });
    TimerId rep = timers.setInterval(20, [&] { log.push_back("r"); });
    clock.advance(65);
    timers.runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"a10", "r", "b30", "r", "r"}));
    EXPECT_TRUE(timers.isActive(rep));
    timers.cancel(rep);
    timers.cancel(rep);  // twice is harmless
    timers.cancel(0);
    EXPECT_EQ(timers.activeCount(), 0u);
}

// An id kept from one service (a loop that has since gone) names nothing in another: cancelling
// it there leaves every timer of that service alone.
TEST(TimerService, AnIdOfOneServiceNeverCancelsATimerOfAnother) {
    VirtualClock clock;
    std::vector<TimerId> old;
    {
        TimerService first(clock);
        for (int i = 0; i < 6; ++i) old.push_back(first.setTimeout(10, [] {}));
    }
    TimerService second(clock);
    int fired = 0;
    std::vector<TimerId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(second.setTimeout(10, [&] { ++fired; }));
    for (TimerId id : old) {
        EXPECT_FALSE(second.isActive(id));
        second.cancel(id);
    }
    for (TimerId id : ids) EXPECT_NE(id, 0u);
    clock.advance(10);
    second.runDue();
    EXPECT_EQ(fired, 6);
}

TEST(TimerService, CallbackMayCancelItselfAndAddOthers) {
    VirtualClock clock;
    TimerService timers(clock);
    int fired = 0;
    TimerId self = 0;
    self = timers.setInterval(5, [&] {
        ++fired;
        timers.cancel(self);
        timers.setTimeout(0, [&] { fired += 10; });
    });
    clock.advance(100);
    timers.runDue();
    EXPECT_EQ(fired, 11);
}

TEST(TimerService, CountedRepeatStops) {
    VirtualClock clock;
    TimerService timers(clock);
    int n = 0;
    TimerId id = timers.setInterval(
        10, [&] { ++n; }, 3);
    clock.advance(1000);
    timers.runDue();
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(timers.isActive(id));
}

TEST(MainLoop, PhasesRunInOrderAndFramesSeeDelta) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> log;
    loop.addHook(FramePhase::Present, [&] { log.push_back("present"); });
    loop.addHook(FramePhase::Events, [&] { log.push_back("events"); });
    loop.addHook(FramePhase::Render, [&] { log.push_back("render"); });
    loop.timers().setTimeout(0, [&] { log.push_back("timer"); });
    std::vector<int64_t> deltas;
    loop.frames().add([&](int64_t dt) {
        log.push_back("tween");
        deltas.push_back(dt);
    });
    loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"events", "timer", "tween", "render", "present"}));
    loop.advance(48, 16);
    EXPECT_EQ(deltas, (std::vector<int64_t>{0, 16, 16, 16}));
    EXPECT_EQ(loop.frameCount(), 4u);
}

TEST(FrameCallbacks, RemoveDuringRunSkipsRemoved) {
    FrameCallbacks frames;
    int a = 0, b = 0;
    FrameCallbacks::Id idB = 0;
    frames.add([&](int64_t) {
        ++a;
        frames.remove(idB);
    });
    idB = frames.add([&](int64_t) { ++b; });
    frames.run(16);
    frames.run(16);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

// A hook that removes a later hook of the same phase (a scene closing its own renderer) must not
// see the removed one run in that frame: its owner may already be gone.
TEST(MainLoop, HookRemovedEarlierInItsPhaseDoesNotRun) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> log;
    MainLoop::HookId later = 0;
    const MainLoop::HookId first = loop.addHook(FramePhase::Render, [&] {
        log.push_back("first");
        loop.removeHook(later);
        loop.addHook(FramePhase::Render, [&] { log.push_back("added"); });
    });
    later = loop.addHook(FramePhase::Render, [&] { log.push_back("removed"); });
    loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    loop.removeHook(first);
    loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(TimerService, HugeDelaysDoNotOverflowTheDueTime) {
    VirtualClock clock(5000);
    TimerService timers(clock);
    int n = 0;
    timers.setTimeout(INT64_MAX, [&] { ++n; });
    timers.setInterval(INT64_MAX - 1, [&] { ++n; });
    EXPECT_GT(timers.nextDueMs(), clock.nowMs());
    clock.advance(1000000);
    timers.runDue();
    EXPECT_EQ(n, 0);
}

TEST(TimerService, FarBehindRepeatFiresOnceThenKeepsItsPeriodFromNow) {
    VirtualClock clock;
    TimerService timers(clock);
    int n = 0;
    timers.setInterval(33, [&] { ++n; });
    clock.advance(15 * 60 * 1000);  // a quarter of an hour in the background
    timers.runDue();
    EXPECT_EQ(n, 1);
    clock.advance(33);
    timers.runDue();
    EXPECT_EQ(n, 2);
}

// An error escaping one callback of the loop reaches the handler once and the frame goes on:
// the callbacks after it in the same phase and the later phases still run.
TEST(MainLoop, ErrorsEscapingCallbacksReachTheHandlerAndTheFrameGoesOn) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    std::vector<std::string> log, errors;
    loop.setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        } catch (...) {
            errors.push_back("other");
        }
    });
    loop.addHook(FramePhase::Input, [&] { throw std::runtime_error("hook"); });
    loop.addHook(FramePhase::Input, [&] { log.push_back("input"); });
    loop.timers().setTimeout(0, [&] { throw 7; });
    loop.timers().setTimeout(0, [&] { log.push_back("timer"); });
    loop.frames().add([&](int64_t) { throw std::logic_error("frame"); });
    loop.frames().add([&](int64_t) { log.push_back("frame"); });
    loop.addHook(FramePhase::Present, [&] { log.push_back("present"); });
    loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "timer", "frame", "present"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"hook", "other", "frame"}));
    EXPECT_EQ(loop.frameCount(), 1u);
}

TEST(MainLoop, WithoutAHandlerAnErrorLeavesTheFrame) {
    auto clock = std::make_shared<VirtualClock>();
    MainLoop loop(clock);
    loop.timers().setTimeout(0, [] { throw std::runtime_error("timer"); });
    EXPECT_THROW(loop.runFrame(), std::runtime_error);
}
