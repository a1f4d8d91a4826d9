/*
 * Checks the timer queue on a virtual clock, where time moves through clock.advance and due
 * callbacks run inside runDue, so a test makes both calls, in that order, before it looks at what
 * fired. Most callbacks append a letter to a string, so one comparison covers both which timers
 * ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Clock.h"
#include "server/match/TimerQueue.h"

namespace server {
namespace {

TEST(TimerQueueTest, FiresByDueTimeThenByCreationAndOnlyWhenDue) {
    platform::VirtualClock clock(1000);
    TimerQueue q(clock);
    std::string order;
    q.setTimeout(30, [&] { order += "c"; });
    q.setTimeout(10, [&] { order += "a"; });
    q.setTimeout(10, [&] { order += "b"; });
    q.setTimeout(-5, [&] { order += "0"; });  // a negative delay is due now, never in the past
    // An absolute clock time, not a remaining delay: the -5 timer, set at 1000, reports 1000 and
    // not 995.
    EXPECT_EQ(q.nextDueMs(), 1000);
    q.runDue();
    EXPECT_EQ(order, "0");
    clock.advance(9);
    q.runDue();
    EXPECT_EQ(order, "0");
    clock.advance(1);
    q.runDue();
    EXPECT_EQ(order, "0ab");
    EXPECT_EQ(q.nextDueMs(), 1030);
    clock.advance(100);
    q.runDue();
    EXPECT_EQ(order, "0abc");
    EXPECT_EQ(q.nextDueMs(), -1);
    EXPECT_EQ(q.size(), 0u);
}

TEST(TimerQueueTest, CallbacksMaySetAndCancelTimersThemselvesIncluded) {
    platform::VirtualClock clock(0);
    TimerQueue q(clock);
    std::string order;
    // Declared ahead of the callback, which captures both by reference and reads them when it
    // runs, after setTimeout has filled them in.
    TimerQueue::Id later = 0;
    TimerQueue::Id self = 0;
    self = q.setTimeout(5, [&] {
        order += "s";
        q.cancel(self);                          // already fired: harmless
        q.cancel(later);                         // due at the same run, never fires
        q.setTimeout(0, [&] { order += "n"; });  // due now: fires in this run
        q.setTimeout(1, [&] { order += "x"; });  // due later: waits
    });
    later = q.setTimeout(5, [&] { order += "L"; });
    q.cancel(0);
    clock.advance(5);
    q.runDue();
    EXPECT_EQ(order, "sn");
    EXPECT_FALSE(q.isActive(self));
    EXPECT_FALSE(q.isActive(later));
    EXPECT_EQ(q.size(), 1u);
    clock.advance(1);
    q.runDue();
    EXPECT_EQ(order, "snx");
}

TEST(TimerQueueTest, ManyCancelledTimersDoNotHideTheLiveOnes) {
    platform::VirtualClock clock(0);
    TimerQueue q(clock);
    int fired = 0;
    const TimerQueue::Id keep = q.setTimeout(50'000, [&] { ++fired; });
    // These delays, 0 to 9999, all come before 50'000, so a leftover would show in nextDueMs or
    // add 100 to the count.
    for (int i = 0; i < 10'000; ++i) q.cancel(q.setTimeout(i, [&] { fired += 100; }));
    EXPECT_EQ(q.size(), 1u);
    EXPECT_TRUE(q.isActive(keep));
    EXPECT_EQ(q.nextDueMs(), 50'000);
    clock.advance(50'000);
    q.runDue();
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace server
