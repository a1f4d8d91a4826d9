#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"

using namespace billiard;
using billiard::testing::MatchTestEnv;

namespace {

// The match flow's review calls reach the recorder, as the shell's services pass them.
struct RecorderServices : MatchServices {
    void reviewAddHitVo(const HittingBallVo& vo, int hitBallCount) override {
        if (auto* r = ReviewSaveProxy::proxy()) r->addHitVo(vo, static_cast<std::uint32_t>(hitBallCount));
    }
    void reviewCheckAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall, bool isGameOver) override {
        if (auto* r = ReviewSaveProxy::proxy())
            r->checkGameReviewAtNextRoundOrGameOver(changePlayer, isFreeBall, isGameOver);
    }
    void reviewSetComboCount() override {
        if (auto* r = ReviewSaveProxy::proxy()) r->setComboCount();
    }
    void reviewAddGameReviewToServer(bool isWin) override {
        if (auto* r = ReviewSaveProxy::proxy()) r->addGameReviewToServer(isWin);
    }
};

class ReviewRecordingTest : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        static_cast<MatchServices&>(services) = svc;
        MatchServices::install(&services);
        stored.clear();
        posted.clear();
        provisional.clear();
        opponent = {"1", "Bob: the cue", "https://pics.example/b.png"};
        fullname = std::string("room.102001.7");
        pocketedOnTable = 0;
        makeRecorder();
    }
    void TearDown() override {
        recorder.reset();
        MatchTestEnv::TearDown();
    }

    // A recorder over this test's store and table, as after a start of the app.
    void makeRecorder() {
        ReviewSaveProxy::Env env;
        env.getStored = [this](const std::string& key) -> std::optional<std::string> {
            auto it = stored.find(key);
            if (it == stored.end() || it->second.empty()) return std::nullopt;
            return it->second;
        };
        env.setStored = [this](const std::string& key, const std::string& text) { stored[key] = text; };
        env.opponent = [this] { return opponent; };
        env.socketFullname = [this] { return fullname; };
        env.isOnlineRoom = [](const std::string&) { return true; };
        env.countInPocketBalls = [this] { return pocketedOnTable; };
        env.currentBalls = [] {
            BallSimpleDataVo cue;
            cue.number = 0;
            cue.renderType = 1;
            cue.state = 1;
            cue.positionX = 162;
            cue.positionY = 189;
            BallSimpleDataVo one = cue;
            one.number = 1;
            one.renderType = 0;  // as the match socket's layouts leave it
            one.positionX = 455;
            return std::vector<BallSimpleDataVo>{one, cue};
        };
        env.addSyncDatas = [this](const std::vector<SyncDatasVoPtr>& list) {
            posted.insert(posted.end(), list.begin(), list.end());
        };
        env.addNewReview = [this](const std::string& hash, const std::string&, const std::string&,
                                  const std::string&,
                                  const std::string& specText) { provisional.emplace_back(hash, specText); };
        recorder.reset();
        recorder = std::make_unique<ReviewSaveProxy>(std::move(env));
    }

    void startOnline() {
        start(ONLINE_ROOM, false);
        recorder->startRecord();
    }
    void turnStart(int role, int number) {
        NextRoundVo vo;
        vo.nextRoundUserId = role == 0 ? services.selfId : services.opponentId;
        vo.hittingBallCount = number;
        vo.fouls = std::vector<int>{};
        game->startNextRound(vo);
    }
    // A stroke of the current shooter pocketing these balls, each credited unless told.
    void strike(const std::vector<int>& pots, int credited = -1) {
        game->clearLastRoundData();
        HittingBallVo h;
        h.power = 30;
        h.velocity = {1, 0};
        h.guideBallPosition = {162, 189};
        h.veloWithPosition = {200, 189};
        game->setCurrHitVo(h);
        for (size_t i = 0; i < pots.size(); ++i) {
            auto b = ball(pots[i]);
            b->setPocketPoint(&billiard::gameTable().tableConfig->POCKET_POS[i % 6]);
            game->addCurrRoundInPocketBall(*b);
        }
        const int n = credited < 0 ? static_cast<int>(pots.size()) : credited;
        for (int i = 0; i < n; ++i) game->addComboHit();
        pocketedOnTable += static_cast<int>(pots.size());
    }
    // Turns from..to: each shooter strikes and pots nothing unless `pots` names the turn.
    void play(const std::vector<int>& shooters, int from, const std::map<int, std::vector<int>>& pots = {}) {
        for (size_t i = 0; i < shooters.size(); ++i) {
            const int number = from + static_cast<int>(i);
            turnStart(shooters[i], number);
            auto it = pots.find(number);
            strike(it == pots.end() ? std::vector<int>{} : it->second);
        }
    }
    // The game over as the delivered result closes it.
    void gameOver(bool won) {
        services.reviewCheckAtNextRoundOrGameOver(false, false, true);
        services.reviewAddGameReviewToServer(won);
    }
    std::shared_ptr<GameReviewAddVo> postedReview(size_t i = 0) const {
        if (i >= posted.size()) return nullptr;
        return RegServerClass::read<GameReviewAddVo>(posted[i]->datas);
    }
    const ReviewRecordVo& rec() const { return *recorder->record(); }

    RecorderServices services;
    std::unique_ptr<ReviewSaveProxy> recorder;
    std::map<std::string, std::string> stored;
    ReviewSaveProxy::Opponent opponent{"1", "Bob: the cue", "https://pics.example/b.png"};
    std::optional<std::string> fullname = std::string("room.102001.7");
    int pocketedOnTable = 0;
    std::vector<SyncDatasVoPtr> posted;
    std::vector<std::pair<std::string, std::string>> provisional;
};

std::vector<int> alternating(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back((first + i) % 2);
    return out;
}

TEST_F(ReviewRecordingTest, WonMatchPostsItsClipsAndTheHashOfItsTexts) {
    startOnline();
    ASSERT_TRUE(recorder->record());
    EXPECT_EQ(rec().oppoId, "1");
    EXPECT_EQ(rec().roomType, std::to_string(ONLINE_ROOM));
    EXPECT_EQ(rec().fullname, "room.102001.7");
    EXPECT_EQ(rec().initBalls.size(), 2u);
    EXPECT_EQ(rec().initBalls[0].renderType, 1) << "an unset render type is a numbered ball";
    // Turns 1-3 alternate; the opponent pots on 4, 5 and 6 and misses on 7; the own player pots
    // two on 12, goes on and misses on 13; then turns alternate up to the own 8 on 31.
    std::vector<int> shooters{0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0};
    for (int t = 14; t <= 31; ++t) shooters.push_back(t % 2 == 0 ? 1 : 0);
    play(shooters, 1, {{4, {3}}, {5, {9}}, {6, {10}}, {12, {1, 2}}, {31, {8}}});
    EXPECT_EQ(rec().comboDatas, (std::vector<std::string>{"4#6#1#3#3"}));
    EXPECT_EQ(rec().oneShotDatas, (std::vector<std::string>{"12#0#2#2"}));
    EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], GameUtils::getStrFromReviewRecordVo(rec()));
    gameOver(true);
    gameOver(false);  // the second game-over caller finds no record

    EXPECT_FALSE(recorder->record());
    EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], "");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->dataType, 703);
    auto review = postedReview();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->specDatas, "31:1:1:0:12#0#2#2:4#6#1#3#3");
    EXPECT_EQ(review->oppoId, "1");
    EXPECT_EQ(review->oppoUsername, "Bob: the cue");
    EXPECT_EQ(posted[0]->hash(), Md5::hex(review->gameDatas + review->specDatas));
    EXPECT_EQ(posted[0]->hash().size(), 32u);
    EXPECT_EQ(recorder->lastHash(), posted[0]->hash());
    ASSERT_EQ(provisional.size(), 1u);
    EXPECT_EQ(provisional[0].second, review->specDatas);

    // The texts read back: 31 shots, the pockets in order, the 8 on shot 31.
    GameReviewFullVo d;
    d.gameDatas = review->gameDatas;
    d.specDatas = review->specDatas;
    ASSERT_TRUE(ReviewUtils::genReviewDetail(d));
    EXPECT_EQ(d.hitVoInitData.size(), 31u);
    EXPECT_EQ(d.hitVoInitData[3].plyaerId, 1);
    EXPECT_EQ(d.hitVoInitData[3].hitBallCount, 4u);
    EXPECT_EQ(d.hitVoInitData[3].veloWithPosition.x, 0);
    EXPECT_EQ(d.inPocketDatasMap.at("31")[0].ballNumber, 8u);
    EXPECT_EQ(d.inPocketDatasMap.at("12").size(), 2u);

    // The server's answer names the review: only the last post's hash counts.
    recorder->setSavedIdByHash("0123456789abcdef0123456789abcdef", 41);
    EXPECT_EQ(recorder->savedId(), 0u);
    recorder->setSavedIdByHash(posted[0]->hash(), 42);
    EXPECT_EQ(recorder->savedId(), 42u);
}

TEST_F(ReviewRecordingTest, LostMatchWithoutClipsHasEmptyClipFields) {
    startOnline();
    play(alternating(0, 23), 1, {{5, {4}}, {9, {12}}});
    gameOver(false);
    auto review = postedReview();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->specDatas, "23:1:0:0::");
    EXPECT_EQ(review->gameDatas.substr(review->gameDatas.rfind(':') + 1), "4,0,5,0;12,0,9,0");
}

TEST_F(ReviewRecordingTest, RunsBecomeClipsOnlyWithTwoPottingShots) {
    struct Case {
        std::vector<int> shooters;  // turns 1 to 7
        std::map<int, std::vector<int>> pots;
        std::vector<std::string> combos;
    };
    const Case cases[] = {
        // The own player pots on 4 and 5 and misses on 6.
        {{0, 1, 1, 0, 0, 0, 1}, {{4, {3}}, {5, {5}}}, {"4#5#0#2#2"}},
        {{0, 1, 1, 0, 0, 0, 1}, {{4, {3}}, {5, {5, 6}}}, {"4#5#0#3#3"}},
        // A lone pot on 4, a miss on 5.
        {{0, 1, 1, 0, 0, 1, 0}, {{4, {3}}}, {}},
        // The shot that passes the turn belongs to the run only when it pocketed a ball.
        {{0, 1, 1, 0, 0, 0, 1}, {{4, {3}}, {5, {5}}, {6, {6}}}, {"4#6#0#3#3"}},
    };
    for (const auto& c : cases) {
        SetUp();
        startOnline();
        play(c.shooters, 1, c.pots);
        EXPECT_EQ(rec().comboDatas, c.combos);
        TearDown();
    }
}

TEST_F(ReviewRecordingTest, ThreeBallsInOneShotGiveOneClipAndThreeEntries) {
    startOnline();
    play({0, 1}, 1, {{2, {3, 11, 12}}});
    turnStart(0, 3);
    EXPECT_EQ(rec().oneShotDatas, (std::vector<std::string>{"2#1#3#3"}));
    EXPECT_EQ(rec().ballInPocketDatas, (std::vector<std::string>{"3,0,2,1", "11,1,2,1", "12,2,2,1"}));
    EXPECT_TRUE(rec().comboDatas.empty());
}

TEST_F(ReviewRecordingTest, TheEightOnARunsLastShotClosesTheRunAtGameOver) {
    startOnline();
    play({0, 1, 1}, 1, {{2, {3}}, {3, {8}}});
    gameOver(false);
    auto review = postedReview();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->specDatas, "3:1:0:0::2#3#1#2#2");
}

TEST_F(ReviewRecordingTest, GameOverBeforeTheStrokeAddsNothingTwice) {
    startOnline();
    play({0, 1, 1}, 1, {{2, {3}}, {3, {4, 5}}});
    // Turn 4 starts for the opponent, who leaves before striking: the server ends the match. The
    // pots of shot 3 are still listed; the turn start recorded them, and the open run closes.
    turnStart(1, 4);
    EXPECT_EQ(rec().oneShotDatas, (std::vector<std::string>{"3#1#2#2"}));
    gameOver(true);
    auto review = postedReview();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->specDatas, "4:1:1:0:3#1#2#2:2#3#1#3#3");
    EXPECT_EQ(review->gameDatas.substr(review->gameDatas.rfind(':') + 1), "3,0,2,1;4,0,3,1;5,1,3,1");
}

TEST_F(ReviewRecordingTest, LocalTimeAndTrickGamesAreNotRecorded) {
    stored[ReviewSaveProxy::STORE_KEY] = "kept";
    for (auto room : {LOCAL_ROOM, FRIEND_ROOM}) {
        start(room, true);
        recorder->startRecord();
        EXPECT_FALSE(recorder->record()) << room;
        EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], "") << "a local start clears a stored record";
        play({0, 1}, 1, {{1, {3, 4}}});
        gameOver(true);
    }
    for (auto room : {110101u, 201001u}) {
        services.rooms[std::to_string(room)] = {};
        start(room, false);
        recorder->startRecord();
        EXPECT_FALSE(recorder->record()) << room;
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(ReviewRecordingTest, TurnCountOutOfStepDropsTheRecord) {
    startOnline();
    play({0, 1}, 1);
    game->setTotalHittingBallCountAsExistGame(4);  // turns 3 and 4 were never seen
    turnStart(0, 5);
    EXPECT_FALSE(recorder->record());
    EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], "");
}

class ReviewRestoreTest : public ReviewRecordingTest {
  protected:
    // Records turns 1 to 4 (pots on 2 and 3 by the opponent), then the app restarts and the same
    // match is entered again at turn 4 with the stroke of turn 4 already played.
    void recordAndRestart() {
        startOnline();
        play({0, 1, 1, 1}, 1, {{2, {3}}, {3, {5}}});
        makeRecorder();
        AbstractGameDataProxy::clearGameData();
        start(ONLINE_ROOM, false);
        game->setTotalHittingBallCountAsExistGame(4);
        game->setCurrPlayer(1);  // the seats as the re-entry sets them: the opponent shot last
    }
};

TEST_F(ReviewRestoreTest, EachFailedTestAloneRefusesTheRestore) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"room type",
         [this] {
             services.rooms["102002"] = {2, 1, 3, 2};
             start(102002, false);
             game->setTotalHittingBallCountAsExistGame(4);
         }},
        {"room name", [this] { fullname = std::string("room.102001.8"); }},
        {"opponent", [this] { opponent.userId = "2"; }},
        {"pocketed balls", [this] { pocketedOnTable = 3; }},
        {"unreadable text", [this] { stored[ReviewSaveProxy::STORE_KEY] = "1:2:3"; }},
    };
    for (const auto& c : cases) {
        SetUp();
        recordAndRestart();
        c.change();
        recorder->startRecord();
        EXPECT_FALSE(recorder->record()) << c.what;
        EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], "") << c.what;
        TearDown();
    }
}

TEST_F(ReviewRestoreTest, RestoredRecordGoesOnAndIsPostedAsRestored) {
    recordAndRestart();
    fullname.reset();  // not connected yet: the room name is not compared
    recorder->startRecord();
    ASSERT_TRUE(recorder->record());
    EXPECT_TRUE(rec().isRestoreFromSO);
    EXPECT_TRUE(recorder->restored());
    EXPECT_EQ(rec().oppoUsername, "Bob: the cue");
    EXPECT_EQ(rec().oppoImgUrl, "https://pics.example/b.png");
    EXPECT_EQ(rec().totalShots, 4u);
    const int comboCount = rec().comboCount;
    // The resumed turn 5 starts from the server.
    turnStart(0, 5);
    EXPECT_FALSE(recorder->restored());
    EXPECT_EQ(game->comboBall(), comboCount) << "the saved run counter comes back";
    EXPECT_EQ(rec().totalShots, 5u);
    strike({});
    gameOver(false);
    auto review = postedReview();
    ASSERT_TRUE(review);
    // The run of the opponent closes at the first turn start, before the run counter comes back.
    EXPECT_EQ(review->specDatas, "5:1:0:1::2#3#1#0#2");
}

// The connection dropped while the stroke of turn 3 rolled; the match server restarts turn 3 from
// its layout and the stroke is played again. The restored record counts turn 3 once and holds its
// stroke once, as struck the second time.
TEST_F(ReviewRestoreTest, ATurnStartedAgainAfterADropIsRecordedOnce) {
    startOnline();
    play({0, 1, 0}, 1, {{2, {3}}});
    ASSERT_EQ(rec().hitVos.size(), 3u);
    makeRecorder();
    AbstractGameDataProxy::clearGameData();
    start(ONLINE_ROOM, false);
    game->setTotalHittingBallCountAsExistGame(3);
    pocketedOnTable = 1;  // the layout of turn 3's start: ball 3 is down
    recorder->startRecord();
    ASSERT_TRUE(recorder->record());
    turnStart(0, 3);
    EXPECT_EQ(rec().totalShots, 3u) << "turn 3 is counted once";
    ASSERT_EQ(rec().hitVos.size(), 2u) << "the stroke of turn 3 is struck again";
    EXPECT_EQ(stored[ReviewSaveProxy::STORE_KEY], GameUtils::getStrFromReviewRecordVo(rec()));
    strike({5, 6});
    turnStart(0, 4);
    ASSERT_TRUE(recorder->record()) << "the turn count is in step";
    EXPECT_EQ(rec().totalShots, 4u);
    strike({});
    gameOver(true);
    auto review = postedReview();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->specDatas, "4:1:1:1:3#0#2#2:");
    GameReviewFullVo d;
    d.gameDatas = review->gameDatas;
    d.specDatas = review->specDatas;
    ASSERT_TRUE(ReviewUtils::genReviewDetail(d));
    std::vector<std::uint32_t> numbers;
    for (const auto& h : d.hitVoInitData) numbers.push_back(h.hitBallCount);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(d.inPocketDatasMap.at("2").size(), 1u);
    EXPECT_EQ(d.inPocketDatasMap.at("3").size(), 2u);
}

}  // namespace
