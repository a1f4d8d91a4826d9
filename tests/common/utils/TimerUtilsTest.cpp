/*
 * Runs pooled one-shot and repeating timers on a virtual clock, so due times are exact to the
 * millisecond and no test really waits. Starting a timer gives a text handle, and callers use that
 * handle, not the timer object, to ask about the timer or release it. Pool, random source and main
 * loop instance are process-wide, so the fixture installs a loop before a test and cleans up after
 * it. Idle timers can outlast a test, so pool sizes are judged against a count taken within the
 * same test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/utils/GlobeUtil.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"

using common::TimerUtils;

namespace {

class TimerUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>(1000);
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
    }
    void TearDown() override {
        // Live timers are released while their loop still exists. The instance is a plain pointer
        // to that loop, so it is cleared last, before the fixture frees the loop.
        TimerUtils::releaseAll();
        TimerUtils::setRandomSource({});
        platform::MainLoop::setInstance(nullptr);
    }
    // Moves the virtual clock by ms and fires what is due.
    void advance(int64_t ms) {
        clock->advance(ms);
        loop->timers().runDue();
    }
    std::shared_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::MainLoop> loop;
};

}  // namespace

TEST_F(TimerUtilsTest, DelayFiresOnceWithItsArgumentsAndReturnsToThePool) {
    std::vector<std::any> got;
    int calls = 0;
    const size_t idleBefore = TimerUtils::idleCount();
    std::string h = TimerUtils::delay(
        500,
        [&](const std::vector<std::any>& args) {
            ++calls;
            got = args;
        },
        std::vector<std::any>{std::string("SHOW_TOP_TIPS"), 7});
    EXPECT_TRUE(TimerUtils::isLive(h));
    advance(499);
    EXPECT_EQ(calls, 0);
    advance(1);
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(got[0]), "SHOW_TOP_TIPS");
    EXPECT_EQ(std::any_cast<int>(got[1]), 7);
    EXPECT_FALSE(TimerUtils::isLive(h));
    // A delay takes an idle timer if there is one and makes a new one otherwise. From 0 idle
    // timers the pool ends with 1, while from 3 one is borrowed and returned, which leaves 3.
    EXPECT_EQ(TimerUtils::idleCount(), idleBefore + (idleBefore == 0 ? 1 : 0));
    advance(10000);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerUtilsTest, NoArgumentListMeansNoArguments) {
    // Starts at a value the call cannot produce, so that 0 proves that the callback ran and got an
    // empty list.
    size_t argc = 99;
    TimerUtils::delay(10, [&](const std::vector<std::any>& args) { argc = args.size(); });
    advance(10);
    EXPECT_EQ(argc, 0u);
}

TEST_F(TimerUtilsTest, HandleTextIsMillisecondsUnderscoreRandom) {
    TimerUtils::setRandomSource([] { return 417u; });
    // The fixture's clock starts at 1000, which gives the first part, and the random source gives
    // the second.
    EXPECT_EQ(TimerUtils::delay(5, [] {}), "1000_417");
}

TEST_F(TimerUtilsTest, HandlesDrawnInOneMillisecondAreDistinct) {
    TimerUtils::setRandomSource([] { return 5u; });  // every draw collides
    std::set<std::string> handles;
    // The clock stands still in this loop and the random part never changes, so the handles can
    // differ only if a clash is noticed and resolved.
    for (int i = 0; i < 1200; ++i) handles.insert(TimerUtils::delay(100, [] {}));
    EXPECT_EQ(handles.size(), 1200u);
    EXPECT_EQ(TimerUtils::liveCount(), 1200u);
}

TEST_F(TimerUtilsTest, ReleaseIsNullSafeAndIdempotent) {
    int calls = 0;
    std::string h = TimerUtils::delay(100, [&] { ++calls; });
    // Neither a missing handle nor an unknown one may disturb the timer that is live.
    TimerUtils::releaseTimer(std::nullopt);
    TimerUtils::releaseTimer(std::string("never_issued"));
    EXPECT_TRUE(TimerUtils::isLive(h));
    TimerUtils::releaseTimer(h);
    TimerUtils::releaseTimer(h);
    advance(1000);
    EXPECT_EQ(calls, 0);  // released before firing: never called
    EXPECT_EQ(TimerUtils::liveCount(), 0u);
}

TEST_F(TimerUtilsTest, ReleasedHandleStaysDeadAfterItsTimerIsReused) {
    TimerUtils::setRandomSource([] { return 1u; });
    std::string old = TimerUtils::delay(100, [] {});
    TimerUtils::releaseTimer(old);
    int calls = 0;
    std::string fresh = TimerUtils::delay(100, [&] { ++calls; });  // same ms, same random
    // Time and random number are the same again, although the old handle is no longer live. If its
    // text were given out twice, the second release of the old handle would stop the new timer.
    EXPECT_NE(fresh, old);
    TimerUtils::releaseTimer(old);
    advance(100);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerUtilsTest, CallbackThatReleasesItselfAndStartsAnotherDelay) {
    TimerUtils::setRandomSource([] { return 3u; });
    std::string first;
    int second = 0;
    // The callback captures the variable by reference because the handle is known only once delay
    // returns, which is before the callback can run.
    first = TimerUtils::delay(50, [&] {
        TimerUtils::releaseTimer(first);
        TimerUtils::delay(50, [&] { ++second; });  // likely reuses the same timer object
    });
    advance(50);
    EXPECT_EQ(TimerUtils::liveCount(), 1u);  // the automatic release left the new timer alone
    advance(49);
    EXPECT_EQ(second, 0);
    advance(1);
    EXPECT_EQ(second, 1);
}

TEST_F(TimerUtilsTest, ThrowingDelayCallbackIsTracedAndTheTimerStillReturns) {
    std::vector<std::string> trace;
    common::GlobeUtil::setOutput([&](const std::string& l) { trace.push_back(l); });
    common::GlobeUtil::getInstance().setIsDebug(true);
    std::string h = TimerUtils::delay(1, [] { throw std::runtime_error("bad tip"); });
    // The exception must not escape the pass over the due timers. It becomes one trace line, and
    // the handle is dead as after a normal call.
    EXPECT_NO_THROW(advance(1));
    EXPECT_FALSE(TimerUtils::isLive(h));
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_NE(trace[0].find("bad tip"), std::string::npos);
    common::GlobeUtil::getInstance().setIsDebug(false);
    common::GlobeUtil::setOutput({});
}

TEST_F(TimerUtilsTest, UnlimitedRepeatRunsUntilReleasedAndNeverCompletes) {
    int ticks = 0, done = 0;
    // A count of 0 sets no limit, so the completion function given last is never reached.
    std::string h = TimerUtils::getTimerByCount(
        5000, 0, [&](const std::vector<std::any>&) { ++ticks; }, std::nullopt,
        [&](const std::vector<std::any>&) { ++done; });
    advance(4999);
    EXPECT_EQ(ticks, 0);
    advance(1);
    EXPECT_EQ(ticks, 1);
    // One pass catches up on every tick that fell due, here those at 10000, 15000, 20000 and 25000
    // ms, which makes 5 with the first.
    advance(20000);
    EXPECT_EQ(ticks, 5);
    TimerUtils::releaseTimer(h);
    advance(20000);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(done, 0);
}

TEST_F(TimerUtilsTest, CountedRepeatTicksThenCompletesOnceThenIsDead) {
    std::vector<std::string> log;
    std::string h = TimerUtils::getTimerByCount(
        100, 3, [&](const std::vector<std::any>& a) { log.push_back("f" + std::to_string(a.size())); },
        std::vector<std::any>{1}, [&](const std::vector<std::any>&) { log.push_back("g"); });
    // The ticks at 100, 200 and 300 ms all run in this one pass, and completion comes after the
    // last of them. The tick function receives the one argument from the list.
    advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f1", "f1", "g"}));
    EXPECT_FALSE(TimerUtils::isLive(h));
}

TEST_F(TimerUtilsTest, TickThatReleasesItsOwnHandleSkipsCompletion) {
    int ticks = 0, done = 0;
    std::string h;
    h = TimerUtils::getTimerByCount(
        10, 1,
        [&](const std::vector<std::any>&) {
            ++ticks;
            // The only tick is also the last, so completion would follow at once. The release made
            // inside the tick has to prevent that.
            TimerUtils::releaseTimer(h);
        },
        std::nullopt, [&](const std::vector<std::any>&) { ++done; });
    advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(done, 0);
}

TEST_F(TimerUtilsTest, PoolKeepsAsManyTimersAsWereLiveAtOnce) {
    TimerUtils::releaseAll();
    // Asks for three timers more than the pool holds, so it has to grow whatever earlier tests
    // left in it.
    const size_t peak = TimerUtils::poolSize() + 3;
    std::vector<std::string> hs;
    for (size_t i = 0; i < peak; ++i) hs.push_back(TimerUtils::delay(10, [] {}));
    EXPECT_EQ(TimerUtils::poolSize(), peak);
    for (auto& h : hs) TimerUtils::releaseTimer(h);
    EXPECT_EQ(TimerUtils::idleCount(), peak);
    for (size_t i = 0; i < peak; ++i) TimerUtils::delay(10, [] {});  // all served from the pool
    EXPECT_EQ(TimerUtils::poolSize(), peak);
    EXPECT_EQ(TimerUtils::idleCount(), 0u);
}

// Delays from outside (configuration, server answers) may be absurd: NaN and negatives fire on the
// next pass, and huge ones wait without wrapping the due time into the past.
TEST_F(TimerUtilsTest, AbsurdDelaysNeitherWrapNorFireEarly) {
    struct Case {
        double delay;
        bool firesAtOnce;
    };
    // 9.3e18 is just above the largest int64_t, about 9.22e18, so a plain cast would be undefined.
    // Even a value that fits could pass the end of the range once the current time is added.
    const Case cases[] = {{std::nan(""), true}, {-5, true},        {0, true},
                          {1e300, false},       {HUGE_VAL, false}, {9.3e18, false}};
    for (const Case& c : cases) {
        int calls = 0;
        std::string h = TimerUtils::delay(c.delay, [&] { ++calls; });
        // Runs a pass without moving the clock, so only delays that are already due can fire.
        advance(0);
        EXPECT_EQ(calls, c.firesAtOnce ? 1 : 0) << c.delay;
        // A delay that fired leaves nothing waiting, so hardly anything is asked of the due time
        // then. One that waits has to be due later than now.
        EXPECT_GT(loop->timers().nextDueMs(), c.firesAtOnce ? -2 : clock->nowMs()) << c.delay;
        // Even a whole day later the huge delays have not fired, and the others have not fired
        // again.
        advance(86400000);
        EXPECT_EQ(calls, c.firesAtOnce ? 1 : 0) << c.delay;
        TimerUtils::releaseTimer(h);
    }
}
