// End to end with both loopback servers: two headless players play one match in an online room
// and both post its review. The real game, started offscreen with the first player's account (the
// same device identity) and a fresh data folder, finds the match in its reviews from the lobby's
// history button, opens its clips and replays the whole game on its live table: the final balls in
// play equal the last balls text both players printed and the headless re-simulation's, byte for
// byte. Each clip then starts from the first player's balls text at the rest before its first
// shot. A clip shared from the review-over dialog plays for a third account that opens its link;
// the owner's unshared review gives that account nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "billiard/view/lobby/LobbyMediator.h"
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

// The balls text of snapshots as `orvanta-sim review` prints them.
std::string ballsStrOf(const json& snapshots) {
    std::vector<BallSimpleDataVo> v;
    for (const auto& b : snapshots)
        v.push_back({b["number"].get<int>(), b["state"].get<int>(), b["renderType"].get<int>(),
                     b["positionX"].get<double>(), b["positionY"].get<double>()});
    return GameUtils::getBallsStr(v);
}

// The one result object a headless player printed last.
json resultOf(const lobbytest::ChildProcess& c) {
    const std::string& o = c.out;
    auto end = o.find_last_not_of('\n');
    if (end == std::string::npos) return json();
    auto start = o.rfind('\n', end);
    return json::parse(o.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

// A player's balls text at the last rest before a shot: the turn of the highest hit count below it
// (a timed-out turn leaves its number out).
std::string restBefore(const json& game, int shot) {
    std::string at;
    int best = 0;
    for (const auto& t : game["turns"]) {
        const int hc = t["hc"].get<int>();
        if (hc < shot && hc > best && !t["ballsStr"].get<std::string>().empty()) {
            best = hc;
            at = t["ballsStr"].get<std::string>();
        }
    }
    return at;
}

// Whether a balls text has the cue ball in play.
bool hasCueBall(const std::string& ballsStr) {
    const std::string numbers = ballsStr.substr(0, ballsStr.find(';'));
    return ("," + numbers + ",").find(",0,") != std::string::npos;
}

// The snapshots without the cue ball.
json withoutCueBall(const json& snapshots) {
    json out = json::array();
    for (const auto& b : snapshots)
        if (b["number"].get<int>() != 0) out.push_back(b);
    return out;
}

// `orvanta-sim review` over a stored review's two texts; its report, or null with the reason.
json simReview(const fs::path& file, const json& texts, std::string* why) {
    std::ofstream(file, std::ios::binary) << texts.dump(2) << "\n";
    lobbytest::ChildProcess sim(ORVANTA_SIM_BIN, {"review", file.string()});
    const int status = sim.wait(120s);
    if (status != 0) {
        *why = "orvanta-sim review exited " + std::to_string(status) + ": " + sim.err;
        return json();
    }
    json r = json::parse(sim.out, nullptr, false);
    if (!r.is_object()) *why = "orvanta-sim review printed no report: " + sim.out.substr(0, 200);
    return r;
}

// With ORVANTA_UPDATE_FIXTURES set, the match's review, the first player's rests and the report
// become the committed online fixtures the review tool's fixture test checks.
void updateFixtures(const json& texts, const json& game, const std::string& report) {
    if (!std::getenv("ORVANTA_UPDATE_FIXTURES")) return;
    const fs::path dir = fs::path(ORVANTA_SOURCE_DIR) / "tests" / "fixtures" / "review";
    std::ofstream(dir / "online_input.json", std::ios::binary) << texts.dump(2) << "\n";
    json rests = json::object();
    for (const auto& t : game["turns"]) rests[std::to_string(t["hc"].get<int>())] = t["ballsStr"];
    std::ofstream(dir / "online_rests.json", std::ios::binary) << rests.dump(1) << "\n";
    std::ofstream(dir / "online_expected.json", std::ios::binary) << report;
}

WatchReviewGameMainMediator* watchScene() {
    return VarevedGameFacade::getInstance()
        .retrieveMediatorAs<WatchReviewGameMainMediator>(WatchReviewGameMainMediator::NAME)
        .get();
}

bool overShown() {
    auto d = ReviewOverDialogMediator::mediator();
    return d && d->isShow();
}

bool waitShown() {
    auto info = SystemInfoDialogMedaitor::mediator();
    return info && info->isShow();
}

// The replay on the game's own clock until the review-over dialog opens.
bool playToTheEnd(AppRun& run) {
    for (int t = 0; t < 900000 && !overShown(); t += 50) run.app->advance(50, 50);
    return overShown();
}

// The game started offscreen in a fresh data folder on a device of its own, logged in to the test
// lobby and in the lobby.
struct LoggedInRun {
    LoggedInRun(const std::string& name, const std::string& machineId, int lobbyPort,
                std::vector<std::string> launchArgs = {})
        : run(name), transport(std::make_shared<ToTestLobby>(lobbyPort)) {
        std::ofstream(run.options.machineIdFile) << machineId << "\n";
        run.options.remotingTransport = transport;
        run.options.launchArgs = std::move(launchArgs);
    }
    ~LoggedInRun() {
        if (recorder) VarevedGameFacade::getInstance().removeMediator(recorder->getMediatorName());
        transport->http.detach();
    }
    void start(const std::string& recorderName) {
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        recorder = std::make_shared<NoteRecorder>(
            std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::REVIEW_UPDATE_SHARED_ID,
                                     F::REVIEW_START_WATCH_GAME_REVIEW, F::START_HITTING_BALL_WITH_VO},
            recorderName);
        VarevedGameFacade::getInstance().registerMediator(recorder);
        ASSERT_TRUE(runUntil(run, [&] { return run.app->interactive(); }));
    }
    AppRun run;
    std::shared_ptr<ToTestLobby> transport;
    std::shared_ptr<NoteRecorder> recorder;
};

bool inLobbyLoggedIn() {
    return MainMediator::currScene() == MainMediator::LOBBY && ConfigProxy::proxy() &&
           ConfigProxy::proxy()->isLogin();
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
    ASSERT_TRUE(gb["reviewId"].is_number());
    ASSERT_FALSE(ga["turns"].empty());
    const uint32_t reviewId = ga["reviewId"].get<uint32_t>();
    const std::string lastA = ga["turns"].back()["ballsStr"];
    const std::string lastB = gb["turns"].back()["ballsStr"];
    EXPECT_EQ(lastA, lastB);

    json report, clipToShare;
    std::string sharedLink;
    {
        SCOPED_TRACE("the owner");
        LoggedInRun owner("online-review", machineId, servers.lobbyPort);
        AppRun& run = owner.run;
        ASSERT_NO_FATAL_FAILURE(owner.start("OnlineReviewOwnerProbe"));
        ASSERT_TRUE(runUntil(run, inLobbyLoggedIn)) << servers.callLog();

        // My reviews, from the lobby's history button, lists the match from the lobby server.
        auto* lobbyView = LobbyMediator::mediator();
        ASSERT_TRUE(lobbyView && lobbyView->uiLobby() && lobbyView->uiLobby()->mainButtons());
        lobbyView->uiLobby()->mainButtons()->button(MainButtons::HISTORY)->trigger();
        auto list = MyReviewListMediator::mediator();
        ASSERT_TRUE(list && list->isShow());
        ASSERT_TRUE(runUntil(run, [&] { return !list->isWaiting() && list->total() >= 0; }))
            << servers.callLog();
        EXPECT_EQ(list->total(), 1);
        ASSERT_EQ(list->rowsShown(), 1u);
        auto* entry = ReviewMyRecordProxy::proxy()->getMyRecordById(reviewId).get();
        ASSERT_NE(entry, nullptr) << "the row is the match's review";

        // Its clips, and from them the whole game.
        run.app->advance(600);  // the dialog's opening tween
        ASSERT_TRUE(tapOn(list->view()->items(0)->view().get()));
        auto clips = ReviewsClipsMediator::mediator();
        ASSERT_TRUE(clips && clips->isShow());
        EXPECT_EQ(clips->reviewId(), reviewId);
        EXPECT_EQ(clips->selectedRow(), 0);
        const auto offered = clips->shown().clips;
        ASSERT_TRUE(tapOn(clips->view()->watchBt()));
        ASSERT_TRUE(runUntil(
            run,
            [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW && watchScene(); }))
            << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(owner.transport->faults);
        EXPECT_FALSE(clips->isShow());
        EXPECT_FALSE(list->isShow());
        EXPECT_TRUE(watchScene()->uiWatchReview().oppo()->visible()) << "both seats for the whole game";
        ASSERT_TRUE(playToTheEnd(run));
        const std::string final = liveBallsStr();
        EXPECT_EQ(final, lastA);
        EXPECT_EQ(final, lastB);

        // The review as the lobby keeps it, re-simulated by the review tool.
        auto detail = ReviewMyRecordProxy::proxy()->getFullVo(reviewId);
        ASSERT_TRUE(detail) << "the watch command keeps the fetched review";
        const json texts = {{"gameDatas", detail->gameDatas.value_or("")},
                            {"specDatas", detail->specDatas.value_or("")}};
        std::string why;
        // Kept in the test data folder, to run the tool on again when it disagrees.
        report = simReview(fs::path(ORVANTA_TEST_DATA_DIR) / "online-review.json", texts, &why);
        ASSERT_TRUE(report.is_object()) << why << texts.dump().substr(0, 600);
        EXPECT_EQ(report["finalBallsStr"].get<std::string>(), final);
        EXPECT_TRUE(report["pocketsAgree"].get<bool>());
        updateFixtures(texts, ga, report.dump(2));

        // The clips the dialog offered are the review's, in its order; each starts where the first
        // player's table rested before its first shot.
        const json& simClips = report["clips"];
        ASSERT_FALSE(simClips.empty()) << "a match of " << report["totalShot"] << " shots with no clip";
        ASSERT_EQ(offered.size(), std::min<size_t>(simClips.size(), 7));
        for (size_t i = 0; i < offered.size(); ++i)
            EXPECT_EQ(offered[i].id, simClips[i]["id"].get<uint32_t>());
        for (size_t i = 0; i < offered.size(); ++i) {
            const json& clip = simClips[i];
            SCOPED_TRACE("clip " + std::to_string(clip["id"].get<uint32_t>()));
            // The clips of the game being watched, from the scene (the first from the dialog over
            // the end of the whole game).
            if (i == 0) {
                ASSERT_TRUE(tapOn(ReviewOverDialogMediator::mediator()->overView()->gotoBt()));
            } else {
                ASSERT_TRUE(tapOn(watchScene()->uiWatchReview().gotoBt()));
            }
            ASSERT_TRUE(clips->isShow());
            EXPECT_EQ(clips->showType(), ReviewsClipsMediator::TYPE_IN_GAME);
            ASSERT_TRUE(tapOnRadio(clips->view()->items(int(i) + 1)->item()));
            ASSERT_EQ(clips->selectedRow(), int(i) + 1);
            ASSERT_TRUE(tapOn(clips->view()->watchBt()));
            // Laid out at once, before its first stroke.
            const std::string start = liveBallsStr();
            EXPECT_EQ(start, clip["startBallsStr"].get<std::string>());
            EXPECT_EQ(start, ballsStrOf(clip["startBalls"]));
            // After a foul that sent the cue ball down the rest has none; the clip shows it where its
            // first stroke is played from.
            const std::string rest = restBefore(ga, clip["startShot"].get<int>());
            EXPECT_EQ(hasCueBall(rest) ? start : ballsStrOf(withoutCueBall(clip["startBalls"])), rest);
            EXPECT_FALSE(overShown());
            EXPECT_FALSE(clips->isShow());
            run.app->advance(300);
            EXPECT_FALSE(watchScene()->uiWatchReview().oppo()->visible()) << "one seat for a clip";
            EXPECT_FALSE(watchScene()->uiWatchReview().titleLab()->text().empty()) << "its caption";
        }

        // The last clip watched plays to its end, where the review-over dialog shares it.
        clipToShare = simClips[offered.size() - 1];
        owner.recorder->clear();
        ASSERT_TRUE(playToTheEnd(run));
        EXPECT_EQ(liveBallsStr(), ballsStrOf(clipToShare["endBalls"]));
        EXPECT_EQ(liveBallsStr(), restBefore(ga, clipToShare["endShot"].get<int>() + 1));
        auto over = ReviewOverDialogMediator::mediator();
        ASSERT_TRUE(tapOn(over->overView()->shareBt()));
        ASSERT_TRUE(runUntil(run, [&] { return owner.recorder->count(F::REVIEW_UPDATE_SHARED_ID) > 0; }))
            << servers.callLog();
        run.app->advance(100);
        EXPECT_EQ(owner.recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
        sharedLink = over->overView()->urlLab()->text();
        const std::string prefix = ServerConfigProxy::proxy()->getReviewtOpenUrl();
        ASSERT_EQ(sharedLink.rfind(prefix, 0), 0u) << sharedLink;
        EXPECT_NE(prefix.find("/oa.html?r"), std::string::npos) << prefix;
        EXPECT_FALSE(waitShown());
        EXPECT_TRUE(overShown());
    }

    {
        SCOPED_TRACE("a third account");
        // The site's open-link page hands the game its review parameter, as a link on its own page.
        const std::string shareId = sharedLink.substr(sharedLink.rfind("?r") + 2);
        ASSERT_FALSE(shareId.empty());
        ASSERT_EQ(shareId.find_first_not_of("0123456789"), std::string::npos) << sharedLink;
        ASSERT_NE(shareId, std::to_string(reviewId)) << "a share is a review of its own";
        const std::string site = sharedLink.substr(0, sharedLink.find("/oa.html?"));
        LoggedInRun third("online-review-third", "9c0d1e2f3a4b5c6d7e8f90a1b2c3d4e5", servers.lobbyPort,
                          {site + "/ad.html?review=" + shareId});
        AppRun& run = third.run;
        ASSERT_NO_FATAL_FAILURE(third.start("OnlineReviewThirdProbe"));
        ASSERT_TRUE(runUntil(
            run,
            [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW && watchScene(); }))
            << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(third.transport->faults);
        EXPECT_EQ(liveBallsStr(), clipToShare["startBallsStr"].get<std::string>());
        run.app->advance(300);
        EXPECT_FALSE(watchScene()->uiWatchReview().oppo()->visible()) << "the clip's one seat";
        ASSERT_TRUE(playToTheEnd(run));
        EXPECT_EQ(liveBallsStr(), ballsStrOf(clipToShare["endBalls"]));

        // The owner's recorded, unshared review: the lobby gives it to no one else, and the game
        // goes back to the lobby with nothing played.
        third.recorder->clear();
        VarevedGameFacade::getInstance().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW,
                                                          std::to_string(reviewId));
        ASSERT_TRUE(runUntil(run, [&] {
            return third.recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY) > 0;
        })) << servers.callLog();
        ASSERT_TRUE(runUntil(run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        run.app->advance(500);
        EXPECT_EQ(third.recorder->count(F::START_HITTING_BALL_WITH_VO), 0u);
        EXPECT_FALSE(overShown());
        EXPECT_FALSE(waitShown()) << "the wait message closes";
        EXPECT_EQ(ReviewMyRecordProxy::proxy()->getFullVo(reviewId), nullptr);
    }
}

}  // namespace
