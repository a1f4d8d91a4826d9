/*
 * Checks the comma-separated line of five figures built from the live table: without a table,
 * before the break, while the balls move and once they rest. The fixture puts the match commands
 * and a headless table on one simulated loop, and a small mediator passes turn starts on to the
 * model. The main test plays a real break by advancing that loop step by step, so the figures come
 * from a running simulation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/socket/TableFigures.h"
#include "billiard/game/HeadlessTable.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

// The game scene's part: every turn start goes to the model.
class TurnsToTheModel : public platform::mvc::Mediator {
  public:
    TurnsToTheModel() : platform::mvc::Mediator("NormalGameMainMediator") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::NEXT_ROUND};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        auto* game = AbstractGameDataProxy::proxy();
        // A body of another type or a missing game is passed over without effect.
        if (const auto* vo = note.bodyAs<NextRoundVo>(); vo && game) game->startNextRound(*vo);
    }
};

// The figures a re-entry report carries come from the live table: its simulation timer and the
// game-over flag, not "null".
class TableFiguresTest : public billiard::testing::MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        facade().registerMediator(std::make_shared<TurnsToTheModel>());
        headless = std::make_unique<HeadlessTable>(loop, facade());
        listen();
    }
    void TearDown() override {
        // The headless table was built on the base fixture's loop and facade, so it has to go
        // before the base is torn down.
        headless.reset();
        MatchTestEnv::TearDown();
    }
    std::unique_ptr<HeadlessTable> headless;
};

TEST_F(TableFiguresTest, WithoutATableEveryFieldIsNull) {
    EXPECT_EQ(TableFigures::text(nullptr, 1234), "null,null,null,null,null");
}

TEST_F(TableFiguresTest, TheTimerFiguresFollowTheTable) {
    // A fixed seed gives the same rack on each run, so the break plays out alike.
    common::SeededRandom random(7);
    auto vo = uitls::BallUtils::init8Balls(billiard::gameTable(), nullptr, &random);
    table->initBalls(static_cast<int>(vo.ballCount), vo.balls, vo.guideBall);
    start(FRIEND_ROOM);
    TableMediator& t = headless->table();
    // No move has started yet, so the start time counts as 0 and the first figure is the whole
    // loop time.
    EXPECT_EQ(TableFigures::text(&t, loop.nowMs()), std::to_string(loop.nowMs()) + ",0,0,false,false");
    facade().sendNotification(F::START_PLAY_GAME);
    // Waits up to 100 steps of 100 ms, ten seconds of loop time; the check after it reports a wait
    // that ran out.
    for (int i = 0; i < 100 && recorder->count(F::BEGIN_HITTING_BALL) == 0; ++i) loop.advance(100);
    ASSERT_GT(recorder->count(F::BEGIN_HITTING_BALL), 0u);
    // The break: while the balls move the timer runs and counts its ticks.
    auto& cue = *billiard::gameTable().guideBall;
    // A target one unit to the right of the cue ball aims the break straight along x.
    facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                              common::Vector2D{cue.positionX() + 1, cue.positionY()});
    facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 110);
    headless->table().operEvtStartHitBall();
    for (int i = 0; i < 100 && !t.isMoveTimerRunning(); ++i) loop.advance(33);
    ASSERT_TRUE(t.isMoveTimerRunning());
    loop.advance(330);
    // The tick and skip counters are diagnostics the table never advances: they read 0.
    EXPECT_EQ(TableFigures::text(&t, loop.nowMs()),
              std::to_string(loop.nowMs() - t.moveTimerStartTime()) + ",0,0,true,false");
    // The text comparison above would also hold for a span of 0, so this shows that the timer
    // really advanced.
    EXPECT_GT(loop.nowMs() - t.moveTimerStartTime(), 0);
    for (int i = 0; i < 200 && t.isMoveTimerRunning(); ++i) loop.advance(100);
    const std::string rest = TableFigures::text(&t, loop.nowMs());
    // The last 12 characters are exactly ",false,false": the timer has stopped and the game is not
    // over.
    EXPECT_EQ(rest.substr(rest.size() - 12), ",false,false") << rest;
}

}  // namespace
