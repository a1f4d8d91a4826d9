/*
 * Tests the trick editor through its mediator: panel state, moving, adding and removing balls,
 * rules, saving, test runs and leaving. enterEditor swaps the normal game scene for the editor's
 * mediator, its model and a recording view, lays out the balls and begins the edit. A test then
 * fires the view's callbacks through ui->on or sends a notification, and compares the recorded
 * view state, the table's balls and the trick record. Saves end up in queued, and a test plays the
 * server's part by setting posted and calling answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../game/SceneTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/NullTrickEditView.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// One ball of a hand-made layout. The render type matters as well as the number, because
// numbered() compares both: the tests use 1 for numbered balls and 3 for yellow ones, and the cue
// ball is number 0.
struct Ball {
    int number;
    int renderType;
    double x, y;
};

// The editor's scene in place of the normal one, over the same table and art, with the editor's
// model of the game and its controls on a stand-in that keeps what the scene set.
class EditTrickScene : public SceneTestEnv {
  protected:
    // Needs the environment that SetUp builds, so a test that wants a second scene calls TearDown
    // and SetUp in between, as the loops below do. An empty layout means the start layout of the
    // trick's type.
    void enterEditor(std::shared_ptr<TrickConfigVo> trick, const std::vector<Ball>& layout = {},
                     Screen screen = Screen::Pc) {
        enter(screen);
        scene->clear();
        facade().removeMediator(NormalGameMainMediator::NAME);
        scene.reset();
        // The table mediator is taken out here and registered again after the editor, so the
        // editor comes before it in registration order.
        facade().removeMediator(TableMediator::NAME);

        TrickEditProxy::Env env;
        env.addSyncDatas = [this](std::vector<SyncDatasVoPtr> list) {
            for (auto& s : list) queued.push_back(s);
        };
        // A waiting save can be swapped for a newer one with the same hash, in place, so the queue
        // does not grow. Once posted is set this returns false, which tells the model that the
        // save is out of reach and the new layout has to wait for the answer.
        env.replaceWaitingSyncData = [this](const SyncDatasVoPtr& s) {
            if (posted) return false;
            for (auto& q : queued)
                if (q->hash() == s->hash()) {
                    q = s;
                    return true;
                }
            return false;
        };
        // Each call moves the time on by one millisecond, starting at 1001, so no two readings are
        // equal.
        env.msSinceStart = [this] { return ++nowMs; };
        env.ballsStr = [](const std::vector<BallSimpleDataVo>& b) { return GameUtils::getBallsStr(b); };
        // The title spells out its inputs, so one string checks them all: "3/1/6/3/3" is type 3,
        // shot limit 1, six balls without the cue ball, three numbered and three yellow.
        env.genTitle = [](int type, int limit, int all, int normal, int yellow) {
            return std::optional<std::string>(std::to_string(type) + "/" + std::to_string(limit) + "/" +
                                              std::to_string(all) + "/" + std::to_string(normal) + "/" +
                                              std::to_string(yellow));
        };
        env.editorSceneAvailable = [] { return true; };
        model = std::make_shared<TrickEditProxy>(std::move(env));
        facade().registerProxy(model);

        UiTrickGame::Env view;
        view.base.cues.clock = &frames;
        view.base.cues.timers = &loop.timers();
        view.base.angle.juggler = &juggler;
        view.aims = Aims::Services{};
        view.aims->stock = [](int) { return 1; };
        view.aims->useAimTool = [](int) {};
        view.aims->showShopDialog = [](int, int) {};
        view.typeName = [](int32_t type) { return "type " + std::to_string(type); };
        AbstractGameMainMediator::Services base;
        base.table = [this] { return table.get(); };
        base.juggler = &juggler;
        base.isShowDialog = [this] { return dialogOpen; };
        base.logError = [this](const std::string& l) { errors.push_back(l); };
        base.send = [this](const std::string& n, std::any b) {
            // Recorded before it is passed on, so whatever a listener sends in reply lands later
            // in the list than its cause. Only what goes through this service is recorded; a
            // notification that a test sends straight to the facade is not counted by sent().
            sentNames.push_back(n);
            sentBodies.push_back(b);
            facade().sendNotification(n, std::move(b));
        };
        TrickGameMainMediator::Services own;
        own.record = [] { return TrickServerInfoVoPtr(); };
        own.isLockAtKitchen = [this] { return model->isLockAtKitchen(); };
        own.saveHittingBallVo = [this](const HittingBallVo& h) { shots.push_back(h); };
        EditTrickMediator::Services edit;
        edit.edit = [this] { return model.get(); };
        edit.ballLayer = [this] { return &layer; };
        // A fixed 0.5 makes the places of added balls predictable: a base of 95 always becomes
        // 95.5.
        edit.random01 = [] { return 0.5; };
        edit.setSeat1CueVisible = [this](bool v) { seat1Cue = v; };
        edit.showOption = [this](const std::string& o, int type) {
            opened.push_back("option " + o + " " + std::to_string(type));
        };
        edit.showAddBalls = [this] { opened.push_back("addBalls"); };
        edit.showPublish = [this] { opened.push_back("publish"); };
        edit.showQuitEdit = [this] { opened.push_back("quitEdit"); };
        edit.showMyTricks = [this] { opened.push_back("myTricks"); };
        edit.showTestFailed = [this](const std::string& text, const std::string& ok, const std::string& close,
                                     NoteVo note) {
            failed.push_back({text, ok, close, note});
        };
        // The fixture keeps the same view object that the editor gets, so a test can read what the
        // editor set and call the handlers the editor put into ui->on.
        ui = std::make_shared<NullTrickEditView>();
        editor = std::make_shared<EditTrickMediator>(std::make_shared<UiTrickGame>(std::move(view)), ui,
                                                     std::move(base), std::move(own), std::move(edit));
        facade().registerMediator(editor);
        editor->ready();
        facade().registerMediator(table);

        // The balls have to be on the table before beginEdit runs below, since the squares, limits
        // and title that the tests expect are those of this layout.
        if (layout.empty()) {
            TrickEditProxy::layOutSnapshots(TrickEditProxy::startLayout(trick->trickType));
        } else {
            std::vector<BallSimpleDataVo> v;
            for (const Ball& b : layout) {
                BallSimpleDataVo s;
                s.number = b.number;
                s.renderType = b.renderType;
                // State 1 puts the ball in play; the tests set 0 for a pocketed one.
                s.state = 1;
                s.positionX = b.x;
                s.positionY = b.y;
                v.push_back(s);
            }
            TrickEditProxy::layOutSnapshots(v);
        }
        // The same object goes to the model, so changes the editor makes to title, limit, options,
        // balls or id show up in trickRecord.
        trickRecord = trick;
        model->beginEdit(trick);
    }
    // The editor goes before the model because its services reach into the model through this
    // fixture. The null checks let a test drop the editor itself, or never enter it, without a
    // second removal here.
    void TearDown() override {
        if (editor) {
            editor->clear();
            facade().removeMediator(EditTrickMediator::NAME);
        }
        editor.reset();
        if (model) facade().removeProxy(TrickEditProxy::NAME);
        model.reset();
        SceneTestEnv::TearDown();
    }
    // Empty options keep those that newTrick gave; other text replaces them whole. The tests that
    // need the cue ball locked to the kitchen pass a string with "gb":3.
    static std::shared_ptr<TrickConfigVo> trickOf(int type, const std::string& options = "") {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(type));
        if (!options.empty()) r->options = options;
        return r;
    }
    // Gives null when no ball on the table matches. Numbers shift after a removal, so a pointer
    // fetched earlier may no longer be the ball that now has that number.
    BallPtr numbered(int n, int renderType = 1) const {
        for (const auto& b : billiard::gameTable().balls)
            if (b->number() == n && b->renderType() == renderType) return b;
        return nullptr;
    }
    size_t sent(const std::string& name) const {
        return static_cast<size_t>(std::count(sentNames.begin(), sentNames.end(), name));
    }
    TrickGameInfoComp& playPanel() const { return editor->trickGameInfo(); }
    // The balls string a queued save carries.
    static std::string ballsOf(const SyncDatasVoPtr& s) {
        // Data that cannot be read as a trick detail gives an empty string, so a comparison with a
        // real layout fails instead of crashing.
        auto d = RegServerClass::read<TrickServerDetailVo>(s->datas);
        return d ? d->ballsStr : std::string();
    }
    // Plays the server's success answer to a new trick. The hash ties it to the save it answers,
    // and the data is the id given to the trick.
    void answer(const std::string& hash, int32_t id) {
        auto a = std::make_shared<SyncDatasVo>();
        a->dataType = SC::SYNC_TYPE_TRICK_ADD;
        a->setHash(hash);
        a->datas = RemoteValue(id);
        facade().sendNotification(F::SYNC_DATAS_SUCCESS, std::vector<SyncDatasVoPtr>{a});
    }

    // The arguments of one failed-test dialog. The note's two strings name the notifications
    // behind its buttons: the first for editing again, the second for replaying.
    struct Failed {
        std::string text, ok, close;
        NoteVo note;
    };
    std::shared_ptr<TrickEditProxy> model;
    std::shared_ptr<NullTrickEditView> ui;
    std::shared_ptr<EditTrickMediator> editor;
    std::shared_ptr<TrickConfigVo> trickRecord;
    // TearDown does not empty these records, so in a test that rebuilds the scene in a loop they
    // keep growing over all the rounds.
    std::vector<SyncDatasVoPtr> queued;
    // seat1Cue starts as true, so a false after entering proves that the editor really hid the
    // cue.
    bool posted = false, seat1Cue = true;
    int64_t nowMs = 1000;
    std::vector<std::string> sentNames, opened;
    // Filled together with sentNames, but tests clear only the names. After such a clear the
    // indexes no longer match, though the last entries of both still belong together.
    std::vector<std::any> sentBodies;
    std::vector<HittingBallVo> shots;
    std::vector<Failed> failed;
};

TEST_F(EditTrickScene, EditingStartsOnTheEditPanelWithASquareOverEveryBall) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    EXPECT_TRUE(ui->panelVisible);
    EXPECT_FALSE(playPanel().visible());
    EXPECT_TRUE(ui->editContVisible);
    EXPECT_EQ(ui->proxies.size(), 7u);  // three numbered, three yellow and the cue ball
    EXPECT_TRUE(ui->removeCover);
    EXPECT_FALSE(ui->crossTouchable);
    EXPECT_FALSE(ui->delVisible);  // never saved
    EXPECT_EQ(ui->step, 0.25);
    // For this type the highest limit follows the numbered balls, not the yellow ones: three here,
    // two after a removal, five after adding two.
    EXPECT_EQ(ui->limitMin, 1);
    EXPECT_EQ(ui->limitMax, 3);
    EXPECT_EQ(ui->title, "3/1/6/3/3");
    EXPECT_EQ(trickRecord->trickTitle, "3/1/6/3/3");
    EXPECT_FALSE(seat1Cue);
    EXPECT_FALSE(model->inTesting());
    EXPECT_EQ(sent(F::TRACKER_PAGE), 1u);
    // The table rebuilt its pictures from the ball set.
    EXPECT_EQ(sent(F::CLEAR_TABLE), 1u);
    EXPECT_EQ(sent(F::INIT_TABLE_BALLS), 1u);
    // Ball 13 is one of the yellow balls and 0 is the cue ball, so both kinds must have got a
    // picture.
    EXPECT_TRUE(layer.onLayer[13]);
    EXPECT_TRUE(layer.onLayer[0]);
}

TEST_F(EditTrickScene, ADraggedBallStopsInsideItsRangeAndEverythingFollowsIt) {
    // A coordinate that is not a number must leave that axis alone: the ball stays at x 455 while
    // y still moves to 250.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The asked position and the expected one. The object ball is held to x 46 to 642 and y up to
    // 332, so (20, 400) ends at (46, 332). The kitchen lock cuts only the cue ball's range, to x
    // 208; an object ball in the same trick still reaches 600, and an unlocked cue ball 300.
    struct Case {
        bool cue, lock;
        double x, y, ex, ey;
    } cases[] = {
        {false, false, 700, 100, 642, 100},  // past a cushion: the centre 12 inside
        {false, false, 20, 400, 46, 332},   {false, true, 600, 300, 600, 300},
        {true, true, 300, 189, 208, 189},  // the locked cue ball keeps to the kitchen
        {true, false, 300, 189, 300, 189},  {false, false, nan, 250, 455, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The lock comes from the trick's options, so each case needs its own trick and a fresh
        // scene.
        enterEditor(
            trickOf(SC::TRICK_TYPE_ONE_BALL, c.lock ? R"({"gb":3,"st":1,"sio":0,"pio":0,"ynm":0})" : ""),
            {{8, 1, 455, 189}, {0, 1, 162, 189}});
        BallPtr b = c.cue ? billiard::gameTable().guideBall : numbered(8);
        ui->on.dragBegin(b);
        EXPECT_EQ(editor->selectedBall(), b);
        ui->on.dragMove(c.x, c.y);
        // While dragging, the position is exact; only the settling in dragEnd may shift it, hence
        // the tolerance further down.
        EXPECT_EQ(b->positionX(), c.ex);
        EXPECT_EQ(b->positionY(), c.ey);
        EXPECT_EQ(b->last_positionX(), c.ex);
        // Settling leaves a ball at the cushion 0.001 further in.
        ui->on.dragEnd();
        EXPECT_NEAR(b->positionX(), c.ex, 0.0011);
        EXPECT_NEAR(b->positionY(), c.ey, 0.0011);
        EXPECT_EQ(ui->proxies[b.get()], std::make_pair(b->positionX(), b->positionY()));
        EXPECT_TRUE(ui->arrowsShown);
        EXPECT_EQ(ui->arrowsX, b->positionX());
        EXPECT_EQ(ui->crossX, b->positionX());
        EXPECT_EQ(ui->crossY, b->positionY());
        EXPECT_TRUE(ui->crossTouchable);
        // The loop ends on SetUp, so the framework's own TearDown after the test finds an
        // environment to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(EditTrickScene, ABallDroppedWhereFivePushesCannotFreeItStartsAgainFromTheResetSpot) {
    std::vector<Ball> row;
    // Eight balls in a row, centres 24 apart from x 100 to 268, so neighbours just touch. A ball
    // dropped on the first one is pushed against others instead of coming free.
    for (int i = 0; i < 8; ++i) row.push_back({i + 1, 1, 100.0 + 24 * i, 100});
    row.push_back({9, 1, 400, 250});
    row.push_back({0, 1, 162, 250});
    enterEditor(trickOf(SC::TRICK_TYPE_ALL_BALLS), row);
    BallPtr nine = numbered(9);
    ui->on.dragBegin(nine);
    // Exactly on the centre of ball 1. The pushes run out, and the ball ends at the reset spot
    // (313, 193), which is clear of the row, with its square there too.
    ui->on.dragMove(100, 100);
    ui->on.dragEnd();
    EXPECT_EQ(nine->positionX(), 313);
    EXPECT_EQ(nine->positionY(), 193);
    EXPECT_EQ(ui->proxies[nine.get()], std::make_pair(313.0, 193.0));
    // Dropped onto one ball: pushed off it.
    ui->on.dragBegin(nine);
    ui->on.dragMove(100, 100 + 40);
    ui->on.dragMove(148, 100);
    ui->on.dragEnd();
    for (const auto& b : billiard::gameTable().balls)
        if (b != nine) {
            // Two centres less than 24 apart would mean overlapping balls. The check takes in
            // every other ball, because a push off one must not end on its neighbour.
            EXPECT_GE(std::hypot(b->positionX() - nine->positionX(), b->positionY() - nine->positionY()), 24);
        }
}

TEST_F(EditTrickScene, ArrowsStepTowardTheirSideAndTheStepChooserWraps) {
    enterEditor(trickOf(SC::TRICK_TYPE_ONE_BALL), {{8, 1, 455, 189}, {0, 1, 162, 189}});
    ui->on.arrowStep("up");  // nothing selected: nothing moves
    EXPECT_EQ(numbered(8)->positionY(), 189);
    editor->selectBall(numbered(8));
    // Table y grows downwards, so "up" takes 0.25 away. The four steps cancel out and leave the
    // ball at x 455, which the 460 further down relies on.
    struct Step {
        const char* arrow;
        double dx, dy;
    } steps[] = {{"up", 0, -0.25}, {"down", 0, 0.25}, {"right", 0.25, 0}, {"left", -0.25, 0}};
    for (const auto& s : steps) {
        const auto before = numbered(8)->position();
        ui->on.arrowStep(s.arrow);
        EXPECT_DOUBLE_EQ(numbered(8)->positionX() - before.x, s.dx) << s.arrow;
        EXPECT_DOUBLE_EQ(numbered(8)->positionY() - before.y, s.dy) << s.arrow;
    }
    // Starting from 0.25, forward runs up to 10 and then wraps to the smallest step, 0.1; going
    // back from there wraps to 10 again. The list ends at 5, so one arrow press then moves the
    // ball from 455 to 460.
    struct Choice {
        bool forward;
        double step;
    } choices[] = {{true, 0.5}, {true, 1}, {true, 5}, {true, 10}, {true, 0.1}, {false, 10}, {false, 5}};
    for (const auto& c : choices) {
        ui->on.chooseStep(c.forward);
        EXPECT_EQ(editor->moveStep(), c.step);
        EXPECT_EQ(ui->step, c.step);
    }
    ui->on.arrowStep("right");
    EXPECT_DOUBLE_EQ(numbered(8)->positionX(), 460);
    // The edit pad moves the ball to its values and settles it on its end report.
    ui->on.crossChange(700, 120);
    EXPECT_EQ(numbered(8)->positionX(), 642);
    ui->on.crossEnd();
    EXPECT_NEAR(ui->crossX, 642, 0.0011);
    EXPECT_EQ(ui->crossX, numbered(8)->positionX());
}

TEST_F(EditTrickScene, TheBallChooserWrapsAndStartsAtTheFirstBall) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    const auto& list = billiard::gameTable().balls;
    // The start layout has seven balls with the cue ball. From the last one, index 6, up wraps to
    // 0 and down gives 5; with nothing selected both directions give 0. The size is read here,
    // once, before the loop rebuilds the table.
    struct Case {
        bool select;  // start from the last ball, else from no selection
        bool up;
        size_t expect;
    } cases[] = {{false, true, 0}, {false, false, 0}, {true, true, 0}, {true, false, list.size() - 2}};
    for (const auto& c : cases) {
        editor->selectBall(nullptr);
        TearDown();
        SetUp();
        enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
        if (c.select) editor->selectBall(billiard::gameTable().balls.back());
        ui->on.chooseBall(c.up);
        EXPECT_EQ(editor->selectedBall(), billiard::gameTable().balls[c.expect]) << c.select << c.up;
    }
    EXPECT_GE(sent(F::TRICK_CHANGE_BALL), 1u);
}

TEST_F(EditTrickScene, ANumberedBallOfThreeGoesThenTheCoverKeepsTheLastTwo) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    editor->selectBall(billiard::gameTable().guideBall);
    EXPECT_TRUE(ui->removeCover);  // never the cue ball
    BallPtr two = numbered(2);
    editor->selectBall(two);
    EXPECT_FALSE(ui->removeCover);
    ui->on.remove();
    EXPECT_EQ(model->getNormalBallsCount(), 2);
    // The layer alone proves nothing: after the removal another ball takes over number 2 and may
    // have its picture there. The check fails only if the removed ball object is still on the
    // table as well.
    EXPECT_FALSE(layer.onLayer[2] &&
                 std::find(billiard::gameTable().balls.begin(), billiard::gameTable().balls.end(), two) !=
                     billiard::gameTable().balls.end());
    EXPECT_EQ(editor->selectedBall(), nullptr);
    EXPECT_FALSE(ui->arrowsShown);
    EXPECT_FALSE(ui->crossTouchable);
    EXPECT_TRUE(ui->removeCover);
    EXPECT_EQ(ui->proxies.size(), 6u);
    EXPECT_EQ(ui->limitMax, 2);
    EXPECT_EQ(trickRecord->trickTitle, "3/1/5/2/3");
    // Renumbered 1 and 2; now neither may go.
    editor->selectBall(numbered(2));
    EXPECT_TRUE(ui->removeCover);
    // The button is covered, yet its handler is called directly: the count must hold at two even
    // then.
    ui->on.remove();
    EXPECT_EQ(model->getNormalBallsCount(), 2);
    // A yellow one of three still may.
    editor->selectBall(numbered(13, 3));
    EXPECT_FALSE(ui->removeCover);
}

// Lowering the maximum must not quietly rewrite the stored limit. With five balls and limit 5, a
// removal makes the maximum 4 but the limit stays 5 until the player picks another, here 3.
TEST_F(EditTrickScene, AShotLimitAboveTheNewMaximumStaysShownAndStored) {
    auto t = trickOf(SC::TRICK_TYPE_ALL_BALLS);
    t->shotLimit = 5;
    enterEditor(t);
    EXPECT_EQ(ui->limitMax, 5);
    EXPECT_EQ(ui->limitVal, 5);
    editor->selectBall(numbered(3));
    ui->on.remove();
    EXPECT_EQ(ui->limitMax, 4);
    EXPECT_EQ(t->shotLimit, 5);
    ui->on.limitChange(3);
    EXPECT_EQ(t->shotLimit, 3);
    EXPECT_EQ(t->trickTitle, "2/3/4/4/0");
}

TEST_F(EditTrickScene, AddedBallsStandInARowFromTheBasePointAndAreNotSelected) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    editor->selectBall(numbered(1));
    // Two numbered balls and one yellow join: numbered go from 3 to 5, yellow from 3 to 4, and the
    // title counts 9 in all.
    ASSERT_TRUE(model->addBalls("2,0,1"));
    ASSERT_EQ(billiard::gameTable().balls.size(), 10u);
    // 95 + u and 69 + v, u = v = 0.5 here, 36 apart.
    const double xs[] = {95.5, 131.5, 167.5};
    for (size_t i = 0; i < 3; ++i) {
        // New balls are appended behind the seven already there, so they start at index 7.
        const BallPtr& b = billiard::gameTable().balls[7 + i];
        EXPECT_EQ(b->positionX(), xs[i]) << i;
        EXPECT_EQ(b->positionY(), 69.5) << i;
        EXPECT_TRUE(layer.onLayer[b->number()]) << i;
    }
    EXPECT_EQ(ui->proxies.size(), 10u);
    EXPECT_EQ(editor->selectedBall(), numbered(1));
    EXPECT_EQ(ui->limitMax, 5);
    EXPECT_EQ(trickRecord->trickTitle, "3/1/9/5/4");
}

TEST_F(EditTrickScene, TheKitchenLockPutsTheCueBallBackAndItsSquareAndArrowsFollow) {
    // The cue ball starts at x 400, outside the kitchen, so turning the lock on has to move it, to
    // (162, 189).
    enterEditor(trickOf(SC::TRICK_TYPE_ONE_BALL), {{8, 1, 455, 189}, {0, 1, 400, 300}});
    editor->selectBall(billiard::gameTable().guideBall);
    TrickEditProxy::Options o;
    o.gb = SC::TRICK_GUIDE_KITCHEN;
    model->updateOption(o);
    EXPECT_EQ(billiard::gameTable().guideBall->positionX(), 162);
    EXPECT_EQ(billiard::gameTable().guideBall->positionY(), 189);
    EXPECT_EQ(ui->proxies[billiard::gameTable().guideBall.get()], std::make_pair(162.0, 189.0));
    EXPECT_EQ(ui->arrowsX, 162);
    EXPECT_EQ(ui->crossX, 162);
    EXPECT_EQ(ui->rules, trickRecord->options);
}

TEST_F(EditTrickScene, SavingTwiceBeforeTheAnswerMakesOneNewTrick) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    ui->on.save();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->dataType, SC::SYNC_TYPE_TRICK_ADD);
    const std::string firstHash = queued[0]->hash();
    // Still waiting to be posted: the second save replaces its layout.
    editor->selectBall(numbered(1));
    // A drag move acts on the selected ball, so no dragBegin is needed after selectBall.
    ui->on.dragMove(300, 100);
    ui->on.save();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->hash(), firstHash);
    EXPECT_EQ(ballsOf(queued[0]), GameUtils::getBallsStr(trickRecord->balls));
    // Posted: a third save waits for the id and goes as an update.
    posted = true;
    ui->on.dragMove(320, 100);
    ui->on.save();
    EXPECT_EQ(queued.size(), 1u);
    // An answer with a foreign hash belongs to some other save: the trick must keep id -1 and stay
    // without a delete button.
    answer("another hash", 40);
    EXPECT_EQ(trickRecord->id, -1);
    EXPECT_FALSE(ui->delVisible);
    answer(firstHash, 57);
    EXPECT_EQ(trickRecord->id, 57);
    EXPECT_TRUE(ui->delVisible);
    // Taking the id also sends off the save that was held back, now as an update with the layout
    // at x 320.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1]->dataType, SC::SYNC_TYPE_TRICK_UPDATE);
    EXPECT_EQ(ballsOf(queued[1]), GameUtils::getBallsStr(trickRecord->balls));
    ui->on.save();
    EXPECT_EQ(queued.back()->dataType, SC::SYNC_TYPE_TRICK_UPDATE);
    ui->on.del();
    EXPECT_EQ(std::any_cast<int>(sentBodies.back()), 57);
}

TEST_F(EditTrickScene, TheTestRunShowsThePlayPanelAndThePadKeepsTheLockedCueBallInTheKitchen) {
    enterEditor(trickOf(SC::TRICK_TYPE_ONE_BALL, R"({"gb":3,"st":1,"sio":0,"pio":0,"ynm":0})"),
                {{8, 1, 455, 189}, {0, 1, 162, 189}});
    sentNames.clear();
    ui->on.test();
    EXPECT_TRUE(model->inTesting());
    EXPECT_EQ(sentNames,
              (std::vector<std::string>{F::TRICK_END_EDIT, F::TRICK_START_TEST, F::TRICK_START_EDIT_TEST}));
    EXPECT_FALSE(ui->panelVisible);
    EXPECT_FALSE(ui->editContVisible);
    EXPECT_TRUE(ui->proxies.empty());
    EXPECT_TRUE(playPanel().visible());
    EXPECT_EQ(playPanel().watchReviewBt()->label(), S::btReedit());
    EXPECT_EQ(playPanel().retryBt()->label(), S::btRty());
    EXPECT_TRUE(seat1Cue);
    // Had the second press begun another run, the start notification would be counted twice.
    ui->on.test();  // a test already runs
    EXPECT_EQ(sent(F::TRICK_START_TEST), 1u);
    // The run gives the full aim itself: no aim-tool buttons, also once play starts.
    ASSERT_TRUE(editor->abstractUiGame().aimTools());
    EXPECT_FALSE(editor->abstractUiGame().aimTools()->visible());
    facade().sendNotification(F::START_PLAY_GAME);
    EXPECT_FALSE(editor->abstractUiGame().aimTools()->visible());

    // This round, with a free ball, is what opens the play panel's pad for placing the cue ball.
    NextRoundVo next;
    next.nextRoundUserId = "0";
    next.nextRoundIsFreeBall = true;
    facade().sendNotification(F::NEXT_ROUND, next);
    ASSERT_TRUE(editor->crossTouchable());
    AcrossComp& pad = *playPanel().crossSpr();
    pad.setVals(300, 189);
    // setVals only puts 300 into the pad; this step hands it to the ball, which the kitchen lock
    // stops at 208.
    editor->onCrossStep();
    EXPECT_EQ(billiard::gameTable().guideBall->positionX(), 208);
    // The pad's UP adds 0.25 to y, 189 to 189.25, the opposite sign to the edit panel's "up"
    // arrow.
    pad.press(LeftRightButtonsComp::UP);
    EXPECT_DOUBLE_EQ(billiard::gameTable().guideBall->positionY(), 189.25);

    sentNames.clear();
    editor->onRetry();
    editor->onWatchReview();
    ASSERT_GE(sentNames.size(), 2u);
    EXPECT_EQ(sentNames[0], F::TRICK_START_EDIT_TEST);
    EXPECT_EQ(sentNames[1], F::TRICK_START_REEDIT);
    EXPECT_FALSE(model->inTesting());
    EXPECT_TRUE(ui->panelVisible);
}

TEST_F(EditTrickScene, AFailedTestExplainsWhyAndItsButtonsReeditOrReplay) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    ui->on.test();
    for (int type : {11, 12, 13, 18}) {
        facade().sendNotification(F::TRICK_GAME_OVER, type);
        ASSERT_FALSE(failed.empty());
        const Failed& f = failed.back();
        EXPECT_NE(f.text.find(TrickGameOverDialogMediator::failureText(type)), std::string::npos) << type;
        // The placeholder in the text must have been replaced by a value.
        EXPECT_EQ(f.text.find("{val}"), std::string::npos);
        EXPECT_EQ(f.ok, S::btReedit());
        EXPECT_EQ(f.close, S::btReplay());
        EXPECT_EQ(f.note.note1Str, F::TRICK_START_REEDIT);
        EXPECT_EQ(f.note.note2Str, F::TRICK_START_EDIT_TEST);  // the close buttons and the back key
    }
    // One dialog was recorded for each type in order, so index 1 is type 12.
    EXPECT_NE(failed[1].text.find(S::tsGomeOver12()), std::string::npos);
    // Type 2 is the passed test: it opens the publish dialog and nothing else, and the failures
    // before it left no entry in opened.
    facade().sendNotification(F::TRICK_GAME_OVER, 2);
    EXPECT_EQ(opened, std::vector<std::string>{"publish"});
}

TEST_F(EditTrickScene, SaveAndQuitInATestSavesTheLayoutTheRunBeganWith) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    editor->selectBall(numbered(1));
    ui->on.dragMove(300, 100);
    ui->on.test();
    // Read after the test has started, because starting it stores the table's layout in the trick
    // record.
    const std::string atStart = GameUtils::getBallsStr(trickRecord->balls);
    // The test moves and pockets balls.
    numbered(2)->setPosition(500, 300);
    numbered(3)->setState(0);
    // Asking to quit during a run only opens the dialog. Storing the table here would overwrite
    // the layout with the moved and pocketed balls.
    facade().sendNotification(F::QUIT_TRICK_GAME);
    EXPECT_EQ(opened, std::vector<std::string>{"quitEdit"});
    EXPECT_EQ(GameUtils::getBallsStr(trickRecord->balls), atStart);
    sentNames.clear();
    facade().sendNotification(F::TRICK_SAVE_CURR_EDIT_AND_QUIT);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(ballsOf(queued[0]), atStart);
    EXPECT_EQ(sentNames, (std::vector<std::string>{F::TRICK_QUIT_CURR_EDIT, F::POST_USE_AIM_IN_OVER,
                                                   F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE}));
    EXPECT_EQ(std::any_cast<std::string>(sentBodies.back()), "LOBBY");
    EXPECT_EQ(opened.back(), "myTricks");
}

TEST_F(EditTrickScene, LeavingWhileEditingStoresTheTableFirst) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    editor->selectBall(numbered(1));
    ui->on.dragMove(300, 100);
    backKey();
    EXPECT_EQ(opened, std::vector<std::string>{"quitEdit"});
    // Outside a test the table itself is the layout being edited, so the record must equal the
    // balls as they stand now, with ball 1 already moved.
    EXPECT_EQ(GameUtils::getBallsStr(trickRecord->balls), [] {
        std::vector<BallSimpleDataVo> now;
        uitls::BallUtils::genCurrBallSimpleVos(billiard::gameTable(), &now, false);
        return GameUtils::getBallsStr(now);
    }());
}

// The remove-ball button's handler once had the name of the mediator's removal hook, so the
// scene going away took the selected ball off the trick.
TEST_F(EditTrickScene, TheSceneGoingAwayKeepsTheSelectedBall) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    editor->selectBall(numbered(2));
    const int before = model->getNormalBallsCount();
    // Taken out without clear() first, so only the mediator's own removal hook runs. Resetting the
    // editor afterwards makes TearDown skip it.
    facade().removeMediator(EditTrickMediator::NAME);
    EXPECT_EQ(model->getNormalBallsCount(), before);
    editor.reset();
}

TEST_F(EditTrickScene, ReeditingAfterATestShowsTheTitleOfTheRestoredLayout) {
    enterEditor(trickOf(SC::TRICK_TYPE_NUMBER_BALLS));
    ui->on.test();
    // Four of the six balls go down. A title counted from this table would read "3/1/2/1/1", so
    // the expected "3/1/6/3/3" shows that the layout was restored before the title was made.
    for (int n : {1, 2}) numbered(n)->setState(0);  // pocketed in the test
    for (int n : {13, 14}) numbered(n, 3)->setState(0);
    facade().sendNotification(F::TRICK_START_REEDIT);
    EXPECT_EQ(trickRecord->trickTitle, "3/1/6/3/3");
    EXPECT_EQ(ui->title, "3/1/6/3/3");
    EXPECT_EQ(ui->proxies.size(), 7u);
    EXPECT_FALSE(model->inTesting());
}

TEST_F(EditTrickScene, AnInGameTrickIsOnlyReplayedAndLeftAtOnce) {
    auto t = trickOf(SC::TRICK_TYPE_ONE_BALL);
    t->id = 88;
    // With this state beginEdit goes straight into the test run: there are no squares to drag, and
    // the panel's first button deletes the trick by its id instead of going back to editing.
    t->state = SC::TRICK_STATE_IN_GAME_EDIT;
    enterEditor(t);
    EXPECT_TRUE(model->inTesting());
    EXPECT_EQ(sent(F::TRICK_START_EDIT_TEST), 1u);
    EXPECT_TRUE(ui->proxies.empty());
    EXPECT_EQ(playPanel().watchReviewBt()->label(), S::btDel());
    editor->onWatchReview();
    EXPECT_EQ(sentNames.back(), F::TRICK_START_DEL_MY_BY_ID);
    EXPECT_EQ(std::any_cast<int>(sentBodies.back()), 88);
    // Saving must do nothing for such a trick, so nothing is queued.
    ui->on.save();
    EXPECT_TRUE(queued.empty());
    facade().sendNotification(F::QUIT_TRICK_GAME);
    // No quit dialog: straight back to the lobby and the player's tricks.
    EXPECT_EQ(opened, std::vector<std::string>{"myTricks"});
    EXPECT_EQ(sent(F::TRICK_QUIT_CURR_EDIT), 1u);
    EXPECT_EQ(sent(F::CHANGE_SCENE), 1u);
}

}  // namespace
