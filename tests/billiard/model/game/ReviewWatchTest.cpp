/*
 * Replays a recorded match through the watch proxy and checks what the viewer is told at each
 * step. The fixture writes a game record as text, has it parsed into details, and starts a replay
 * of the whole game or of one clip. From then on the tests drive it with ballMoveFinish: a rest of
 * the balls either strikes the next recorded shot or ends the replay. Results are read from the
 * notifications caught during that one rest, plus a counter of end dialogs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MatchTestEnv.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

constexpr std::uint32_t REVIEW_ROOM = 300101;

// Shooter, shot number and the ball-in-hand flag vary between strokes; the motion values are
// fixed, as the tests check which shot is struck and not where balls roll.
HittingBallVo stroke(int who, unsigned number, bool freeBall = false) {
    HittingBallVo h;
    h.plyaerId = who;
    h.power = 30;
    h.hitBallCount = number;
    h.isFreeBall = freeBall;
    h.velocity = {1, 0};
    h.guideBallPosition = {162, 189};
    return h;
}

BallSimpleDataVo snap(int number, double x, double y) {
    BallSimpleDataVo b;
    b.number = number;
    b.renderType = 1;
    b.state = 1;
    b.positionX = x;
    b.positionY = y;
    return b;
}

class ReviewWatchTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.rooms[std::to_string(REVIEW_ROOM)] = {};
        svc.texts = {{"tabTipsStartReview", "Watch"},
                     {"roundEndChangeTxt", "Change"},
                     {"strPlayer", "Player"},
                     {"strNotShot", " did not shoot"}};
        ReviewWatchGameDataProxy::Env env;
        // The caption carries the clip id, so the tip "clip 10200102" proves which clip was
        // announced.
        env.clipCaption = [](const ReviewClipVo& clip) { return "clip " + std::to_string(clip.id); };
        env.showReviewOver = [this] { ++overDialogs; };
        watch = std::make_shared<ReviewWatchGameDataProxy>(std::move(env));
        facade().registerProxy(watch);
        listen();
    }

    // A whole game: shots 1-6 and 8-9 (turn 7 timed out), the one-shot clip on 8.
    std::shared_ptr<GameReviewFullVo> review() {
        auto d = std::make_shared<GameReviewFullVo>();
        // Eight strokes carry numbers up to 9. The seventh entry is numbered 8, so from there on a
        // stroke's place in the list and its number differ by one more than before.
        std::vector<HittingBallVo> shots{stroke(0, 1), stroke(1, 2), stroke(1, 3),       stroke(0, 4),
                                         stroke(1, 5), stroke(0, 6), stroke(0, 8, true), stroke(0, 9)};
        // Three parts joined by colons: ball layout, strokes, and groups split by semicolons. A
        // group's first field is a ball and its third a shot number, which matches the expected
        // marks: ball 3 with shot 2, balls 1 and 2 with shot 8.
        d->gameDatas = GameUtils::getBallsStr({snap(1, 455, 189), snap(2, 500, 189), snap(0, 162, 189)}) +
                       ":" + GameUtils::getHittingBallStr(shots) + ":3,0,2,1;1,2,8,0;2,4,8,0";
        d->specDatas = "9:1:1:0:8#0#2#2:";
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(ReviewUtils::genReviewDetail(*d));
        return d;
    }
    // A failed ASSERT here leaves only this helper; the calling test would carry on.
    void play(const ReviewPlayVoPtr& vo) {
        EnterGameVo e = EnterGameVo::forRoom(REVIEW_ROOM, true);
        e.isFromData = true;
        e.data = vo;
        ASSERT_TRUE(ReviewWatchGameDataProxy::initGameData(e));
    }
    // One rest of the balls: what it tipped and struck.
    struct Step {
        std::vector<std::string> tips;
        std::vector<int> marked;
        int shot = -1;  // the struck shot's number
        bool over = false;
    };
    // Clearing the recorder first limits the step to what this one rest sent. Tips pile up in
    // sending order, while for marks and the struck shot the last notification wins.
    Step rest() {
        recorder->clear();
        watch->ballMoveFinish();
        Step s;
        for (const auto& e : recorder->entries()) {
            if (e.name == F::SHOW_TABLE_TIPS) s.tips.push_back(std::any_cast<std::string>(e.body));
            if (e.name == F::SHOW_HIT_BALL_TIPS) s.marked = std::any_cast<std::vector<int>>(e.body);
            if (e.name == F::START_HITTING_BALL_WITH_VO)
                s.shot = static_cast<int>(std::any_cast<HittingBallVo>(e.body).hitBallCount);
            if (e.name == F::GAME_OVER) s.over = true;
        }
        return s;
    }

    std::shared_ptr<ReviewWatchGameDataProxy> watch;
    int overDialogs = 0;
};

TEST_F(ReviewWatchTest, WholeGamePlaysEveryShotWithItsTips) {
    auto d = review();
    play(ReviewUtils::getReviewPlayVo(d, true));
    EXPECT_EQ(AbstractGameDataProxy::proxy(), watch.get());
    EXPECT_TRUE(watch->isReviewGame());
    struct Expect {
        int shot;
        std::vector<std::string> tips;
        std::vector<int> marked;
        // Counted by shot number, not by strokes still stored: 9 minus the number struck, so it
        // drops from 3 to 1 across the missing turn 7.
        int left;
    };
    // "Change" is expected when the shooter differs from the one before: shots 2, 4, 5 and 6. Shot
    // 3 keeps player 1 at the table and so has no tip.
    const Expect expected[] = {
        {1, {"Watch"}, {}, 8},
        {2, {"Change"}, {3}, 7},
        {3, {}, {}, 6},
        {4, {"Change"}, {}, 5},
        {5, {"Change"}, {}, 4},
        {6, {"Change"}, {}, 3},
        // Turn 7 timed out: the shot numbered 8 says so, then announces its clip.
        {8, {"Player did not shoot", "clip 10200102"}, {1, 2}, 1},
        {9, {}, {}, 0},
    };
    for (const auto& e : expected) {
        Step s = rest();
        EXPECT_EQ(s.shot, e.shot);
        EXPECT_EQ(s.tips, e.tips) << "shot " << e.shot;
        EXPECT_EQ(s.marked, e.marked) << "shot " << e.shot;
        EXPECT_EQ(watch->leftHitCount(), e.left) << "shot " << e.shot;
        EXPECT_FALSE(s.over);
        EXPECT_EQ(watch->currRoundIsFreeBall(), e.shot == 8) << "only shot 8 had ball in hand";
    }
    EXPECT_EQ(overDialogs, 0);
    // The rest after the last shot ends the replay, once.
    Step end = rest();
    EXPECT_TRUE(end.over);
    EXPECT_EQ(end.shot, -1);
    EXPECT_EQ(overDialogs, 1);
    // The fatal check guards the dereference on the next line against a body that was never sent.
    ASSERT_TRUE(recorder->lastBody<bool>(F::KEEP_DEVICE_WAKE_UP));
    EXPECT_FALSE(*recorder->lastBody<bool>(F::KEEP_DEVICE_WAKE_UP));
    EXPECT_TRUE(watch->isGameOver());
    Step again = rest();
    EXPECT_FALSE(again.over);
    EXPECT_EQ(again.shot, -1);
    EXPECT_EQ(overDialogs, 1);
}

// The added clip covers shots 4 to 6, so the count runs 6 - 4 = 2, then 1, then 0. The shooter
// changes inside the clip, yet no "Change" tip is expected. The details must be generated again
// after specDatas is edited, before the clip is looked up by id.
TEST_F(ReviewWatchTest, ClipCountsItsOwnShotsWithoutTurnTips) {
    auto d = review();
    d->specDatas = "9:1:1:0:8#0#2#2:4#6#0#1#1";
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));
    play(ReviewUtils::getReviewPlayVo(d, false, 10300103));
    std::vector<int> shots, left;
    std::vector<std::vector<std::string>> tips;
    for (int i = 0; i < 3; ++i) {
        Step s = rest();
        shots.push_back(s.shot);
        tips.push_back(s.tips);
        left.push_back(watch->leftHitCount());
    }
    EXPECT_EQ(shots, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(tips, (std::vector<std::vector<std::string>>{{"Watch"}, {}, {}}));
    EXPECT_TRUE(rest().over);
}

// With no strokes to play, the first rest must end the replay instead of waiting for a shot.
TEST_F(ReviewWatchTest, EmptyPlayRecordEndsAtTheFirstRest) {
    auto d = review();
    d->hitVoInitData.clear();
    play(ReviewUtils::getReviewPlayVo(d, true));
    EXPECT_TRUE(rest().over);
    EXPECT_EQ(overDialogs, 1);

    // A request without a play record is logged and ends the same way.
    EnterGameVo e = EnterGameVo::forRoom(REVIEW_ROOM, true);
    ASSERT_TRUE(ReviewWatchGameDataProxy::initGameData(e));
    EXPECT_FALSE(svc.errors.empty());
    EXPECT_TRUE(rest().over);
    // The second start has to clear the finished state of the first, since a replay that is over
    // ignores further rests.
    EXPECT_EQ(overDialogs, 2);
}

TEST_F(ReviewWatchTest, AimLengthsAreTheWatchCuesOrSix) {
    auto d = review();
    play(ReviewUtils::getReviewPlayVo(d, true));
    EXPECT_EQ(watch->guideLength(), ReviewWatchGameDataProxy::DEFAULT_LENGTH);
    EXPECT_EQ(watch->targetLength(), ReviewWatchGameDataProxy::DEFAULT_LENGTH);
    // The entry is added between two starts: without it both aim lengths are the default, with it
    // they are its first two values.
    svc.cues["cue1003"] = {9, 4, 0, 0};
    play(ReviewUtils::getReviewPlayVo(d, true));
    EXPECT_EQ(watch->guideLength(), 9);
    EXPECT_EQ(watch->targetLength(), 4);
    EXPECT_EQ(watch->maxPow(), 150);
    EXPECT_EQ(watch->maxSpin(), 10);
    EXPECT_FALSE(watch->isShowAimDisable());
    EXPECT_EQ(watch->step(), 0);
}

}  // namespace
