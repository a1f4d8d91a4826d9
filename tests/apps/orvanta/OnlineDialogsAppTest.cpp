// The match dialogs over the real connection: the game, offscreen, logs in with the loopback lobby
// server, taps an online room's tile and is seated by the loopback match server. Leaving the
// wait room, and Quit on the result of a multiple-mode game played against a headless player,
// reach the server as messages of their own, which the server logs.
#include <gtest/gtest.h>

#include <fstream>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/fui/dialog/UdMultipleGameOver.h"

using namespace billiard;
using namespace apptest;

namespace {

// The game logged in with the test's lobby, in the lobby scene.
struct OnlineRun {
    std::shared_ptr<ToTestLobby> transport;
    AppRun run;
    OnlineRun(Servers& servers, const std::string& name, const fs::path& package = {})
        : transport(std::make_shared<ToTestLobby>(servers.lobbyPort)), run(name) {
        std::ofstream(run.options.machineIdFile) << "5d2b7c1e9a4f46b0a3c2d1e0f9a8b7c6\n";
        run.options.remotingTransport = transport;
        if (!package.empty()) run.options.packageDir = package;
    }
    ~OnlineRun() {
        transport->http.detach();
        run.stop();
    }
    // toLobby: until the lobby shows the logged-in player (a link may lead elsewhere first).
    bool start(bool toLobby = true) {
        if (!run.start()) return false;
        transport->http.attach(run.app->loop());
        if (!runUntil(run, [&] { return run.app->interactive(); })) return false;
        return !toLobby || runUntil(run, [] {
            return MainMediator::currScene() == MainMediator::LOBBY && ConfigProxy::proxy() &&
                   ConfigProxy::proxy()->isLogin();
        });
    }
    bool tapTile(const std::string& roomType) {
        return runUntil(
                   run, [&] { return lobbyTile(roomType) != nullptr; }, 20s) &&
               tapTileOverTheAward(run, [&] { return lobbyTile(roomType); });
    }
    std::string userId() const {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->userId : std::string();
    }
};

size_t countOf(const Probe& p, const std::string& name) {
    return static_cast<size_t>(std::count(p.seen.begin(), p.seen.end(), name));
}

bool logHas(lobbytest::ChildProcess& server, const std::string& text) {
    return server.stderrText().find(text) != std::string::npos;
}

TEST(OnlineDialogs, LeavingTheWaitRoomTellsTheServerWhichFreesTheSeat) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("leave-wait");
    ASSERT_TRUE(servers.ready());
    OnlineRun game(servers, "online-leave-wait");
    ASSERT_TRUE(game.start()) << game.run.why << servers.callLog();
    auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::SOCKET_DISCONNECT, F::START_ONLINE_GAME});

    // Alone in the room: the start dialog waits, the connection is open and the server holds the seat.
    ASSERT_TRUE(game.tapTile("100203"));
    auto* socket = ISocketProxy::proxy();
    ASSERT_TRUE(runUntil(game.run, [&] {
        auto d = StartGameDialogMediator::activeMediator();
        return d && d->isShow() && socket && socket->connected() && socket->lastConnectTimer() > 0;
    })) << servers.match->stderrText();
    const std::string user = game.userId();

    auto dialog = StartGameDialogMediator::activeMediator();
    ASSERT_TRUE(dialog->view()->exitBt() && dialog->view()->exitBt()->visible());
    ASSERT_TRUE(tapOn(dialog->view()->exitBt()));
    // The server answers the leave with its close, and the lobby follows that close.
    ASSERT_TRUE(runUntil(
        game.run, [&] { return countOf(*p, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY) > 0; }, 20s));
    EXPECT_TRUE(countOf(*p, F::SOCKET_DISCONNECT) > 0) << "the lobby came back before the server's close";
    EXPECT_EQ(socket->disconnectCode(), MessageCode::S_CLOSE_EXIT_WAIT_ROOM);
    EXPECT_TRUE(logHas(*servers.match, user + " leaves the wait room")) << servers.match->stderrText();
    EXPECT_FALSE(logHas(*servers.match, "(" + user + ") lost")) << "told, not merely dropped";
    ASSERT_TRUE(runUntil(
        game.run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }, 20s));

    // The seat is free: the next player of the room type waits alone instead of being paired with
    // the seat the game left.
    lobbytest::ChildProcess next(
        ORVANTA_SIM_BIN, {"online", "--lobby", "127.0.0.1:" + std::to_string(servers.lobbyPort), "--device",
                          "leave-wait-next", "--room", "100203", "--games", "1"});
    runUntil(
        game.run, [&] { return logHas(*servers.match, "starts,"); }, 8s);
    EXPECT_FALSE(logHas(*servers.match, "starts,")) << servers.match->stderrText();
    EXPECT_EQ(countOf(*p, F::START_ONLINE_GAME), 0u);
    next.signal(SIGTERM);
    next.wait(20s);
}

// The main configuration with the multiple-mode rooms open to a new player (the shipped table
// wants a player of some experience); the lobby and the game read the same file.
struct MultiplePackage : PackageCopy {
    MultiplePackage() : PackageCopy("online-multiple") {
        std::string text = readAll(xml("config.xml"));
        const std::string from =
            "roomType=\"100903\" bet=\"50\" minCoin=\"1000\" gLen=\"4\" tLen=\"4\" "
            "spin=\"3\" pow=\"3\" exp=\"135\"";
        const size_t at = text.find(from);
        if (at != std::string::npos) {
            std::string to = from;
            to.replace(to.find("exp=\"135\""), 9, "exp=\"0\"");
            text.replace(at, from.size(), to);
            ok = true;
        }
        write(xml("config.xml"), text);
    }
    bool ok = false;
};

TEST(OnlineDialogs, AMultipleModeRoomPlaysFromItsTileAndQuitOnItsResultTellsTheServer) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    MultiplePackage package;
    ASSERT_TRUE(package.ok) << "the room 100903 of config.xml changed";
    // A short shot clock: the game does not shoot, so its third time-out ends the game soon.
    Servers servers("multiple", {"--config", package.xml("config.xml").string()}, {"--turn-seconds", "5"});
    ASSERT_TRUE(servers.ready());
    OnlineRun game(servers, "online-multiple", package.dir);
    ASSERT_TRUE(game.start()) << game.run.why << servers.callLog();
    auto p = probe({F::START_ONLINE_GAME, F::NEXT_ROUND, F::BIG_GAME_ERROR, F::ENTER_ONLINE_ROOM_FAULT,
                    F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    const int coinsBefore = PlayerProxy::proxy()->getCoins();

    lobbytest::ChildProcess opponent(
        ORVANTA_SIM_BIN, {"online", "--lobby", "127.0.0.1:" + std::to_string(servers.lobbyPort), "--device",
                          "multiple-opponent", "--room", "100903", "--games", "2", "--seed", "5"});
    ASSERT_TRUE(game.tapTile("100903"));
    ASSERT_TRUE(runUntil(game.run,
                         [&] {
                             auto* g = NormalGameDataProxy::proxy();
                             return MainMediator::inGameScene() && g && !g->isLocalGame() &&
                                    countOf(*p, F::START_ONLINE_GAME) > 0;
                         }))
        << servers.callLog() << "\nmatch: " << servers.match->stderrText();
    auto* g = NormalGameDataProxy::proxy();
    ASSERT_TRUE(g->isMultipleMode());
    EXPECT_EQ(countOf(*p, F::ENTER_ONLINE_ROOM_FAULT), 0u);

    // Every turn's multiplier is the server's.
    auto over = [] {
        auto d = GameOverMultipleModeMediator::mediator();
        return d && d->isShow() ? d : nullptr;
    };
    size_t turnsChecked = 0;
    ASSERT_TRUE(runUntil(
        game.run,
        [&] {
            for (; turnsChecked < p->seen.size(); ++turnsChecked)
                if (p->seen[turnsChecked] == F::NEXT_ROUND)
                    if (const auto* vo = std::any_cast<NextRoundVo>(&p->bodies[turnsChecked])) {
                        EXPECT_TRUE(vo->multiples.has_value()) << "turn " << vo->hittingBallCount;
                    }
            return over() != nullptr;
        },
        240s))
        << "match: " << servers.match->stderrText();
    auto dialog = over();
    ASSERT_TRUE(dialog->data().gameOverVo);
    const GameOverVo& result = *dialog->data().gameOverVo;
    ASSERT_TRUE(result.multiple && result.multiple->size() == 3u);
    const int total = (*result.multiple)[0] + (*result.multiple)[1] + (*result.multiple)[2];
    EXPECT_GE(total, 1);
    EXPECT_EQ(result.winCoin, 50 * total);
    // The dialog shows the server's multiplier, the game's model took it.
    EXPECT_EQ(g->getCurrMultiple(), total);
    auto* view = dialog->multipleView();
    EXPECT_EQ(view->value(UdMultipleGameOver::TOTAL)->text(), std::to_string(total));
    EXPECT_EQ(view->value(UdMultipleGameOver::BET)->text(), "50");
    const bool won = result.winPlayerId == game.userId();
    EXPECT_TRUE(runUntil(
        game.run, [&] { return PlayerProxy::proxy()->getCoins() != coinsBefore; }, 10s));
    EXPECT_EQ(PlayerProxy::proxy()->getCoins() - coinsBefore, won ? result.winCoin : -result.winCoin);
    EXPECT_EQ(countOf(*p, F::BIG_GAME_ERROR), 0u);

    // Quit: the server hears the game leave (not merely its connection drop) and releases the
    // room, though the headless player wanted another game.
    ASSERT_TRUE(dialog->view()->exit0Bt());
    ASSERT_TRUE(tapOn(dialog->view()->exit0Bt()));
    ASSERT_TRUE(runUntil(
        game.run, [&] { return logHas(*servers.match, game.userId() + " leaves after the game"); }, 20s))
        << servers.match->stderrText();
    EXPECT_FALSE(logHas(*servers.match, "(" + game.userId() + ") lost")) << servers.match->stderrText();
    EXPECT_TRUE(runUntil(
        game.run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }, 20s));
    opponent.signal(SIGTERM);
    opponent.wait(20s);
}

// The game joins a headless player's friend room by its link and, never shooting, loses the game
// on the short shot clock. The creator plays no more: the server closes the game's connection
// with 67, and Play Again goes back to the lobby with the creator-left notice.
TEST(OnlineDialogs, AFriendRoomWhoseCreatorLeftSaysSoOnPlayAgain) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("creator-left", {}, {"--turn-seconds", "5"});
    ASSERT_TRUE(servers.ready());
    const std::string code = servers.createRoom("creator-left-creator");
    ASSERT_EQ(code.size(), 6u);
    OnlineRun game(servers, "online-creator-left");
    game.run.options.launchArgs = {"http://127.0.0.1:8080/ad.html?vsfriend=" + code};
    ASSERT_TRUE(game.start(false)) << game.run.why << servers.callLog();
    auto p = probe({F::SHOW_TOP_TIPS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    ASSERT_TRUE(runUntil(game.run,
                         [&] {
                             auto* g = NormalGameDataProxy::proxy();
                             return MainMediator::inGameScene() && g && !g->isLocalGame();
                         }))
        << servers.callLog() << "\nmatch: " << servers.match->stderrText();

    auto over = [] {
        auto d = GameOverDialogMediator::mediator();
        return d && d->isShow() ? d : nullptr;
    };
    auto* socket = ISocketProxy::proxy();
    ASSERT_TRUE(runUntil(
        game.run, [&] { return over() != nullptr && !socket->connected(); }, 240s))
        << "match: " << servers.match->stderrText();
    EXPECT_EQ(socket->disconnectCode(), MessageCode::S_CLOSE_VF_CREATER_LEAVE) << servers.match->stderrText();
    const size_t tipsBefore = countOf(*p, F::SHOW_TOP_TIPS);
    ASSERT_TRUE(tapOn(over()->view()->rePlayBt()));
    ASSERT_TRUE(runUntil(
        game.run, [&] { return countOf(*p, F::SHOW_TOP_TIPS) > tipsBefore; }, 10s));
    std::string tip;
    for (size_t i = 0; i < p->seen.size(); ++i)
        if (p->seen[i] == F::SHOW_TOP_TIPS)
            if (const auto* t = std::any_cast<TopTipsVo>(&p->bodies[i])) tip = t->tipsTxt;
    EXPECT_EQ(tip, S::vfCreaterQuit());
    EXPECT_TRUE(runUntil(
        game.run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }, 20s));
}

}  // namespace
