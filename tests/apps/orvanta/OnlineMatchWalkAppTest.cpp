// An online match walked as a person plays it: the real game, offscreen, logs in with the
// loopback lobby server by its device, taps the online room's tile and is seated by the loopback
// match server with a headless player (`orvanta-sim online`, a child process) in the same room
// type. The game's own turns are aimed at the nearest ball and committed through the table, the
// headless player's shots come back over the match server, and turn after turn both sides agree:
// the server ends a room whose two reports differ, and nothing sends the game back to the lobby.
#include <gtest/gtest.h>

#include <fstream>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "billiard/GameTable.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using namespace apptest;
using common::Vector2D;

namespace {

TableMediator* table() {
    return F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
}

BallPtr nearestObjectBall() {
    const auto& cue = billiard::gameTable().guideBall;
    BallPtr best;
    double bestD = 1e9;
    for (const auto& b : billiard::gameTable().balls) {
        if (!b || b == cue || b->state() != BallData::nSTATE_IN_PLAY) continue;
        const double d = std::hypot(b->positionX() - cue->positionX(), b->positionY() - cue->positionY());
        if (d < bestD) bestD = d, best = b;
    }
    return best;
}

TEST(OnlineMatchWalk, TheGamePlaysTurnsWithAHeadlessPlayerOverBothServers) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("walk");
    ASSERT_TRUE(servers.ready());
    common::SeededRandom random(20240613);
    common::Math2::setRandomSource(&random);
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("online-walk");
    std::ofstream(run.options.machineIdFile) << "7a1c0e3b9d2f48a6b5c4e3d2f1a0b9c8\n";
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(runUntil(run, [&] { return run.app->interactive(); }));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() == MainMediator::LOBBY && ConfigProxy::proxy() &&
               ConfigProxy::proxy()->isLogin();
    })) << servers.callLog();

    auto p = probe({F::ADD_HIT_BALL_EVENT, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::RE_ENTER_ONLINE_ROOM,
                    F::BIG_GAME_ERROR, F::GAME_OVER, F::START_ONLINE_GAME});
    auto count = [&](const std::string& name) {
        return static_cast<size_t>(std::count(p->seen.begin(), p->seen.end(), name));
    };

    // The opponent asks for the same room type; the person taps the room's tile.
    lobbytest::ChildProcess opponent(
        ORVANTA_SIM_BIN, {"online", "--lobby", "127.0.0.1:" + std::to_string(servers.lobbyPort), "--device",
                          "walk-opponent", "--room", "100203", "--games", "1", "--seed", "11"});
    ASSERT_TRUE(runUntil(
        run, [&] { return lobbyTile("100203") != nullptr; }, 20s));
    ASSERT_TRUE(tapTileOverTheAward(run, [] { return lobbyTile("100203"); }));
    ASSERT_TRUE(runUntil(run,
                         [&] {
                             auto* g = NormalGameDataProxy::proxy();
                             return MainMediator::inGameScene() && g && !g->isLocalGame() &&
                                    count(F::START_ONLINE_GAME) > 0;
                         }))
        << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(transport->faults)
        << "\nlobby: " << servers.lobby->stderrText() << "\nmatch: " << servers.match->stderrText();
    auto* socket = ISocketProxy::proxy();
    ASSERT_TRUE(socket && socket->connected());

    // Turns until the count passes six or the game ends; every own turn is one commit.
    size_t turnsBound = 0;
    int ownShots = 0;
    std::vector<int> hitCounts;
    int64_t aimAt = -1;
    auto playOrWait = [&] {
        auto* g = NormalGameDataProxy::proxy();
        auto* t = table();
        if (!g || !t || g->isGameOver()) return true;
        const int hc = static_cast<int>(g->getTotalHittingBallCount());
        if (hitCounts.empty() || hitCounts.back() != hc) hitCounts.push_back(hc);
        if (hc > 6 || count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY) > 0) return true;
        const bool ownTurn = g->currPlayer() == 0 && g->canMoveBall() && !g->inHittingBall() &&
                             t->gameTop() && !t->isMoveTimerRunning() &&
                             count(F::ADD_HIT_BALL_EVENT) > turnsBound;
        const int64_t now = run.app->loop().nowMs();
        if (ownTurn && aimAt < 0) aimAt = now + 700;  // the stick arrives and the controls settle
        if (ownTurn && now >= aimAt) {
            turnsBound = count(F::ADD_HIT_BALL_EVENT);
            aimAt = -1;
            if (auto ball = nearestObjectBall()) {
                F::getInstance().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                                  ball->positionClone());
                F::getInstance().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 60);
                if (t->operEvtStartHitBall()) ++ownShots;
                // A second release in the same turn sends nothing more.
                EXPECT_FALSE(t->operEvtStartHitBall());
            }
        }
        return false;
    };
    EXPECT_TRUE(runUntil(run, playOrWait, 240s)) << "hit counts seen: " << hitCounts.size();
    auto* g = NormalGameDataProxy::proxy();
    ASSERT_TRUE(g);
    EXPECT_GE(ownShots, 1);
    EXPECT_EQ(count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u) << "the server ended the room";
    EXPECT_EQ(count(F::RE_ENTER_ONLINE_ROOM), 0u);
    // A match error names what went wrong: its type and its sender's details.
    std::string matchErrors;
    for (size_t i = 0; i < p->seen.size(); ++i)
        if (p->seen[i] == F::BIG_GAME_ERROR)
            if (const auto* e = std::any_cast<MoveErrorVo>(&p->bodies[i]))
                matchErrors += std::to_string(e->type) + " " + e->data.value_or("-") + "\n";
    EXPECT_EQ(count(F::BIG_GAME_ERROR), 0u) << matchErrors << "match: " << servers.match->stderrText();
    EXPECT_TRUE(socket->connected()) << "game over " << g->isGameOver() << ", disconnect code "
                                     << socket->disconnectCode() << "\nmatch: " << servers.match->stderrText()
                                     << "\nopponent: " << opponent.stderrText();
    // The hit counts ran on one by one.
    for (size_t i = 1; i < hitCounts.size(); ++i) EXPECT_EQ(hitCounts[i], hitCounts[i - 1] + 1) << i;
    // No error but the unbuilt screens' and the second releases' own lines.
    for (const auto& line : run.app->trace().errors())
        EXPECT_TRUE(line.find("not available") != std::string::npos ||
                    line.find("a second commit in hit count") != std::string::npos)
            << "an error: " << line;
    EXPECT_TRUE(transport->faults.empty()) << ::testing::PrintToString(transport->faults);

    opponent.signal(SIGTERM);
    opponent.wait(20s);
    transport->http.detach();
    run.stop();
    common::Math2::setRandomSource(nullptr);
}

}  // namespace
