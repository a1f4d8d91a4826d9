#include "MatchDialogEnv.h"
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

class MatchDialogWiring : public MatchDialogEnv {};

TEST_F(MatchDialogWiring, EveryOpenerOfTheMatchDialogsIsWired) {
    for (const char* cls :
         {"StartGameDialogMediator", "StartGameMultipleModeMedaitor", "StartGameVsFriendCreateMedaitor",
          "ChoiceVsFriendModeDialogMediator", "GameOverDialogMediator", "GameOverMultipleModeMediator",
          "GameOverTimeModeMediator", "StartGameTimeModeMediator"})
        EXPECT_TRUE(DialogUtils::isWired(cls)) << cls;
    MatchDialogs::unwire();
    EXPECT_FALSE(DialogUtils::isWired("GameOverDialogMediator"));
    DialogUtils::showTimeModeStartGameDialog();
    EXPECT_TRUE(logged("StartGameTimeModeMediator is not available"));
}

TEST_F(MatchDialogWiring, DataTheDialogCannotShowIsLoggedAndShowsAsBefore) {
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* cls;
    };
    const Case cases[] = {
        {"start game", [] { DialogUtils::showStartGame(std::string("100301")); }, "StartGameDialogMediator"},
        {"game over", [] { DialogUtils::showGameOverDialog(42, false, false); }, "GameOverDialogMediator"},
        {"creator", [] { DialogUtils::showVsFriendStartGameDialog(std::string("123456")); },
         "StartGameVsFriendCreateMedaitor"},
        {"friend choice", [] { DialogUtils::showVsFriendChoiceDialog(3.5); },
         "ChoiceVsFriendModeDialogMediator"},
    };
    for (const auto& c : cases) {
        billiard::DebugMediator::clearDebugTxt();
        c.open();
        EXPECT_TRUE(logged(std::string("MatchDialogs: ") + c.cls)) << c.what;
        EXPECT_TRUE(DialogUtils::isShown(c.cls)) << c.what << ": the dialog shows what it last had";
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(MatchDialogWiring, AnEnterGameRecordByPointerAndADirectRequestForTheCreator) {
    auto vo = std::make_shared<EnterGameVo>(EnterGameVo::forRoom(100101, false, 30));
    DialogUtils::showStartGame(vo);
    EXPECT_EQ(StartGameDialogMediator::mediator()->enterGameVo().betCoin, 30);
    send(F::UNSHOW_ALL_DIALOG);
    EnterGameVo direct = EnterGameVo::forRoom(108003, false, 25);
    direct.entryCode = "777777";
    DialogUtils::showVsFriendStartGameDialog(direct);
    EXPECT_EQ(StartGameVsFriendCreateMedaitor::medaitor()->createView()->codeTxt()->text(), "777777");
}

TEST(MatchDialogServicesGame, AnswersNeutrallyWithoutTheModels) {
    auto s = MatchDialogServices::game();
    EXPECT_EQ(s->selfRecord(), nullptr);
    EXPECT_EQ(s->opponent(), nullptr);
    EXPECT_FALSE(s->isLogin());
    EXPECT_FALSE(s->isSocialUser());
    EXPECT_EQ(s->selfCoins(), 0);
    EXPECT_EQ(s->selfHearts(), 0);
    EXPECT_FALSE(s->connected());
    EXPECT_FALSE(s->onlineVsFriendRoom().has_value());
    EXPECT_EQ(s->minCoinByRoomType("119806"), -1);
    EXPECT_EQ(s->vsFriendOpenUrl(), "");
    EXPECT_EQ(s->feedConfig(1), nullptr);
    EXPECT_EQ(s->timeModeRoomType(), "");
    EXPECT_EQ(s->timeModeHighScore(), 0);
    EXPECT_FALSE(s->currentEnterGameVo().has_value());
    EXPECT_EQ(s->multipleParts().combo, 0);
    EXPECT_EQ(s->timeModeResult().score, 0);
    s->postLBWinCoins(5);
    s->postLBTotalCoins();
    s->addSyncDatas({});
    s->clearGameData();
    // The task notices need the task chains: without them nothing is announced.
    ASSERT_TRUE(s->showTaskInfoOnTopTips);
    s->showTaskInfoOnTopTips(nullptr, nullptr);
    // Not built yet: the match connection's sends.
    EXPECT_FALSE(s->sendExitWaitRoom);
    EXPECT_FALSE(s->readRoomAnswer);
    // Without the review recorder no review id is known.
    ASSERT_TRUE(s->reviewSavedId);
    EXPECT_EQ(s->reviewSavedId(), 0u);
}

}  // namespace
