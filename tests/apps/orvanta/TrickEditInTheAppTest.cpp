/*
 * Runs the game once per edition and language and drives the trick editor through its
 * notification, its proxy and the add-balls dialog. Each pass starts a new trick, picks extra
 * balls with the dialog's plus buttons, saves a picture and confirms. The picks are then checked
 * in two places, the proxy's counts and the game table's ball list, which have to agree.
 */
#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"

using namespace billiard;

namespace {

using F = VarevedGameFacade;

// Starting to edit a new trick in the running game lays its start layout out in the editor's
// model and opens the editor's scene; the add-balls dialog then opens over it. Saved on a
// landscape and a portrait screen in both languages.
TEST(TrickEditInTheApp, AStartedTrickTakesBallsFromTheAddBallsDialog) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    // systemLanguage is what the game is started with, once as a language tag and once as a POSIX
    // locale name; lang only labels the run and its picture.
    struct Row {
        orvanta::Edition edition;
        const char* systemLanguage;
        const char* lang;
    } rows[] = {{orvanta::Edition::Pc, "en-GB", "en"},
                {orvanta::Edition::Pc, "zh_CN.UTF-8", "zh-CN"},
                {orvanta::Edition::Phone, "en-GB", "en"},
                {orvanta::Edition::Phone, "zh_CN.UTF-8", "zh-CN"}};
    for (const auto& r : rows) {
        const std::string name = orvanta::editionInfo(r.edition).name + std::string("_") + r.lang;
        SCOPED_TRACE(name);
        AppRun run("trick-edit-" + name);
        run.options.edition = r.edition;
        run.options.systemLanguage = r.systemLanguage;
        // A failed ASSERT leaves the whole test, so the remaining rows are not run.
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        // Read before the notification, so that the checks below prove a change of scene and not
        // just its final value.
        const std::string sceneBefore = MainMediator::currScene();

        auto trick = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3));
        F::getInstance().sendNotification(F::START_EDIT_TRICK, trick);
        TrickEditProxy* edit = TrickEditProxy::proxy();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->trickConfigVo(), trick);
        EXPECT_EQ(edit->getNormalBallsCount(), 3);
        EXPECT_EQ(edit->getYellowBallsCount(), 3);
        EXPECT_NE(sceneBefore, MainMediator::GAMEMAIN_TRICKSHOT_EDIT);
        EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_TRICKSHOT_EDIT);

        ASSERT_TRUE(DialogUtils::isWired(TrickEditAddBallsMediator::NAME));
        DialogUtils::showTrickEditAddBallsDialog();
        auto d = TrickEditAddBallsMediator::mediator();
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isShow());
        d->view()->normalComp()->plusBt()->trigger();
        d->view()->normalComp()->plusBt()->trigger();
        d->view()->yelloComp()->plusBt()->trigger();
        // Six balls laid out and three picked leave 6 of 15.
        EXPECT_EQ(d->ballsLeft(), 6);
        run.app->advance(500);
        // Window size and language together keep the four pictures from overwriting each other.
        const std::string size = std::to_string(run.app->windowWidth()) + "x" +
                                 std::to_string(run.app->windowHeight()) + "_" + r.lang;
        EXPECT_FALSE(run.app->screenshot("trick_add_balls_" + size).empty());

        d->view()->addBt()->trigger();
        EXPECT_FALSE(d->isShow());
        EXPECT_EQ(edit->getNormalBallsCount(), 5);
        EXPECT_EQ(edit->getYellowBallsCount(), 4);
        // Added behind the cue ball, numbered on from the others.
        ASSERT_EQ(billiard::gameTable().balls.size(), 10u);
        // Three normal balls, three yellow ones and the cue ball fill indexes 0 to 6, so the picks
        // start at 7: normal 4 and 5, then yellow 12.
        EXPECT_EQ(billiard::gameTable().balls[6]->number(), 0);
        EXPECT_EQ(billiard::gameTable().balls[7]->number(), 4);
        EXPECT_EQ(billiard::gameTable().balls[8]->number(), 5);
        EXPECT_EQ(billiard::gameTable().balls[9]->number(), 12);
    }
}

}  // namespace
