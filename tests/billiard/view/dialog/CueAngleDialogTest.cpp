/*
 * Drives the dialog that picks the cue ball's spin point with simulated touches on a stage, then
 * checks the notifications sent and the layout. The starting point comes from the table's
 * hitBallVo and the limit from the current game proxy, so tests set both before open(). A touch
 * passes from the stage to the selector, and the dialog sends the new point as UPDATE_GUIDE_ANGLE,
 * where the probe records it. Closing by its own button or the back key sends the value once more;
 * a close from elsewhere does not.
 */
#include "DialogEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/game/NullAimsView.h"
#include "billiard/game/NullGameMainView.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/CueAngleDialogMediator.h"
#include "platform/display/Stage.h"

using namespace billiard;
using F = VarevedGameFacade;
using common::Vector2D;

namespace {

// The limit is a plain field, so a test can change it between two openings. It counts tenths of
// the ball's radius: 10 gives a reach of 1, and 4 gives 0.4.
class SpinGame : public AbstractGameDataProxy {
  public:
    SpinGame() : AbstractGameDataProxy("SpinGame") {}
    int spin = 10;
    int maxSpin() const override { return spin; }
};

// The main mediator on a stage, a game with a spin limit and the table whose shot is aimed.
class SpinDialog : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        stage = std::make_shared<platform::Stage>(1280, 720);
        stage->addChild(main->view());
        // The proxy is registered by address and game is a member of this fixture, so TearDown has
        // to clear it before the fixture goes.
        AbstractGameDataProxy::setCurrProxy(&game);
        balls = std::make_unique<NullGameMainView>(loop->timers());
        table = std::make_shared<TableMediator>(
            billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), *loop, *balls, aims);
        facade().registerMediator(table);
        CueAngleDialogMediator::wireDialog();
        notes = probe({F::UPDATE_GUIDE_ANGLE, F::UNSHOW_DIALOG, F::UNSHOW_ALL_DIALOG, F::SHOW_TOP_TIPS});
    }
    void TearDown() override {
        AbstractGameDataProxy::clearCurrProxy();
        stage->removeChildren();
        // The base empties the facade first; only then is this fixture's own handle on the table
        // dropped.
        DialogEnv::TearDown();
        table.reset();
    }
    std::shared_ptr<CueAngleDialogMediator> open() {
        DialogUtils::showCueAngleDialog();
        return CueAngleDialogMediator::mediator();
    }
    // The global point at (dx, dy) from the big ball's centre.
    platform::Point2D onBall(const CueAngleDialogMediator& d, double dx, double dy) {
        AngleView* a = d.view()->angleVIew();
        // The layout is brought up to date before the centre is read, as a stale one would put the
        // touch beside the ball.
        platform::UIControl::validateTree(*stage);
        platform::Point2D c = a->ballCentre();
        return a->localToGlobal({static_cast<float>(c.x + dx), static_cast<float>(c.y + dy)});
    }
    const Vector2D& lastSpin() {
        // The reference points into the recorded body, so it must not be kept once bodies is
        // cleared or grows.
        return std::any_cast<const Vector2D&>(notes->bodies[lastIndex(F::UPDATE_GUIDE_ANGLE)]);
    }
    size_t lastIndex(const std::string& n) {
        for (size_t i = notes->seen.size(); i-- > 0;)
            if (notes->seen[i] == n) return i;
        ADD_FAILURE() << "no " << n;
        return 0;
    }

    std::shared_ptr<platform::Stage> stage;
    SpinGame game;
    NullAimsView aims;
    std::unique_ptr<NullGameMainView> balls;
    std::shared_ptr<TableMediator> table;
    std::shared_ptr<NoteProbe> notes;
};

}  // namespace

TEST_F(SpinDialog, OpensOnTheShotsSpinPointWithinTheGamesLimit) {
    table->hitBallVo().guideBallPoint = {0.3, -0.2};
    auto d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isShow());
    EXPECT_TRUE(facade().hasMediator(CueAngleDialogMediator::NAME));
    AngleView* a = d->view()->angleVIew();
    // The spin point is a fraction of the radius, so 0.3 puts the marker 0.3 * R from the centre
    // along x, whatever the screen's scale.
    const double R = a->radius();
    EXPECT_DOUBLE_EQ(R, 150 * common::ScreenUtils::gpu2dScaleFactor());
    EXPECT_NEAR(a->markerPosition().x, 0.3 * R, 1e-9);
    EXPECT_NEAR(a->markerPosition().y, -0.2 * R, 1e-9);
    EXPECT_DOUBLE_EQ(a->reach(), 1);
    EXPECT_TRUE(a->listening());
    EXPECT_EQ(d->view()->exit0Bt()->label(), S::btClose());
    EXPECT_TRUE(notes->seen.empty()) << "opening sends nothing";
    // Closed and opened again: the same dialog, with the game's new limit and the new point.
    d->unShowNow();
    game.spin = 4;
    table->hitBallVo().guideBallPoint = {0, 0.1};
    auto again = open();
    EXPECT_EQ(again, d);
    EXPECT_DOUBLE_EQ(a->reach(), 0.4);
    EXPECT_NE(a->shadeImage(), nullptr);
    EXPECT_NEAR(a->markerPosition().y, 0.1 * R, 1e-9);
}

TEST_F(SpinDialog, EveryChangeIsSentAndCloseSendsTheValueAndClosesAll) {
    game.spin = 5;
    // A second dialog is opened first, to show that closing this one takes the others with it.
    auto other = SystemInfoDialogMedaitor::create();
    DialogUtils::showSystemInfo("other", true, true);
    auto d = open();
    EXPECT_EQ(main->dialogCount(), 2);
    const double R = d->view()->angleVIew()->radius();
    // The second point lies a full radius outside the ball. With a limit of 5 the value is held at
    // 5 / 10 = 0.5 and not at the touched distance.
    platform::Point2D a = onBall(*d, 0, 0), b = onBall(*d, 2 * R, 0);
    stage->touchBegan(1, a.x, a.y);
    stage->touchMoved(1, b.x, b.y);
    stage->touchEnded(1, b.x, b.y);
    // Three touch events give two updates.
    EXPECT_EQ(notes->countOf(F::UPDATE_GUIDE_ANGLE), 2u);
    EXPECT_NEAR(lastSpin().x, 0.5, 1e-6) << "held at the limit";
    EXPECT_NEAR(lastSpin().y, 0, 1e-6);
    // Each change is a point of its own, not the selector's result point.
    EXPECT_NE(&lastSpin(), &d->view()->angleVIew()->getValue());
    // Names and bodies are emptied together, because the checks below read bodies by the index of
    // the name.
    notes->seen.clear();
    notes->bodies.clear();
    d->view()->exit0Bt()->trigger();
    // Stops the test here if too little was sent, since the entries are indexed next.
    ASSERT_GE(notes->seen.size(), 3u);
    EXPECT_EQ(notes->seen[0], F::UPDATE_GUIDE_ANGLE);
    EXPECT_NEAR(std::any_cast<const Vector2D&>(notes->bodies[0]).x, 0.5, 1e-6);
    EXPECT_EQ(notes->seen[1], F::UNSHOW_DIALOG);
    EXPECT_EQ(std::any_cast<std::shared_ptr<AbstractDialogMediator>>(notes->bodies[1]).get(), d.get());
    // The close-all comes after the dialog's own close (the registry's closes of the others are
    // heard before it, as it sends them while it is handled).
    EXPECT_GT(lastIndex(F::UNSHOW_ALL_DIALOG), 1u);
    EXPECT_EQ(main->dialogCount(), 0) << "every other dialog closed too";
    EXPECT_FALSE(d->isShow());
    EXPECT_FALSE(other->isShow());
}

TEST_F(SpinDialog, BackKeyClosesLikeTheButton) {
    auto d = open();
    auto key = std::make_shared<BackKeyEvent>();
    send(F::KEY_DOWN_ANDROID_BACK, key);
    // The value goes out even though no touch has changed it.
    EXPECT_EQ(notes->countOf(F::UPDATE_GUIDE_ANGLE), 1u);
    EXPECT_EQ(notes->countOf(F::UNSHOW_ALL_DIALOG), 1u);
    EXPECT_FALSE(d->isShow());
}

TEST_F(SpinDialog, ClosedByAnotherSenderItSendsNoFinalValue) {
    auto d = open();
    // The close-all arrives from outside, so it bypasses the dialog's own closing step, which is
    // what sends the final value.
    send(F::UNSHOW_ALL_DIALOG);
    EXPECT_FALSE(d->isShow());
    EXPECT_EQ(notes->countOf(F::UPDATE_GUIDE_ANGLE), 0u);
}

TEST_F(SpinDialog, NoSpinAllowedShowsTheNotice) {
    game.spin = 0;
    auto d = open();
    // The touch is on the ball, off its centre. With a limit of 0 it brings up the notice instead
    // of an update, and the marker stays in the middle.
    platform::Point2D a = onBall(*d, 30, 30);
    stage->touchBegan(1, a.x, a.y);
    stage->touchEnded(1, a.x, a.y);
    EXPECT_EQ(notes->countOf(F::SHOW_TOP_TIPS), 1u);
    EXPECT_EQ(notes->countOf(F::UPDATE_GUIDE_ANGLE), 0u);
    EXPECT_EQ(d->view()->angleVIew()->markerPosition(), Vector2D(0, 0));
}

TEST_F(SpinDialog, FrameIsTransparentWithTheSelectorInItsMiddle) {
    auto d = open();
    UdCueAngle* v = d->view();
    const float s = static_cast<float>(common::ScreenUtils::gpu2dScaleFactor());
    EXPECT_FLOAT_EQ(v->bg()->alpha(), 0);
    EXPECT_FALSE(v->titleGroup()->visible());
    platform::UIControl::validateTree(*stage);
    // Bounds are measured in the content's own coordinates, so where the dialog sits on the stage
    // doesn't matter.
    platform::Rect2D content = v->content()->getBounds(v->content());
    EXPECT_NEAR(content.width, 540 * s, 1e-3);
    EXPECT_NEAR(content.height, 800 * s, 1e-3);
    platform::Rect2D ball = v->angleVIew()->getBounds(v->content());
    // The middle of 540 x 800 is 270, 400 before scaling. The half-pixel tolerance leaves room for
    // rounding.
    EXPECT_NEAR(ball.x + ball.width / 2, 270 * s, 0.5);
    EXPECT_NEAR(ball.y + ball.height / 2, 400 * s, 0.5);
    platform::Rect2D close = v->exit0Bt()->getBounds(v->content());
    EXPECT_NEAR(close.width, 106 * s, 0.5);
    EXPECT_NEAR(close.height, 38 * s, 0.5);
    EXPECT_NEAR(close.x + close.width / 2, 270 * s, 0.5);
    // The bottom edge is checked here: at 650 with a height of 38, the button starts at 612 before
    // scaling.
    EXPECT_NEAR(close.y + close.height, 650 * s, 0.5);
}
