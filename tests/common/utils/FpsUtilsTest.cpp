/*
 * Measures the frame meter on virtual time, with a clock that moves only when told, timers run by
 * hand and a stage that sends frames on request. A meter takes a rate from the gap before each
 * frame and, when its time is up or it is stopped, announces the mean with an event. The fixture's
 * listener gathers these means. In a step the timers run before the frame, so a tick due in the
 * same millisecond ends the meter before that frame can count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/utils/FpsUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"

using common::FpsUtils;

namespace {

class FpsUtilsTest : public ::testing::Test {
  protected:
    // Moves the clock by ms, fires due timers, then sends a frame when `frame` is set.
    void step(int64_t ms, bool frame = true) {
        clock->advance(ms);
        loop->timers().runDue();
        if (frame) stage->advanceTime(ms);
    }
    // The listener holds the meter weakly, since a shared pointer kept in the meter's own listener
    // would stop it from ever being freed.
    std::shared_ptr<FpsUtils> meter(uint32_t seconds = 5) {
        auto m = std::make_shared<FpsUtils>(stage, loop->timers(), seconds);
        m->addEventListener(FpsUtils::COMPLETE, [this, w = std::weak_ptr<FpsUtils>(m)](const common::Event&) {
            ++completes;
            if (auto s = w.lock()) results.push_back(s->avgFps());
        });
        return m;
    }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(5000);
    std::unique_ptr<platform::MainLoop> loop = std::make_unique<platform::MainLoop>(clock);
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 720);
    int completes = 0;
    std::vector<double> results;
};

TEST_F(FpsUtilsTest, TheResultIsTheMeanOfThePerFrameRates) {
    struct Case {
        std::vector<int64_t> gaps;  // ms between frames after the start; 0 is a frame in the same ms
        double expect;
    };
    // The mean is taken over rates, not over time: gaps of 10 and 30 ms give 100 and 33.3, so
    // 66.7, while two frames in 40 ms would give 50.
    const Case cases[] = {
        {{10, 30}, (100.0 + 1000.0 / 30) / 2},
        {{16, 16, 16, 16}, 62.5},
        {{100}, 10},
        {{50, 80, 70}, (20.0 + 12.5 + 1000.0 / 70) / 3},
        // frames in the millisecond of the previous one have no rate and are skipped
        {{0, 10, 0, 0, 20}, (100.0 + 50.0) / 2},
    };
    for (const auto& c : cases) {
        results.clear();
        auto m = meter(1);
        m->start();
        int64_t used = 0;
        for (int64_t g : c.gaps) {
            step(g);
            used += g;
        }
        EXPECT_EQ(m->avgFps(), -1) << "not ended yet";
        // Fills up the second without sending a frame, so the meter ends but no further rate
        // enters the mean.
        step(1000 - used, false);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_NEAR(results[0], c.expect, 1e-9);
        EXPECT_FALSE(std::isinf(results[0]));
    }
}

TEST_F(FpsUtilsTest, WithoutAStageItCompletesAtOnceWithMinusOne) {
    FpsUtils m(nullptr, loop->timers());
    int seen = 0;
    m.addEventListener(FpsUtils::COMPLETE, [&](const common::Event&) { ++seen; });
    m.start();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(m.avgFps(), -1);
    // Once the meter has completed, stop and start are both without effect, and no timer may be
    // left running.
    m.stop();
    m.start();
    EXPECT_EQ(seen, 1) << "a meter runs once";
    EXPECT_EQ(loop->timers().activeCount(), 0u);
}

TEST_F(FpsUtilsTest, ZeroSecondsMeansFiveAndFramesAfterTheEndAreNotCounted) {
    auto m = meter(0);
    EXPECT_EQ(m->timeCount(), 5u);
    m->start();
    // 499 frames end at 4990 ms and one more comes at 4999, so the last step of 1 ms lands exactly
    // on the end.
    for (int i = 0; i < 499; ++i) step(10);  // 4990 ms
    step(9);
    EXPECT_EQ(completes, 0);
    step(1);
    ASSERT_EQ(completes, 1);
    // the tick ends the measurement before the 5000th millisecond's frame
    EXPECT_EQ(m->frameCount(), 500u);
    EXPECT_NEAR(results[0], (499 * 100.0 + 1000.0 / 9) / 500, 1e-9);
    const uint32_t counted = m->frameCount();
    step(10);
    step(10);
    EXPECT_EQ(m->frameCount(), counted);
    EXPECT_FALSE(stage->hasEventListener(platform::DisplayEvent::ENTER_FRAME));
    EXPECT_EQ(completes, 1);
}

TEST_F(FpsUtilsTest, StopEndsAtOnceWithTheAverageSoFarAndNaNWithoutFrames) {
    auto a = meter();
    a->start();
    step(20);
    step(20);
    a->stop();
    ASSERT_EQ(completes, 1);
    EXPECT_NEAR(a->avgFps(), 50, 1e-9);
    a->stop();
    step(5000);
    EXPECT_EQ(completes, 1) << "an ended meter is not affected";

    auto b = meter();
    b->start();
    // Without a frame there is no rate to average. The result is NaN, which differs from the -1 of
    // a meter that has not ended or has no stage.
    b->stop();
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(std::isnan(b->avgFps()));
    EXPECT_EQ(loop->timers().activeCount(), 0u);
}

TEST_F(FpsUtilsTest, TheOwnerMayDropTheMeterInsideItsCompleteListener) {
    auto m = std::make_shared<FpsUtils>(stage, loop->timers(), 1);
    double seen = 0;
    m->addEventListener(FpsUtils::COMPLETE, [&](const common::Event&) {
        seen = m->avgFps();
        // This drops the owner's reference while the meter is still sending its event, so the
        // sending must not depend on the owner to keep the meter alive.
        m.reset();
    });
    m->start();
    step(25);
    // The only counted frame is the one after 25 ms, a rate of 40. This step passes the end, and
    // its tick runs before its frame.
    step(1000);
    EXPECT_FALSE(m);
    EXPECT_NEAR(seen, 40, 1e-9);
}

}  // namespace
