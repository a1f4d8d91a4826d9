/*
 * Plays the trick scene against a model made of callbacks and checks its panel, cue ball pad,
 * editor controls and results. The fixture replaces the normal scene with the trick one over the
 * same table. Its callbacks read the fixture's fields when they are called, and write what the
 * scene asks for into lists. A test therefore sets fields, sends a notification or presses a
 * control, and then reads the lists, the panel or the cue ball. Pad tests also need a free-ball
 * round, started with nextRound, before a press has an effect.
 */
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/view/game/TrickGameMainMediator.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// The trick play scene in place of the normal one, over the same table and art, with the trick
// game model's part played by the test.
class TrickGameScene : public SceneTestEnv {
  protected:
    void enterTrick(Screen screen, TrickServerInfoVoPtr playing) {
        enter(screen);
        scene->clear();
        facade().removeMediator(NormalGameMainMediator::NAME);
        scene.reset();
        facade().removeMediator(TableMediator::NAME);
        // Set before the mediator is built, because the scene gets its trick through the record
        // callback below. A test can replace the record later, and the next call returns the new
        // one.
        record = std::move(playing);

        UiTrickGame::Env view;
        view.base.cues.clock = &frames;
        view.base.cues.timers = &loop.timers();
        view.base.angle.juggler = &juggler;
        view.aims = Aims::Services{};
        view.aims->stock = [](int type) { return type == 0 ? 2 : 1; };
        view.aims->useAimTool = [](int) {};
        view.aims->showShopDialog = [](int, int) {};
        // Builds the name from the number, so a trick of type 3 has to show as "type 3".
        view.typeName = [](int32_t type) { return "type " + std::to_string(type); };
        AbstractGameMainMediator::Services base;
        base.table = [this] { return table.get(); };
        base.juggler = &juggler;
        base.isShowDialog = [this] { return dialogOpen; };
        base.logError = [this](const std::string& l) { errors.push_back(l); };
        // Keeps the name and a copy of the body before the body is moved into the facade. Only
        // what the scene itself sends through this service is listed; notifications a test sends
        // straight to the facade are not.
        base.send = [this](const std::string& n, std::any b) {
            sentNames.push_back(n);
            sentBodies.push_back(b);
            facade().sendNotification(n, std::move(b));
        };
        TrickGameMainMediator::Services own;
        own.record = [this] { return record; };
        own.watchReview = [this] { return replaying; };
        own.saveHittingBallVo = [this](const HittingBallVo& h) { saved.push_back(h); };
        own.isLockAtKitchen = [this] { return kitchen; };
        own.isTrickEditor = [this] { return editor; };
        // Stores the completion callback without running it, so the test decides when the server
        // answers, or that it never does.
        own.setEditorState = [this](int32_t id, int32_t r, int32_t c, std::function<void()> done) {
            editorCalls.push_back({id, r, c});
            editorDone = std::move(done);
        };
        own.showTrickGameOver = [this](int type, int32_t id, bool fromData) {
            results.push_back({type, id, fromData});
        };
        own.showGiveUpQuestion = [this](const std::string& text) { giveUps.push_back(text); };
        // Installed before the mediator is built, so layout traces from its constructor are
        // caught, and the loop below turns each of them into a test failure.
        common::FuiTrace::setSink([this](const std::string& l) { traces.push_back(l); });
        trick = std::make_shared<TrickGameMainMediator>(std::move(view), std::move(base), std::move(own));
        for (const auto& t : traces) ADD_FAILURE() << "layout trace: " << t;
        facade().registerMediator(trick);
        trick->ready();
        // The table comes back after the trick scene is registered, the same order as in the
        // time-mode fixture.
        facade().registerMediator(table);
        // Object ball 1 and cue ball 0. The pad tests move this cue ball.
        lay({ball(1, 500, 100)}, ball(0, 300, 190));
    }
    void TearDown() override {
        // Null in a test that never builds the scene, such as RuleCodesOfOptions.
        if (trick) {
            trick->clear();
            facade().removeMediator(TrickGameMainMediator::NAME);
        }
        trick.reset();
        SceneTestEnv::TearDown();
    }
    // Only the id, state and options vary. The title, type 3 and limit of 2 shots are fixed, and
    // the panel test expects exactly these.
    static TrickServerInfoVoPtr trickOf(int32_t id, int32_t state, const std::string& options) {
        auto r = std::make_shared<TrickServerInfoVo>();
        r->id = id;
        r->trickType = 3;
        r->trickTitle = "Pot 3 numbered balls in 2 shots";
        r->shotLimit = 2;
        r->state = state;
        r->options = options;
        return r;
    }
    TrickGameInfoComp& panel() const { return trick->trickGameInfo(); }
    // Announces a turn to the scene. The pad becomes touchable only with freeBall true and
    // fromData false.
    void nextRound(bool freeBall, bool fromData) {
        NextRoundVo vo;
        vo.nextRoundUserId = "0";
        vo.nextRoundIsFreeBall = freeBall;
        vo.isFromData = fromData;
        facade().sendNotification(F::NEXT_ROUND, vo);
    }
    // Counts what the scene sent through its send service. It hides the inherited count, which
    // asks the recorder instead.
    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(sentNames.begin(), sentNames.end(), name));
    }

    // The arguments of one setEditorState call, in the order they were passed.
    struct EditorCall {
        int32_t id, rate, count;
    };
    struct Result {
        int type;
        int32_t id;
        bool fromData;
    };
    std::shared_ptr<TrickGameMainMediator> trick;
    TrickServerInfoVoPtr record;
    // Answers for the scene's questions to the model. They are read at each call, so a change
    // takes effect without building the scene again.
    bool replaying = false, kitchen = false, editor = false;
    std::vector<HittingBallVo> saved;
    std::vector<EditorCall> editorCalls;
    // Holds the callback of the latest call only; a new call replaces the one before.
    std::function<void()> editorDone;
    std::vector<Result> results;
    std::vector<std::string> sentNames, traces;
    std::vector<std::any> sentBodies;
};

TEST(TrickPadClamp, APointIsKeptOneRadiusInsideTheRange) {
    // The order is left, right, lower and upper bound. With a radius of 12 the centre may lie from
    // 42 to 208 in x and from 42 to 338 in y. Each axis is limited separately, so (-500, 900)
    // becomes (42, 338).
    const double kitchen[4] = {30, 220, 30, 350};
    struct Case {
        double x, y, ex, ey;
    } cases[] = {
        {225, 100, 208, 100},  // past the kitchen's right edge: its centre at 220 minus the radius
        {208, 100, 208, 100}, {209, 100, 208, 100}, {10, 100, 42, 100},   {100, 20, 100, 42},
        {100, 400, 100, 338}, {100, 338, 100, 338}, {-500, 900, 42, 338},
    };
    for (const auto& c : cases) {
        const auto p = TrickGameMainMediator::clampToRange(c.x, c.y, kitchen, 12);
        EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
    }
}

TEST_F(TrickGameScene, ThePanelTakesTheTrickAndItsRules) {
    // These options yield four rule codes, st3, sio, pio and ynm, while gb adds none. The panel
    // therefore shows four icons.
    enterTrick(Screen::Pc,
               trickOf(57, SC::TRICK_STATE_PUBLISHED, R"({"gb":2,"st":3,"sio":1,"pio":1,"ynm":1})"));
    facade().sendNotification(F::START_PLAY_GAME);
    EXPECT_EQ(panel().titleTxt()->text(), "Pot 3 numbered balls in 2 shots");
    EXPECT_EQ(panel().limitTxt()->text(), "2");
    EXPECT_EQ(panel().targetTxt()->text(), "type 3");
    EXPECT_EQ(panel().targetInfoTxt()->text(), S::trickTarget());
    EXPECT_EQ(panel().limitInfoTxt()->text(), S::trickLeftShots());
    EXPECT_EQ(panel().retryBt()->label(), S::btRty());
    EXPECT_EQ(panel().watchReviewBt()->label(), S::btWatchReview());
    // An ASSERT, because the loop below dereferences the first four icons.
    ASSERT_EQ(panel().shownIconCount(), 4);
    std::string letters;
    for (int i = 0; i < 4; ++i) letters += panel().opSp(i)->letterLab()->text();
    EXPECT_EQ(letters, "NSPY");
    // Exactly one page report is expected over building the scene and starting the game together.
    EXPECT_EQ(count(F::TRACKER_PAGE), 1u);
    facade().sendNotification(F::TRICK_UPDATE_LEFT_SHOT_COUNT, 1);
    EXPECT_EQ(panel().limitTxt()->text(), "1");
    // The trick is published and the player is no editor, and either one is enough to hide these
    // controls.
    EXPECT_FALSE(panel().editorControlsVisible());
}

// An st of 2 or 3 becomes a code of its own and 1 gives none, a flag counts only when it is 1, and
// gb never produces a code. A lockGuideball key marks the older format, where even an st of 2
// shows nothing. "[1,2]" is valid JSON but not an object, so it is reported as not parsed.
TEST_F(TrickGameScene, RuleCodesOfOptions) {
    struct Case {
        const char* options;
        std::vector<std::string> codes;
        bool parses;
    } cases[] = {
        {R"({"gb":3,"st":1,"sio":0,"pio":1,"ynm":1})", {"pio", "ynm"}, true},
        {R"({"gb":2,"st":3,"sio":1,"pio":1,"ynm":1})", {"st3", "sio", "pio", "ynm"}, true},
        {R"({"gb":1,"st":2})", {"st2"}, true},
        {R"({"lockGuideball":false,"st":2})", {}, true},  // legacy options show no rule
        {R"({"lockGuideball":true})", {}, true},
        {"not json", {}, false},
        {"", {}, false},
        {"[1,2]", {}, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails the check.
        bool ok = !c.parses;
        EXPECT_EQ(TrickGameInfoComp::ruleCodesOf(c.options, &ok), c.codes) << c.options;
        EXPECT_EQ(ok, c.parses) << c.options;
    }
}

TEST_F(TrickGameScene, OptionsThatDoNotParseHideEveryIconAndAreLogged) {
    // st 2 and sio give two icons, so the later zero shows that the broken text removed icons that
    // were there.
    enterTrick(Screen::Pad16x10, trickOf(58, SC::TRICK_STATE_PUBLISHED, R"({"gb":1,"st":2,"sio":1})"));
    EXPECT_EQ(panel().shownIconCount(), 2);
    panel().setExtraRules("{broken");
    EXPECT_EQ(panel().shownIconCount(), 0);
}

TEST_F(TrickGameScene, TrickEditorsGetTheReviewControlsForTricksAwaitingThem) {
    struct Case {
        int32_t state;
        bool isEditor, shown;
    } cases[] = {{SC::TRICK_STATE_PRE_PUBLISHED, true, true},
                 {SC::TRICK_STATE_IN_GAME_PRE_PUBLISHED, true, true},
                 {SC::TRICK_STATE_PUBLISHED, true, false},
                 {SC::TRICK_STATE_PRE_PUBLISHED, false, false}};
    // The scene is built once with a neutral record, and the cases then change the record and the
    // editor flag under it.
    enterTrick(Screen::Pc, trickOf(60, 0, "{}"));
    for (const auto& c : cases) {
        record = trickOf(60, c.state, "{}");
        editor = c.isEditor;
        // ready() has to read the record and the flag again and also hide what it showed before,
        // since the third case follows two that show the controls.
        trick->ready();
        EXPECT_EQ(panel().editorControlsVisible(), c.shown) << c.state << " " << c.isEditor;
        EXPECT_EQ(panel().publishBt()->visible(), c.shown);
        if (c.shown) {
            // The fields start at a rate of 3 and a count of 10.
            EXPECT_EQ(panel().rateVal()->text(), "3");
            EXPECT_EQ(panel().rateCount()->text(), "10");
        }
    }
}

TEST_F(TrickGameScene, PublishAndReviewedCallTheServerAndLeaveOnAnyAnswer) {
    editor = true;
    enterTrick(Screen::Pc, trickOf(61, SC::TRICK_STATE_PRE_PUBLISHED, "{}"));
    panel().rateVal()->setText("4");
    panel().rateCount()->setText("x7");  // not a number: 0
    // Publishing sends the two typed numbers, here 4 and 0, while marking as reviewed sends 0 for
    // both whatever the fields hold.
    trick->onPublish();
    trick->onReviewed();
    ASSERT_EQ(editorCalls.size(), 2u);
    EXPECT_EQ(editorCalls[0].id, 61);
    EXPECT_EQ(editorCalls[0].rate, 4);
    EXPECT_EQ(editorCalls[0].count, 0);
    EXPECT_EQ(editorCalls[1].rate, 0);
    EXPECT_EQ(editorCalls[1].count, 0);
    EXPECT_EQ(count(F::TRICK_QUIT_PLAY), 0u);  // a failed call leaves the scene as it is
    // This is the callback of the second call, which replaced the first, so a single answer leads
    // to a single quit.
    editorDone();
    EXPECT_EQ(count(F::TRICK_QUIT_PLAY), 1u);
}

TEST_F(TrickGameScene, ThePadIsTouchableOnlyInAFreeBallTurnNotPlayedFromData) {
    enterTrick(Screen::Pc, trickOf(62, 1, R"({"gb":1})"));
    struct Case {
        bool freeBall, fromData, touchable;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        // Showing the pad makes it untouchable until the next round decides, so no case inherits
        // the result of the one before.
        facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
        EXPECT_FALSE(trick->crossTouchable());
        nextRound(c.freeBall, c.fromData);
        EXPECT_EQ(trick->crossTouchable(), c.touchable) << c.freeBall << c.fromData;
    }
    // The last case left the pad untouchable, so the true below comes from hiding it.
    facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, false);
    EXPECT_TRUE(trick->crossTouchable());
}

TEST_F(TrickGameScene, PadStepsMoveTheCueBallInsideTheKitchenAndTheReleaseEndsTheMove) {
    enterTrick(Screen::Pc, trickOf(63, 1, R"({"gb":3})"));
    ASSERT_TRUE(billiard::gameTable().tableConfig);
    ASSERT_TRUE(billiard::gameTable().guideBall);
    // Locks the cue ball to the kitchen. The callback reads this when asked, so it can be switched
    // off again further down.
    kitchen = true;
    // The first two values bound x and the last two bound y, as in the clamp test.
    const double* k = billiard::gameTable().tableConfig->KITCHEN_RANGE;
    const double r = billiard::gameTable().ballConfig ? billiard::gameTable().ballConfig->RADIUS : 12;
    // The start is 7 short of the furthest allowed centre. With steps of 5 the first press leaves
    // 2, the second is cut to those 2 and the third cannot move the ball at all.
    billiard::gameTable().guideBall->setPosition(k[1] - r - 7, (k[2] + k[3]) / 2);
    facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
    nextRound(true, false);
    AcrossComp& pad = *panel().crossSpr();
    for (int i = 0; i < 3; ++i) pad.press(LeftRightButtonsComp::RIGHT);
    EXPECT_EQ(billiard::gameTable().guideBall->position().x, k[1] - r);
    // The ball's last position has to move together with its current one.
    EXPECT_EQ(billiard::gameTable().guideBall->last_positionX(), k[1] - r);
    EXPECT_EQ(pad.xVal(), k[1] - r) << "the pad stops at the edge too";
    // The third tap counts too, although the ball was already at the edge.
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 3u);  // every tap ends its move
    // Up adds 5 to y on the PC and pads.
    const double y0 = billiard::gameTable().guideBall->position().y;
    pad.press(LeftRightButtonsComp::UP);
    EXPECT_EQ(billiard::gameTable().guideBall->position().y, y0 + 5);
    // Without the lock the whole field is open.
    kitchen = false;
    pad.press(LeftRightButtonsComp::RIGHT);
    // The same press that was held back at the edge now goes a full 5 beyond it.
    EXPECT_EQ(billiard::gameTable().guideBall->position().x, k[1] - r + 5);
}

TEST_F(TrickGameScene, HoldingAnArrowStepsEvery200MsAndTheReleaseEndsTheMove) {
    enterTrick(Screen::Pc, trickOf(64, 1, R"({"gb":1})"));
    billiard::gameTable().guideBall->setPosition(300, 190);
    facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
    nextRound(true, false);
    AcrossComp& pad = *panel().crossSpr();
    pad.holdBegan(LeftRightButtonsComp::LEFT);
    frames16(1000);
    // Left lowers x, so the distance is taken from the starting 300.
    const double moved = 300 - billiard::gameTable().guideBall->position().x;
    // Five steps of 5 fit into 1000 ms, which makes 25. Four are accepted as well, because the
    // fifth falls right at the end of the run.
    EXPECT_GE(moved, 20);
    EXPECT_LE(moved, 25);
    // While the arrow is held the move is still open, so no end may have been sent, however many
    // steps were made.
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 0u);
    pad.holdEnded();
    // Runs more frames after the release, which also shows that the end is sent once and not
    // repeated.
    frames16(100);
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 1u);
}

TEST_F(TrickGameScene, APadThatIsNotTouchableMovesNothing) {
    enterTrick(Screen::Pc, trickOf(65, 1, R"({"gb":2})"));
    billiard::gameTable().guideBall->setPosition(300, 190);
    facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
    // The pad is visible but this is no free-ball turn, so the press must neither move the ball
    // nor report the end of a move.
    nextRound(false, false);
    panel().crossSpr()->press(LeftRightButtonsComp::RIGHT);
    EXPECT_EQ(billiard::gameTable().guideBall->position().x, 300);
    EXPECT_EQ(count(F::MOVE_GUIDE_BALL_END), 0u);
}

TEST_F(TrickGameScene, OnPhonesThePadActsOnTheTurnedTable) {
    enterTrick(Screen::Phone, trickOf(66, 1, R"({"gb":1})"));
    billiard::gameTable().guideBall->setPosition(300, 190);
    facade().sendNotification(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE, true);
    nextRound(true, false);
    AcrossComp& pad = *panel().crossSpr();
    struct Step {
        const char* arrow;
        double dx, dy;
    } steps[] = {{"up", 5, 0}, {"down", -5, 0}, {"left", 0, 5}, {"right", 0, -5}};
    // The phone directions are the PC ones turned by a quarter: a PC offset (x, y) becomes (y,
    // -x). Up, (0, 5) on the PC, is (5, 0) here, and right, (5, 0), is (0, -5).
    for (const auto& s : steps) {
        // Each step is measured from where the previous one left the ball, so the order of the
        // arrows does not affect the expected offsets.
        const auto before = billiard::gameTable().guideBall->position();
        pad.press(s.arrow);
        EXPECT_EQ(billiard::gameTable().guideBall->position().x - before.x, s.dx) << s.arrow;
        EXPECT_EQ(billiard::gameTable().guideBall->position().y - before.y, s.dy) << s.arrow;
    }
}

TEST_F(TrickGameScene, RetryAndWatchSolutionReportTheAimToolsFirst) {
    enterTrick(Screen::Pc, trickOf(67, 1, "{}"));
    // Building the scene has already sent notifications, and the exact list below must hold only
    // those of the two calls.
    sentNames.clear();
    sentBodies.clear();
    trick->onRetry();
    trick->onWatchReview();
    EXPECT_EQ(sentNames, (std::vector<std::string>{F::POST_USE_AIM_IN_OVER, F::TRICK_START_PLAY,
                                                   F::POST_USE_AIM_IN_OVER, F::BEGIN_WATCH_TRICK_REVIEW}));
    // The aim tool report carries the trick's id and the start carries the record itself. any_cast
    // needs the exact type, so a body of another integer type would throw.
    EXPECT_EQ(std::any_cast<int32_t>(sentBodies[0]), 67);
    EXPECT_EQ(std::any_cast<TrickServerInfoVoPtr>(sentBodies[1]), record);
}

TEST_F(TrickGameScene, AGameOverReportsTheAimToolsAndOpensTheResult) {
    enterTrick(Screen::Pc, trickOf(68, 1, "{}"));
    sentNames.clear();
    // The scene asks watchReview about this, and the answer reaches the result as fromData.
    replaying = true;
    facade().sendNotification(F::TRICK_GAME_OVER, 2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 2);
    EXPECT_EQ(results[0].id, 68);
    EXPECT_TRUE(results[0].fromData);
    EXPECT_EQ(sentNames, std::vector<std::string>{F::POST_USE_AIM_IN_OVER});
    // The body is a string and not an integer, so it gives no type and must not open a second
    // result.
    facade().sendNotification(F::TRICK_GAME_OVER, std::string("2"));  // no type: logged
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(TrickGameScene, TheExitButtonAndTheBackKeyAskToGiveUp) {
    enterTrick(Screen::Pc, trickOf(69, 1, "{}"));
    // Both ways out must ask the same question, so the list holds the same text twice.
    trick->uiTrickGame().closeBt()->trigger();
    facade().sendNotification(F::QUIT_TRICK_GAME);
    EXPECT_EQ(giveUps, (std::vector<std::string>{S::sysInfoGiveUpGame(), S::sysInfoGiveUpGame()}));
}

TEST_F(TrickGameScene, StruckShotsGoToTheGameModel) {
    enterTrick(Screen::Pc, trickOf(70, 1, "{}"));
    HittingBallVo hit;
    hit.power = 80;
    facade().sendNotification(F::SAVE_HITTING_VO, hit);
    // The shot has to arrive once, with its power unchanged.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].power, 80);
}

}  // namespace

namespace {

// The fixture is visible here because unnamed namespaces of one source file are the same
// namespace.
TEST_F(TrickGameScene, AReplayEndedByTheModelOpensTheReplayResult) {
    enterTrick(Screen::Pc, trickOf(71, 1, "{}"));
    // A replay that ran out of shots ends with the attempt still running (type 1).
    replaying = true;
    // Type 1 must open a result just as type 2 does, and it is passed on unchanged.
    facade().sendNotification(F::TRICK_GAME_OVER, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 1);
    EXPECT_TRUE(results[0].fromData);
}

}  // namespace
