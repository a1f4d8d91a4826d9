// Tricks in the running game against both loopback servers as child processes, walked by
// synthetic taps: a trick link handed over by a second start opens the detail dialog; the author
// solves the trick; another player buys its solution at the server's price and watches it end
// where the author's attempt ended. An editor reviews a trick awaiting review and the server
// records the verdict.
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/comp/game/TrickGameInfoComp.h"

using namespace billiard;
using namespace apptest;
using namespace std::chrono_literals;

namespace {

// "Corner Eight": the 8-ball near the foot rail, the cue ball free; this stroke pots it.
const char* const kLayout = "0,8;1,1;40658000000000004067a0000000000040804000000000004067a00000000000";
constexpr Stroke kSolve{449.84357979820896, 112.22710957330227, 0.6745809634787595, 0.7382008694874781, 40};
// The trick's solution: that stroke exactly as the author's attempt records it (the cue controls'
// direction toward the aim point), so a replay of the solution is a replay of the attempt.
const char* const kSolution =
    "0;40;00000000000000000000000000000000407c1d7f4d87cdfb405c0e88f6977c463fe5962ad114a7e03fe79f576e0a7a5d"
    "408246140399efb340703de064a1f704;0;0";
// A link of the game site that opens a trick in the game, before the trick's id. The open link the
// game shares ("/oa.html?t<id>") is the site's page, which hands the game this one.
const std::string kLinkPrefix = "http://127.0.0.1:8080/ad.html?trickshot=";
// A fresh server's first guest.
const char* const kFirstGuest = "2000001";

fs::path writeFixture(const std::string& name, const json& fixture) {
    const fs::path p = fs::path(ORVANTA_TEST_DATA_DIR) / "trick-fixtures" / (name + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << fixture.dump();
    return p;
}

// The server's own record of the player, fetched afresh.
std::shared_ptr<UserInfoVo> serverSelf(AppRun& run) {
    std::shared_ptr<UserInfoVo> got;
    bool answered = false;
    Remoting::getSelf([&](const RemoteValue& v) {
        got = UserInfoVo::fromAmf(v);
        answered = true;
    });
    runUntil(
        run, [&] { return answered; }, 20s);
    return got;
}

bool loggedIn(AppRun& run) {
    return runUntil(run, [] {
        return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin() && PlayerProxy::proxy() &&
               PlayerProxy::proxy()->self();
    });
}

TEST(TrickSolutionInTheApp, ALinkOpensTheTrickAndABoughtSolutionEndsWhereTheAuthorsAttemptEnded) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const std::string solution = kSolution;
    const json fixture = {{"tricks",
                           {{{"key", "bought"},
                             {"userId", kFirstGuest},
                             {"trickType", 1},
                             {"trickTitle", "Bought Bank"},
                             {"shotLimit", 1},
                             {"reviewType", 3},
                             {"options", R"({"gb":1})"},
                             {"state", 1},
                             {"ballsStr", kLayout},
                             {"shotsStr", solution}}}}};
    Servers servers("trick-solution", {"--seed-tricks", writeFixture("trick-solution", fixture).string()});
    ASSERT_TRUE(servers.ready());
    constexpr int32_t kTrickId = 1;  // the only trick of a fresh table

    // The author: a second start hands the trick's link over, which opens its detail dialog.
    std::string authorFinal, title;
    {
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("trick-solution-author");
        run.options.remotingTransport = transport;
        run.options.linkSocket = servers.dir / "sock" / "link.sock";
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(loggedIn(run)) << servers.callLog();
        auto* player = PlayerProxy::proxy();
        ASSERT_EQ(player->self()->userId, kFirstGuest) << "the fixture names this guest its author";
        ASSERT_TRUE(runUntil(run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        closeDailyAward(run);

        EXPECT_EQ(ServerConfigProxy::proxy()->getTrickshotOpenUrl() + std::to_string(kTrickId),
                  "http://127.0.0.1:8080/oa.html?t1");
        const std::string link = kLinkPrefix + std::to_string(kTrickId);
        lobbytest::ChildProcess second(std::string(ORVANTA_BIN_DIR) + "/orvanta",
                                       {"--link-socket", run.options.linkSocket.string(), link});
        int status = -1;
        ASSERT_TRUE(runUntil(
            run,
            [&] {
                if (status < 0) status = second.wait(1ms);
                return status >= 0;
            },
            30s));
        EXPECT_EQ(status, 0) << second.stderrText();
        ASSERT_TRUE(runUntil(run,
                             [] {
                                 auto d = TrickPlayDialogMediator::mediator();
                                 return d && d->isShow() && d->record() && d->record()->id == kTrickId;
                             }))
            << "the link opened no detail; open: " << MainMediator::mediator()->openDialogNames() << "\n"
            << servers.callLog();
        auto detail = TrickPlayDialogMediator::mediator();
        title = detail->record()->trickTitle;
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(detail->record()->userId, kFirstGuest);
        EXPECT_EQ(detail->playView()->linkLab()->text(), "http://127.0.0.1:8080/oa.html?t1");
        EXPECT_FALSE(run.app->screenshot("trick_link_detail").empty());

        // The author's solving attempt, posted as a finish the server's judge accepts.
        const int32_t exp = player->self()->exp;
        ASSERT_TRUE(playFromDetail(run)) << servers.callLog();
        ASSERT_TRUE(strike(run, kSolve));
        ASSERT_TRUE(runUntil(run, resultShown)) << "the attempt did not end";
        auto result = TrickGameOverDialogMediator::mediator();
        EXPECT_EQ(result->gameOverType(), 2);
        authorFinal = tableBallsStr();
        ASSERT_TRUE(TrickShotGameDataProxy::proxy());
        const auto& shots = TrickShotGameDataProxy::proxy()->hittingBallVos();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].guideBallPosition.x, kSolve.cueX);
        EXPECT_EQ(shots[0].power, kSolve.power);
        EXPECT_EQ(GameUtils::getHittingBallStr(shots), solution) << "the attempt the finish posts";
        ASSERT_TRUE(runUntil(
            run, [&] { return player->self()->exp > exp; }, 30s))
            << "no accepted finish\n"
            << servers.callLog();
        transport->http.detach();
    }
    ASSERT_FALSE(authorFinal.empty());

    // A phone started by the link opens the same detail after its log-in.
    {
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("trick-solution-phone-link");
        std::ofstream(run.options.machineIdFile) << "0123456789abcdef0123456789abcd01\n";
        run.options.edition = orvanta::Edition::Phone;
        run.options.remotingTransport = transport;
        run.options.launchArgs = {kLinkPrefix + std::to_string(kTrickId)};
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(runUntil(run,
                             [] {
                                 auto d = TrickPlayDialogMediator::mediator();
                                 return d && d->isShow() && d->record() && d->record()->id == kTrickId;
                             }))
            << "the start's link opened no detail; open: " << MainMediator::mediator()->openDialogNames()
            << "\n"
            << servers.callLog();
        EXPECT_EQ(TrickPlayDialogMediator::mediator()->record()->trickTitle, title);
        transport->http.detach();
    }

    // Another player buys the solution from the play scene and watches it.
    {
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("trick-solution-buyer");
        std::ofstream(run.options.machineIdFile) << "0123456789abcdef0123456789abcd02\n";
        run.options.remotingTransport = transport;
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(loggedIn(run)) << servers.callLog();
        auto* player = PlayerProxy::proxy();
        ASSERT_NE(player->self()->userId, kFirstGuest);
        std::string why;
        ASSERT_TRUE(openTrickRoom(run, "200101", &why)) << why << "\n" << servers.callLog();
        const int row = findTrickRow(run, [&](const TrickServerInfoVo& r) { return r.id == kTrickId; });
        ASSERT_GE(row, 0);
        run.app->advance(100);
        ASSERT_TRUE(tapOn(TrickListMediator::mediator()->listView()->item(row)));
        ASSERT_TRUE(runUntil(run, detailShown));
        ASSERT_TRUE(playFromDetail(run)) << servers.callLog();

        // The price is the server's for the trick's tier 3.
        const int32_t price = RoomsConfigProxy::proxy()->getReviewPriceByType(3);
        EXPECT_EQ(price, 500);
        const int64_t coins = player->self()->coin;
        ASSERT_GE(coins, price) << "a new player can pay for it";
        TrickGameInfoComp& panel = trickScene()->trickGameInfo();
        ASSERT_TRUE(panel.watchReviewBt() && panel.watchReviewBt()->visible());
        ASSERT_TRUE(tapOn(panel.watchReviewBt()));
        auto ask = SystemInfoDialogMedaitor::mediator;
        ASSERT_TRUE(runUntil(
            run, [&] { return ask() && ask()->isShow(); }, 10s));
        EXPECT_NE(ask()->shownText().find(std::to_string(price)), std::string::npos) << ask()->shownText();
        run.app->advance(100);
        ASSERT_TRUE(tapOn(ask()->view()->okBt()));

        ASSERT_TRUE(runUntil(run,
                             [] {
                                 auto d = TrickGameOverDialogMediator::mediator();
                                 return d && d->isShow() && d->isFromData();
                             }))
            << "the solution replay did not end\n"
            << servers.callLog();
        EXPECT_EQ(TrickGameOverDialogMediator::mediator()->trickId(), kTrickId);
        EXPECT_EQ(tableBallsStr(), authorFinal) << "the replay ends where the author's attempt ended";
        EXPECT_FALSE(run.app->screenshot("trick_bought_solution_end").empty());
        EXPECT_EQ(player->self()->coin, coins - price);
        ASSERT_TRUE(TrickListProxy::proxy());
        EXPECT_TRUE(TrickListProxy::proxy()->isTrickReviewBuyed(kTrickId));
        // The server took the same price.
        auto self = serverSelf(run);
        ASSERT_TRUE(self);
        EXPECT_EQ(self->coin, coins - price);
        transport->http.detach();
    }
}

TEST(TrickReviewInTheApp, AnEditorsVerdictOnATrickAwaitingReviewIsRecordedByTheServer) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const fs::path root(ORVANTA_SOURCE_DIR);
    Servers servers("trick-review",
                    {"--seed-tricks", (root / "apps/orvanta-lobby/dev-tricks.json").string(),
                     "--dev-accounts", (root / "apps/orvanta-lobby/dev-accounts.json").string()});
    ASSERT_TRUE(servers.ready());

    // The phone keeps the social account's credential between runs; the first run stores it, as
    // the network's log-in would.
    {
        auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
        AppRun run("trick-review-editor");
        run.options.edition = orvanta::Edition::Phone;
        run.options.remotingTransport = transport;
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        ASSERT_TRUE(untilInteractive(run));
        ASSERT_TRUE(AccessTokenProxy::proxy());
        AccessTokenProxy::proxy()->setFacebookAccessToken("dev-facebook-token-1");
        run.app->advance(100);
        transport->http.detach();
    }
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("trick-review-editor", false);
    run.options.edition = orvanta::Edition::Phone;
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(runUntil(run, [&] { return player->self() && player->self()->userId == "1000001"; }))
        << servers.callLog();
    ASSERT_TRUE(runUntil(run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }));
    closeDailyAward(run);
    // The social account may take in the device's guest: the person declines for now.
    auto info = SystemInfoDialogMedaitor::mediator;
    if (runUntil(
            run, [&] { return info() && info()->isShow(); }, 5s))
        info()->unShowNow();
    run.app->advance(32);

    // Holding the feedback button asks the server for the player's staff roles.
    EXPECT_FALSE(player->isTrickEditor());
    auto* lobby = LobbyMediator::mediator();
    ASSERT_TRUE(lobby);
    auto* gpu = ProxyGpuStage::instance();
    ASSERT_TRUE(gpu);
    {
        platform::Stage& stage = gpu->gpu2dMain();
        const auto b = lobby->uiLobby()->feedbackBt()->getBounds(&stage);
        const float x = b.x + b.width / 2, y = b.y + b.height / 2;
        stage.touchBegan(1, x, y, platform::MainLoop::instance().nowMs());
        run.app->advance(static_cast<int64_t>(LobbyMediator::ADMIN_HOLD_MS) + 100);
        ASSERT_TRUE(runUntil(
            run, [&] { return player->isTrickEditor(); }, 20s))
            << servers.callLog() << "\nopen: " << MainMediator::mediator()->openDialogNames() << " at " << x
            << "," << y << " shown " << lobby->uiLobby()->feedbackBt()->visible();
        stage.touchEnded(1, x, y, platform::MainLoop::instance().nowMs());
        // The release is a tap too, which opens the feedback form: closed again.
        run.app->advance(100);
        if (auto form = FeedbackDialogMediator::mediator(); form && form->isShow()) form->unShowNow();
        run.app->advance(32);
    }

    // The room of tricks awaiting review lists the editor's queue; the trick is played with the
    // review controls shown.
    std::string why;
    bool opened = openTrickRoom(run, "209701", &why);
    if (!opened && TrickListMediator::mediator() && TrickListMediator::mediator()->isShow()) {
        // The loopback lobby sometimes drops the first fetch of this list ("Empty reply from
        // server"); a person closes the empty list and opens the room again.
        std::cerr << "first opening of the review room: " << why
                  << "; failed calls: " << ::testing::PrintToString(transport->faults) << "\n";
        TrickListMediator::mediator()->unShowNow();
        run.app->advance(100);
        opened = openTrickRoom(run, "209701", &why);
    }
    ASSERT_TRUE(opened) << why << "\nfailed calls: " << ::testing::PrintToString(transport->faults)
                        << "\nlobby (exit status " << servers.lobby->wait(std::chrono::milliseconds(1))
                        << ", -1 running): " << servers.lobby->stderrText()
                        << "\nsent: " << ::testing::PrintToString(transport->methods) << "\n"
                        << servers.callLog();
    int32_t trickId = -1;
    const int row = findTrickRow(run, [&](const TrickServerInfoVo& r) {
        if (r.trickTitle != "Waiting Review") return false;
        trickId = r.id;
        return true;
    });
    ASSERT_GE(row, 0);
    const auto before = serverTrick(run, trickId);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->state, 2);
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickListMediator::mediator()->listView()->item(row)));
    ASSERT_TRUE(runUntil(run, detailShown));
    ASSERT_TRUE(playFromDetail(run)) << servers.callLog();
    TrickGameInfoComp& panel = trickScene()->trickGameInfo();
    ASSERT_TRUE(panel.publishBt() && panel.publishBt()->visible());
    ASSERT_TRUE(panel.reviewedBt() && panel.reviewedBt()->visible());
    EXPECT_EQ(panel.rateVal()->text(), "3");
    EXPECT_EQ(panel.rateCount()->text(), "10");
    EXPECT_FALSE(run.app->screenshot("trick_editor_review_phone_en").empty());

    // The editor's values, then Publish: the server publishes the trick with that rating.
    panel.rateVal()->setText("4");
    panel.rateCount()->setText("12");
    ASSERT_TRUE(tapOn(panel.publishBt()));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() != MainMediator::GAMEMAIN_TRICKSHOT_PLAY;
    })) << "the review did not end the play";
    const auto after = serverTrick(run, trickId);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->state, 1);
    EXPECT_EQ(after->rate, before->rate + 4);
    EXPECT_EQ(after->rateCount, before->rateCount + 12);
    EXPECT_NE(servers.callLog().find("setEditorState"), std::string::npos);
    transport->http.detach();
}

}  // namespace
