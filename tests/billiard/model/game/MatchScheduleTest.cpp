#include <gtest/gtest.h>

#include <memory>

#include "billiard/model/game/MatchSchedule.h"
#include "platform/core/MainLoop.h"

using namespace billiard;

namespace {

// A game closed with steps still pending (the program left mid-match) keeps their ids, and the
// next game in the same process cancels them at its first stroke or game over. Those ids belong
// to the loop that is gone: they must not name any timer of the loop that replaced it, such as
// the close of the next game's start dialog.
TEST(MatchSchedule, StepsLeftFromAnEndedLoopCancelNothingOfTheNextOne) {
    int oldFired = 0;
    {
        platform::MainLoop first(std::make_shared<platform::VirtualClock>());
        platform::MainLoop::setInstance(&first);
        for (int i = 0; i < 8; ++i) MatchSchedule::delay(100, [&] { ++oldFired; });
    }
    platform::MainLoop second(std::make_shared<platform::VirtualClock>());
    platform::MainLoop::setInstance(&second);
    int newFired = 0;
    for (int i = 0; i < 8; ++i) second.timers().setTimeout(50 + i, [&] { ++newFired; });
    MatchSchedule::cancelAll();
    EXPECT_EQ(second.timers().activeCount(), 8u);
    second.advance(200);
    EXPECT_EQ(newFired, 8);
    EXPECT_EQ(oldFired, 0);
    EXPECT_EQ(MatchSchedule::pendingCount(), 0u);
    platform::MainLoop::setInstance(nullptr);
}

}  // namespace
