// End to end with both loopback servers: two headless players play one match in an online room
// and both post its review; the real game, started offscreen with the first player's account (the
// same device identity) and a fresh data folder, fetches that review through its watch command
// and replays the whole game on its live table. The final balls in play equal the last balls text
// both players printed, byte for byte.
#include <gtest/gtest.h>

#include <fstream>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "platform/device/DeviceIdentity.h"

using namespace billiard;
using namespace apptest;

namespace {

std::string liveBallsStr() {
    std::vector<BallSimpleDataVo> out;
    for (const auto& b : PoolDatas::balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        s.renderType = b->renderType();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        out.push_back(s);
    }
    return GameUtils::getBallsStr(out);
}

// The one result object a headless player printed last.
json resultOf(const lobbytest::ChildProcess& c) {
    const std::string& o = c.out;
    auto end = o.find_last_not_of('\n');
    if (end == std::string::npos) return json();
    auto start = o.rfind('\n', end);
    return json::parse(o.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

TEST(OnlineReview, TheOwnersGameReplaysToTheBallsBothPlayersLast) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    // The two headless players play on a clock twenty times faster, as the match server does.
    Servers servers("review", {}, {"--time-scale", "20"});
    ASSERT_TRUE(servers.ready());
    const std::string machineId = "3f6e2a1b9c8d47e5a0b1c2d3e4f5a6b7";
    const std::string deviceA = platform::MachineIdIdentity::appSpecificId(machineId);
    ASSERT_FALSE(deviceA.empty());
    const std::string lobby = "127.0.0.1:" + std::to_string(servers.lobbyPort);
    lobbytest::ChildProcess a(ORVANTA_SIM_BIN, {"online", "--lobby", lobby, "--device", deviceA, "--room",
                                                "100203", "--games", "1", "--time-scale", "20"});
    lobbytest::ChildProcess b(
        ORVANTA_SIM_BIN, {"online", "--lobby", lobby, "--device", "review-b", "--room", "100203", "--games",
                          "1", "--seed", "7", "--time-scale", "20"});
    ASSERT_EQ(a.wait(300s), 0) << a.err;
    ASSERT_EQ(b.wait(300s), 0) << b.err;
    const json ra = resultOf(a), rb = resultOf(b);
    ASSERT_TRUE(ra.is_object() && rb.is_object());
    ASSERT_EQ(ra["games"].size(), 1u);
    const json& ga = ra["games"][0];
    const json& gb = rb["games"][0];
    ASSERT_TRUE(ga["reviewId"].is_number());
    ASSERT_FALSE(ga["turns"].empty());
    const std::string lastA = ga["turns"].back()["ballsStr"];
    const std::string lastB = gb["turns"].back()["ballsStr"];
    EXPECT_EQ(lastA, lastB);

    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("online-review");
    std::ofstream(run.options.machineIdFile) << machineId << "\n";
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(runUntil(run, [&] { return run.app->interactive(); }));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() == MainMediator::LOBBY && ConfigProxy::proxy() &&
               ConfigProxy::proxy()->isLogin();
    })) << servers.callLog();

    VarevedGameFacade::getInstance().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW,
                                                      std::to_string(ga["reviewId"].get<int>()));
    ASSERT_TRUE(
        runUntil(run, [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW; }))
        << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(transport->faults);
    // The replay runs on the game's own clock from here.
    auto over = [] {
        auto d = ReviewOverDialogMediator::mediator();
        return d && d->isShow();
    };
    for (int t = 0; t < 900000 && !over(); t += 50) run.app->advance(50, 50);
    ASSERT_TRUE(over());
    EXPECT_EQ(liveBallsStr(), lastA);
    EXPECT_EQ(liveBallsStr(), lastB);
}

}  // namespace
