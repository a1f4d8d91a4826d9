// An online result the lobby could not book in time, walked as a person plays it: the lobby is
// killed while the game runs, the match server keeps the result in its ledger and sends the game
// over without the player's booked coins. The game shows the verdict, moves no coins and says the
// result is pending; once the lobby is back and has booked it, the lobby's next record of the
// player brings the booked coins to the open result dialog and to the lobby.
#include <gtest/gtest.h>

#include "LoopbackServers.h"
#include "ReviewWalks.h"
#include "billiard/configs/S.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/comp/dialog/UserInfoDialog.h"

using namespace billiard;
using namespace apptest;

namespace {

// As the coin widgets write a whole number: thousands separated by ",".
std::string grouped(int v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

bool gameOverShown() {
    auto d = GameOverDialogMediator::mediator();
    return d && d->isShow();
}

int ownCoins() {
    auto* p = PlayerProxy::proxy();
    return p && p->self() ? p->self()->coin : -1;
}

TEST(PendingResult, AResultTheLobbyCouldNotBookMovesNoCoinsUntilItIsBooked) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    // The seat of the player who goes away is kept a moment only.
    Servers servers("pending-result", {}, {"--reentry-grace-ms", "1500"});
    ASSERT_TRUE(servers.ready());
    LoggedInRun game("pending-result", "5e6f708192a3b4c5d6e7f8091a2b3c4d", servers.lobbyPort);
    AppRun& run = game.run;
    ASSERT_NO_FATAL_FAILURE(
        game.start("PendingResultProbe", {F::START_ONLINE_GAME, F::GAME_OVER, F::SHOW_TOP_TIPS}));
    ASSERT_TRUE(runUntil(run, inLobbyLoggedIn)) << servers.callLog();

    lobbytest::ChildProcess opponent(
        ORVANTA_SIM_BIN, {"online", "--lobby", "127.0.0.1:" + std::to_string(servers.lobbyPort), "--device",
                          "pending-result-opponent", "--room", "100203", "--games", "1", "--seed", "11"});
    ASSERT_TRUE(runUntil(
        run, [&] { return lobbyTile("100203") != nullptr; }, 20s));
    ASSERT_TRUE(tapTileOverTheAward(run, [] { return lobbyTile("100203"); }));
    ASSERT_TRUE(runUntil(run,
                         [&] {
                             auto* g = NormalGameDataProxy::proxy();
                             return MainMediator::inGameScene() && g && !g->isLocalGame() &&
                                    game.recorder->count(F::START_ONLINE_GAME) > 0;
                         }))
        << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(game.transport->faults)
        << "\nopponent: " << opponent.stderrText() << "\nmatch: " << servers.match->stderrText()
        << "\nlobby: " << servers.lobby->stderrText();
    const int before = ownCoins();
    ASSERT_GT(before, 0);
    const int stake = RoomsConfigProxy::proxy()->getBetByRoomType("100203");
    ASSERT_GT(stake, 0);

    OwnTurns turns(run);
    EXPECT_TRUE(runUntil(
        run,
        [&] {
            turns.step();
            auto* g = NormalGameDataProxy::proxy();
            return !g || g->isGameOver() || g->getTotalHittingBallCount() >= 3;
        },
        180s));
    // The lobby goes down, then the opponent goes away: its seat runs out and the person ends the
    // match; the match server cannot book the result.
    servers.killLobby();
    opponent.signal(SIGKILL);
    opponent.wait(20s);
    auto leftNotice = opponentLeftNotice;
    ASSERT_TRUE(runUntil(
        run, [&] { return leftNotice() || gameOverShown(); }, 60s))
        << "match: " << servers.match->stderrText();
    if (auto info = leftNotice()) {
        ASSERT_TRUE(tapOn(info->view()->okBt()));
    }
    // The match server waits 10 s for the booking before it sends the result pending.
    ASSERT_TRUE(runUntil(run, gameOverShown, 60s)) << "match: " << servers.match->stderrText();
    run.app->advance(600);

    const auto* result = game.recorder->lastBody<GameOverVo>(F::GAME_OVER);
    ASSERT_TRUE(result);
    auto self = PlayerProxy::proxy()->self();
    ASSERT_TRUE(self);
    EXPECT_EQ(result->winPlayerId, self->userId) << "the one who stayed wins";
    EXPECT_TRUE(result->userId.empty()) << "the result came without the booked coins";
    EXPECT_EQ(ownCoins(), before) << "no stake invented";
    auto over = GameOverDialogMediator::mediator();
    EXPECT_EQ(over->view()->coinVal()->label()->text(), grouped(before));
    EXPECT_TRUE(over->goView()->startGameComp()->self()->winShown());
    EXPECT_FALSE(over->goView()->startGameComp()->self()->coinValShown());
    const auto* tips = game.recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->tipsTxt, S::topTipsResultPending());

    // The lobby comes back; the ledger books the result. The game's next records of the player
    // (asked for here as its keep-alive and lobby return do) bring the booked coins.
    servers.startLobby();
    ASSERT_GT(servers.lobbyPort, 0);
    auto last = std::chrono::steady_clock::now();
    const bool booked = runUntil(
        run,
        [&] {
            if (ownCoins() == before + stake) return true;
            if (std::chrono::steady_clock::now() - last > 2s) {
                last = std::chrono::steady_clock::now();
                F::getInstance().sendNotification(F::GET_SELF);
            }
            return false;
        },
        90s);
    ASSERT_TRUE(booked) << "coins " << ownCoins() << ", match: " << servers.match->stderrText();
    EXPECT_EQ(over->view()->coinVal()->label()->text(), grouped(before + stake))
        << "the open dialog shows the booked coins";
    ASSERT_TRUE(tapOn(over->view()->exitBt()));
    ASSERT_TRUE(runUntil(run, inLobbyLoggedIn, 30s));
    run.app->advance(1000);
    EXPECT_EQ(ownCoins(), before + stake);
}

}  // namespace
