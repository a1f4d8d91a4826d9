#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/ScaledClock.h"
#include "platform/core/Timers.h"

namespace platform {
namespace {

TEST(ScaledClock, RunsFactorTimesFasterFromZero) {
    auto base = std::make_shared<VirtualClock>(5000);
    ScaledClock fast(20, base);
    EXPECT_EQ(fast.nowMs(), 0);
    base->advance(50);
    EXPECT_EQ(fast.nowMs(), 1000);
    base->advance(1);
    EXPECT_EQ(fast.nowMs(), 1020);
    ScaledClock slow(0.5, base);
    base->advance(3);
    EXPECT_EQ(slow.nowMs(), 1);
}

TEST(ScaledClock, TimersOnItFireInScaledTime) {
    auto base = std::make_shared<VirtualClock>();
    ScaledClock fast(20, base);
    TimerService timers(fast);
    int fired = 0;
    timers.setTimeout(30000, [&] { ++fired; });  // a keep-alive wait
    base->advance(1499);
    timers.runDue();
    EXPECT_EQ(fired, 0);
    base->advance(1);
    timers.runDue();
    EXPECT_EQ(fired, 1);
}

TEST(ScaledClock, BadFactorsCountAsOneAndAreRefusedOnTheCommandLine) {
    auto base = std::make_shared<VirtualClock>();
    for (double f : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        ScaledClock c(f, base);
        EXPECT_EQ(c.factor(), 1.0);
    }
    double v = 0;
    EXPECT_TRUE(ScaledClock::parseFactor("20", v));
    EXPECT_EQ(v, 20);
    EXPECT_TRUE(ScaledClock::parseFactor("0.5", v));
    for (const char* bad : {"", "0", "-1", "abc", "20x", "1e9", "nan", "inf"})
        EXPECT_FALSE(ScaledClock::parseFactor(bad, v)) << bad;
}

}  // namespace
}  // namespace platform
