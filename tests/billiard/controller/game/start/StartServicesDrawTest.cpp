/*
 * Checks where the drawing speed test takes its seconds from: an installed ball renderer timed by
 * a scripted clock, or the prepared answers when there is no renderer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "billiard/ball/BallRender.h"
#include "billiard/controller/game/start/StartServices.h"
#include "common/math/SeededRandom.h"

using namespace billiard;

namespace {

// The device speed test draws with the software ball renderer once one is installed.
TEST(StartServicesDrawTest, TimesTheBallRendererAndSetsItsRadiusBack) {
    // The clock gives 200 at the first read and 1950 from then on, so the run lasts (1950 - 200) /
    // 1000 = 1.75 seconds. Exactly two reads are expected, one on each side of the drawing.
    std::vector<std::int64_t> ticks{200, 1950};
    size_t reads = 0;
    common::SeededRandom random(3);
    BallRender render(
        {}, [](const std::string&) {}, &random, [&] { return ticks[std::min(reads++, ticks.size() - 1)]; });
    StartServices ss;
    ss.ballRender = &render;
    const double seconds = ss.drawTest(20, 450 * 2);
    EXPECT_DOUBLE_EQ(seconds, 1.75);
    EXPECT_EQ(reads, 2u);
    EXPECT_EQ(render.radius(), ss.viewBallRadius()) << "back at the view radius for the 2D icons";
    ASSERT_FALSE(ss.calls.empty());
    EXPECT_EQ(ss.calls.back(), "drawTest 20 900");
    EXPECT_EQ(ss.drawRuns, 0) << "the stand-in's answers are not used";
}

TEST(StartServicesDrawTest, WithoutARendererTheStandInAnswers) {
    StartServices ss;
    // Answers are used in order and the last one repeats, hence 1.0 twice.
    ss.drawSeconds = {2.5, 1.0};
    EXPECT_EQ(ss.drawTest(12, 900), 2.5);
    EXPECT_EQ(ss.drawTest(12, 900), 1.0);
    EXPECT_EQ(ss.drawTest(12, 900), 1.0);
}

}  // namespace
