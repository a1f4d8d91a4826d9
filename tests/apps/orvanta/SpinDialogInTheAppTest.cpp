#include "AppTestEnv.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/CueAngleDialogMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

using namespace billiard;

// The start-up wires the spin dialog, so its opener (the mobile bars' spin button, a release on
// the small selector) shows it in the running game.
TEST(SpinDialogInTheApp, TheOpenerShowsTheDialogOverTheRunningGame) {
    AppRun run("spin-dialog");
    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(run.app->runUntilInteractive());
    EXPECT_TRUE(DialogUtils::isWired(CueAngleDialogMediator::NAME));
    DialogUtils::showCueAngleDialog();
    auto d = CueAngleDialogMediator::mediator();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isShow());
    ASSERT_TRUE(MainMediator::mediator());
    EXPECT_TRUE(MainMediator::mediator()->isDialogOpen(CueAngleDialogMediator::NAME));
    d->view()->exit0Bt()->trigger();
    EXPECT_FALSE(d->isShow());
    EXPECT_FALSE(MainMediator::mediator()->isShowDialog());
}
