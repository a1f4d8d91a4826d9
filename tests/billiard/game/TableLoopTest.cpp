/*
 * Runs a TableLoop by itself and checks when it reports a rest, a drop and the finish of a run.
 * Its events are written into lists while the tests advance virtual time until the balls rest,
 * then end the recorded drop by hand and call dropCounted. The run finishes only when its rest has
 * been marked and no drop is pending. A forgotten rest, stopped drops or a destroyed loop must
 * keep later calls silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../view/game/TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/game/TableLoop.h"

using namespace billiard;
using billiard::testing::RecordingBallLayer;
using common::Vector2D;

namespace {

// The loop alone over a recording ball layer, its events written down in order. The rest is
// handled as the table does: balls settled, the timer stopped, then the rest marked.
class TableLoopAloneTest : public billiard::testing::MatchTestEnv {
  protected:
    void SetUp() override {
        // Comes first, because the configs below are taken from the default table.
        MatchTestEnv::SetUp();
        world.setTableConfig(billiard::gameTable().tableConfig);
        world.setBallConfig(billiard::gameTable().ballConfig);
        tableLoop = std::make_unique<TableLoop>(
            loop, world, layer,
            TableLoop::Events{
                [this] {
                    // Noted before rested() is called, so a finish raised from there would stand
                    // after the rest in the list.
                    events.push_back("rest");
                    tableLoop->settleBalls();
                    tableLoop->resetClock();
                    tableLoop->stop();
                    tableLoop->rested();
                },
                [this](const BallPtr& b) { events.push_back("drop " + std::to_string(b->number())); },
                [this] { events.push_back("finished"); },
                [this](const std::string& text) { errors.push_back(text); }});
    }
    void TearDown() override {
        // The loop's callbacks point into this fixture and it was built over the base's main loop,
        // so it goes before the base is torn down.
        tableLoop.reset();
        MatchTestEnv::TearDown();
    }

    // One object ball rolling into the mouth of the pocket at (28, 29), the cue ball at rest.
    void layBallIntoPocket() {
        auto one = ball(1, 30, 31);
        one->setVelocity(-1, 0);
        auto cue = ball(0, 300, 190);
        // Ball 1 is first in the list, which is why a test finds it at world.balls[0].
        world.setBalls({one, cue}, cue);
    }

    void runUntilRest() {
        tableLoop->begin();
        tableLoop->markStart();
        tableLoop->run();
        // isRunning turns false through the rest handler, which calls stop(); 200 ticks is the
        // limit for balls that never settle.
        for (int i = 0; i < 200 && tableLoop->isRunning(); ++i) loop.advance(PoolDatas::timerStep, 1);
        ASSERT_FALSE(tableLoop->isRunning()) << "the balls never came to rest";
    }

    TableWorld world;  // the loop's own table; the default one stays empty
    RecordingBallLayer layer;
    std::unique_ptr<TableLoop> tableLoop;
    std::vector<std::string> events, errors;
};

TEST_F(TableLoopAloneTest, TheFirstTickOnlyMeasures) {
    layBallIntoPocket();
    tableLoop->begin();
    tableLoop->run();
    loop.advance(PoolDatas::timerStep, 1);
    // The first tick has no earlier one to measure from: the frame time equals the clock's own
    // reading, and the ball has not moved.
    EXPECT_EQ(tableLoop->frameTime(), static_cast<int>(clock->nowMs()));
    EXPECT_EQ(world.balls[0]->positionClone(), (Vector2D{30, 31}));
    EXPECT_TRUE(layer.drops.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(TableLoopAloneTest, ARunFinishesOnceItsRestAndEveryDropHaveCome) {
    layBallIntoPocket();
    runUntilRest();
    ASSERT_EQ(layer.drops.size(), 1u);
    EXPECT_EQ(tableLoop->pendingDrops(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"rest"})) << "a drop still on its way holds the finish";
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Ending the drop only reports it. The pending count falls with dropCounted, and that call
    // raises the finish.
    layer.endDrop(0);
    EXPECT_EQ(events, (std::vector<std::string>{"rest", "drop 1"}));
    tableLoop->dropCounted();
    EXPECT_EQ(events, (std::vector<std::string>{"rest", "drop 1", "finished"}));
    tableLoop->dropCounted();  // a stray count neither finishes again nor goes below zero
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(tableLoop->pendingDrops(), 0);
}

TEST_F(TableLoopAloneTest, ARestCutShortByAVerdictNeverFinishes) {
    layBallIntoPocket();
    runUntilRest();
    // Takes back the mark set by rested(), so the last counted drop finds no rest to finish.
    tableLoop->forgetRest();
    layer.endDrop(0);
    tableLoop->dropCounted();
    EXPECT_EQ(events, (std::vector<std::string>{"rest", "drop 1"}));
}

TEST_F(TableLoopAloneTest, DropsOfAClearedTableNeverReport) {
    layBallIntoPocket();
    runUntilRest();
    ASSERT_EQ(layer.drops.size(), 1u);
    tableLoop->stopDrops();
    EXPECT_EQ(layer.stops, 1);
    EXPECT_EQ(tableLoop->pendingDrops(), 0);
    layer.drops[0].done();  // a layer that ends the drop anyway
    EXPECT_EQ(events, (std::vector<std::string>{"rest"}));
}

TEST_F(TableLoopAloneTest, ALoopGoneBeforeItsDropEndsHearsNothing) {
    layBallIntoPocket();
    runUntilRest();
    // A copy of the callback, called after the loop is destroyed. It has to notice that by itself,
    // or "drop 1" would appear in the list.
    auto done = layer.drops.at(0).done;
    tableLoop.reset();
    done();
    EXPECT_EQ(events, (std::vector<std::string>{"rest"}));
}

}  // namespace
