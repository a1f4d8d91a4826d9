/*
 * Checks how the match dialogs open through DialogUtils and what MatchDialogServices::game()
 * answers on their behalf. The wiring tests run on the MatchDialogEnv fixture and call the openers
 * with fitting data, with data of the wrong type and after unwiring. The services tests use plain
 * TEST: first without the models, then with a recording socket, then with a review recorder and a
 * game proxy. Those objects are locals that are not passed to game(), so the services have to find
 * them through their registration.
 */
#include "../../controller/lobby/RecordingSocketProxy.h"
#include "MatchDialogEnv.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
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
    // Unwiring has to follow the loop, which needs the hooks. An opener called afterwards logs the
    // missing class by name.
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
    // Each payload has a type its dialog does not take: text, an int or a double in place of a
    // match record.
    const Case cases[] = {
        {"start game", [] { DialogUtils::showStartGame(std::string("100301")); }, "StartGameDialogMediator"},
        {"game over", [] { DialogUtils::showGameOverDialog(42, false, false); }, "GameOverDialogMediator"},
        {"creator", [] { DialogUtils::showVsFriendStartGameDialog(std::string("123456")); },
         "StartGameVsFriendCreateMedaitor"},
        {"friend choice", [] { DialogUtils::showVsFriendChoiceDialog(3.5); },
         "ChoiceVsFriendModeDialogMediator"},
    };
    for (const auto& c : cases) {
        // The log is emptied for each case so that a line from an earlier one cannot satisfy the
        // check below.
        billiard::DebugMediator::clearDebugTxt();
        c.open();
        EXPECT_TRUE(logged(std::string("MatchDialogs: ") + c.cls)) << c.what;
        EXPECT_TRUE(DialogUtils::isShown(c.cls)) << c.what << ": the dialog shows what it last had";
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(MatchDialogWiring, AnEnterGameRecordByPointerAndADirectRequestForTheCreator) {
    // Both forms of the record are covered: a shared pointer here, a plain value for the creator
    // dialog below. The third argument of forRoom, 30, has to arrive as betCoin.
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
    // Unlike the other numeric answers, an unknown minimum is -1, which cannot be mistaken for a
    // real minimum of 0.
    EXPECT_EQ(s->minCoinByRoomType("119806"), -1);
    EXPECT_EQ(s->vsFriendOpenUrl(), "");
    EXPECT_EQ(s->feedConfig(1), nullptr);
    EXPECT_EQ(s->timeModeRoomType(), "");
    EXPECT_EQ(s->timeModeHighScore(), 0);
    EXPECT_FALSE(s->currentEnterGameVo().has_value());
    EXPECT_EQ(s->multipleParts().combo, 0);
    EXPECT_EQ(s->timeModeResult().score, 0);
    // These calls have no result to compare. They pass by returning normally although there is no
    // model to act on.
    s->postLBWinCoins(5);
    s->postLBTotalCoins();
    s->addSyncDatas({});
    s->clearGameData();
    // The task notices need the task chains: without them nothing is announced.
    ASSERT_TRUE(s->showTaskInfoOnTopTips);
    s->showTaskInfoOnTopTips(nullptr, nullptr);
    // Without a match connection nothing is sent and no close code is known.
    EXPECT_EQ(s->socketDisconnectCode(), 0);
    s->sendExitWaitRoom();
    s->sendGameOverReply(false);
    s->socketDisconnect();
    s->clearReconnCount();
    EXPECT_FALSE(s->readRoomAnswer(std::any()).has_value());
    // Without the review recorder no review id is known.
    ASSERT_TRUE(s->reviewSavedId);
    EXPECT_EQ(s->reviewSavedId(), 0u);
}

// The dialogs' connection members reach the registered match connection: its state, its close
// code and every send, and the room answer it carries on "SUCCESS_OF_ENTER_ONLINE_ROOM".
TEST(MatchDialogServicesGame, ReachesTheRegisteredMatchConnection) {
    // Declared in order of dependency: the timers use the clock and the socket uses the timers, so
    // destruction in reverse order ends the socket first.
    platform::VirtualClock clock;
    platform::TimerService timers(clock);
    billiard::testing::RecordingSocketProxy socket(timers);
    auto s = MatchDialogServices::game();
    EXPECT_FALSE(s->connected());
    // The services were obtained while the socket was closed, so the checks below prove that its
    // state is read at each call and not captured once.
    socket.open = true;
    socket.closeCode = ISocketProxy::CLOSE_VF_CREATER_QUIT;
    EXPECT_TRUE(s->connected());
    EXPECT_EQ(s->socketDisconnectCode(), ISocketProxy::CLOSE_VF_CREATER_QUIT);
    s->clearReconnCount();
    s->sendExitWaitRoom();
    s->sendGameOverReply(false);
    s->sendGameOverReply(true);
    s->socketDisconnect();
    EXPECT_EQ(socket.calls,
              (std::vector<std::string>{"clearReconnCount", "sendExitWaitRoom", "sendGameOverReply 0",
                                        "sendGameOverReply 1", "disconnect"}));
    EXPECT_FALSE(s->connected());

    auto answer = std::make_shared<ServerEnterGameVo>();
    answer->entryCode = "123456";
    answer->vfRequestId = "req-9";
    auto room = s->readRoomAnswer(answer);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->entryCode, "123456");
    EXPECT_EQ(room->vfRequestId, "req-9");
    // A null pointer of the right type and a value of the wrong type both give no room, as the
    // empty std::any does without a connection.
    EXPECT_FALSE(s->readRoomAnswer(std::shared_ptr<ServerEnterGameVo>()).has_value());
    EXPECT_FALSE(s->readRoomAnswer(std::string("123456")).has_value());
}

// The game-over dialog's review id is the recorder's: 0 until the server's answer to the posted
// record names it.
TEST(MatchDialogServicesGame, ReviewIdIsTheRecordersAnsweredId) {
    // Declared before the recorder, whose hook writes into it by reference, so the list outlives
    // that hook.
    std::vector<SyncDatasVoPtr> posted;
    ReviewSaveProxy::Env env;
    env.addSyncDatas = [&posted](const std::vector<SyncDatasVoPtr>& list) {
        posted.insert(posted.end(), list.begin(), list.end());
    };
    ReviewSaveProxy recorder(std::move(env));
    NormalGameDataProxy game;
    NormalGameDataProxy::initGameData(EnterGameVo::forRoom(100203, false));
    recorder.startRecord();
    recorder.addGameReviewToServer(true);
    ASSERT_EQ(posted.size(), 1u);
    auto s = MatchDialogServices::game();
    ASSERT_TRUE(s->reviewSavedId);
    EXPECT_EQ(s->reviewSavedId(), 0u);
    // An answer for a different hash must not touch the id. Only the hash of the record that was
    // posted turns 0 into 12.
    recorder.setSavedIdByHash("another hash", 5);
    EXPECT_EQ(s->reviewSavedId(), 0u);
    recorder.setSavedIdByHash(posted[0]->hash(), 12);
    EXPECT_EQ(s->reviewSavedId(), 12u);
    // The match was set up through a static call, so it is cleared by hand to keep it from
    // reaching later tests.
    AbstractGameDataProxy::clearGameData();
}

}  // namespace
