/*
 * Checks the trick shot mode, where a set layout must be cleared within a shot limit under
 * optional rules. Tests build a server record with a type, a limit, JSON options and a balls
 * string, start it with the static initGameData, and play scripted shots. Some tests call the
 * model directly through play(); others send match notifications so that the registered commands
 * carry the flow. Contacts and aim predictions live in shared state, ShotFacts and gameTable,
 * which has to be set or reset around each shot. The later tests cover solution replays, refused
 * starts and older layouts.
 */
#include <gtest/gtest.h>

#include "../MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/utils/GameUtils.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

using T = TrickShotGameDataProxy;
constexpr int Y = BallData::RENDER_TYPE_YELLOW;

// One scripted shot: the first ball hit (-1 none), the balls that drop in that order, and a
// yellow ball nudged by a hair.
struct Shot {
    int first = -1;
    // Number 0 is the cue ball. The order matters, because the pot order rule judges the balls as
    // they fall.
    std::vector<int> pots;
    int nudgeYellow = -1;
};

class TrickModelTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        // There is a room for each of the trick types 1, 2 and 3. Type 4 has none, which the
        // refused start test relies on.
        for (const char* room : {"200101", "200201", "200301"}) svc.rooms[room] = {1, 1, 2, 2};
        trick = std::make_shared<T>();
        facade().registerProxy(trick);
        // Without the commands, the BALL_MOVED_FINISH and BALL_IN_POCKET notifications sent by the
        // tests would not reach the model.
        registerMatchCommands(facade());
        listen();
    }
    void TearDown() override {
        // The aim prediction sits in the global table, so it is reset here to keep a marker test
        // from affecting the next test.
        billiard::gameTable().aim.aimBall = false;
        billiard::gameTable().aim.hitBallNumber = billiard::gameTable().aim.hitBallRenderType = -1;
        MatchTestEnv::TearDown();
    }

    // The cue ball, `numbered` balls 1, 2, ... and `yellow` balls 15, 14, ... in a row.
    static std::string layout(int numbered, int yellow, int type = 2) {
        std::vector<BallSimpleDataVo> balls;
        auto add = [&](int number, int render, double x, double y) {
            BallSimpleDataVo b;
            b.number = number;
            b.renderType = render;
            b.state = BallData::nSTATE_IN_PLAY;
            b.positionX = x;
            b.positionY = y;
            balls.push_back(b);
        };
        add(0, 1, 100, 190);
        // In type 1 the target is the 8, so the numbered ball gets that number instead of its
        // place in the row. For example layout(1, 2, 1) holds balls 0, 8, 15 and 14.
        for (int i = 0; i < numbered; ++i) add(type == 1 ? 8 : i + 1, 1, 300 + 30 * i, 150);
        for (int i = 0; i < yellow; ++i) add(15 - i, Y, 300 + 30 * i, 250);
        return GameUtils::getBallsStr(balls);
    }

    static TrickServerInfoVo record(int type, int limit, const std::string& options,
                                    const std::string& balls) {
        TrickServerInfoVo r;
        r.id = 42;
        r.trickType = type;
        r.shotLimit = limit;
        r.options = options;
        r.ballStr = balls;
        return r;
    }

    // Number and render type must both match, except that the cue ball is found by number 0 alone.
    // State is not checked, so pocketed balls are found as well. Returns null when no ball fits.
    BallPtr tableBall(int number, int render = BallData::RENDER_TYPE_NORMAL) {
        for (const auto& b : billiard::gameTable().balls)
            if (b && b->number() == number && (b->renderType() == render || number == 0)) return b;
        return nullptr;
    }

    // The turn start, the shot's first contact and drops, then the rest's verdict.
    bool play(const Shot& s) {
        NextRoundVo next;
        next.nextRoundUserId = "0";
        trick->startNextRound(next);
        // ShotFacts is shared between shots; uncleared, the previous shot's facts would leak into
        // this one.
        ShotFacts::current().clearShot();
        ShotFacts::current().setFirstCollisionBallNumber(s.first);
        if (s.nudgeYellow >= 0) {
            auto y = tableBall(s.nudgeYellow, Y);
            // A shift of 1e-9 is far below anything visible, yet the yellow-not-moved rule has to
            // notice it.
            y->setPosition(y->positionX() + 1e-9, y->positionY());
        }
        for (int n : s.pots) {
            BallPtr b = tableBall(n);
            // A number not found among the normal balls is taken as a yellow. The script must name
            // a ball of the layout, as the result is used without a null check.
            if (!b) b = tableBall(n, Y);
            // The state changes before the model is told, so both the table and the model agree
            // that the ball is gone when the verdict is taken.
            b->setState(BallData::nSTATE_POCKETED);
            trick->addInPocketBall(*b);
        }
        return trick->checkGameOver();
    }

    std::shared_ptr<T> trick;
};

// Several shots break more than one rule at once, so the expected code shows which verdict wins. A
// wrong first ball beats a potted cue ball, a potted cue ball beats both a potted yellow and a
// finish, and a moved yellow beats the plain wrong-ball verdict. Finishing on the last allowed
// shot is a finish, not a spent limit.
TEST_F(TrickModelTest, GameOverFollowsThePrecedenceOfTheRules) {
    struct Case {
        const char* name;
        int type, limit;
        const char* options;
        int numbered, yellow;
        std::vector<Shot> shots;
        int over;  // after the last shot; every earlier one goes on
    };
    // The option sets from here down switch on one rule each, apart from the plain one and sioSt2,
    // which joins shoot in order with st 2 to show that the order verdict comes first.
    const char* none = R"({"gb":2,"st":1,"sio":0,"pio":0,"ynm":0})";
    const char* sio = R"({"gb":2,"st":1,"sio":1,"pio":0,"ynm":0})";
    const char* sioSt2 = R"({"gb":2,"st":2,"sio":1,"pio":0,"ynm":0})";
    const char* pio = R"({"gb":2,"st":1,"sio":0,"pio":1,"ynm":0})";
    const char* ynm = R"({"gb":2,"st":1,"sio":0,"pio":0,"ynm":1})";
    const char* st2 = R"({"gb":2,"st":2,"sio":0,"pio":0,"ynm":0})";
    const char* st3 = R"({"gb":2,"st":3,"sio":0,"pio":0,"ynm":0})";
    // In "hit 1, pot 3, then 2 is required" the first shot drops a ball, so the required number
    // moves from 1 to 2. The second shot hits 2 but drops nothing, so 2 stays required and hitting
    // 4 ends the attempt.
    const Case cases[] = {
        {"last target with the last shot finishes",
         2,
         2,
         none,
         2,
         0,
         {{1, {1}}, {2, {2}}},
         T::GAME_OVER_TYPE_FINISH},
        {"last target and the cue ball",
         2,
         3,
         none,
         2,
         0,
         {{1, {1}}, {2, {2, 0}}},
         T::GAME_OVER_TYPE_GUIDEBALL_IN_POCKET},
        {"a yellow potted under yellow-not-moved moved",
         3,
         3,
         ynm,
         2,
         2,
         {{15, {15}}},
         T::GAME_OVER_TYPE_YELLOW_BALL_MOVED},
        {"a yellow moved by a hair", 3, 3, ynm, 2, 2, {{1, {}, 14}}, T::GAME_OVER_TYPE_YELLOW_BALL_MOVED},
        {"a yellow potted", 3, 3, none, 2, 2, {{1, {14}}}, T::GAME_OVER_TYPE_WRONG_BALL_IN_POCKET},
        {"wrong first ball and the cue ball under shoot in order",
         3,
         3,
         sio,
         3,
         0,
         {{2, {0}}},
         T::GAME_OVER_TYPE_WRONG_SHOT_ORDER},
        {"no contact under shoot in order and st2",
         3,
         3,
         sioSt2,
         3,
         0,
         {{-1, {}}},
         T::GAME_OVER_TYPE_WRONG_SHOT_ORDER},
        {"no contact without first-ball rules uses a shot",
         3,
         2,
         none,
         2,
         0,
         {{-1, {}}, {-1, {}}},
         T::GAME_OVER_TYPE_OVER_SHOT_LIMIT},
        {"one-ball type in order needs the 8 first",
         1,
         3,
         sio,
         1,
         2,
         {{8, {}}, {15, {}}},
         T::GAME_OVER_TYPE_WRONG_SHOT_ORDER},
        {"one-ball type finishes on the 8", 1, 1, sio, 1, 2, {{8, {8}}}, T::GAME_OVER_TYPE_FINISH},
        {"in order: hit 1, pot 3, then 2 is required",
         3,
         5,
         sio,
         5,
         0,
         {{1, {3}}, {2, {}}, {4, {}}},
         T::GAME_OVER_TYPE_WRONG_SHOT_ORDER},
        {"two targets in order in one shot both count",
         3,
         1,
         pio,
         2,
         0,
         {{1, {1, 2}}},
         T::GAME_OVER_TYPE_FINISH},
        {"a target out of order", 3, 3, pio, 3, 0, {{1, {1, 3}}}, T::GAME_OVER_TYPE_WRONG_POT_ORDER},
        {"an early pot out of order", 3, 3, pio, 2, 0, {{2, {2, 1}}}, T::GAME_OVER_TYPE_WRONG_POT_ORDER},
        {"shot limit 1 without the finish", 3, 1, none, 2, 0, {{1, {1}}}, T::GAME_OVER_TYPE_OVER_SHOT_LIMIT},
        {"st2 hit a yellow", 3, 3, st2, 2, 1, {{15, {}}}, T::GAME_OVER_TYPE_MUST_TARGET},
        {"st2 no contact", 3, 3, st2, 2, 1, {{-1, {}}}, T::GAME_OVER_TYPE_MUST_TARGET},
        {"st3 hit a numbered ball", 3, 3, st3, 2, 1, {{1, {}}}, T::GAME_OVER_TYPE_NOT_TARGET},
        {"st3 hit the yellow and finish", 3, 3, st3, 1, 1, {{15, {1}}}, T::GAME_OVER_TYPE_FINISH},
        {"first-ball rule beats the cue ball", 3, 3, st3, 2, 1, {{1, {0}}}, T::GAME_OVER_TYPE_NOT_TARGET},
        {"the cue ball beats a yellow potted",
         3,
         3,
         none,
         2,
         1,
         {{1, {0, 15}}},
         T::GAME_OVER_TYPE_GUIDEBALL_IN_POCKET},
        {"unreadable options play without rules",
         3,
         2,
         "{broken",
         2,
         1,
         {{15, {}}, {-1, {1, 2}}},
         T::GAME_OVER_TYPE_FINISH},
        {"legacy options ignore their other keys",
         2,
         1,
         R"({"lockGuideball":true,"st":2})",
         2,
         0,
         {{-1, {1, 2}}},
         T::GAME_OVER_TYPE_FINISH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The type goes to the layout as well as to the record, so that the one-ball cases get an
        // 8 to aim at.
        ASSERT_TRUE(
            T::initGameData(record(c.type, c.limit, c.options, layout(c.numbered, c.yellow, c.type)), false));
        // No turn has started yet, so this rest must neither judge nor use up a shot; some cases
        // allow only one.
        EXPECT_FALSE(trick->checkGameOver());  // the settling rest before the first shot
        for (size_t i = 0; i < c.shots.size(); ++i) {
            const bool over = play(c.shots[i]);
            // Fails both when the attempt ends too early and when the last shot lets it go on.
            EXPECT_EQ(over, i + 1 == c.shots.size()) << "shot " << i;
        }
        EXPECT_EQ(trick->gameOverType(), c.over);
    }
}

// After a shot that drops something, the required number moves to the next ball still in play;
// after one that drops nothing it stays. With 2, 3, 4 and 5 gone, the search passes the highest
// number and comes back to 1.
TEST_F(TrickModelTest, ShootInOrderNeverRequiresABallThatHasLeftPlay) {
    struct Case {
        const char* name;
        std::vector<Shot> shots;  // none ends the attempt
        int required;
    };
    const Case cases[] = {
        {"start", {}, 1},
        {"hit 1, nothing drops", {{1, {}}}, 1},
        {"hit 1, pot 1", {{1, {1}}}, 2},
        {"hit 1, pot 3", {{1, {3}}}, 2},
        // Counting up alone would ask for ball 2, which is gone: the next one in play is taken.
        {"hit 1, pot 2", {{1, {2}}}, 3},
        {"hit 1, pot 2 and 3", {{1, {2, 3}}}, 4},
        {"then 5 and 4 go", {{1, {2, 3}}, {4, {5, 4}}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            T::initGameData(record(3, 9, R"({"gb":2,"st":1,"sio":1,"pio":0,"ynm":0})", layout(5, 0)), false));
        // The limit of 9 and five targets leave room for every script, so an early end would point
        // to a wrong verdict.
        for (const auto& s : c.shots) ASSERT_FALSE(play(s));
        EXPECT_EQ(trick->nextShotNumber(), c.required);
    }
    // With the rule off there is no required ball, which is reported as -1.
    ASSERT_TRUE(T::initGameData(record(3, 9, R"({"sio":0})", layout(5, 0)), false));
    EXPECT_EQ(trick->nextShotNumber(), -1);
}

// Each case runs a limit of 2 to its end. The count shown at the start of a turn includes the shot
// about to be played, so it reads 2, then 1, and 0 only at the rest after the last shot.
TEST_F(TrickModelTest, TurnsCountDownTheShotsAndPlaceTheCueBallOnlyBeforeTheFirst) {
    struct Case {
        const char* options;
        bool free, kitchen;
    };
    // Placement is free for gb 1 and 3, and 3 also restricts it to the kitchen. The older
    // lockGuideball key set to false frees the cue ball too. Options without either key, or that
    // cannot be read, leave it locked.
    const Case cases[] = {
        {R"({"gb":1})", true, false},
        {R"({"gb":2})", false, false},
        {R"({"gb":3})", true, true},
        {R"({"st":2})", false, false},
        {R"({"lockGuideball":false})", true, false},
        {"not json", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(T::initGameData(record(2, 2, c.options, layout(3, 0)), false));
        EXPECT_EQ(trick->isFreeBall(), c.free);
        EXPECT_EQ(trick->isLockAtKitchen(), c.kitchen);
        // The service must give the same answer as the model, since both describe the same
        // attempt.
        EXPECT_EQ(svc.trickIsLockAtKitchen(), c.kitchen);
        // The settling rest: the first turn, with ball in hand exactly when placement is free.
        facade().sendNotification(F::BALL_MOVED_FINISH, 0);
        const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->nextRoundIsFreeBall, c.free);
        EXPECT_FALSE(next->isFromData);
        trick->startNextRound(*next);
        EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_UPDATE_LEFT_SHOT_COUNT), 2);
        EXPECT_EQ(*recorder->lastBody<int>(F::BEGIN_HITTING_BALL), 0);
        EXPECT_EQ(*recorder->lastBody<int>(F::SHOW_COUNT_DOWN), 0);
        EXPECT_EQ(trick->currRoundIsFreeBall(), c.free);
        // One start makes one turn: a total of 2 here would mean the settling rest had been
        // counted.
        EXPECT_EQ(trick->getTotalHittingBallCount(), 1);
        // After a shot that goes on, never.
        ShotFacts::current().setFirstCollisionBallNumber(1);
        facade().sendNotification(F::BALL_MOVED_FINISH, 1);
        next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        EXPECT_FALSE(next->nextRoundIsFreeBall);
        trick->startNextRound(*next);
        EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_UPDATE_LEFT_SHOT_COUNT), 1);
        // The last shot used: the shots left read 0 and the attempt ends with 12.
        facade().sendNotification(F::BALL_MOVED_FINISH, 2);
        EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_UPDATE_LEFT_SHOT_COUNT), 0);
        EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_GAME_OVER), T::GAME_OVER_TYPE_OVER_SHOT_LIMIT);
    }
}

// Here the drop is announced as a notification instead of through addInPocketBall, so the test
// covers the path from the match commands to the model. The next pot number advances to 2 even
// though the options do not ask for pots in order.
TEST_F(TrickModelTest, PotsReachTheModelThroughTheMatchFlow) {
    ASSERT_TRUE(T::initGameData(record(2, 3, R"({"gb":2})", layout(2, 0)), false));
    NextRoundVo next;
    trick->startNextRound(next);
    auto b1 = tableBall(1);
    b1->setState(BallData::nSTATE_POCKETED);
    facade().sendNotification(F::BALL_IN_POCKET, b1);
    ASSERT_EQ(trick->pocketedTargets().size(), 1u);
    EXPECT_EQ(trick->pocketedTargets()[0].number(), 1);
    EXPECT_EQ(trick->nextPotNumber(), 2);
}

// No shot has been played, so shoot in order asks for ball 1 and crosses out both ball 2 and the
// yellow. With st 3 and shoot in order together, the yellow satisfies the first rule but still
// fails the second. Without a predicted contact nothing is crossed, whatever the rules.
TEST_F(TrickModelTest, TheCrossedMarkerFollowsTheFirstBallRules) {
    struct Case {
        const char* options;
        int number, render;
        bool predicted, crossed;
    };
    const Case cases[] = {
        {R"({"st":2})", 15, Y, true, true},  {R"({"st":2})", 1, 1, true, false},
        {R"({"st":3})", 1, 1, true, true},   {R"({"st":3})", 15, Y, true, false},
        {R"({"sio":1})", 1, 1, true, false}, {R"({"sio":1})", 2, 1, true, true},
        {R"({"sio":1})", 15, Y, true, true}, {R"({"st":3,"sio":1})", 15, Y, true, true},
        {R"({"st":1})", 15, Y, true, false}, {R"({"st":2})", 15, Y, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(T::initGameData(record(3, 3, c.options, layout(2, 1)), false));
        // Fills in what an aim prediction would leave on the table; -1 in both fields stands for
        // no ball hit.
        billiard::gameTable().aim.aimBall = c.predicted;
        billiard::gameTable().aim.hitBallNumber = c.predicted ? c.number : -1;
        billiard::gameTable().aim.hitBallRenderType = c.predicted ? c.render : -1;
        EXPECT_EQ(trick->isShowAimDisable(), c.crossed);
    }
}

// The record allows three shots but stores one, so the replay has to stop at the second turn by
// itself.
TEST_F(TrickModelTest, ASolutionReplayPlaysItsShotsAndEndsWhenTheyRunOut) {
    auto r = record(2, 3, R"({"gb":1})", layout(2, 0));
    std::vector<HittingBallVo> shots(1);
    shots[0].power = 40;
    shots[0].velocity = {1, 0};
    shots[0].guideBallPosition = {100, 190};
    r.shotsStr = GameUtils::getHittingBallStr(shots);
    ASSERT_TRUE(T::initGameData(r, true));
    EXPECT_TRUE(trick->watchReview());
    ASSERT_EQ(trick->reviewHittingVoDatas().size(), 1u);
    EXPECT_TRUE(trick->reviewHittingVoDatas()[0].isFromData);
    facade().sendNotification(F::BALL_MOVED_FINISH, 0);
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isFromData);
    trick->startNextRound(*next);
    EXPECT_TRUE(trick->isFromData());
    EXPECT_FALSE(trick->replayRanOut());
    // The second turn has no stored shot: the replay ends instead of asking for one.
    ShotFacts::current().setFirstCollisionBallNumber(1);
    facade().sendNotification(F::BALL_MOVED_FINISH, 1);
    // Taken just before the second turn, so an unchanged count proves that no new stroke was
    // requested.
    const size_t begins = recorder->count(F::BEGIN_HITTING_BALL);
    trick->startNextRound(*recorder->lastBody<NextRoundVo>(F::NEXT_ROUND));
    EXPECT_TRUE(trick->replayRanOut());
    EXPECT_TRUE(trick->isGameOver());
    EXPECT_EQ(recorder->count(F::BEGIN_HITTING_BALL), begins);
    // The replay ends without a verdict, since running out of stored shots is neither a finish nor
    // a broken rule.
    EXPECT_EQ(*recorder->lastBody<int>(F::TRICK_GAME_OVER), T::GAME_OVER_TYPE_NONE);

    // The record's own shots when it has no shots string; a refused string gives none.
    r.shotsStr.reset();
    r.hitVos = shots;
    ASSERT_TRUE(T::initGameData(r, true));
    EXPECT_EQ(trick->reviewHittingVoDatas().size(), 1u);
    // The record still holds its own shots, yet none are used: they replace an absent string, not
    // one that fails to parse.
    r.shotsStr = "1;2;zz";
    ASSERT_TRUE(T::initGameData(r, true));
    EXPECT_TRUE(trick->reviewHittingVoDatas().empty());
    ASSERT_TRUE(T::initGameData(r, false));
    EXPECT_TRUE(trick->reviewHittingVoDatas().empty());
}

// A start that is refused must leave the running attempt untouched, so the balls are compared as
// text with those of the good start. Each bad record fails for its own reason: a type without a
// room, a limit of 0, or a balls string that cannot be parsed.
TEST_F(TrickModelTest, RefusedStartsLeaveTheTableAsItWas) {
    ASSERT_TRUE(T::initGameData(record(2, 3, R"({"gb":2})", layout(2, 0)), false));
    const auto before = GameUtils::getBallsStr([] {
        std::vector<BallSimpleDataVo> v;
        // The fields are filled by position as number, state, render type, x and y; another order
        // would still compile and compare the wrong values.
        for (const auto& b : billiard::gameTable().balls)
            v.push_back({b->number(), b->state(), b->renderType(), b->positionX(), b->positionY()});
        return v;
    }());
    struct Case {
        const char* name;
        TrickServerInfoVo record;
    };
    auto noRoom = record(4, 3, "{}", layout(2, 0));
    auto noShots = record(2, 0, "{}", layout(3, 0));
    auto badLayout = record(2, 3, "{}", "0,1;1,1;00");
    const Case cases[] = {{"no room", noRoom}, {"shot limit 0", noShots}, {"bad layout", badLayout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so every refusal has to log its own error.
        svc.errors.clear();
        EXPECT_FALSE(T::initGameData(c.record, false));
        EXPECT_FALSE(svc.errors.empty());
        EXPECT_EQ(trick->trickServerInfo().shotLimit, 3);
        std::vector<BallSimpleDataVo> now;
        for (const auto& b : billiard::gameTable().balls)
            now.push_back({b->number(), b->state(), b->renderType(), b->positionX(), b->positionY()});
        EXPECT_EQ(GameUtils::getBallsStr(now), before);
    }
}

// Options with lockGuideball mark a legacy record. In types other than 1 its balls are renumbered
// in list order, normal and red ones upwards from 1 and yellow ones from 15, so 7, 9 and 4 become
// 1, 15 and 2.
TEST_F(TrickModelTest, LegacyLayoutsAreRenumberedAndTheEditorLayoutIsKept) {
    std::vector<BallSimpleDataVo> balls = {
        {0, 1, 1, 100, 190}, {7, 1, 2, 300, 150}, {9, 1, 3, 330, 150}, {4, 1, 1, 360, 150}};
    const std::string str = GameUtils::getBallsStr(balls);
    ASSERT_TRUE(T::initGameData(record(3, 3, R"({"lockGuideball":true})", str), false));
    // The lookup asks for the normal render type, so the red ball must have changed its kind as
    // well as its number.
    EXPECT_TRUE(tableBall(1));      // the red 7
    EXPECT_TRUE(tableBall(15, Y));  // the yellow 9
    EXPECT_TRUE(tableBall(2));      // the numbered 4
    // The yellow ball is not a target, which leaves two of the three object balls.
    EXPECT_EQ(trick->targetCount(), 2);
    // The one-ball type keeps its numbers, and without a balls string the table's layout plays.
    ASSERT_TRUE(T::initGameData(record(1, 1, R"({"lockGuideball":true})", layout(1, 2, 1)), false));
    EXPECT_TRUE(tableBall(8));
    auto editorTest = record(3, 2, R"({"gb":2})", "");
    // An absent balls string differs from an empty one: it tells the start to play the layout
    // already on the table, here the 8 and two yellows of the previous start.
    editorTest.ballStr.reset();
    ASSERT_TRUE(T::initGameData(editorTest, false));
    EXPECT_TRUE(tableBall(8));
    // Only the 8 counts, although this record is of type 3, where targets are usually numbered
    // from 1.
    EXPECT_EQ(trick->targetCount(), 1);
    EXPECT_EQ(trick->rules().readable, true);
}

}  // namespace
