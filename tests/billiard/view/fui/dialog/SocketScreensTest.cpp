/*
 * Plays a match server's side of a connection and checks the dialogs the client puts up in
 * response, in pixels and in what is sent back. SetUp installs the match services, wires a real
 * SocketProxy to the app, starts a room game and takes the scripted connection through accept,
 * greeting and room-ready. Each test then acts from that point, by a server frame or by a client
 * report, and captures the screen. The installed services and the game data are global, so
 * TearDown has to undo them before the fixture goes away.
 */
#include <gtest/gtest.h>

#include "../../../model/socket/ScriptedPeer.h"
#include "DialogScreensEnv.h"
#include "billiard/controller/init/SocketWiring.h"
#include "billiard/controller/lobby/OnlineRoomCloseAtLeaveOneCommand.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// The match connection's own screens, reached through the app's wiring from what a scripted
// match server sends: the opponent-left dialog, the game-over wait and the re-sync start dialog.
class SocketMatchScreens : public DialogScreensEnv {
  protected:
    using MC = MessageCode;
    using U = SocketUtils;
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override {
        DialogScreensEnv::SetUp();
        if (IsSkipped()) return;
        svc.selfId = self->userId;
        svc.opponentId = oppo->userId;
        svc.echoErrors = false;
        svc.texts["sysInfoGameOverWait"] = S::sysInfoGameOverWait();
        // Installs a pointer to the fixture's own member, so it must be replaced by null in
        // TearDown before that member is destroyed.
        MatchServices::install(&svc);
        // Runs for each connection the proxy opens. The proxy owns the link, while the peer behind
        // it is shared with the fixture, so a test can go on sending frames and reading what the
        // client wrote.
        socket = std::make_shared<SocketProxy>(*clock, loop->timers(), [this] {
            auto p = std::make_shared<billiard::testing::ScriptedPeer>();
            peers.push_back(p);
            return std::make_unique<billiard::testing::PeerLink>(p);
        });
        SocketWiring::connect(*socket);
        F::getInstance().registerCommand<OnlineRoomCloseAtLeaveOneCommand>(F::ONLINE_ROOM_CLOSE_AT_LEAVE_ONE);
        F::getInstance().registerProxy(socket);
        game = std::make_shared<NormalGameDataProxy>();
        F::getInstance().registerProxy(game);
        game->initGame(EnterGameVo::forRoom(100101, false, 200));
        auto answer = std::make_shared<ServerEnterGameVo>();
        answer->serverAddr = "127.0.0.1";
        answer->serverPort = 9500;
        answer->token = "tok";
        socket->connect(answer);
        // peer() is usable only from here on, since connect() is what makes the proxy ask for its
        // link. The handshake follows in the order accept, greet, room ready.
        peer().accept();
        peer().greet();
        peer().frame(MC::S_ENTER_ROOM_READY, {0});
    }
    void TearDown() override {
        // The connection's timers live on the loop the fixture ends.
        F::getInstance().clear();
        socket.reset();
        peers.clear();
        AbstractGameDataProxy::clearGameData();
        game.reset();
        MatchServices::install(nullptr);
        DialogScreensEnv::TearDown();
    }
    // The newest connection's peer; the list must not be empty.
    billiard::testing::ScriptedPeer& peer() { return *peers.back(); }

    // The dialog fills its box with its panel and its text.
    void expectSystemInfo(const platform::PixelImage& img, const std::string& text) {
        auto d = SystemInfoDialogMedaitor::mediator();
        ASSERT_TRUE(d && d->isShow());
        EXPECT_EQ(d->shownText(), text);
        expectDialogInWindow(img, box(*d->view()));
        expectText(img, d->view()->infoLab(), 60, "message");
    }

    MatchServices svc;
    std::shared_ptr<SocketProxy> socket;
    std::shared_ptr<NormalGameDataProxy> game;
    std::vector<std::shared_ptr<billiard::testing::ScriptedPeer>> peers;
};

TEST_P(SocketMatchScreens, TheOpponentLeft) {
    backdrop(true);
    peer().frame(MC::S_CLOSE_GAME_BY_LEAVE_ONE);
    const platform::PixelImage img = capture("socket_opponent_left");
    ASSERT_FALSE(img.empty());
    expectSystemInfo(img, S::sysDialogTipsOnlyOne());
    auto d = SystemInfoDialogMedaitor::mediator();
    expectText(img, d->view()->okBt(), 20, "end button");
    expectText(img, d->view()->exit1Bt(), 20, "wait button");
    EXPECT_EQ(d->view()->okBt()->label(), S::btEnd());
    EXPECT_EQ(d->view()->exit1Bt()->label(), S::btWait());
    // Waiting only closes it; ending it tells the server the match is over for this player.
    peer().take();
    d->closeBy("exit1Bt");
    EXPECT_FALSE(d->isShow());
    EXPECT_TRUE(peer().take().empty());
    // The same message brings the dialog up again, this time to be answered with the other button.
    peer().frame(MC::S_CLOSE_GAME_BY_LEAVE_ONE);
    ASSERT_TRUE(d->isShow());
    peer().take();
    d->onOkClick();
    EXPECT_FALSE(d->isShow());
    auto codes = peer().takeCodes();
    // Searches among the codes, so other messages sent along with it do not fail the test.
    EXPECT_NE(std::find(codes.begin(), codes.end(), MC::R_CLOSE_GAME_BY_LEAVE_ONE), codes.end());
}

TEST_P(SocketMatchScreens, WaitingForTheServersResult) {
    backdrop(true);
    BallMoveFinishVo report;
    report.userId = self->userId;
    report.gameOverType = 2;
    GameOverVo local;
    local.gameOverType = 2;
    // The peer sends no result after this report, so the wait dialog is still up at the capture.
    // Its text is the one SetUp put into svc.texts.
    socket->sendBallMoveFinish(report, local);
    const platform::PixelImage img = capture("socket_game_over_wait");
    ASSERT_FALSE(img.empty());
    expectSystemInfo(img, S::sysInfoGameOverWait());
    EXPECT_FALSE(SystemInfoDialogMedaitor::mediator()->view()->okBt()->visible()) << "no buttons";
}

TEST_P(SocketMatchScreens, ReSyncAfterTheMatchMovedOn) {
    backdrop(false);
    // The client believes it is in match 1001010001 while the server's data below names
    // 1001010002; this difference is what makes it start over instead of carrying on.
    socket->setFullname(std::string("1001010001"));
    nlohmann::json players = {
        {"users",
         {{{"userId", self->userId}, {"coin", 5100}, {"username", "Alice"}, {"picUrl", ""}, {"exp", 40}},
          {{"userId", oppo->userId}, {"coin", 8000}, {"username", "Computer"}, {"picUrl", ""}, {"exp", 12}}}},
        {"rl", 0},
        {"fullname", "1001010002"}};
    NextRoundVo next;
    next.nextRoundUserId = self->userId;
    next.hittingBallCount = 5;
    next.countDown = 30;
    next.fouls = std::vector<int>{};
    std::vector<BallSimpleDataVo> balls(2);
    balls[0].number = 0;
    balls[0].positionX = 200;
    balls[0].positionY = 190;
    balls[1].number = 8;
    balls[1].positionX = 400;
    balls[1].positionY = 190;
    // The state comes in two frames under one message code, first the players with the next round,
    // then the balls. The start dialog is looked for only after both.
    peer().frame(MC::S_RETURN_ENTER_EXIST_GAME,
                 U::genStartGamePlayersPart(players, U::genNextRoundJson(next, true)));
    peer().frame(MC::S_RETURN_ENTER_EXIST_GAME, U::genStartGameBallsPart(U::genBallsByteArry(balls)));
    auto d = StartGameDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow()) << "another match: the game restarts from the server's";
    const platform::PixelImage img = capture("socket_resync_start");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectPanel(img, d->view()->startGameComp()->self(), "own panel");
}

INSTANTIATE_TEST_SUITE_P(Shots, SocketMatchScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{false, "en"}, Shot{true, "zh-CN"},
                                           Shot{false, "zh-CN"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             // Shortens zh-CN to zh, which also avoids the hyphen googletest
                             // rejects: the names are pc_en, phone_en, pc_zh and phone_zh.
                             return std::string(i.param.pad ? "pc" : "phone") + "_" +
                                    (std::string(i.param.lang) == "en" ? "en" : "zh");
                         });

}  // namespace
