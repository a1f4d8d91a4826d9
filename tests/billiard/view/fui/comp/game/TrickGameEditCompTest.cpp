// The trick editor's panel on the shipped pad and phone layouts: the step chooser's wrap, the
// cross pad's arrows on each device, which controls own and in-game tricks show, the shot-limit
// stepper's bounds, the remove cover, and the cross pad's hold on the game's timers.
#include <gtest/gtest.h>

#include <vector>

#include "../CompEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/comp/game/TrickGameEditComp.h"

using billiard::LeftRightButtonsComp;
using billiard::S;
using billiard::TrickGameEditComp;
using billiard::TrickInfoBaseVo;

namespace {

// One run of the suite: the screen to build on, and whether the pad or the phone expectations hold
// there.
struct Device {
    const char* name;
    CompEnv::Screen screen;
    bool pad;
};

// Handlers write into the fixture's lists. The button handlers share the events list, so a test
// can check the order of reports as well as their number, while steps, moves and limits keep the
// values passed.
class TrickGameEditCompTest : public ::testing::TestWithParam<Device> {
  protected:
    void SetUp() override {
        env = std::make_unique<CompEnv>(GetParam().screen);
        // The panel gets trick type texts from this function, so a record of type 2 must show
        // "type 2".
        panel = std::make_shared<TrickGameEditComp>([](int32_t t) { return "type " + std::to_string(t); });
        TrickGameEditComp::Handlers h;
        h.option = [this] { events.push_back("option"); };
        h.addBall = [this] { events.push_back("add"); };
        h.removeBall = [this] { events.push_back("remove"); };
        h.test = [this] { events.push_back("test"); };
        h.save = [this] { events.push_back("save"); };
        h.del = [this] { events.push_back("del"); };
        h.changeBall = [this](bool up) { events.push_back(up ? "ball up" : "ball down"); };
        h.moveStep = [this](double s) { steps.push_back(s); };
        h.crossChange = [this](double x, double y) { moves.push_back({x, y}); };
        h.crossEnd = [this] { ++ends; };
        h.shotLimit = [this](int v) { limits.push_back(v); };
        panel->setHandlers(h);
    }
    // Takes things down in reverse order of creation, so the panel is let go while the environment
    // it was built in still exists.
    void TearDown() override {
        panel.reset();
        env.reset();
    }
    // Id and state are the parameters because they decide which controls show; type and title stay
    // fixed so that tests can expect their texts.
    static TrickInfoBaseVo record(int32_t id, int32_t state, int32_t shotLimit = 3) {
        TrickInfoBaseVo r;
        r.id = id;
        r.state = state;
        r.trickType = 2;
        r.trickTitle = "Double kiss";
        r.shotLimit = shotLimit;
        return r;
    }
    // Sends the trigger event straight to the button, with no touch involved. It therefore arrives
    // even at a button that is disabled or covered, and the panel itself has to ignore it.
    static void tap(platform::Button* b) {
        ASSERT_NE(b, nullptr);
        b->dispatchEventWith(platform::UIControl::TRIGGERED);
    }

    std::unique_ptr<CompEnv> env;
    std::shared_ptr<TrickGameEditComp> panel;
    std::vector<std::string> events;
    std::vector<double> steps;
    std::vector<std::array<double, 2>> moves;
    std::vector<int> limits;
    int ends = 0;
};

TEST_P(TrickGameEditCompTest, EveryControlIsOnTheLayoutWithItsText) {
    // Calling front() on an empty trace would be undefined, but gtest evaluates the streamed
    // message only when the expectation fails, and then the trace has an entry.
    EXPECT_TRUE(env->trace.empty()) << env->trace.front();
    for (auto* b : {panel->optionBt(), panel->addBallBt(), panel->removeBallBt(), panel->testBt(),
                    panel->saveBt(), panel->delBt()})
        ASSERT_NE(b, nullptr);
    EXPECT_EQ(panel->optionBt()->label(), S::btOption());
    EXPECT_EQ(panel->addBallBt()->label(), S::btAddBall());
    EXPECT_EQ(panel->removeBallBt()->label(), S::btRemoveBall());
    EXPECT_EQ(panel->saveBt()->label(), S::btSave());
    EXPECT_EQ(panel->delBt()->label(), S::btDel());
    EXPECT_EQ(panel->targetInfoTxt()->text(), S::trickTarget());
    EXPECT_EQ(panel->limitInfoTxt()->text(), S::trickLeftShots());
    ASSERT_NE(panel->crossSpr(), nullptr);
    // Having a parent shows that a control was really attached to the layout and not merely
    // created.
    EXPECT_NE(panel->crossSpr()->parent(), nullptr);
    EXPECT_NE(panel->changeBallSpr()->parent(), nullptr);
    EXPECT_NE(panel->moveStepSpr()->parent(), nullptr);
    EXPECT_NE(panel->limitSp()->parent(), nullptr);
    EXPECT_EQ(panel->titleTxt() != nullptr, GetParam().pad) << "phones show no title";
    for (int i = 0; i < TrickGameEditComp::ICON_COUNT; ++i) EXPECT_NE(panel->opSp(i)->parent(), nullptr) << i;
    const float width = panel->sprite()->width();
    EXPECT_NEAR(width, (GetParam().pad ? 1024 : 540) * env->f(), 1) << "the design width";

    panel->fill(record(9, 1));
    EXPECT_EQ(panel->targetTxt()->text(), "type 2");
    // The title is null on phones, so its text is checked only where it exists.
    if (auto* t = panel->titleTxt()) {
        EXPECT_EQ(t->text(), "Double kiss");
    }
    EXPECT_EQ(panel->shotLimitVal(), 3);
}

TEST_P(TrickGameEditCompTest, TheStepChooserWrapsBothWaysAndStepsTheCrossPad) {
    // The default step matters to the hold test below, which never sets one and counts on 0.25.
    EXPECT_DOUBLE_EQ(panel->moveStep(), 0.25) << "at start";
    EXPECT_EQ(panel->moveStepSpr()->label()->text(), "0.25");
    // Forward from 10 wraps to 0.1 and backward from 0.1 wraps to 10; the other cases go to the
    // neighbouring step.
    struct Case {
        double from;
        bool forward;
        double want;
    } cases[] = {{10, true, 0.1},    {0.1, false, 10}, {0.25, true, 0.5},
                 {0.5, false, 0.25}, {5, true, 10},    {1, false, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " right" : " left"));
        panel->setMoveStep(c.from);
        // Cleared after setMoveStep, so that the single report counted below can come only from
        // stepMoveStep.
        steps.clear();
        panel->stepMoveStep(c.forward);
        EXPECT_DOUBLE_EQ(panel->moveStep(), c.want);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_DOUBLE_EQ(steps[0], c.want);
        // The cross pad takes the chosen step on both axes; a chooser that changed only its own
        // value would leave the arrows moving by the old one.
        EXPECT_DOUBLE_EQ(panel->crossSpr()->xStep, c.want);
        EXPECT_DOUBLE_EQ(panel->crossSpr()->yStep, c.want);
    }
    // Holding the step chooser does not repeat.
    panel->setMoveStep(1);
    steps.clear();
    // A second is five times the cross pad's 200 ms repeat, so a repeating chooser would have
    // reported by then. The release adds no step either.
    panel->moveStepSpr()->holdBegan(LeftRightButtonsComp::RIGHT);
    env->advance(1000);
    panel->moveStepSpr()->holdEnded();
    EXPECT_TRUE(steps.empty());
    EXPECT_DOUBLE_EQ(panel->moveStep(), 1);
}

TEST_P(TrickGameEditCompTest, CrossPadArrowsMoveAlongTheDevicesAxes) {
    const bool pad = GetParam().pad;
    // On the phone the directions are turned a quarter against the pad. From (300, 200) with step
    // 5, "up" gives (300, 205) on the pad and (305, 200) on the phone, and "right" gives (305,
    // 200) and (300, 195).
    struct Case {
        const char* arrow;
        double padDx, padDy, phoneDx, phoneDy;
    } cases[] = {{"up", 0, 1, 1, 0}, {"down", 0, -1, -1, 0}, {"left", -1, 0, 0, 1}, {"right", 1, 0, 0, -1}};
    panel->setMoveStep(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrow);
        // Sets the start point again for each arrow, since a press moves the pad's values and the
        // next case would otherwise start from the moved point.
        panel->setCrossVals(300, 200);
        moves.clear();
        ends = 0;
        panel->crossSpr()->press(c.arrow);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_DOUBLE_EQ(moves[0][0], 300 + 5 * (pad ? c.padDx : c.phoneDx));
        EXPECT_DOUBLE_EQ(moves[0][1], 200 + 5 * (pad ? c.padDy : c.phoneDy));
        EXPECT_EQ(ends, 1) << "a tap's end report follows at once";
    }
}

TEST_P(TrickGameEditCompTest, AHeldCrossArrowRepeatsEvery200MsAndEnds50MsAfterRelease) {
    panel->setCrossVals(100, 100);
    panel->crossSpr()->holdBegan("up");
    // Checks stay 10 ms or more away from each deadline. Nothing has moved at 190 ms, the first
    // move has come by 210, and those due at 400 and 600 have come by 610, which makes three.
    env->advance(190);
    EXPECT_TRUE(moves.empty());
    env->advance(20);
    EXPECT_EQ(moves.size(), 1u);
    env->advance(400);
    EXPECT_EQ(moves.size(), 3u);
    panel->crossSpr()->holdEnded();
    // The end report is due 50 ms after release, so it is absent at 30 ms and present at 60, and
    // no fourth move comes in between.
    env->advance(30);
    EXPECT_EQ(ends, 0);
    env->advance(30);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(moves.size(), 3u);
    // Three repeats of the default 0.25 add up to 0.75, along y on the pad and along x on the
    // phone. Repeats build on the moved value, not on the start point.
    const double dy = GetParam().pad ? 0.75 : 0, dx = GetParam().pad ? 0 : 0.75;
    EXPECT_DOUBLE_EQ(moves.back()[0], 100 + dx);
    EXPECT_DOUBLE_EQ(moves.back()[1], 100 + dy);
}

TEST_P(TrickGameEditCompTest, OwnAndInGameTricksShowTheirControls) {
    // State 100 makes a trick in-game, which hides the editing controls, shows the limit as text
    // and relabels the test button. Delete depends on the id instead: 57 and 521 show it, -1 and 0
    // do not, whatever the state.
    struct Case {
        const char* name;
        int32_t id, state;
        bool edit, limitText, del;
        std::string testLabel;
    } cases[] = {
        {"new own trick", -1, 0, true, false, false, S::btTest()},
        {"saved own trick", 57, 1, true, false, true, S::btTest()},
        {"in-game trick", 521, 100, false, true, true, S::btWatchReview()},
        {"in-game trick never saved", 0, 100, false, true, false, S::btWatchReview()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->fill(record(c.id, c.state));
        EXPECT_EQ(panel->inGame(), !c.edit);
        // The casts give the list a single element type; a braced list in a range-for cannot be
        // deduced from different pointer types.
        for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(panel->limitSp()),
                                           static_cast<platform::DisplayObject*>(panel->optionBt()),
                                           static_cast<platform::DisplayObject*>(panel->addBallBt()),
                                           static_cast<platform::DisplayObject*>(panel->removeBallBt()),
                                           static_cast<platform::DisplayObject*>(panel->saveBt())}) {
            // The stepper sits in its holder; the holder carries the visibility.
            const platform::DisplayObject* shown = o == panel->limitSp() ? o->parent() : o;
            EXPECT_EQ(shown->visible(), c.edit) << o->name();
        }
        EXPECT_EQ(panel->limitTxt()->visible(), c.limitText);
        EXPECT_EQ(panel->delBt()->visible(), c.del);
        EXPECT_EQ(panel->testBt()->label(), c.testLabel);
        // The test button and the three arrow controls stay visible in all four cases, in-game
        // tricks included.
        EXPECT_TRUE(panel->testBt()->visible());
        EXPECT_TRUE(panel->crossSpr()->visible());
        EXPECT_TRUE(panel->changeBallSpr()->visible());
        EXPECT_TRUE(panel->moveStepSpr()->visible());
        if (!c.edit) {
            EXPECT_FALSE(panel->removeCoverVisible()) << "no cover without the remove button";
        }
    }
    // The last case left id 0 with delete hidden, so setting the id alone has to bring the button
    // back, without another fill.
    panel->setTrickId(60);
    EXPECT_TRUE(panel->delBt()->visible()) << "an id from the server shows delete";
}

TEST_P(TrickGameEditCompTest, TheStepperKeepsAValueAboveANewMaximum) {
    panel->fill(record(9, 1, 5));
    panel->setShotLimitBounds(5);
    EXPECT_EQ(panel->shotLimitVal(), 5);
    // Lowering the maximum to 4 under a value of 5 must not change the trick's limit by itself;
    // only a tap may.
    panel->setShotLimitBounds(4);
    EXPECT_EQ(panel->shotLimitVal(), 5) << "a lower maximum leaves the value shown";
    EXPECT_EQ(panel->limitSp()->countLab()->text(), "5");
    tap(panel->limitSp()->addBt());
    EXPECT_EQ(panel->shotLimitVal(), 5) << "going higher is refused";
    EXPECT_TRUE(limits.empty());
    // The first tap goes from 5 to 4 and is reported. The second is refused because 4 is now the
    // maximum, so the list holds just one entry.
    tap(panel->limitSp()->subBt());
    tap(panel->limitSp()->addBt());
    EXPECT_EQ(limits, (std::vector<int>{4}));
    // From 4, three taps reach 1 and the other three are refused.
    for (int i = 0; i < 6; ++i) tap(panel->limitSp()->subBt());
    EXPECT_EQ(panel->shotLimitVal(), 1) << "never below 1";
    // A maximum of 0 is raised to 1, so the range always contains the least allowed value.
    panel->setShotLimitBounds(0);
    EXPECT_EQ(panel->limitSp()->maxCount(), 1);
}

TEST_P(TrickGameEditCompTest, ButtonsReportAndTheCoverTakesTheRemoveTaps) {
    panel->fill(record(9, 1));
    EXPECT_TRUE(panel->removeCoverVisible()) << "no ball selected at start";
    EXPECT_FALSE(panel->removeBallBt()->isEnabled()) << "off while covered";
    // This tap must report nothing: the events compared below hold a single "remove", from the tap
    // after the cover is gone.
    tap(panel->removeBallBt());
    panel->setRemoveCoverVisible(false);
    EXPECT_TRUE(panel->removeBallBt()->isEnabled());
    tap(panel->removeBallBt());
    for (auto* b : {panel->optionBt(), panel->addBallBt(), panel->testBt(), panel->saveBt(), panel->delBt()})
        tap(b);
    panel->changeBallSpr()->press(LeftRightButtonsComp::UP);
    panel->changeBallSpr()->press(LeftRightButtonsComp::DOWN);
    // One comparison covers order, number and names, so a button wired to the wrong handler or
    // reporting twice fails here.
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "option", "add", "test", "save", "del", "ball up",
                                                "ball down"}));
    // The cover lies over the remove button and in front of it.
    auto* cover = panel->disableRemoveSp();
    ASSERT_NE(cover, nullptr);
    panel->setRemoveCoverVisible(true);
    EXPECT_FLOAT_EQ(cover->x(), panel->removeBallBt()->x());
    EXPECT_FLOAT_EQ(cover->y(), panel->removeBallBt()->y());
    EXPECT_FLOAT_EQ(cover->alpha(), TrickGameEditComp::COVER_ALPHA);
    auto* parent = cover->parent();
    // Positions and child indices can be compared only under one parent, so this is asserted
    // before the index check; the higher index is drawn in front.
    ASSERT_EQ(parent, panel->removeBallBt()->parent());
    EXPECT_GT(parent->getChildIndex(cover), parent->getChildIndex(panel->removeBallBt()));
}

// Filling is not needed here: the pad starts untouchable and setCrossTouchable alone switches it
// on.
TEST_P(TrickGameEditCompTest, TheCrossPadIsTouchableOnlyWhenAsked) {
    EXPECT_FALSE(panel->crossTouchable()) << "no ball selected at start";
    panel->setCrossTouchable(true);
    EXPECT_TRUE(panel->crossTouchable());
}

// Runs each test once per device. The lambda puts the device's name into the test's name, and
// gtest wants such names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, TrickGameEditCompTest,
                         ::testing::Values(Device{"pc", CompEnv::PC_1280x720, true},
                                           Device{"phone", CompEnv::PHONE_540x960, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
