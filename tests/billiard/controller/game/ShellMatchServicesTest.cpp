/*
 * Checks ShellMatchServices, the object match code reaches through MatchServices, first by itself
 * and then beside the models it works with. Values are converted between JSON and AMF, match calls
 * go to a SocketProxy once one exists, and stored values and the run flag go through SOProxy and
 * ConfigProxy. The tests do not hand these models to the service: constructing them is enough, so
 * their lifetime decides which path a call takes. The last fixture installs the service in a
 * running match and takes a game through save, restart and resume.
 */
#include <gtest/gtest.h>

#include "../../model/game/MatchTestEnv.h"
#include "../../model/socket/ScriptedPeer.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"

using namespace billiard;

TEST(ShellMatchServices, StoredValuesConvertBothWays) {
    // The sample mixes nested objects, a null, a filled and an empty array, and a fraction. The
    // value 5000000000 is above the 32-bit limit of 2147483647, so it is read back with asDouble
    // and not with asInt.
    nlohmann::json saved = {
        {"passTime", 42000},      {"nextRound", {{"currUser", "1"}, {"freeBall", true}}},
        {"hitBallData", nullptr}, {"fouls", {{"self", {1, 32}}, {"1", nlohmann::json::array()}}},
        {"big", 5000000000LL},    {"x", 162.125}};
    auto amf = ShellMatchServices::fromJson(saved);
    ASSERT_EQ(amf.type(), platform::AmfValue::Type::Object);
    EXPECT_EQ(amf.asObject()->get("passTime")->asInt(), 42000);
    EXPECT_EQ(amf.asObject()->get("big")->asDouble(), 5000000000.0);
    // The way back is compared by value: nlohmann::json treats 42000 and 42000.0 as equal, so
    // these checks do not fix which number type comes out.
    auto back = ShellMatchServices::toJson(amf);
    EXPECT_EQ(back["passTime"], 42000);
    EXPECT_EQ(back["nextRound"]["currUser"], "1");
    EXPECT_TRUE(back["hitBallData"].is_null());
    EXPECT_EQ(back["fouls"]["self"], nlohmann::json({1, 32}));
    EXPECT_EQ(back["x"], 162.125);

    auto vec = std::make_shared<platform::AmfVectorInt>();
    vec->items = {3, 4};
    EXPECT_EQ(ShellMatchServices::toJson(platform::AmfValue(vec)), nlohmann::json({3, 4}));
    // A date is reduced to its bare number, so the JSON no longer tells it from an ordinary
    // number.
    EXPECT_EQ(ShellMatchServices::toJson(platform::AmfValue(platform::AmfDate{1234})), 1234.0);
}

// The table's shot, the ball-rest report, the 8-on-the-break mark and aim-tool use reach the
// registered match connection, not the stand-in's call list.
TEST(ShellMatchServices, MatchCallsGoToTheMatchConnection) {
    using MC = MessageCode;
    platform::VirtualClock clock(1000);
    platform::TimerService timers(clock);
    std::shared_ptr<billiard::testing::ScriptedPeer> peer;
    ShellMatchServices svc;
    svc.echoErrors = false;
    // No SocketProxy exists yet, so the call lands in the service's own list. That list is cleared
    // afterwards so that the empty check at the end covers the connected phase alone.
    svc.setGameOverAtFirst8BallInPocket();
    EXPECT_EQ(svc.calls, std::vector<std::string>{"setGameOverAtFirst8BallInPocket"})
        << "no connection: recorded";
    svc.calls.clear();
    {
        // The factory fills peer through the reference capture, so peer is null until connect has
        // asked for a link and must not be used before that.
        SocketProxy socket(clock, timers, [&peer] {
            peer = std::make_shared<billiard::testing::ScriptedPeer>();
            return std::make_unique<billiard::testing::PeerLink>(peer);
        });
        auto answer = std::make_shared<ServerEnterGameVo>();
        answer->serverAddr = "127.0.0.1";
        answer->serverPort = 9500;
        answer->token = "t";
        socket.connect(answer);
        peer->accept();
        peer->greet();
        // The result is dropped on purpose: whatever the greeting left with the peer must not show
        // up in the takeCodes check below.
        peer->take();
        svc.sendUseAimTool("self", 1);
        BallMoveFinishVo report;
        report.currHittingCount = 3;
        svc.sendBallMoveFinish(report, std::nullopt);
        EXPECT_EQ(socket.state(), SocketProxy::STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
        // The order matters for the state checks: the rest report moves the socket to waiting for
        // the next round, and only then does this mark end the game.
        svc.setGameOverAtFirst8BallInPocket();
        EXPECT_EQ(socket.state(), SocketProxy::STATE_GAME_OVER);
        EXPECT_FALSE(svc.sendHitBall(ServerHittingBallVo{}, true)) << "no turn to shoot in";
        // Just two codes arrive, so neither the game-over mark nor the refused shot sent a
        // request.
        EXPECT_EQ(peer->takeCodes(), (std::vector<int>{MC::R_USE_AIM_TOOLS, MC::R_BALL_MOVE_FINISH}));
        EXPECT_TRUE(svc.calls.empty());
    }
}

TEST(ShellMatchServices, FallsBackWithoutTheShellModels) {
    ShellMatchServices svc;
    svc.echoErrors = false;
    EXPECT_EQ(svc.selfUserId(), "self");
    // With no SOProxy the service has to keep the value itself, and it still reads back within the
    // same object.
    svc.setConfigToSO("k", 5);
    EXPECT_EQ(*svc.getConfigFromSO("k"), 5);
    // Without a ConfigProxy there is no run flag to ask, and the answer is that the game is over.
    EXPECT_TRUE(svc.isGameOver());
    EXPECT_EQ(svc.text("roundEndStart"), "Start game!");
}

TEST(ShellMatchServices, TextsComeFromTheLanguageFile) {
    // The table is addressed by index, so the loop looks up the slot by name. The other slots stay
    // empty, and an empty slot makes text() use the built-in wording.
    std::vector<std::string> texts(S::TEXT_COUNT);
    for (size_t i = 0; i < S::TEXT_COUNT; ++i)
        if (S::nameAt(i) == "roundEndFoulTxt") texts[i] = "Faute";
    S::initLangCfg(texts);
    ShellMatchServices svc;
    EXPECT_EQ(svc.text("roundEndFoulTxt"), "Faute");
    EXPECT_EQ(svc.text("roundEndChangeTxt"), "Change of stroke");  // not filled: the built-in text
    // The table is static and would outlive this test, so it is refilled with empty entries to
    // bring the built-in texts back.
    S::initLangCfg(std::vector<std::string>(S::TEXT_COUNT));
}

TEST(ShellMatchServices, UsesTheCommonStoreAndTheRunFlag) {
    SOProxy so(std::shared_ptr<platform::StoreDatabase>{});  // values kept for this run only
    ConfigProxy cfg;
    ShellMatchServices svc;
    svc.echoErrors = false;
    // AimToolsProxy is given no service, so it depends on the installed one; through it the list
    // ends up in the common store under _CN_AIM_TOOLS.
    MatchServices::install(&svc);
    AimToolsProxy tools;
    tools.initAimTools("3,2,1");
    EXPECT_EQ(tools.getLocalAimTools(), (std::vector<int>{3, 2, 1}));
    auto stored = so.getConfigFromSO("_CN_AIM_TOOLS");
    ASSERT_EQ(stored.type(), platform::AmfValue::Type::Array);
    EXPECT_EQ(stored.asArray()->dense.size(), 3u);
    EXPECT_EQ(tools.getLocalAimTools(), (std::vector<int>{3, 2, 1}));
    // The flag is checked in both directions, which shows that the service and the model share one
    // value and do not hold copies.
    cfg.setIsGameOver(false);
    EXPECT_FALSE(svc.isGameOver());
    svc.setIsGameOver(true);
    EXPECT_TRUE(cfg.isGameOver());
    EXPECT_FALSE(svc.getLocalGameData());
    // svc is a local object, so the static pointer has to be cleared before it goes out of scope.
    MatchServices::install(nullptr);
}

namespace {

// The shell's services over the common store and the configuration model, with the stand-in's
// room tables (the configuration file is not loaded here).
class StoreBackedServices : public ShellMatchServices {
  public:
    // The qualified call bypasses the override in ShellMatchServices and goes straight to the base
    // lookup.
    std::optional<MultipleModeVo> multipleConfigByRoomType(const std::string& roomType) const override {
        return MatchServices::multipleConfigByRoomType(roomType);
    }
};

// Runs a match on the shell service in place of the environment's svc. Members are destroyed in
// reverse order, so the store outlives cfg, which holds a pointer to it.
class SavedGameTest : public billiard::testing::MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        registerMatchCommands(facade());
        listen();
        shell.echoErrors = false;
        // The tables come from svc, which the base SetUp prepares, so they are copied before shell
        // replaces it as the installed service.
        shell.rooms = svc.rooms;
        shell.cues = svc.cues;
        shell.multipleConfigs = svc.multipleConfigs;
        MatchServices::install(&shell);
        cfg.setStore(&so);
        std::vector<BallPtr> objects;
        // Object balls 1 to 15 stand in a row 10 apart, from x = 310 to x = 450 at y = 200; the
        // cue ball is number 0.
        for (int n = 1; n <= 15; ++n) objects.push_back(ball(n, 300 + 10 * n, 200));
        table->initBalls(15, objects, ball(0, 162, 189));
    }
    void TearDown() override {
        MatchServices::install(nullptr);
        MatchTestEnv::TearDown();
    }
    SOProxy so{std::shared_ptr<platform::StoreDatabase>{}};
    ConfigProxy cfg;
    StoreBackedServices shell;
};

TEST_F(SavedGameTest, ResumedMultipleModeGameKeepsItsMultiplier) {
    start(MULTIPLE_ROOM);
    NextRoundVo t;
    t.nextRoundUserId = "0";
    t.hittingBallCount = 7;
    t.fouls = std::vector<int>{};
    game->startNextRound(t);
    // These values differ from the {1, 0, 0} of a fresh model, so finding them after the resume
    // proves that they came from the save.
    game->setMultiples({3, 1, 2});
    game->setFaultDatasPublic(0, {32});
    game->close8Ball(1, 0);
    NextRoundVo saved;
    saved.nextRoundUserId = "0";
    saved.nextRoundIsFreeBall = true;
    // The turn is saved with a free ball for seat 0, unlike the turn started above, so the resumed
    // round can be told from the earlier one.
    shell.saveBallDatas(saved);
    shell.saveLocalGame();  // the application goes away between shots

    // The resume starts a fresh model of the same room; the first rest restores the turn.
    start(MULTIPLE_ROOM);
    ASSERT_EQ(game->getMultiples(), (std::vector<int>{1, 0, 0}));
    // The shot count is set to the saved 7 before the rest is reported with the same number.
    game->setTotalHittingBallCountAsExistGame(7);
    facade().sendNotification(F::BALL_MOVED_FINISH, 7);
    loop.advance(300);
    const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->nextRoundIsFreeBall);
    // The test hands the announced round to the model itself; the multiplier and foul data are
    // checked only after that.
    game->startNextRound(*next);
    EXPECT_EQ(game->getMultiples(), (std::vector<int>{3, 1, 2}));  // no foul step on the resumed turn
    EXPECT_EQ(game->getCurrMultiple(), 6);
    EXPECT_EQ(*game->getFaultDatasByRole(0), (std::vector<int>{32}));
    EXPECT_FALSE(shell.getLocalGameData());  // taken by the resume

    // Outside the multiple mode the saved game has no multiplier entry.
    start(LOCAL_ROOM);
    shell.saveLocalGame();
    auto plain = shell.getLocalGameData();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->contains("multiples"));
    EXPECT_EQ((*plain)["roomType"], static_cast<int>(LOCAL_ROOM));
}

}  // namespace
