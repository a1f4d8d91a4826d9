// The real game, started offscreen on the virtual clock, in the trick editor's scene: a new
// numbered-balls trick with a ball selected, its move arrows and the step 0.25; the add-balls,
// options and quit dialogs over it; the test run with Re-edit, and the message after a failed
// test. Screenshots go to build/screenshots, on the PC and the phone in both languages.
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "billiard/view/dialog/TrickOptionDialogMediator.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"
#include "billiard/view/dialog/UdSystemInfo.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/UiTrickEditView.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Config {
    Edition edition;
    const char* lang;
    const char* tag;
};

EditTrickMediator* editor() {
    return F::getInstance().retrieveMediatorAs<EditTrickMediator>(EditTrickMediator::NAME).get();
}

UiTrickEdit* editView() {
    auto* e = editor();
    auto* v = e ? dynamic_cast<UiTrickEditView*>(&e->editView()) : nullptr;
    return v ? &v->ui() : nullptr;
}

BallPtr ballNumbered(int number) {
    for (const auto& b : billiard::gameTable().balls)
        if (b->number() == number && b->renderType() == BallData::RENDER_TYPE_NORMAL) return b;
    return nullptr;
}

class TrickEditorScreensApp : public ::testing::TestWithParam<Config> {
  protected:
    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        run = std::make_unique<AppRun>(std::string("trick-editor-screens-") + GetParam().tag);
        run->options.edition = GetParam().edition;
        run->options.systemLanguage = GetParam().lang;
        ASSERT_TRUE(run->start()) << run->why;
        ASSERT_TRUE(run->app->runUntilInteractive());
    }
    void TearDown() override {
        if (run) run->stop();
    }
    bool until(const std::function<bool()>& done, int64_t maxMs = 60000, int64_t frameMs = 50) {
        for (int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run->app->advance(frameMs, frameMs);
        }
        return done();
    }
    std::string shot(const std::string& what) { return run->app->screenshot(what + "_" + GetParam().tag); }
    void closeDialogs() {
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run->app->advance(300);
    }

    std::unique_ptr<AppRun> run;
};

TEST_P(TrickEditorScreensApp, TheEditorItsDialogsAndItsTestRun) {
    auto record = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3));
    F::getInstance().sendNotification(F::START_EDIT_TRICK, record);
    ASSERT_TRUE(until([] {
        return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT && editView();
    })) << "the editor did not open";
    run->app->advance(500);
    UiTrickEdit& ui = *editView();
    TrickGameEditComp& panel = *ui.trickGameEdit();
    ASSERT_TRUE(panel.visible());
    EXPECT_FALSE(ui.playPanel()->visible());
    EXPECT_EQ(panel.titleTxt() == nullptr, GetParam().edition == Edition::Phone) << "phones show no title";
    if (GetParam().edition == Edition::Phone) {
        // The whole table in sight while editing: the panel and the option buttons above its far end.
        const double tableTop = UiTrickEdit::phoneTableTop();
        EXPECT_LE(panel.getBounds(nullptr).bottom(), tableTop + 0.5);
        EXPECT_LE(ui.optionButtonsGroup()->getBounds(nullptr).bottom(), tableTop + 0.5);
        EXPECT_LE(ui.optionButtonsGroup()->getBounds(nullptr).right(), run->app->windowWidth() + 0.5);
    }

    // Ball 2 selected: the arrows around it, the pad on it, the remove button free.
    BallPtr two = ballNumbered(2);
    ASSERT_TRUE(two);
    editor()->selectBall(two);
    run->app->advance(100);
    EXPECT_TRUE(ui.moveBallShown());
    EXPECT_TRUE(panel.crossTouchable());
    EXPECT_DOUBLE_EQ(panel.moveStep(), 0.25);
    EXPECT_EQ(panel.moveStepSpr()->label()->text(), "0.25");
    EXPECT_NEAR(panel.crossSpr()->xVal(), two->positionX(), 1e-9);
    EXPECT_NEAR(panel.crossSpr()->yVal(), two->positionY(), 1e-9);
    EXPECT_EQ(ui.touchProxies().inUseCount(), billiard::gameTable().balls.size()) << "a square on every ball";
    // The arrows stand around the ball on screen: the ball's square lies between them.
    const auto square = ui.touchProxies().proxyOf(two)->getBounds(nullptr);
    const auto arrows = ui.moveBallComp()->getBounds(nullptr);
    EXPECT_TRUE(arrows.contains(square.x + square.width / 2, square.y + square.height / 2));
    EXPECT_FALSE(shot("trick_editor").empty());

    // The dialogs the panel opens.
    ASSERT_TRUE(tapOn(panel.addBallBt()));
    ASSERT_TRUE(until([] {
        auto d = TrickEditAddBallsMediator::mediator();
        return d && d->isShow();
    })) << "no add-balls dialog";
    run->app->advance(500);
    EXPECT_FALSE(TrickEditAddBallsMediator::mediator()->view()->normalComp()->covered());
    EXPECT_FALSE(TrickEditAddBallsMediator::mediator()->view()->yelloComp()->covered());
    EXPECT_FALSE(shot("trick_editor_add_balls").empty());
    closeDialogs();

    ASSERT_TRUE(tapOn(panel.optionBt()));
    ASSERT_TRUE(until([] {
        auto d = TrickOptionDialogMediator::mediator();
        return d && d->isShow();
    })) << "no options dialog";
    run->app->advance(500);
    EXPECT_FALSE(shot("trick_editor_options").empty());
    closeDialogs();

    ASSERT_TRUE(tapOn(ui.closeBt().get()));
    ASSERT_TRUE(until([] {
        auto d = TrickQuitEditDialogMediator::mediator();
        return d && d->isShow();
    })) << "no quit dialog";
    run->app->advance(500);
    EXPECT_FALSE(shot("trick_editor_quit").empty());
    closeDialogs();
    ASSERT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_TRICKSHOT_EDIT);

    // The test run: the play panel with Retry and Re-edit.
    ASSERT_TRUE(tapOn(panel.testBt()));
    ASSERT_TRUE(until([&] { return ui.playPanel()->visible() && !panel.visible(); })) << "no test run";
    run->app->advance(1500);
    EXPECT_FALSE(ui.moveBallShown());
    EXPECT_EQ(ui.touchProxies().inUseCount(), 0u);
    EXPECT_EQ(ui.playSecondBt()->label(), S::btReedit());
    EXPECT_TRUE(ui.playSecondBt()->visible());
    EXPECT_FALSE(shot("trick_editor_test_run").empty());

    // Out of shots: the message offers Re-edit and Replay.
    F::getInstance().sendNotification(F::TRICK_GAME_OVER, 12);
    ASSERT_TRUE(until([] {
        auto d = SystemInfoDialogMedaitor::mediator();
        return d && d->isShow();
    })) << "no failure message";
    run->app->advance(500);
    auto message = SystemInfoDialogMedaitor::mediator();
    EXPECT_EQ(message->view()->okBt()->label(), S::btReedit());
    EXPECT_FALSE(shot("trick_editor_test_failed").empty());
    // Re-edit goes back to the layout stored when the run began.
    ASSERT_TRUE(tapOn(message->view()->okBt()));
    ASSERT_TRUE(until([&] { return panel.visible(); })) << "no return to editing";
    EXPECT_EQ(ui.touchProxies().inUseCount(), billiard::gameTable().balls.size());
}

INSTANTIATE_TEST_SUITE_P(Editions, TrickEditorScreensApp,
                         ::testing::Values(Config{Edition::Pc, "en-GB", "pc_en"},
                                           Config{Edition::Pc, "zh-CN", "pc_zh-CN"},
                                           Config{Edition::Phone, "en-GB", "phone_en"},
                                           Config{Edition::Phone, "zh-CN", "phone_zh-CN"}),
                         [](const auto& i) {
                             std::string s = i.param.tag;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
