/*
 * Opens each match dialog through DialogUtils, as the game does, and checks both its state and the
 * pixels of its screenshot. Every test follows the same path: draw a backdrop, show the dialog,
 * fetch its mediator, capture the window, then look for text and pictures inside the boxes of the
 * dialog's parts. Data comes from the stub services of the shared fixture, so the expected numbers
 * follow from the values set there. The capture has to come before the pixel checks, since it ends
 * the fades and lays out the controls. Each test runs four times, for two screens and two
 * languages.
 */
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Adds nothing to the fixture. Its own type gives these tests their own suite name and their own
// set of parameters.
class MatchDialogScreens : public DialogScreensEnv {};

TEST_P(MatchDialogScreens, StartGameAgainstTheComputer) {
    backdrop(false);
    DialogUtils::showStartGame(EnterGameVo::forRoom(100301, true, 100));
    // The opponent's panel is filled by this notification, not by opening the dialog. The waiting
    // test below leaves it out and expects the panel to be hidden.
    F::getInstance().sendNotification(F::UPDATE_OPPONENT_INFO, oppo);
    auto d = StartGameDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_start_computer");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    StartGameComp* players = d->view()->startGameComp();
    expectPanel(img, players->self(), "own panel");
    expectPanel(img, players->oppo(), "computer panel");
    expectText(img, d->view()->betCoinVal(), 20, "bet");
    EXPECT_GT(colourCount(img, box(*players->vsImage())), 30u) << "the versus mark";
    expectText(img, d->view()->titleLabel(), 60, "title");
}

TEST_P(MatchDialogScreens, StartGameAgainstAFriend) {
    backdrop(false);
    DialogUtils::showStartGame(EnterGameVo::forRoom(109901, true, 50));
    F::getInstance().sendNotification(F::UPDATE_OPPONENT_INFO, oppo);
    auto d = StartGameDialogMediator::mediator();
    const platform::PixelImage img = capture("dialog_start_friend");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    StartGameComp* players = d->view()->startGameComp();
    expectPanel(img, players->self(), "player 1");
    expectPanel(img, players->oppo(), "player 2");
    // In this room the panel shows a fixed player label from the language file in place of the
    // user's own name, and the opponent's level is hidden.
    EXPECT_EQ(players->self()->usernameLab()->text(), S::vsFriendPlayer1());
    EXPECT_FALSE(players->oppo()->lvlShown());
}

TEST_P(MatchDialogScreens, StartGameWaitingForAnOpponent) {
    backdrop(false);
    // With false here and no opponent sent, the dialog stays in its waiting state.
    DialogUtils::showStartGame(EnterGameVo::forRoom(100101, false, 200));
    auto d = StartGameDialogMediator::mediator();
    const platform::PixelImage img = capture("dialog_start_waiting");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectPanel(img, d->view()->startGameComp()->self(), "own panel");
    EXPECT_FALSE(d->view()->startGameComp()->oppo()->visible());
    // Ink is counted here and not colours, because a small mark in few colours still stands out
    // from its ground.
    EXPECT_GT(inkPixels(img, box(*d->view()->waitComp())), 40) << "the spinner";
    EXPECT_GT(inkPixels(img, box(*d->view()->exitBt())), 20) << "the close button";
}

TEST_P(MatchDialogScreens, PlayWithAFriendWithACode) {
    backdrop(false);
    DialogUtils::showVsFriendChoiceDialog(std::any{});
    auto d = ChoiceVsFriendModeDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    // Ten characters go in with a letter among them. The letter is dropped before the text is cut
    // to six: cutting first would leave 12a345 and so only five digits.
    d->view()->entryCodeTxt()->insertText("12a3456789");
    EXPECT_EQ(d->view()->entryCodeTxt()->text(), "123456");
    const platform::PixelImage img = capture("dialog_vs_friend_choice");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->view()->joinTxt(), 40, "join line");
    expectText(img, d->view()->joinTipsTxt(), 40, "join tips");
    expectText(img, d->view()->createTxt(), 40, "create line");
    expectText(img, d->view()->entryCodeTxt(), 30, "the code");
    expectText(img, d->view()->joinBt(), 30, "join button");
    expectText(img, d->view()->createBt(), 30, "create button");
}

TEST_P(MatchDialogScreens, TheCreatorWaitsForTheFriend) {
    backdrop(false);
    // The first value is the room code shown to the creator.
    DialogUtils::showVsFriendStartGameDialog(StartGameVsFriendCreateMedaitor::Invite{"482913", "req-1"});
    auto d = StartGameVsFriendCreateMedaitor::medaitor();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_vs_friend_creator");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectPanel(img, d->view()->startGameComp()->self(), "own panel");
    expectText(img, d->createView()->entryTxt(), 40, "entry line");
    expectText(img, d->createView()->codeTxt(), 40, "the code");
    // The limit is much higher than for the other labels, so a cut off or nearly empty invitation
    // fails.
    expectText(img, d->createView()->shareTxt(), 200, "the invitation");
    expectText(img, d->createView()->shareBt(), 20, "share button");
    expectText(img, d->createView()->sendBt(), 20, "invite button");
}

// Builds the result of a local game. The winner is "0" for the own player, whatever the user id
// is, and "1" for the opponent.
DialogGameOverVo result(const std::string& winner, int stake, bool multiple = false) {
    DialogGameOverVo vo;
    GameOverVo over;
    over.isLocal = true;
    over.winPlayerId = winner;
    over.winCoin = stake;
    over.gameOverType = 1;
    vo.gameOverVo = over;
    // In a normal game the stake is both the bet and the win. In multiple mode the bet is fixed at
    // 50 and the stake is the win after multiplying, so 350 is 50 times 7.
    vo.enterGameVo = EnterGameVo::forRoom(multiple ? 100501 : 100301, true, multiple ? 50 : stake);
    vo.isMultiple = multiple;
    return vo;
}

TEST_P(MatchDialogScreens, GameOverWon) {
    backdrop(true);
    // The two flags choose the dialog: both false gives the normal result, the first one true
    // gives time mode, and the second one true gives multiple mode.
    DialogUtils::showGameOverDialog(result("0", 100), false, false);
    auto d = GameOverDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_game_over_win");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    UserInfoDialog* own = d->goView()->startGameComp()->self();
    expectPanel(img, own, "winner");
    expectPanel(img, d->goView()->startGameComp()->oppo(), "loser");
    // The state is checked first and the pixels after it, so a failure tells whether the mark was
    // never switched on or was switched on but not drawn.
    EXPECT_TRUE(own->crownShown() && own->winShown());
    EXPECT_GT(colourCount(img, box(*own->crown())), 12u) << "the crown";
    EXPECT_GT(colourCount(img, box(*own->winStamp())), 20u) << "the win stamp";
    expectText(img, own->coinBox(), 20, "+100");
    for (auto* b :
         {d->view()->rePlayBt(), d->view()->shareBt(), d->view()->exit0Bt(), d->view()->showTableBt()})
        expectText(img, b, 20, "button label");
    expectText(img, d->view()->heartVal(), 15, "hearts");
    expectText(img, d->view()->coinVal(), 20, "coins");
}

TEST_P(MatchDialogScreens, GameOverLost) {
    backdrop(true);
    DialogUtils::showGameOverDialog(result("1", 100), false, false);
    auto d = GameOverDialogMediator::mediator();
    const platform::PixelImage img = capture("dialog_game_over_loss");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    UserInfoDialog* oppoPanel = d->goView()->startGameComp()->oppo();
    EXPECT_TRUE(oppoPanel->winShown());
    // The loser's panel shows the stake with a minus sign, while the winner's panel in the test
    // above shows it with a plus.
    EXPECT_EQ(d->goView()->startGameComp()->self()->coinValText(), "-100");
    expectText(img, d->goView()->startGameComp()->self()->coinBox(), 20, "-100");
    EXPECT_GT(colourCount(img, box(*oppoPanel->winStamp())), 20u) << "the computer's stamp";
}

TEST_P(MatchDialogScreens, TimeModeStart) {
    backdrop(true);
    DialogUtils::showTimeModeStartGameDialog();
    auto d = StartGameTimeModeMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_time_mode_start");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->view()->rulesTxt(), 600, "rules");
    expectText(img, d->view()->hsValTxt(), 20, "best score");
    // The fixture's best score of 1250, with a thousands separator.
    EXPECT_EQ(d->view()->hsValTxt()->text(), "1,250");
    expectText(img, d->view()->startGameBt(), 20, "start button");
}

TEST_P(MatchDialogScreens, TimeModeResult) {
    backdrop(true);
    DialogGameOverVo vo;
    // No game result or room is filled in. The score and the times come from the timeModeResult
    // service.
    vo.isTimeMode = true;
    vo.isNewHight = true;
    // Set to the same score and time as the stub result, as they would be after a new record, and
    // before the dialog opens and reads them.
    highScore = 1850;
    highTime = 185;
    DialogUtils::showGameOverDialog(vo, true, false);
    auto d = GameOverTimeModeMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_time_mode_result");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    using C = UdTimeModeGameOver;
    // Runs to the view's own cell count, so a cell added later is checked too.
    for (int c = 0; c < C::CELLS; ++c) {
        expectText(img, d->timeModeView()->info(static_cast<C::Cell>(c)), 20, "caption");
        // A value can be a single digit, so it needs less ink than its caption.
        expectText(img, d->timeModeView()->val(static_cast<C::Cell>(c)), 8, "value");
    }
    // 185 seconds are 3 minutes and 5 seconds, and the seconds are padded to two digits.
    EXPECT_EQ(d->timeModeView()->val(C::PLAY_TIME)->text(), "3:05");
    EXPECT_EQ(d->timeModeView()->val(C::ACCURACY)->text(), "63%");
    expectText(img, d->timeModeView()->nsInfoTxt(), 30, "new best");
}

TEST_P(MatchDialogScreens, MultipleModeStart) {
    backdrop(false);
    // The last flag picks the multiple mode dialog, which has its own mediator.
    DialogUtils::showStartGame(EnterGameVo::forRoom(100501, true, 50), false, true);
    F::getInstance().sendNotification(F::UPDATE_OPPONENT_INFO, oppo);
    auto d = StartGameMultipleModeMedaitor::medaitor();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_multiple_start");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->multipleView()->rulesTxt(), 300, "rules");
    expectText(img, d->multipleView()->multipleTxt(), 300, "multiplier table");
    expectText(img, d->multipleView()->startBt(), 20, "start button");
}

TEST_P(MatchDialogScreens, MultipleModeResult) {
    backdrop(true);
    // A win of 350 on the bet of 50 agrees with the total multiplier of 7 checked below.
    DialogUtils::showGameOverDialog(result("0", 350, true), false, true);
    auto d = GameOverMultipleModeMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_multiple_result");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    using R = UdMultipleGameOver;
    for (int r = 0; r < R::ROWS; ++r) {
        expectText(img, d->multipleView()->caption(static_cast<R::Row>(r)), 15, "caption");
        expectText(img, d->multipleView()->value(static_cast<R::Row>(r)), 5, "value");
    }
    // The sum of the stub's parts, 4 + 2 + 1.
    EXPECT_EQ(d->multipleView()->value(R::TOTAL)->text(), "7");
    expectText(img, d->view()->rePlayBt(), 20, "play again");
}

INSTANTIATE_TEST_SUITE_P(Shots, MatchDialogScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{false, "en"}, Shot{true, "zh-CN"},
                                           Shot{false, "zh-CN"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             // Any language other than en is named zh, which also keeps the hyphen
                             // of zh-CN out of the test name. A third language would need its own
                             // name here, as two runs of a suite can't share one.
                             return std::string(i.param.pad ? "pc" : "phone") + "_" +
                                    (std::string(i.param.lang) == "en" ? "en" : "zh");
                         });

}  // namespace
