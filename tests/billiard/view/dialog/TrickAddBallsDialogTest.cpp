/*
 * Drives the dialog that adds balls to a trick in the editor, using a real game table, a real
 * TrickEditProxy and button events sent by hand. layout puts a known set of balls on the table,
 * open shows the dialog, and the tests press its steppers and the add or close button. The number
 * left is 15 less the object balls on the table and less what both steppers hold, so the steppers
 * limit each other. Adding is confirmed through the proxy's ball counts and the note that the
 * fixture's probe listens for. A layout has to be made before the dialog is opened on it.
 */
#include "DialogEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "platform/display/Stage.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// The editor's model over a layout of some object balls, and the dialog opened on it.
class AddBallsDialog : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // The table is reached through a shared facade, so it is dropped here and again in
        // TearDown to keep one test's balls out of the next.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        stage = std::make_shared<platform::Stage>(1280, 720);
        stage->addChild(main->view());
        edit = std::make_shared<TrickEditProxy>();
        facade().registerProxy(edit);
        TrickEditAddBallsMediator::wireDialog();
        notes = probe({F::TRICK_ADD_BALL_VIEW_AT_EDIT});
    }
    void TearDown() override {
        // The main view is taken off the stage before the base class tears down its own objects.
        stage->removeChildren();
        DialogEnv::TearDown();
        edit.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
    // A trick of the type with `numbered` numbered and `yellow` yellow object balls and the cue ball.
    void layout(int type, int numbered, int yellow) {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(type));
        edit->init(r);
        std::vector<BallSimpleDataVo> v;
        auto put = [&](int n, int t, double x, double y) {
            BallSimpleDataVo s;
            s.number = n;
            s.renderType = t;
            s.state = 1;
            s.positionX = x;
            s.positionY = y;
            v.push_back(s);
        };
        // Numbered balls count up from 1 and yellow ones down from 15. With 10 and 7 the numbers 9
        // and 10 occur twice, yet the limit counts all 17 balls.
        for (int i = 0; i < numbered; ++i) put(i + 1, 1, 60 + 30 * i, 60);
        for (int i = 0; i < yellow; ++i) put(15 - i, 3, 60 + 30 * i, 120);
        // The cue ball goes in last, so an object ball stands first in the list. The type 1 tests
        // depend on this when they renumber the front ball to 8.
        put(0, 1, 162, 189);
        uitls::BallUtils::initBallsFromBallSimpleDatas(billiard::gameTable(), v);
    }
    std::shared_ptr<TrickEditAddBallsMediator> open() {
        DialogUtils::showTrickEditAddBallsDialog();
        return TrickEditAddBallsMediator::mediator();
    }
    // Sends the event a finished tap would send, so no touch position or layout is involved.
    static void press(platform::Button* b) { b->dispatchEventWith(platform::UIControl::TRIGGERED); }

    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<TrickEditProxy> edit;
    std::shared_ptr<NoteProbe> notes;
};

}  // namespace

TEST_F(AddBallsDialog, OpensWithItsTextsAndTheBallsLeft) {
    layout(3, 3, 2);
    auto d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isShow());
    UdTrickAddBalls* v = d->view();
    EXPECT_EQ(v->titleLabel()->text(), S::btAddBall());
    EXPECT_EQ(v->typeLab()->text(), S::trickAddBallType());
    EXPECT_EQ(v->leftTitleLab()->text(), S::trickAddBallLeft());
    EXPECT_EQ(v->addBt()->label(), S::btAdd());
    EXPECT_EQ(v->closeBt()->label(), S::btClose());
    // Five object balls are on the table, so 15 - 5 = 10 are left. The cue ball is not counted.
    EXPECT_EQ(v->leftLab()->text(), "10");
    EXPECT_EQ(v->normalComp()->countLab()->text(), "0");
    EXPECT_EQ(v->yelloComp()->countLab()->text(), "0");
}

TEST_F(AddBallsDialog, WhichStepperTheTypeAllows) {
    struct Case {
        int type;
        bool normalCovered, yellowCovered;
    } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}};
    // Type 1 takes only yellow balls, type 2 only numbered ones, and type 3 takes both.
    for (const Case& c : cases) {
        layout(c.type, c.type == 1 ? 0 : 2, 2);
        if (c.type == 1) {
            // the 8-ball
            billiard::gameTable().balls.front()->setNumber(8);
        }
        auto d = open();
        EXPECT_EQ(d->view()->normalComp()->covered(), c.normalCovered) << c.type;
        EXPECT_EQ(d->view()->yelloComp()->covered(), c.yellowCovered) << c.type;
        // A covered stepper takes no presses.
        AddBallComp* covered = c.normalCovered ? d->view()->normalComp() : d->view()->yelloComp();
        // For type 3 nothing is covered and the pointer merely falls back to the yellow stepper,
        // so the press is skipped there.
        if (c.type != 3) {
            press(covered->plusBt());
            EXPECT_EQ(covered->currVal(), 0);
        }
        d->unShowNow();
    }
}

TEST_F(AddBallsDialog, TypeThreeSharesTheLimitBetweenBothSteppers) {
    layout(3, 5, 5);  // 10 object balls: 5 left
    auto d = open();
    AddBallComp* normal = d->view()->normalComp();
    AddBallComp* yellow = d->view()->yelloComp();
    for (int i = 0; i < 3; ++i) press(normal->plusBt());
    EXPECT_EQ(d->ballsLeft(), 2);
    // A stepper's maximum is its own value plus what is left. With 3 of the 5 taken by the
    // numbered one, yellow gets 0 + 2 = 2.
    EXPECT_EQ(yellow->maxCount(), 2);
    press(yellow->plusBt());
    press(yellow->plusBt());
    EXPECT_EQ(d->ballsLeft(), 0);
    EXPECT_EQ(d->view()->leftLab()->text(), "0");
    // Nothing is left now, so a plus on either stepper must be ignored.
    press(yellow->plusBt());
    press(normal->plusBt());
    EXPECT_EQ(normal->currVal(), 3);
    EXPECT_EQ(yellow->currVal(), 2);
    press(normal->minusBt());
    EXPECT_EQ(d->ballsLeft(), 1);
    // Giving one ball back leaves normal at 2 and yellow at 2 with 1 free, so both maximums become
    // 2 + 1 = 3.
    EXPECT_EQ(normal->maxCount(), 3);
    EXPECT_EQ(yellow->maxCount(), 3);
    press(yellow->plusBt());
    EXPECT_EQ(yellow->currVal(), 3);
    EXPECT_EQ(d->ballsLeft(), 0);
    // minus at 0 changes nothing
    layout(3, 1, 1);
    // The dialog is closed and opened again so that it starts from the new layout with its
    // steppers at 0.
    d->unShowNow();
    d = open();
    press(normal->minusBt());
    EXPECT_EQ(normal->currVal(), 0);
}

TEST_F(AddBallsDialog, TypeOneAddsYellowBallsAndReopensReset) {
    layout(1, 1, 2);
    billiard::gameTable().balls.front()->setNumber(8);
    auto d = open();
    AddBallComp* yellow = d->view()->yelloComp();
    for (int i = 0; i < 3; ++i) press(yellow->plusBt());
    // The 8-ball and two yellow balls leave 12, and three presses bring that to 9.
    EXPECT_EQ(d->ballsLeft(), 9);
    press(d->view()->addBt());
    EXPECT_FALSE(d->isShow());
    EXPECT_EQ(edit->getYellowBallsCount(), 5);
    EXPECT_EQ(notes->countOf(F::TRICK_ADD_BALL_VIEW_AT_EDIT), 1u);

    d = open();
    // The stepper pointer is still the one from the first opening, so the view is kept between
    // openings and has to be reset.
    EXPECT_EQ(yellow->currVal(), 0);
    EXPECT_EQ(yellow->countLab()->text(), "0");
    EXPECT_EQ(d->view()->leftLab()->text(), "9");
}

TEST_F(AddBallsDialog, NothingToAddKeepsTheDialogOpen) {
    // 15 object balls: nothing left, plus has no effect, add does nothing.
    layout(2, 15, 0);
    auto d = open();
    EXPECT_EQ(d->view()->leftLab()->text(), "0");
    press(d->view()->normalComp()->plusBt());
    EXPECT_EQ(d->view()->normalComp()->currVal(), 0);
    press(d->view()->addBt());
    EXPECT_TRUE(d->isShow());
    EXPECT_EQ(notes->countOf(F::TRICK_ADD_BALL_VIEW_AT_EDIT), 0u);
    d->unShowNow();

    // More than 15 (a layout from elsewhere): negative, nothing can be chosen.
    layout(3, 10, 7);
    d = open();
    // 15 - 17 = -2. The label shows the negative number as it is, and both steppers must refuse a
    // plus.
    EXPECT_EQ(d->view()->leftLab()->text(), "-2");
    press(d->view()->normalComp()->plusBt());
    press(d->view()->yelloComp()->plusBt());
    EXPECT_EQ(d->view()->normalComp()->currVal(), 0);
    EXPECT_EQ(d->view()->yelloComp()->currVal(), 0);

    // Closing adds nothing.
    d->unShowNow();
    layout(2, 2, 0);
    d = open();
    press(d->view()->normalComp()->plusBt());
    press(d->view()->closeBt());
    // The count stays at the two object balls of the layout: the ball chosen before closing is
    // dropped, and the cue ball is not part of this number.
    EXPECT_EQ(edit->getAllBallsCount(), 2);
}
