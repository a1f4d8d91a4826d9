/*
 * Checks who shoots next and how the run of fouls is carried on, by passing a table of fault
 * masks, pot counts and earlier fouls through TurnChangeRule::afterShot.
 */
#include <gtest/gtest.h>

#include "billiard/rules/TurnChangeRule.h"

namespace billiard {
namespace {

TEST(TurnChangeRule, WhoShootsNextAndTheFoulRun) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        int pots;
        std::vector<int> before;
        bool passes, freeBall;
        // withShot is the run including this shot; after is what the next shot starts with. A shot
        // without a foul leaves the first as it was and empties the second.
        std::vector<int> withShot, after;
        bool three;
    };
    // Mask 5 enters the run as 1, as bit 4 is no foul. With 1, 2, 32 already carried, a new 2
    // pushes out the 1 and leaves 2, 32, 2, which still counts as three fouls.
    const Case cases[] = {
        {"clean pot keeps the table", 0, 1, {2}, false, false, {2}, {}, false},
        {"nothing pocketed passes without ball in hand", 0, 0, {1}, true, false, {1}, {}, false},
        {"no ball hit", 2, 0, {}, true, true, {2}, {2}, false},
        {"only opponent balls: passes, no foul", 4, 2, {32}, true, false, {32}, {}, false},
        {"opponent balls and scratch: entry without bit 4", 5, 1, {}, true, true, {1}, {1}, false},
        {"foul even with a pot", 32, 1, {}, true, true, {32}, {32}, false},
        {"third foul", 128, 0, {2, 32}, true, true, {2, 32, 128}, {2, 32, 128}, true},
        {"shot clock ran out", 256, 0, {1}, true, true, {1, 256}, {1, 256}, false},
        {"third time-out", 256, 0, {256, 256}, true, true, {256, 256, 256}, {256, 256, 256}, true},
        {"carried list keeps the newest three", 2, 0, {1, 2, 32}, true, true, {2, 32, 2}, {2, 32, 2}, true},
    };
    for (const auto& c : cases) {
        auto r = TurnChangeRule::afterShot(c.mask, c.pots, c.before);
        EXPECT_EQ(r.passes, c.passes) << c.what;
        EXPECT_EQ(r.nextIsFreeBall, c.freeBall) << c.what;
        EXPECT_EQ(r.foulsWithShot, c.withShot) << c.what;
        EXPECT_EQ(r.foulsAfter, c.after) << c.what;
        EXPECT_EQ(r.threeFouls, c.three) << c.what;
    }
}

}  // namespace
}  // namespace billiard
