/*
 * Checks how the score multiple grows from runs of balls, balls in one shot and fouls, and where
 * each part stops. Each case plays its steps on a new rule and compares the three parts, in the
 * order run, shot, foul, and then their sum.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "billiard/vo/MultipleRule.h"

namespace {

using billiard::MultipleRule;

// The shipped table of room 101003: runs 1,2,4,5,6,8,10; one shot 2,3,4,6; a foul adds 2, at most 8.
MultipleRule room101003() {
    // Both lists begin at two balls, so n reads entry n - 2: a run of 3 gives 2 and a run of 8
    // gives 10. Larger counts use the last entry.
    return MultipleRule({{1, 2, 4, 5, 6, 8, 10}, {2, 3, 4, 6}, 2, 8});
}

TEST(MultipleRule, EachStepFromTheStartAndItsBounds) {
    struct Case {
        const char* what;
        std::function<void(MultipleRule&)> steps;
        std::array<int, 3> parts;
    };
    const std::vector<Case> cases = {
        {"nothing yet", [](MultipleRule&) {}, {1, 0, 0}},
        {"one ball and a run of one change nothing",
         [](MultipleRule& r) { r.oneShot(1), r.combo(1); },
         {1, 0, 0}},
        {"two in one shot drop the starting 1", [](MultipleRule& r) { r.oneShot(2); }, {0, 2, 0}},
        {"six in one shot count as five", [](MultipleRule& r) { r.oneShot(6); }, {0, 6, 0}},
        {"a run of nine counts as eight", [](MultipleRule& r) { r.combo(9); }, {10, 0, 0}},
        {"fouls stop at the cap",
         [](MultipleRule& r) {
             // The foul part goes 2, 4, 6, 8 and then stays at 8, while the first foul already
             // drops the starting 1.
             for (int i = 0; i < 6; ++i) r.foul();
         },
         {0, 0, 8}},
        // A combo part that stands at exactly 1 is dropped by every step, as the referee does.
        {"a combo part of 1 drops again", [](MultipleRule& r) { r.combo(2), r.foul(); }, {0, 0, 2}},
        {"the end: run, last shot, foul", [](MultipleRule& r) { r.atGameOver(3, 2, true); }, {2, 2, 2}},
        {"a clean end adds no foul", [](MultipleRule& r) { r.atGameOver(3, 2, false); }, {2, 2, 0}},
    };
    for (const auto& c : cases) {
        // A rule accumulates, so cases must not share one.
        MultipleRule r = room101003();
        c.steps(r);
        EXPECT_EQ(r.parts, c.parts) << c.what;
        EXPECT_EQ(r.total(), c.parts[0] + c.parts[1] + c.parts[2]) << c.what;
    }
}

}  // namespace
