/*
 * Checks how stored game reviews are read from their texts, split into clips and turned into play
 * records. A review carries two colon-separated texts: specDatas with totals and clip lists, and
 * gameDatas with start layout, strokes and pocket entries. The tests first read these into a
 * detail with ReviewUtils::genReviewDetail, then ask getReviewPlayVo for the whole game or one
 * clip, whose start layout comes from simulating the earlier strokes. Play records are cached on
 * the detail, so tests that change a detail afterwards must also clear the cached whole record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/game/RecordStrings.h"
#include "billiard/model/game/ReviewRecordVo.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"

using namespace billiard;

namespace {

// State 1 is also what the balls of a simulated clip layout are expected to have.
BallSimpleDataVo ball(int number, double x, double y) {
    BallSimpleDataVo b;
    b.number = number;
    b.renderType = 1;
    b.state = 1;
    b.positionX = x;
    b.positionY = y;
    return b;
}

// The angle is in radians and gives a direction of length 1, with the strength held in power:
// angle 0 is (1, 0), straight from the cue ball towards ball 1. The cue ball position matches ball
// 0 of layout().
HittingBallVo stroke(int who, unsigned number, double angle, int power = 40) {
    HittingBallVo h;
    h.plyaerId = who;
    h.power = power;
    h.hitBallCount = number;
    h.velocity = {std::cos(angle), std::sin(angle)};
    h.guideBallPosition = {162, 189};
    return h;
}

// The cue ball must stay last: a test below removes it with pop_back to get a layout that cannot
// be simulated.
std::vector<BallSimpleDataVo> layout() {
    return {ball(1, 455, 189), ball(2, 476, 177), ball(3, 476, 201),
            ball(8, 497, 189), ball(9, 300, 100), ball(0, 162, 189)};
}

// The game table is shared by the whole process, so it is forgotten both before and after each
// test, and its configs are set anew in between. Without this a test would depend on the ones run
// before it.
class ReviewUtilsTest : public ::testing::Test {
  protected:
    billiard::ConfigTables tables;  // this test's texts and settings
    void SetUp() override {
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        // 490 entries make the indexes 0 to 489 valid, and only the four caption texts are filled.
        // 479 and 480 are the captions of a run, 481 and 482 those of a one-shot clip; the second
        // of each pair is used when showValid is set.
        std::vector<std::string> texts(490);
        texts[479] = "{val1} balls in a row in {val2} shots ({val3} counted)";
        texts[480] = "Run: {val1} balls, {val2} shots, {val3} counted";
        texts[481] = "{val1} balls with {val2} shot ({val3} counted)";
        texts[482] = "One shot: {val1} balls, {val2} shot, {val3} counted";
        S::initLangCfg(texts);
    }
    void TearDown() override { billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY); }

    // A detail of a whole game with these shots and specDatas clip fields.
    static std::shared_ptr<GameReviewFullVo> detail(const std::vector<HittingBallVo>& shots,
                                                    const std::string& oneShots = "",
                                                    const std::string& combos = "",
                                                    const std::string& pockets = "", unsigned total = 12) {
        // A shared pointer, because getReviewPlayVo takes one and its record refers back to the
        // detail through a weak pointer.
        auto d = std::make_shared<GameReviewFullVo>();
        d->id = 7;
        d->gameDatas =
            GameUtils::getBallsStr(layout()) + ":" + GameUtils::getHittingBallStr(shots) + ":" + pockets;
        // The total is passed separately from the strokes, since timed-out turns count as shots
        // but leave no stroke. With the defaults the text is "12:1:1:0::", a whole game with no
        // clips.
        d->specDatas = std::to_string(total) + ":1:1:0:" + oneShots + ":" + combos;
        return d;
    }
};

// Reduces each clip to its start shot and id, so that a whole list can be compared in one
// expectation.
std::vector<std::pair<unsigned, int>> order(const std::vector<ReviewClipVo>& list) {
    std::vector<std::pair<unsigned, int>> out;
    for (const auto& c : list) out.emplace_back(c.startShot, c.id);
    return out;
}

TEST(InPocketVoTest, TextsReadBackAndBadEntriesAreRefused) {
    // The values are ball, pocket, shot and player, in that order.
    auto vo = InPocketVo::fromString("9,2,14,1");
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->ballNumber, 9u);
    EXPECT_EQ(vo->pocketNumber, 2u);
    EXPECT_EQ(vo->hitCount, 14u);
    EXPECT_EQ(vo->userId, 1);
    EXPECT_EQ(vo->toString(), "9,2,14,1");
    EXPECT_EQ(InPocketVo::textOf(9, 2, 14, 1), "9,2,14,1");
    EXPECT_EQ(RecordStrings::inPocketText({3, 5, 12, 0}), "3,5,12,0");
    // Besides a wrong number of values and an empty one, a minus sign, a plus sign, a letter and a
    // trailing space are refused, so an accepted text has no stray characters.
    for (const char* bad :
         {"", "9,2,14", "9,2,14,1,0", "9,,14,1", "9,2,-1,1", "a,2,14,1", "9,2,14,1 ", "+9,2,14,1"})
        EXPECT_FALSE(InPocketVo::fromString(bad)) << bad;
}

TEST(ReviewClipVoTest, TextFormIsTheClipTextOfItsType) {
    ReviewClipVo c;
    c.startShot = 4;
    c.endShot = 6;
    c.userId = 1;
    // Counted and total differ on purpose: equal values would hide the two being written in the
    // wrong order.
    c.vaildCombo = 1;
    c.totalCombo = 3;
    c.type = ReviewClipVo::TYPE_COMBO;
    EXPECT_EQ(c.toString(), "4#6#1#1#3");
    // A one-shot clip has no end shot in its text, so the 6 set above is dropped. A whole replay
    // has no text form.
    c.type = ReviewClipVo::TYPE_ONE_SHOT;
    EXPECT_EQ(c.toString(), "4#1#1#3");
    c.type = ReviewClipVo::TYPE_WHOLE;
    EXPECT_EQ(c.toString(), "");
}

TEST_F(ReviewUtilsTest, ClipOrderIdsAndShotMapFollowTheStartShots) {
    struct Case {
        const char* combos;
        const char* oneShots;
        std::vector<std::pair<unsigned, int>> order;
        int atShot4;  // the clip a whole replay announces at shot 4, 0 for none
    };
    // Ids follow the order in the text, counting up from 10200102 for one-shots and 10300103 for
    // runs, while the list is ordered by start shot. In the last row the entries on shots 12, 3
    // and 3 get ids ending in 102, 103 and 104, and the list then shows 103, 104, 102. In the
    // third row both clips start on shot 4: the run is listed first, but the shot map holds the
    // one-shot.
    const Case cases[] = {
        {"", "", {}, 0},
        {"4#6#1#3#3", "5#1#2#2?12#0#2#2", {{4, 10300103}, {5, 10200102}, {12, 10200103}}, 10300103},
        {"4#6#1#3#3", "4#1#2#2", {{4, 10300103}, {4, 10200102}}, 10200102},
        {"2#3#1#2#2?9#10#0#2#2", "1#0#2#2", {{1, 10200102}, {2, 10300103}, {9, 10300104}}, 0},
        {"", "12#0#2#2?3#1#3#3?3#0#2#2", {{3, 10200103}, {3, 10200104}, {12, 10200102}}, 0},
    };
    for (const auto& c : cases) {
        std::vector<ReviewClipVo> list;
        ReviewUtils::ClipMap clips, shots;
        ReviewUtils::genClipsList(c.combos, c.oneShots, list, clips, &shots);
        EXPECT_EQ(order(list), c.order) << c.combos << " / " << c.oneShots;
        // The map is keyed by id, so equal sizes show that no two clips share one.
        EXPECT_EQ(clips.size(), list.size());
        auto at4 = shots.find("4");
        EXPECT_EQ(at4 == shots.end() ? 0 : at4->second.id, c.atShot4) << c.combos << " / " << c.oneShots;
    }
}

TEST_F(ReviewUtilsTest, ListEntryReadsItsSpecText) {
    GameReviewMyRecordVo e;
    // In order: 31 shots, record type 1, won, not restored, then the one-shot list and the run
    // list.
    e.specDatas = "31:1:1:0:12#0#2#2:4#6#1#3#3";
    ASSERT_TRUE(ReviewUtils::genMyDataDetail(e));
    EXPECT_EQ(e.totalShot, 31u);
    EXPECT_EQ(e.recordType, 1u);
    EXPECT_TRUE(e.selfWin);
    EXPECT_FALSE(e.fromSO);
    ASSERT_EQ(e.clipsList.size(), 2u);
    const ReviewClipVo& run = e.clipsList[0];
    EXPECT_EQ(run.id, 10300103);
    EXPECT_EQ(run.type, ReviewUtils::CLIP_TYPE_COMBO);
    EXPECT_EQ(run.startShot, 4u);
    EXPECT_EQ(run.endShot, 6u);
    EXPECT_EQ(run.userId, 1u);
    EXPECT_EQ(run.vaildCombo, 3u);
    EXPECT_EQ(run.totalCombo, 3u);
    // Both ends count: shots 4 to 6 are 6 - 4 + 1 = 3.
    EXPECT_EQ(run.hitCount, 3u);
    EXPECT_EQ(run.toString(), "4#6#1#3#3");
    const ReviewClipVo& one = e.clipsList[1];
    EXPECT_EQ(one.id, 10200102);
    EXPECT_EQ(one.hitCount, 1u);
    EXPECT_EQ(one.toString(), "12#0#2#2");
    EXPECT_EQ(e.clipsMap.count("10300103"), 1u);

    GameReviewMyRecordVo lost;
    lost.specDatas = "23:1:0:0::";
    ASSERT_TRUE(ReviewUtils::genMyDataDetail(lost));
    EXPECT_FALSE(lost.selfWin);
    EXPECT_TRUE(lost.clipsList.empty());

    GameReviewMyRecordVo shared;
    // Record type 2 is a single shared clip: the fifth field is then the clip type, here 103 for a
    // run, and the sixth its text. The clip gets the fixed id 1, and shots 4 to 5 make a hit count
    // of 2.
    shared.specDatas = "2:2:0:0:103:4#5#0#2#2";
    ASSERT_TRUE(ReviewUtils::genMyDataDetail(shared));
    ASSERT_EQ(shared.clipsList.size(), 1u);
    EXPECT_EQ(shared.clipsList[0].id, 1);
    EXPECT_EQ(shared.clipsList[0].hitCount, 2u);
}

TEST_F(ReviewUtilsTest, BadSpecTextsAreRefused) {
    // Among these are a missing run field, an unknown record type 3, clips with too few values, a
    // run ending on shot 4 before its start on 6, a trailing "?" and a negative total. The last
    // two are shared clips, one with the type 101 and one without a clip text.
    for (const char* bad : {"", "31:1:1:0:12#0#2#2", "x:1:1:0::", "31:3:1:0::", "31:1:1:0:12#0#2:",
                            "31:1:1:0::6#4#1#3#3", "31:1:1:0::4#6#1#3",
                            "31:1:1:0:12#0#2#2?:", "-1:1:0:0::", "2:2:0:0:101:4#5#0#2#2", "2:2:0:0:103:"}) {
        GameReviewMyRecordVo e;
        e.specDatas = bad;
        EXPECT_FALSE(ReviewUtils::genMyDataDetail(e)) << bad;
    }
    GameReviewMyRecordVo huge;
    // The ten characters in front take the text past the limit.
    huge.specDatas = "31:1:1:0::" + std::string(ReviewUtils::MAX_TEXT_BYTES, '4');
    EXPECT_FALSE(ReviewUtils::genMyDataDetail(huge));
}

TEST_F(ReviewUtilsTest, DetailReadsLayoutShotsAndPocketsByShot) {
    // Number 3 is left out, so a stroke's place in the list and its shot number differ: the third
    // stroke is shot 4.
    std::vector<HittingBallVo> shots{stroke(0, 1, 0.0), stroke(1, 2, 0.3), stroke(1, 4, -0.2)};
    auto d = detail(shots, "4#1#2#2", "", "1,0,1,0;3,5,4,1;2,3,4,1");
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));
    EXPECT_EQ(d->ballInitData.size(), layout().size());
    ASSERT_EQ(d->hitVoInitData.size(), 3u);
    EXPECT_TRUE(d->hitVoInitData[2].isFromData);
    EXPECT_EQ(d->hitVoInitData[2].hitBallCount, 4u);
    // Entries are grouped under the shot number as text and keep their order, so ball 3 comes
    // before ball 2 as in the input.
    ASSERT_EQ(d->inPocketDatasMap.at("4").size(), 2u);
    EXPECT_EQ(d->inPocketDatasMap.at("4")[1].ballNumber, 2u);
    EXPECT_EQ(d->clipHitCountMap.at("4").id, 10200102);
    EXPECT_EQ(ReviewUtils::genInPocketBallsStr(d->inPocketDatasMap, d->clipHitCountMap.at("4")),
              "3,5,4,1;2,3,4,1");
    // The range includes both ends and may cover shots that potted nothing. Moved to 5 to 12 it
    // holds no entries, which gives an empty text.
    ReviewClipVo all;
    all.startShot = 1;
    all.endShot = 12;
    EXPECT_EQ(ReviewUtils::genInPocketBallsStr(d->inPocketDatasMap, all), "1,0,1,0;3,5,4,1;2,3,4,1");
    all.startShot = 5;
    EXPECT_EQ(ReviewUtils::genInPocketBallsStr(d->inPocketDatasMap, all), "");

    // A game without shots or pockets.
    auto empty = detail({});
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*empty));
    EXPECT_TRUE(empty->hitVoInitData.empty());
    EXPECT_TRUE(empty->inPocketDatasMap.empty());
}

TEST_F(ReviewUtilsTest, BadGameTextsAreRefusedKeepingWhatWasRead) {
    const std::string balls = GameUtils::getBallsStr(layout());
    const std::string shots = GameUtils::getHittingBallStr({stroke(0, 1, 0.0)});
    // In turn: no pocket field, one field too many, an unreadable layout, unreadable strokes, a
    // pocket entry with three values and a trailing ";".
    for (const std::string& bad :
         {balls + ":" + shots, balls + ":" + shots + "::", "junk:" + shots + ":",
          balls + ":1;2:", balls + ":" + shots + ":1,0,1", balls + ":" + shots + ":1,0,1,0;"}) {
        GameReviewFullVo d;
        d.gameDatas = bad;
        d.specDatas = "3:1:1:0::4#5#0#2#2";
        EXPECT_FALSE(ReviewUtils::genReviewDetail(d)) << bad;
        EXPECT_EQ(d.totalShot, 3u) << "the specDatas text was read first";
        EXPECT_EQ(d.clipsList.size(), 1u);
    }
    GameReviewFullVo missing;
    missing.specDatas = "3:1:1:0::";
    EXPECT_FALSE(ReviewUtils::genReviewDetail(missing));

    std::vector<HittingBallVo> many;
    // One stroke more than the limit. The review is refused and its stroke list stays empty
    // instead of being cut to the limit.
    for (unsigned i = 1; i <= ReviewUtils::MAX_SHOTS + 1; ++i) many.push_back(stroke(0, i, 0.1));
    auto tooMany = detail(many);
    EXPECT_FALSE(ReviewUtils::genReviewDetail(*tooMany));
    EXPECT_TRUE(tooMany->hitVoInitData.empty());
}

TEST_F(ReviewUtilsTest, CaptionsFillTheirMarks) {
    // The marks take the total, the hit count and the counted balls. For the run these are 3, 3
    // and 1; the one-shot copy changes only the type and the hit count.
    ReviewClipVo run;
    run.type = ReviewUtils::CLIP_TYPE_COMBO;
    run.totalCombo = 3;
    run.hitCount = 3;
    run.vaildCombo = 1;
    ReviewClipVo one = run;
    one.type = ReviewUtils::CLIP_TYPE_ONE_SHOT;
    one.hitCount = 1;
    ReviewClipVo whole;
    whole.type = ReviewUtils::CLIP_TYPE_WHOLE;
    struct Case {
        const ReviewClipVo& clip;
        bool showValid;
        const char* text;
    };
    const Case cases[] = {
        {run, false, "3 balls in a row in 3 shots (1 counted)"},
        {run, true, "Run: 3 balls, 3 shots, 1 counted"},
        {one, false, "3 balls with 1 shot (1 counted)"},
        {one, true, "One shot: 3 balls, 1 shot, 1 counted"},
        {whole, true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReviewUtils::genClipStr(c.clip, c.showValid), c.text);
}

TEST_F(ReviewUtilsTest, WholePlayRecordIsBuiltOnce) {
    // Turn 2 has no stroke, so the whole record has a hit count of 3, taken from the total, but
    // only two strokes.
    auto d = detail({stroke(0, 1, 0.0), stroke(1, 3, 0.2)}, "", "", "", 3);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));
    auto whole = ReviewUtils::getReviewPlayVo(d, true);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->clipVo.type, ReviewUtils::CLIP_TYPE_WHOLE);
    EXPECT_EQ(whole->clipVo.hitCount, 3u);
    EXPECT_EQ(whole->hitVos.size(), 2u);
    EXPECT_EQ(whole->ballDatas.size(), layout().size());
    EXPECT_EQ(whole->sourceVo.lock(), d);
    // Compares pointers: the second call has to return the very same record, not an equal one.
    EXPECT_EQ(ReviewUtils::getReviewPlayVo(d, true), whole);

    // A shared clip replayed whole is its own clip.
    auto shared = std::make_shared<GameReviewFullVo>(*d);
    shared->specDatas = "2:2:0:0:103:3#4#1#2#2";
    // The copy also took over the whole record cached for d, which would otherwise stand in for
    // the clip's own.
    shared->wholeGameReviewPlayVo.reset();
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*shared));
    auto clip = ReviewUtils::getReviewPlayVo(shared, true);
    EXPECT_EQ(clip->clipVo.id, 1);
    EXPECT_EQ(clip->clipVo.type, ReviewUtils::CLIP_TYPE_COMBO);
    EXPECT_EQ(ReviewUtils::getReviewPlayVo(shared, false, 1), clip) << "no clip map: the whole record";
}

TEST_F(ReviewUtilsTest, ClipStartLayoutIsSimulatedOncePerClip) {
    std::vector<HittingBallVo> shots;
    // Numbers run from 1 to 10 without gaps, so shots 1 to 8 are the first eight strokes. The
    // angles go from -0.15 to 0.3.
    for (unsigned i = 1; i <= 10; ++i) shots.push_back(stroke(i % 2, i, 0.05 * i - 0.2));
    auto d = detail(shots, "1#0#2#2?9#1#2#2", "9#10#1#2#2", "", 10);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));

    // A clip on shot 1 starts from the start layout, unsimulated.
    auto first = ReviewUtils::getReviewPlayVo(d, false, 10200102);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->hitVos.size(), 1u);
    EXPECT_EQ(first->hitVos[0].hitBallCount, 1u);
    EXPECT_EQ(GameUtils::getBallsStr(first->ballDatas), GameUtils::getBallsStr(d->ballInitData));

    // A clip on shot 9 starts where shots 1 to 8 leave the balls.
    auto run = ReviewUtils::getReviewPlayVo(d, false, 10300103);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->hitVos.size(), 2u);
    EXPECT_EQ(run->hitVos[0].hitBallCount, 9u);
    EXPECT_EQ(run->hitVos[1].hitBallCount, 10u);
    const std::vector<HittingBallVo> before(d->hitVoInitData.begin(), d->hitVoInitData.begin() + 8);
    // The expected layout comes from running the engine directly on the same strokes, so the test
    // holds no fixed positions that a change in the simulation would outdate.
    SimRunResult expected = SimCollisionEngine::run(billiard::gameTable(), d->ballInitData, before);
    ASSERT_TRUE(expected.ok) << expected.error;
    EXPECT_EQ(GameUtils::getBallsStr(run->ballDatas), GameUtils::getBallsStr(expected.balls));
    for (const auto& b : run->ballDatas) EXPECT_EQ(b.state, 1);

    // Cached per clip: the same record again, without another simulation.
    EXPECT_EQ(ReviewUtils::getReviewPlayVo(d, false, 10300103), run);
    EXPECT_EQ(d->reviewPlayMaps.size(), 2u);
    // The one-shot clip on 9 starts on the same shot as the run, yet has a record of its own, as
    // the cache goes by clip and not by start shot.
    EXPECT_NE(ReviewUtils::getReviewPlayVo(d, false, 10200103), run);
    EXPECT_EQ(d->reviewPlayMaps.size(), 3u);
}

TEST_F(ReviewUtilsTest, ClipWithoutEarlierShotsStartsFromTheLayout) {
    // Turns 1 to 3 timed out: the run on 4 has nothing to simulate before it.
    auto d = detail({stroke(0, 4, 0.0), stroke(0, 5, 0.1)}, "", "4#5#0#2#2", "", 5);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));
    auto run = ReviewUtils::getReviewPlayVo(d, false, 10300103);
    EXPECT_EQ(GameUtils::getBallsStr(run->ballDatas), GameUtils::getBallsStr(d->ballInitData));
    EXPECT_EQ(run->hitVos.size(), 2u);
}

TEST_F(ReviewUtilsTest, UnknownClipsAndRefusedLayoutsFallBackToTheWholeReview) {
    // A run may start and end on the same shot, so "2#2" is read. Starting on shot 2, it needs
    // shot 1 simulated first.
    auto d = detail({stroke(0, 1, 0.0), stroke(0, 2, 0.1)}, "", "2#2#0#2#2", "", 2);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*d));
    auto whole = ReviewUtils::getReviewPlayVo(d, true);
    EXPECT_EQ(ReviewUtils::getReviewPlayVo(d, false, 99), whole);

    // A start layout without a cue ball cannot be simulated.
    d->ballInitData.pop_back();
    // The whole record was already built from the old layout, so it is cleared to have the
    // fallback built from the changed one.
    d->wholeGameReviewPlayVo.reset();
    auto fallback = ReviewUtils::getReviewPlayVo(d, false, 10300103);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->clipVo.type, ReviewUtils::CLIP_TYPE_WHOLE);
    // A clip that fell back is not cached under its id.
    EXPECT_TRUE(d->reviewPlayMaps.empty());

    // Nor a shot the simulation refuses.
    auto refused = detail({stroke(0, 1, 0.0), stroke(0, 2, 0.1)}, "", "2#2#0#2#2", "", 2);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*refused));
    // One above the limit, on shot 1, which has to be simulated before the clip on shot 2. It is
    // set after reading, so the refusal comes from the simulation and not from the text.
    refused->hitVoInitData[0].power = SimCollisionEngine::MAX_SHOT_POWER + 1;
    EXPECT_EQ(ReviewUtils::getReviewPlayVo(refused, false, 10300103)->clipVo.type,
              ReviewUtils::CLIP_TYPE_WHOLE);
}

TEST_F(ReviewUtilsTest, RecordTextsOfAWholeGame) {
    ReviewRecordVo r;
    r.initBalls = layout();
    r.totalShots = 31;
    r.oneShotDatas = {"12#0#2#2"};
    r.comboDatas = {"4#6#1#3#3"};
    // The flag passed here becomes the third field, the win. The fourth comes from
    // isRestoreFromSO, and several clips of one kind are joined by "?".
    EXPECT_EQ(RecordStrings::genSpecDatas(r, true), "31:1:1:0:12#0#2#2:4#6#1#3#3");
    r.isRestoreFromSO = true;
    r.oneShotDatas = {"12#0#2#2", "14#1#3#3"};
    EXPECT_EQ(RecordStrings::genSpecDatas(r, false), "31:1:0:1:12#0#2#2?14#1#3#3:4#6#1#3#3");
    EXPECT_EQ(RecordStrings::oneShotClipText(12, 0, 2, 2), "12#0#2#2");
    EXPECT_EQ(RecordStrings::comboClipText(4, 6, 1, 3, 3), "4#6#1#3#3");
    r.ballInPocketDatas = {"1,0,1,0", "9,2,14,1"};
    r.hitVos = {stroke(0, 1, 0.0)};
    const std::string game = RecordStrings::genGameDatas(r);
    // Pocket entries hold only commas and semicolons, so the last ":" marks where their field
    // begins.
    EXPECT_EQ(game.substr(game.rfind(':') + 1), "1,0,1,0;9,2,14,1");
    GameReviewFullVo d;
    // Reads the written texts back, so that writer and reader are held to the same format.
    d.gameDatas = game;
    d.specDatas = RecordStrings::genSpecDatas(r, false);
    ASSERT_TRUE(ReviewUtils::genReviewDetail(d));
    EXPECT_EQ(d.hitVoInitData.size(), 1u);
    EXPECT_EQ(d.inPocketDatasMap.at("14")[0].toString(), "9,2,14,1");
}

}  // namespace
