// The trick editor's view over the table on the PC and phone screens in both languages: the edit
// panel with a ball selected, its move arrows and the step 0.25; the test run's panel with
// Re-edit; the add-balls dialog of a numbered-balls trick and the message after a failed test.
// Pixels of what they show are checked.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "billiard/view/fui/scene/UiTrickEdit.h"
#include "common/utils/StringUtils.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Builds a small table with a trick under edit and checks the editor's view, its test run and two
// of its dialogs against the captured screen. SetUp replaces the shared game table, registers a
// TrickEditProxy holding the record and places five balls. Tests that need the view call
// enterEditor, which stacks the table picture and the view and then fills the panel and selects
// ball 2. The add-balls test works from the proxy and the table alone. The table and the facade
// outlive a test, so TearDown has to take the view, the proxy and the table out again.
class TrickEditViewScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        if (IsSkipped()) return;
        // The table is kept under a key in the shared facade. Forgetting it first stops balls or
        // configs of an earlier test from reaching this one.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        edit = std::make_shared<TrickEditProxy>();
        // Registered in the facade so that code which looks the proxy up by name finds this one;
        // TearDown removes it by the same name.
        F::getInstance().registerProxy(edit);
        // Starts from the editor's own new trick of type 3, so the fields not set below have the
        // values a fresh trick would have.
        record = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3));
        record->id = 57;
        record->trickTitle = "Three rails";
        record->shotLimit = 2;
        record->options = R"({"gb":3,"st":1,"sio":1,"pio":0,"ynm":1})";
        // Called after the record is filled in, so the proxy starts from the complete trick.
        edit->init(record);
        std::vector<BallSimpleDataVo> v;
        // Adds one ball from its number, render type and table position; the state is 1 for all of
        // them. The order of the calls matters, because enterEditor takes the ball at index 1 as
        // the selected one, and that is ball 2.
        auto put = [&](int n, int t, double x, double y) {
            BallSimpleDataVo s;
            s.number = n;
            s.renderType = t;
            s.state = 1;
            s.positionX = x;
            s.positionY = y;
            v.push_back(s);
        };
        // Ball 1 and the cue ball share the height 189. Balls 2 and 3 lie 25 units further along,
        // 14 units to either side of that line (175 and 203), so the three form a small rack.
        put(1, 1, 455, 189);
        put(2, 1, 480, 175);
        put(3, 1, 480, 203);
        put(15, 3, 560, 100);
        // Number 0 is the cue ball. It counts among the five balls on the table but not among the
        // numbered ones.
        put(0, 1, 162, 189);
        uitls::BallUtils::initBallsFromBallSimpleDatas(billiard::gameTable(), v);
    }
    void TearDown() override {
        // The view exists only in tests that entered the editor. Its touch proxies are released
        // and it is detached while the table and the proxy it works on are still there.
        if (view) {
            view->touchProxies().releaseAll();
            if (view->parent()) view->removeFromParent();
            view.reset();
        }
        // After a skipped SetUp nothing was registered, so there is nothing to remove.
        if (edit) F::getInstance().removeProxy(TrickEditProxy::NAME);
        edit.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        DialogScreensEnv::TearDown();
    }
    // The editor's view over the table, as the editor's start leaves it with ball 2 selected.
    void enterEditor() {
        backdrop(true);
        // The table as the game's background layer draws and places it, under the editor's view.
        tableBg = std::make_shared<Gpu2DGameBg>();
        // The picture is initialised and added before the view, and both go on the same layer, so
        // the view is drawn over the table.
        tableBg->init();
        main->layer("_layerLobby")->addChild(tableBg);
        UiTrickEdit::Env env;
        env.game.base.angle.juggler = &juggler;
        // Gives the same name for every type, so the target text does not depend on the type of
        // the record.
        env.game.typeName = [](int32_t) { return S::trickTypeRedBalls(); };
        env.move.logError = [this](const std::string& l) { traces.push_back(l); };
        // Both parts of the environment report errors into the same list of the fixture.
        env.proxies.logError = env.move.logError;
        view = std::make_shared<UiTrickEdit>(env);
        // The scene's entry hides the cue controls at once.
        view->cuesRootCtr()->setAlpha(0);
        main->layer("_layerLobby")->addChild(view);
        TrickGameEditComp* panel = view->trickGameEdit();
        // The panel is filled from the record first; the extra rules and the limit's upper bound
        // are then set on the filled panel.
        panel->fill(*record);
        panel->setExtraRules(record->options);
        panel->setShotLimitBounds(edit->shotLimitMax());
        // True shows the edit panel and hides the play panel; the test run passes false to swap
        // them.
        view->showEditPanel(true);
        // Editing hides the aim tools.
        view->aimTools()->setVisible(false);
        view->setEditContVisible(true);
        // Gives each ball on the table a touch square. The arrows test later reads the square of
        // ball 2 to learn where the ball stands on screen.
        view->touchProxies().rebuild(billiard::gameTable().balls);
        const BallPtr selected = billiard::gameTable().balls.at(1);
        // The arrows and the coordinates in the panel are both set from the position of the same
        // ball, so they agree from the start.
        view->showMoveBallAt(selected->positionX(), selected->positionY());
        panel->setCrossTouchable(true);
        panel->setCrossVals(selected->positionX(), selected->positionY());
        panel->setRemoveCoverVisible(false);
    }

    std::shared_ptr<TrickEditProxy> edit;
    std::shared_ptr<TrickConfigVo> record;
    std::shared_ptr<UiTrickEdit> view;
    std::shared_ptr<Gpu2DGameBg> tableBg;
};

TEST_P(TrickEditViewScreens, EditorWithASelectedBallItsArrowsAndStep) {
    enterEditor();
    const auto img = capture("trick_editor");
    ASSERT_FALSE(img.empty());
    TrickGameEditComp* p = view->trickGameEdit();
    // The box is in screen pixels, so it can be compared with the window directly.
    const Box panel = box(*p);
    EXPECT_GE(panel.x0, 0);
    EXPECT_LE(panel.x1, windowW);
    EXPECT_LE(panel.y0, 2) << "at the top";
    if (GetParam().pad) {
        // Compares the middle of the panel with the middle of the window and allows three pixels
        // for rounding.
        EXPECT_NEAR((panel.x0 + panel.x1) / 2.0, windowW / 2.0, 3) << "centred";
    } else {
        EXPECT_LE(panel.x0, 1) << "at the left, the option buttons beside it";
    }
    EXPECT_FALSE(view->playPanel()->visible());
    // Each button must be visible, have a drawn plate and carry a label. Its own name goes into
    // the message, so a failure tells which one is missing.
    for (platform::Button* b :
         {p->optionBt(), p->addBallBt(), p->removeBallBt(), p->testBt(), p->saveBt(), p->delBt()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->visible()) << b->name();
        EXPECT_GT(colourCount(img, box(*b)), 6u) << b->name();
        EXPECT_GT(inkPixels(img, box(*b)), 15) << b->name() << " label";
    }
    expectText(img, p->targetTxt(), 20, "target");
    expectText(img, p->moveStepSpr()->label(), 8, "step");
    EXPECT_EQ(p->moveStepSpr()->label()->text(), "0.25");
    expectText(img, p->limitSp()->countLab(), 4, "shot limit");
    // The title is checked on the PC screen only.
    if (GetParam().pad) expectText(img, p->titleTxt(), 20, "title");
    // The options text has five keys, but only two of the rules they set are shown as icons.
    EXPECT_EQ(p->shownIconCount(), 2) << "shoot in order and yellow not moved";
    EXPECT_GT(colourCount(img, box(*p->crossSpr())), 6u) << "cross pad";
    EXPECT_GT(colourCount(img, box(*p->changeBallSpr())), 6u) << "ball chooser";
    ASSERT_TRUE(view->moveBallShown());
    for (const char* d : {"up", "down", "left", "right"}) {
        auto* a = view->moveBallComp()->arrow(d);
        EXPECT_GT(colourCount(img, box(*a)), 3u) << d << " arrow";
    }
    // The arrows sit around ball 2: its centre lies between the up and down arrows on screen.
    const Box up = box(*view->moveBallComp()->arrow("up")), down = box(*view->moveBallComp()->arrow("down"));
    // The touch square lies on the ball, so its middle stands for the ball's centre in screen
    // pixels.
    const Box square = box(*view->touchProxies().proxyOf(billiard::gameTable().balls.at(1)));
    const double cx = (square.x0 + square.x1) / 2.0, cy = (square.y0 + square.y1) / 2.0;
    // The mean of the two arrow centres has to be the ball's centre: arrows centred at 300 and 340
    // give 320. Only the midpoint is compared, so the check also holds on the phone, where the
    // table is turned.
    EXPECT_NEAR(((up.x0 + up.x1) / 2.0 + (down.x0 + down.x1) / 2.0) / 2, cx, 2);
    EXPECT_NEAR(((up.y0 + up.y1) / 2.0 + (down.y0 + down.y1) / 2.0) / 2, cy, 2);
    // Five balls were placed, the cue ball among them, and each has exactly one square in use.
    EXPECT_EQ(view->touchProxies().inUseCount(), 5u);
}

// Nothing of the editor lies over the table while editing: the table's far end, which on the
// phone stands just below the top of the screen, is drawn the same with and without the view.
TEST_P(TrickEditViewScreens, TheWholeTableShowsWhileEditing) {
    enterEditor();
    // The arrows lie over the table on purpose, so they are hidden to keep them out of the
    // comparison.
    view->hideMoveBall();
    // The first picture has the view switched off and the second has it on. Nothing else changes
    // between them, so a differing pixel comes from the view.
    view->setVisible(false);
    const auto bare = capture("trick_editor_table_alone");
    view->setVisible(true);
    const auto img = capture("trick_editor_whole_table");
    ASSERT_FALSE(bare.empty());
    ASSERT_FALSE(img.empty());
    // Cut to the image, because the table's box can reach past the screen and the loop below reads
    // every pixel inside it.
    const Box table = clamp(box(*tableBg->tablePicture()), img);
    // A table box that is empty or very low would leave almost nothing to compare, and the count
    // of changed pixels would then prove little.
    ASSERT_GT(table.h(), 100);
    // The far end: forty table units from the picture's edge, across the whole table.
    const int depth = static_cast<int>(40 * common::ScreenUtils::tableScale());
    // Only the phone's table is turned, with its far end at the top of the screen.
    if (!GetParam().pad) {
        // Forty table units become pixels through the table's scale: at a scale of 1.5 the strip
        // is 60 rows deep, starting at the table's upper edge.
        const Box farEnd{table.x0, table.y0, table.x1, table.y0 + depth};
        // Differences of up to 24 in a channel are ignored as drawing noise. Beyond that not a
        // single pixel of the strip may change.
        int changed = 0;
        for (int y = farEnd.y0; y < farEnd.y1; ++y)
            for (int x = farEnd.x0; x < farEnd.x1; ++x)
                if (channelDiff(bare.pixel(x, y), img.pixel(x, y)) > 24) ++changed;
        EXPECT_EQ(changed, 0) << "the editor covers the table's far end";
        const Box panel = box(*view->trickGameEdit());
        // The pixel counts could miss a part of the panel that is transparent, so the boxes are
        // compared as well, with one pixel allowed for rounding.
        EXPECT_LE(panel.y1, table.y0 + 1) << "the panel reaches over the table";
        const Box options = box(*view->optionButtonsGroup());
        EXPECT_LE(options.y1, table.y0 + 1) << "the option buttons reach over the table";
        EXPECT_GE(options.x0, panel.x1 - 1) << "the option buttons lie on the panel";
        EXPECT_LE(options.x1, windowW);
        // The buttons are held by smart pointers of different types, so the raw pointers are cast
        // to one common base for the list.
        for (platform::DisplayObject* b : {static_cast<platform::DisplayObject*>(view->muteBt().get()),
                                           static_cast<platform::DisplayObject*>(view->feedbackBt().get()),
                                           static_cast<platform::DisplayObject*>(view->closeBt().get())})
            EXPECT_GT(colourCount(img, box(*b)), 6u) << b->name();
    }
}

TEST_P(TrickEditViewScreens, TestRunWithReedit) {
    enterEditor();
    // Takes back what enterEditor set up for editing: the arrows, the editing layer and the touch
    // squares go before the play panel replaces the edit panel.
    view->hideMoveBall();
    view->setEditContVisible(false);
    view->touchProxies().releaseAll();
    view->showEditPanel(false);
    TrickGameInfoComp* play = view->playPanel();
    // The play panel takes a server record, so the title, type and shot limit of the edited trick
    // are carried over by hand.
    TrickServerInfoVo vo;
    vo.trickTitle = record->trickTitle;
    vo.trickType = 3;
    vo.shotLimit = 2;
    play->setVo(vo);
    play->setExtraRules(record->options);
    const auto img = capture("trick_editor_test_run");
    ASSERT_FALSE(img.empty());
    EXPECT_FALSE(view->trickGameEdit()->visible());
    EXPECT_FALSE(view->moveBallShown());
    // The second button of the play panel serves as the way back into the editor here, so its
    // label is checked and not only its picture.
    EXPECT_EQ(view->playSecondBt()->label(), S::btReedit());
    EXPECT_EQ(view->playRetryBt()->label(), S::btRty());
    for (platform::Button* b : {view->playRetryBt(), view->playSecondBt()}) {
        EXPECT_GT(colourCount(img, box(*b)), 6u) << b->name();
        EXPECT_GT(inkPixels(img, box(*b)), 15) << b->name() << " label";
    }
    // The trick has not been finished in this run, so publishing must not be offered.
    EXPECT_FALSE(play->publishBt()->visible());
    expectText(img, play->limitTxt(), 4, "shots left");
}

TEST_P(TrickEditViewScreens, AddBallsToANumberedBallsTrick) {
    backdrop(true);
    // Connects the dialog to its opening call, so it has to come before the dialog is requested.
    TrickEditAddBallsMediator::wireDialog();
    DialogUtils::showTrickEditAddBallsDialog();
    auto m = TrickEditAddBallsMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_add_balls");
    ASSERT_FALSE(img.empty());
    UdTrickAddBalls* v = m->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->typeLab(), 20, "type caption");
    expectText(img, v->leftLab(), 4, "balls left");
    // The table holds the numbered balls 1, 2, 3 and 15. Of fifteen numbered balls that leaves 15
    // - 4 = 11; the cue ball does not count.
    EXPECT_EQ(v->leftLab()->text(), "11");
    // With balls left to add, neither of the two choosers may be covered.
    EXPECT_FALSE(v->normalComp()->covered());
    EXPECT_FALSE(v->yelloComp()->covered());
    for (platform::Button* b : {v->addBt(), v->closeBt()}) {
        EXPECT_GT(colourCount(img, box(*b)), 6u) << b->name();
        EXPECT_GT(inkPixels(img, box(*b)), 15) << b->name();
    }
}

TEST_P(TrickEditViewScreens, TheMessageAfterAFailedTest) {
    enterEditor();
    // The message has a {val} placeholder, which is replaced once by the text of result 12.
    const std::string text =
        common::StringUtils::replaceFirst(S::sysInfoUnfinishTrickInEdit(), "{val}", S::tsGomeOver12());
    DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btReplay(), S::btReedit(),
                                NoteVo(F::TRICK_START_REEDIT, {}, F::TRICK_START_EDIT_TEST, {}), true);
    auto m = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_test_failed");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*m->view()));
    // Of the two labels passed above, Replay and Re-edit, the OK button has to carry the second.
    EXPECT_EQ(m->view()->okBt()->label(), S::btReedit());
    for (platform::Button* b : {m->view()->okBt(), m->view()->exit1Bt()}) {
        EXPECT_GT(colourCount(img, box(*b)), 6u) << b->name();
        EXPECT_GT(inkPixels(img, box(*b)), 15) << b->name();
    }
}

// Both screens are needed here, because the panel's place and the table's direction differ between
// PC and phone.
INSTANTIATE_TEST_SUITE_P(Screens, TrickEditViewScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Joins the screen and the language and turns the hyphen into an
                             // underscore, so the first two entries become Pc_en and Pc_zh_CN.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
