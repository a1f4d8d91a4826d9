#include <gtest/gtest.h>

#include <limits>

#include "MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/model/game/GAActionVo.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

class GameModelTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        // The base SetUp empties the facade, so the recorder can only be registered after it.
        listen();
    }
    // A turn start from the local referee.
    NextRoundVo turn(int role, int hitCount, std::vector<int> fouls = {}, bool freeBall = false) {
        // The role is written as a number in text, so role 0 is "0" here, while the online turn
        // starts below name that user "self". The foul list is set even when it is empty: a turn
        // start without a list is a separate case, which the model reports as an error.
        NextRoundVo vo;
        vo.nextRoundUserId = std::to_string(role);
        vo.hittingBallCount = hitCount;
        vo.fouls = std::move(fouls);
        vo.nextRoundIsFreeBall = freeBall;
        return vo;
    }
};

TEST_F(GameModelTest, InitRegistersTheGameAndClearingEmptiesTheRegistry) {
    // SetUp has registered the proxy with the facade, but proxy() stays null until a game is
    // initialised.
    EXPECT_EQ(AbstractGameDataProxy::proxy(), nullptr);
    EXPECT_TRUE(NormalGameDataProxy::initGameData(EnterGameVo::forRoom(LOCAL_ROOM, true)));
    EXPECT_EQ(AbstractGameDataProxy::proxy(), game.get());
    EXPECT_EQ(NormalGameDataProxy::proxy(), game.get());
    // A second init is refused while a game is registered. It accounts for the single logged
    // error, so the first init must log none.
    EXPECT_FALSE(NormalGameDataProxy::initGameData(EnterGameVo::forRoom(LOCAL_ROOM, true)));
    EXPECT_EQ(svc.errors.size(), 1u);
    AbstractGameDataProxy::clearGameData();
    EXPECT_EQ(AbstractGameDataProxy::proxy(), nullptr);
    EXPECT_EQ(NormalGameDataProxy::proxy(), nullptr);
}

TEST_F(GameModelTest, ClearingATrickGameOnlyUnregistersIt) {
    // Counts the calls of the clearing hook, which lets the test tell plain unregistering from
    // clearing the game's data.
    struct Trick : AbstractGameDataProxy {
        Trick() : AbstractGameDataProxy("TrickShotGameDataProxy") {}
        void start(const EnterGameVo& vo) { init(vo); }
        void clearGameDataNow() override { ++cleared; }
        int cleared = 0;
    } trick;
    svc.rooms["201001"] = {};
    trick.start(EnterGameVo::forRoom(201001, true));
    EXPECT_TRUE(trick.isTrickShotGame());
    AbstractGameDataProxy::clearGameData();
    EXPECT_EQ(trick.cleared, 0);
    EXPECT_EQ(AbstractGameDataProxy::proxy(), nullptr);
}

TEST_F(GameModelTest, RoomTypesTellTheGameKinds) {
    start(FRIEND_ROOM);
    EXPECT_TRUE(game->isLocalVsFriend());
    EXPECT_TRUE(game->is8BallGame());
    // Two friends on one device never get a computer opponent.
    game->setRobotLevel(3);
    EXPECT_EQ(game->robotLevel(), 0);
    // The same proxy is initialised again, so the kind of game must be worked out anew from the
    // room: level 3 was dropped in the friend room and is kept here.
    start(LOCAL_ROOM);
    EXPECT_FALSE(game->isLocalVsFriend());
    game->setRobotLevel(3);
    EXPECT_EQ(game->robotLevel(), 3);
    svc.rooms["108001"] = {};
    game->initGame(EnterGameVo::forRoom(108001, false));
    EXPECT_TRUE(game->isOnlineVsFriend());
}

TEST_F(GameModelTest, AimLimitsComeFromRoomAndCue) {
    // The fields are guide length, target length, power and spin. The checks below fit taking the
    // larger of room and cue: guide 2 against 5 gives 5, spin 2 against 4 gives 4, target 1
    // against 9 gives 9.
    svc.rooms[std::to_string(LOCAL_ROOM)] = {2, 1, 3, 2};
    svc.cues["cue7"] = {5, 0, 0, 4};
    svc.defaultCueLimits = {1, 9, 1, 1};
    start(LOCAL_ROOM);
    EXPECT_EQ(game->maxPow(), 3);  // the raw room number until a cue is set
    game->setCueDatas("cue0");
    // Once a cue is set, power is a converted value: the room's 3 reads as 115. It stays 115 with
    // the default record further down, whose power of 1 is lower than the room's.
    EXPECT_EQ(game->maxPow(), 115);
    EXPECT_EQ(game->maxSpin(), 2);
    game->setCueDatas("cue7");
    EXPECT_EQ(game->guideLength(), 5);
    EXPECT_EQ(game->maxSpin(), 4);
    game->setCueDatas("no-such-cue");  // the default cue's record
    EXPECT_EQ(game->targetLength(), 9);
    EXPECT_EQ(game->maxPow(), 115);
    game->setCueDatas("");  // "cue0"
    EXPECT_EQ(game->targetLength(), 1);
}

TEST_F(GameModelTest, OnlyABetterAimToolReplacesTheOneInUse) {
    start(LOCAL_ROOM);
    game->setCueDatas("cue0");
    // Tools are indexed from best to worst, 0 being golden and 2 bronze, so a better tool has the
    // lower index.
    svc.aimTools = {2, 0, 3};
    game->useAimTool(2);
    EXPECT_EQ(game->usedAimToolThisRoundId(), 2);
    EXPECT_EQ(svc.aimTools, (std::vector<int>{2, 0, 2}));
    // While a tool is in use its limits stand in for those of room and cue: power rises from 115
    // to 150 and spin from 2 to 10.
    EXPECT_EQ(game->guideLength(), 500);
    EXPECT_TRUE(game->guideStarWithTarget());
    EXPECT_FALSE(game->targetBallWithAngle());
    EXPECT_EQ(game->maxPow(), 150);
    EXPECT_EQ(game->maxSpin(), 10);
    // Golden after bronze: bronze given back, golden charged.
    game->useAimTool(0);
    EXPECT_EQ(svc.aimTools, (std::vector<int>{1, 0, 3}));
    // The tally for this game is rolled back too. Bronze returns to 0 when golden replaces it, so
    // a replaced tool does not count as used.
    EXPECT_EQ(game->localGameAimTools(), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(game->targetLength(), 500);
    EXPECT_TRUE(game->targetBallWithAngle());
    // The two accepted uses have already sent their notifications, so the refused ones are
    // measured against this count.
    size_t sent = recorder->count(F::USE_AIM_TOOLS);
    game->useAimTool(2);  // worse
    game->useAimTool(0);  // equal
    EXPECT_EQ(recorder->count(F::USE_AIM_TOOLS), sent);
    EXPECT_EQ(svc.aimTools, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(svc.store["USE_AIM_TOOLS_COUNT"], 1);  // first use 1, give-back 0, use 1
    const auto* ga = recorder->lastBody<GAActionVo>(F::TRACKER_ACTION);
    ASSERT_TRUE(ga);
    EXPECT_EQ(ga->action, "GA_ACT_USE_AIM_TOOLS_0");
    EXPECT_EQ(ga->value, 6);
    // A new turn's cue data ends the tool.
    game->setCueDatas("cue0");
    EXPECT_FALSE(game->usedAimToolThisRound());
    EXPECT_EQ(game->maxPow(), 115);
}

TEST_F(GameModelTest, AimToolWithoutStockDoesNothing) {
    start(LOCAL_ROOM);
    svc.aimTools = {0, 1, 1};
    // Drops what start() sent, so that the empty check below speaks for useAimTool alone.
    recorder->clear();
    game->useAimTool(0);
    EXPECT_TRUE(recorder->entries().empty());
    EXPECT_FALSE(game->usedAimToolThisRound());
    // The opponent's tools are applied without a stock test or accounting.
    game->setCurrPlayer(1);
    game->useAimTool(0);
    EXPECT_TRUE(game->usedAimToolThisRound());
    EXPECT_EQ(svc.aimTools, (std::vector<int>{0, 1, 1}));
}

TEST_F(GameModelTest, OnlineAimToolIsSentAndAnnounced) {
    start(ONLINE_ROOM, false);
    svc.aimTools = {1, 0, 0};
    // The tip is built from this text, with {val} replaced by the name of the tool.
    svc.texts["useSightTableTips"] = "Using {val}";
    game->useAimTool(0);
    ASSERT_FALSE(svc.calls.empty());
    EXPECT_EQ(svc.calls.back(), "sendUseAimTool self 0");
    const auto* tip = recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS);
    ASSERT_TRUE(tip);
    EXPECT_EQ(*tip, "Using Golden sight");
    // The tracker action that a local use sends is left out online.
    EXPECT_EQ(recorder->count(F::TRACKER_ACTION), 0u);
}

TEST_F(GameModelTest, RunsAndBestRunFollowTheShooter) {
    start(LOCAL_ROOM);
    // Role 0 begins with a best run of 2. If the run of 5 that role 1 makes next were credited to
    // the wrong player, the best would read 5.
    game->setComboBallDatasAtRestoreGame(0, 2);
    // Role 1 runs 5 and hands over: the best run of role 0 stays 2.
    game->startNextRound(turn(1, 1));
    for (int i = 0; i < 5; ++i) game->addComboHit();
    game->startNextRound(turn(0, 2));
    EXPECT_EQ(game->getMaxComboBall(), 2);
    EXPECT_EQ(game->comboBall(), 0);
    // Role 0 runs 4 and hands over: the best becomes 4.
    for (int i = 0; i < 4; ++i) game->addComboHit();
    EXPECT_EQ(game->oneShotComboBall(), 0 + 4);
    game->startNextRound(turn(1, 3));
    EXPECT_EQ(game->getMaxComboBall(), 4);
    // The one-shot count starts again with each turn start, while the best run of 4 is kept.
    EXPECT_EQ(game->oneShotComboBall(), 0);
    game->startNextRound(turn(0, 4));
    for (int i = 0; i < 6; ++i) game->addComboHit();
    // No turn start has closed this run yet, so the best is compared with the open run: 6 beats
    // the stored 4.
    EXPECT_EQ(game->getMaxComboBall(), 6);  // a run in progress counts
}

TEST_F(GameModelTest, CountersAndHitCountsGuardTheirIndices) {
    start(LOCAL_ROOM);
    game->addOperVal(3);
    game->addOperVal(3);
    // Index 14 is not a valid counter. The add is dropped and the read below gives 0, as it does
    // for -1.
    game->addOperVal(14);
    game->setOperVal(12, 7);
    EXPECT_EQ(game->getOperVal(3), 2);
    EXPECT_EQ(game->getOperVal(12), 7);
    EXPECT_EQ(game->getOperVal(14), 0);
    EXPECT_EQ(game->getOperVal(-1), 0);
    game->startNextRound(turn(1, 1));
    EXPECT_EQ(game->getHittingBallCount(1), 1);
    EXPECT_EQ(game->getHittingBallCount(2), 1);
    // An index outside the accepted range answers -1, which cannot be mistaken for a count of
    // turns.
    EXPECT_EQ(game->getHittingBallCount(3), -1);
}

TEST_F(GameModelTest, GameTimeIsFixedByTheFirstRead) {
    start(LOCAL_ROOM);
    game->setPassGameTime(0);
    game->setGameTime(0);
    loop.advance(5000);
    // This read freezes the time. If it were worked out again after the next 3000 ms, the second
    // read would be larger by that much.
    int first = game->gameTime();
    loop.advance(3000);
    EXPECT_EQ(game->gameTime(), first);
    EXPECT_GE(first, 5000);
}

TEST_F(GameModelTest, BreakPotsWaitInTheHoldingListUntilTheGroupsAreAssigned) {
    start(LOCAL_ROOM);
    // Ball 3 belongs to the group 1 to 7 and ball 11 to the group 9 to 15, so closing the table
    // has to split the holding list.
    auto b3 = ball(3), b11 = ball(11), b5 = ball(5);
    game->addInPocketBallInTemp(b3);
    game->addInPocketBallInTemp(b11);
    EXPECT_FALSE(game->isClose8Ball());
    // List 3 is the holding list; lists 0 and 1 belong to the two roles.
    EXPECT_EQ(game->getInPocketBalls(3)->size(), 2u);
    // On an open table the pocketed 3 and 11 are not taken out of this list: fifteen object balls
    // less those two would leave at most 13.
    EXPECT_EQ(game->getCurrHitBallNumbers().size(), 14u);
    EXPECT_TRUE(game->isCorrectBall(8, 0));
    // The two pots were announced when they went into the holding list. Clearing here makes the
    // count of 2 below cover only what closing the table sends.
    recorder->clear();
    game->close8Ball(0, 1);  // role 1 takes balls 1 to 7
    EXPECT_EQ(game->getInPocketBalls(3)->size(), 0u);
    EXPECT_EQ(*game->getInPocketBalls(1), (std::vector<BallPtr>{b3}));
    EXPECT_EQ(*game->getInPocketBalls(0), (std::vector<BallPtr>{b11}));
    EXPECT_EQ(game->getInPocketBallsLenght(2), 2);
    EXPECT_EQ(recorder->count(F::SHOW_IN_POCKET_BALL), 2u);  // each announced again
    // The position is the group and the value is the role that holds it: group 0 (balls 1 to 7)
    // went to role 1, group 1 to role 0. The user id list below has the same order.
    EXPECT_EQ(game->getCloseData(), (std::vector<int>{1, 0}));
    EXPECT_EQ(*game->getClose8BallAsUserId(), (std::vector<std::string>{"1", "self"}));
    EXPECT_FALSE(game->isCorrectBall(8, 0));
    EXPECT_FALSE(game->isCorrectBall(0, 0));
    // The second argument acts as the group, not the role: ball 1 is correct for 0 although role 0
    // holds balls 9 to 15.
    EXPECT_TRUE(game->isCorrectBall(1, 0));
    game->close8Ball(1, 1);  // refused on a closed table
    EXPECT_EQ(game->getCloseData(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(svc.errors.empty());
    (void)b5;
}

TEST_F(GameModelTest, ShootersRecordFollowsTheTurn) {
    start(LOCAL_ROOM);
    // The record of role 1 takes its cue from the services, so this must be set before the record
    // is read.
    svc.opponentCue = "cue5";
    game->setCurrPlayer(1);
    auto vo = NormalGameDataProxy::getCurrUserInfoVo();
    EXPECT_EQ(vo->userId, "1");
    EXPECT_EQ(vo->cueId(), "cue5");
    game->setCurrPlayer(0);
    EXPECT_EQ(NormalGameDataProxy::getCurrUserInfoVo()->userId, "self");
}

TEST_F(GameModelTest, LegalTargetsNarrowToTheEight) {
    start(LOCAL_ROOM);
    game->close8Ball(1, 0);
    EXPECT_EQ(game->getCurrHitBallNumbers(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    // Pockets all seven balls of the shooter's group. Only then does the list change to the 8.
    for (int n = 9; n <= 15; ++n) game->addInPocketBallAtClose(ball(n));
    EXPECT_EQ(game->getCurrHitBallNumbers(), (std::vector<int>{8}));
    EXPECT_EQ(game->getCurrPlayerBallType(), 1);
}

TEST_F(GameModelTest, FoulListsAreCopiesAndBounded) {
    start(LOCAL_ROOM);
    game->setFaultDatasPublic(0, {1, 2});
    auto copy = game->getFaultDatasByRole(0);
    // Changes the caller's copy only; the stored list must still have two entries.
    copy->push_back(32);
    EXPECT_EQ(game->getFaultDatasByRole(0)->size(), 2u);
    // The list of four is refused as a whole and an error is logged. It is not cut to fit, and the
    // two fouls set before stay in place.
    game->setFaultDatasPublic(0, {1, 2, 32, 1});
    EXPECT_EQ(game->getFaultDatasByRole(0)->size(), 2u);
    EXPECT_NE(std::find(svc.errors.begin(), svc.errors.end(), "NormalGameDataProxy: setFaultDatas ERROR"),
              svc.errors.end());
    game->setFaultDatasPublic(2, {1});
    GameOverVo over;
    // The lists are keyed by user id and replace those of the matching role. An id that belongs to
    // neither player changes neither list.
    over.foulsDatas = {{"self", {4}}, {"1", {1, 1}}, {"stranger", {2}}};
    game->setGameOverVo(over);
    EXPECT_EQ(*game->getFaultDatasByRole(0), (std::vector<int>{4}));
    EXPECT_EQ(*game->getFaultDatasByRole(1), (std::vector<int>{1, 1}));
}

TEST_F(GameModelTest, TurnStartStoresFoulsForTheFinishedShooterAndTips) {
    start(LOCAL_ROOM);
    game->startNextRound(turn(0, 1));
    // The tip comes from a delayed step, so it is only there once the loop has moved on.
    loop.advance(200);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS), "Start game!");
    EXPECT_EQ(*recorder->lastBody<int>(F::BEGIN_HITTING_BALL), 0);
    // Role 0 fouls and the turn passes.
    game->startNextRound(turn(1, 2, {1}, true));
    loop.advance(200);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS), "Foul");
    EXPECT_EQ(*game->getFaultDatasByRole(0), (std::vector<int>{1}));
    EXPECT_TRUE(game->currRoundIsFreeBall());
    EXPECT_EQ(game->currPlayer(), 1u);
    EXPECT_TRUE(*recorder->lastBody<bool>(F::KEEP_DEVICE_WAKE_UP));
    EXPECT_NE(std::find(svc.calls.begin(), svc.calls.end(), "playSound OpTurn"), svc.calls.end());
    // Role 1 pots and keeps the table: its list is emptied.
    game->setFaultDatasPublic(1, {2});
    game->startNextRound(turn(1, 3));
    loop.advance(200);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS), "Great!");
    EXPECT_TRUE(game->getFaultDatasByRole(1)->empty());
    // No foul and a new shooter, which gives the third kind of tip. Keeping the table gave
    // "Great!" and a foul gave "Foul".
    game->startNextRound(turn(0, 4));
    loop.advance(200);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS), "Change of stroke");
    EXPECT_EQ(game->getTotalHittingBallCount(), 4);
}

TEST_F(GameModelTest, ResumedTurnSetsTheTotalAndShowsNoTip) {
    start(LOCAL_ROOM);
    // Number 9 on a game that has counted no turns means the match is being resumed. The number is
    // taken over as the total and no tip is scheduled.
    game->startNextRound(turn(0, 9));
    loop.advance(500);
    EXPECT_EQ(game->getTotalHittingBallCount(), 9);
    EXPECT_EQ(recorder->count(F::SHOW_TABLE_TIPS), 0u);
}

TEST_F(GameModelTest, MissingFoulsIsAnErrorAndChangesNoList) {
    start(LOCAL_ROOM);
    game->setFaultDatasPublic(0, {1});
    // Built by hand because turn() sets a foul list even when it is empty, and this test needs it
    // unset.
    NextRoundVo vo;
    vo.nextRoundUserId = "1";
    vo.hittingBallCount = 2;
    game->startNextRound(vo);
    EXPECT_EQ(*game->getFaultDatasByRole(0), (std::vector<int>{1}));
    EXPECT_FALSE(svc.errors.empty());
}

TEST_F(GameModelTest, OnlineTimeOutEndsTheTimedOutShot) {
    start(ONLINE_ROOM, false);
    game->setCurrPlayer(1);
    NextRoundVo vo;
    vo.nextRoundUserId = "self";
    vo.hittingBallCount = 5;
    // With foul 256 in the list, the time-out notification carries role 1, whose shot is ended,
    // and not role 0, who shoots next. The foul is stored for role 1 as well.
    vo.fouls = std::vector<int>{256};
    vo.multiples = std::vector<int>{3, 0, 0};
    game->startNextRound(vo);
    EXPECT_EQ(*recorder->lastBody<int>(F::END_HITTING_BALL_AS_TIME_OUT), 1);
    EXPECT_EQ(game->currPlayer(), 0u);
    EXPECT_EQ(*game->getFaultDatasByRole(1), (std::vector<int>{256}));
}

TEST_F(GameModelTest, MultipleModeSteps) {
    start(MULTIPLE_ROOM);
    ASSERT_TRUE(game->isMultipleMode());
    EXPECT_EQ(game->getCurrMultiple(), 1);
    game->startNextRound(turn(0, 1));
    // Two counted pots, the shooter keeps the table: [0, same2, 0].
    game->addComboHit();
    game->addComboHit();
    game->startNextRound(turn(0, 2));
    // The slots are combo, same shot and foul. Two pots in one shot take the first same-shot step,
    // which the environment sets to 1. The combo slot stays 0 because the run is still open.
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{0, 1, 0}));
    // Nothing potted, a foul, the turn passes: foul step, then the combo of the closed run of 2.
    game->startNextRound(turn(1, 3, {2}, true));
    // The closed run of 2 takes the first combo step, 2, and the foul adds 2. The current multiple
    // is the sum, 2 + 1 + 2 = 5.
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(game->getCurrMultiple(), 5);
    game->processMulipleAtGameOver(true);
    EXPECT_EQ(game->getFoulMultiple(), 4);
    game->processMulipleAtGameOver(true);
    // Another step of 2 would give 6, but the room's foul limit is 5.
    EXPECT_EQ(game->getFoulMultiple(), 5);  // capped
}

TEST_F(GameModelTest, ResumedMultipleTurnTakesNoFoulStep) {
    start(MULTIPLE_ROOM);
    game->setMultiples({4, 1, 2});
    game->setCurrPlayer(1);
    // Turn 7 on a game that has counted none is a resumed turn. The foul is stored in the list,
    // but its step is not added to the foul slot a second time.
    game->startNextRound(turn(1, 7, {1}, false));
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{4, 1, 2}));
    EXPECT_EQ(*game->getFaultDatasByRole(1), (std::vector<int>{1}));
}

TEST_F(GameModelTest, OnlineFirstTurnIsKeptUntilTheFirstRest) {
    start(ONLINE_ROOM, false);
    // With no turn kept, the call logs an error and sends no NEXT_ROUND, which is why the count
    // further down is 1 and not 2.
    game->startOnlineNextRound();
    EXPECT_FALSE(svc.errors.empty());
    NextRoundVo vo;
    vo.nextRoundUserId = "1";
    vo.hittingBallCount = 1;
    game->setOnlineNextRound(vo);
    EXPECT_TRUE(game->haveOnlineNextRound());
    game->startOnlineNextRound();
    // Starting the kept turn uses it up, so it cannot be started twice.
    EXPECT_FALSE(game->haveOnlineNextRound());
    EXPECT_EQ(recorder->count(F::NEXT_ROUND), 1u);
    EXPECT_EQ(recorder->names().back(), F::START_SHOW_OPPO_COUNT_DOWN);
}

TEST_F(GameModelTest, GameOverCancelsPendingTurnSteps) {
    start(LOCAL_ROOM);
    game->startNextRound(turn(1, 2));
    EXPECT_GT(MatchSchedule::pendingCount(), 0u);
    game->setGameOver();
    // Well past the 200 ms after which the other tests find the tip, so a step that was not
    // cancelled would show up here.
    loop.advance(500);
    EXPECT_EQ(recorder->count(F::SHOW_TABLE_TIPS), 0u);
    game->startNextRound(turn(0, 3));
    // Clearing the game has to cancel the pending steps on its own, without a game over before it.
    AbstractGameDataProxy::clearGameData();
    loop.advance(500);
    EXPECT_EQ(recorder->count(F::SHOW_TABLE_TIPS), 0u);
}

// ---- table, aim tools and local room records ----

TEST_F(GameModelTest, TableTakesTheLayoutWithTheCueBallLast) {
    std::vector<BallPtr> objects;
    for (int n = 1; n <= 15; ++n) objects.push_back(ball(n, 400 + n, 190));
    auto cue = ball(0, 162, 189);
    // The cue ball is passed apart from the 15 object balls and has to end up last, which makes 16
    // in all.
    table->initBalls(15, objects, cue);
    ASSERT_EQ(billiard::gameTable().balls.size(), 16u);
    EXPECT_EQ(billiard::gameTable().balls.back(), cue);
    EXPECT_EQ(billiard::gameTable().guideBall, cue);
    EXPECT_EQ(cue->last_positionX(), 162);
    auto ref = billiard::gameTable().getBallData(99, 12);
    table->addInPocketRefBall(ref);
    EXPECT_EQ(billiard::gameTable().balls.size(), 17u);
    table->removeInPocketRefBall();
    EXPECT_EQ(billiard::gameTable().balls.size(), 16u);
    // The cue ball must still be last after the reference ball has come and gone.
    EXPECT_EQ(billiard::gameTable().balls.back(), cue);
    // The reference ball went back to the pool: the next one is the same object.
    EXPECT_EQ(billiard::gameTable().getBallData(99, 12), ref);
}

TEST_F(GameModelTest, AimToolGrantAndDeviceCopy) {
    // An entry that is not a number and an entry that is absent both count as 0, so "3,x" grants
    // {3, 0, 0}.
    tools->initAimTools("3,x");
    EXPECT_EQ(tools->initAimToolsConfig(), (std::array<int, 3>{3, 0, 0}));
    tools->initAimTools("2,1,5");
    EXPECT_EQ(tools->getLocalAimTools(), (std::vector<int>{2, 1, 5}));
    EXPECT_EQ(svc.store["_CN_AIM_TOOLS"], nlohmann::json({2, 1, 5}));
    // Changes the stored copy behind the proxy's back: the next read must return it, so the proxy
    // may not answer from a remembered value.
    svc.store["_CN_AIM_TOOLS"] = {7, 7, 7};
    EXPECT_EQ(tools->getLocalAimTools(), (std::vector<int>{7, 7, 7}));
    svc.aimTools = {1, 1, 1};
    tools->saveUseAimTool(1, true);
    EXPECT_EQ(svc.store["USE_AIM_TOOLS_COUNT"], 1);
    tools->saveUseAimTool(1, false);
    EXPECT_EQ(svc.store["USE_AIM_TOOLS_COUNT"], 0);
    EXPECT_EQ(svc.aimTools, (std::vector<int>{1, 1, 1}));
    // Each use writes the stock held by the services to the device, so the 7s put in above are
    // gone.
    EXPECT_EQ(svc.store["_CN_AIM_TOOLS"], nlohmann::json({1, 1, 1}));
}

TEST_F(GameModelTest, LocalRoomRecords) {
    EXPECT_EQ(records->getLocalRoomRecrod("101001").win, 0);
    // Asking is what marks the first play as done, so the second call answers false. A caller has
    // to keep the first answer.
    EXPECT_TRUE(records->isFirstPlay());
    EXPECT_FALSE(records->isFirstPlay());
    records->setLocalGameRecord("101001", true);
    records->setLocalGameRecord("101001", false);
    records->setLocalGameRecord("101001", true);
    auto r = records->getLocalRoomRecrod("101001");
    EXPECT_EQ(r.win, 2);
    EXPECT_EQ(r.lost, 1);
    // Three stored results leave this field at 0, so it does not tell how many results were
    // recorded.
    EXPECT_EQ(svc.store["_CN_LOCAL_ROOM_RECORDS"]["playCount"], 0);
    // Stored counts at the limit stay there instead of overflowing.
    svc.store["_CN_LOCAL_ROOM_RECORDS"]["101001"]["win"] = std::numeric_limits<int>::max();
    records->setLocalGameRecord("101001", true);
    EXPECT_EQ(records->getLocalRoomRecrod("101001").win, std::numeric_limits<int>::max());
    svc.store["USE_AIM_TOOLS_COUNT"] = std::numeric_limits<int>::max();
    svc.aimTools = {1, 1, 1};
    tools->saveUseAimTool(0, true);
    EXPECT_EQ(svc.store["USE_AIM_TOOLS_COUNT"], std::numeric_limits<int>::max());
    // The full usage counter does not stop the charge: the stock still falls from 1 to 0.
    EXPECT_EQ(svc.aimTools[0], 0);
}

}  // namespace
