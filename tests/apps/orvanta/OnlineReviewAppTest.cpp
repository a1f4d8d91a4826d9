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
#include "ReviewWalks.h"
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

bool waitShown() {
    auto info = SystemInfoDialogMedaitor::mediator();
    return info && info->isShow();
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
        ASSERT_TRUE(playReviewToTheEnd(run));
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
            // Laid out at once, before its first stroke, where the first player's table rested.
            // After a foul that sent the cue ball down the rest has none: the cue ball is in hand
            // until the first stroke places it.
            std::string rest = restBefore(ga, clip["startShot"].get<int>());
            // A clip from the break has no rest before it: it starts from the rack.
            if (rest.empty() && clip["startShot"].get<int>() == 1) rest = ballsStrOf(report["startBalls"]);
            EXPECT_EQ(clip["startBallsStr"].get<std::string>(), ballsStrOf(clip["startBalls"]));
            EXPECT_EQ(ballsStrOf(clip["startBalls"]), rest);
            EXPECT_EQ(liveBallsStr(false), ballsStrOf(withoutCueBall(clip["startBalls"])));
            EXPECT_TRUE(hasCueBall(liveBallsStr()));
            if (hasCueBall(rest)) {
                EXPECT_EQ(liveBallsStr(), rest);
            }
            EXPECT_FALSE(reviewOverShown());
            EXPECT_FALSE(clips->isShow());
            run.app->advance(300);
            EXPECT_FALSE(watchScene()->uiWatchReview().oppo()->visible()) << "one seat for a clip";
            EXPECT_FALSE(watchScene()->uiWatchReview().titleLab()->text().empty()) << "its caption";
        }

        // The last clip watched plays to its end, where the review-over dialog shares it.
        clipToShare = simClips[offered.size() - 1];
        owner.recorder->clear();
        ASSERT_TRUE(playReviewToTheEnd(run));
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
        EXPECT_TRUE(reviewOverShown());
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
        EXPECT_EQ(liveBallsStr(false), ballsStrOf(withoutCueBall(clipToShare["startBalls"])));
        EXPECT_TRUE(hasCueBall(liveBallsStr()));
        run.app->advance(300);
        EXPECT_FALSE(watchScene()->uiWatchReview().oppo()->visible()) << "the clip's one seat";
        ASSERT_TRUE(playReviewToTheEnd(run));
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
        EXPECT_FALSE(reviewOverShown());
        EXPECT_FALSE(waitShown()) << "the wait message closes";
        EXPECT_EQ(ReviewMyRecordProxy::proxy()->getFullVo(reviewId), nullptr);
    }
}

}  // namespace

namespace {

// `orvanta-sim review --lobby` for a device: the review fetched through the game's watch command,
// re-simulated and replayed on the headless table; its report, or null with the reason.
json fetchedReview(int lobbyPort, const std::string& device, const fs::path& dir, const std::string& id,
                   std::string* why) {
    lobbytest::ChildProcess sim(
        ORVANTA_SIM_BIN, {"review", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort), "--device", device,
                          "--data", dir.string(), "--id", id});
    const int status = sim.wait(120s);
    if (status != 0) {
        *why = "orvanta-sim review --id " + id + " exited " + std::to_string(status) + ": " + sim.err;
        return json();
    }
    json r = json::parse(sim.out, nullptr, false);
    if (!r.is_object()) *why = "orvanta-sim review printed no report: " + sim.out.substr(0, 200);
    return r;
}

// The shot numbers of a report's shots from first to last, both included.
std::vector<int> shotNumbers(const json& shots, int first, int last) {
    std::vector<int> out;
    for (const auto& s : shots) {
        const int hc = s["hitBallCount"].get<int>();
        if (hc >= first && hc <= last) out.push_back(hc);
    }
    return out;
}

// A foul that sent the cue ball down leaves no cue ball at the rest: a highlight that starts on
// the next stroke starts with the cue ball in hand. Shared, it is a review of its own, read without
// the match before it, so it must hold the cue ball where that stroke is played from. Headless
// players play matches until one has such a clip; the owner's game watches it and shares it from
// the clips dialog, and the share fetched back by another device starts with one cue ball, plays
// the clip's strokes and ends where the owner's table rested after them.
TEST(OnlineReview, AClipAfterTheCueBallWentDownIsSharedFromTheGameAndPlaysWhenFetchedBack) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("review-foul", {}, {"--time-scale", "20"});
    ASSERT_TRUE(servers.ready());
    const std::string machineId = "5b7c9d1e3f2a4b6c8d0e1f2a3b4c5d6e";
    const std::string deviceA = platform::MachineIdIdentity::appSpecificId(machineId);
    ASSERT_FALSE(deviceA.empty());
    const std::string lobby = "127.0.0.1:" + std::to_string(servers.lobbyPort);
    const fs::path work = fs::path(ORVANTA_TEST_DATA_DIR) / "review-foul";
    fs::remove_all(work);
    fs::create_directories(work);

    // Matches until a clip among the offered seven starts right after the cue ball went down; in
    // about four games in ten one does.
    uint32_t reviewId = 0;
    json game, whole, clip;
    std::string why;
    for (int round = 0; round < 6 && reviewId == 0; ++round) {
        lobbytest::ChildProcess a(
            ORVANTA_SIM_BIN, {"online", "--lobby", lobby, "--device", deviceA, "--room", "100203", "--games",
                              "3", "--seed", std::to_string(31 + round), "--time-scale", "20"});
        lobbytest::ChildProcess b(
            ORVANTA_SIM_BIN, {"online", "--lobby", lobby, "--device", "review-foul-b", "--room", "100203",
                              "--games", "3", "--seed", std::to_string(71 + round), "--time-scale", "20"});
        ASSERT_EQ(a.wait(300s), 0) << a.err;
        ASSERT_EQ(b.wait(300s), 0) << b.err;
        const json ra = resultOf(a);
        ASSERT_TRUE(ra.is_object() && ra["games"].is_array());
        for (const auto& g : ra["games"]) {
            if (reviewId != 0 || !g["reviewId"].is_number()) continue;
            const std::string id = std::to_string(g["reviewId"].get<uint32_t>());
            const json r = fetchedReview(servers.lobbyPort, deviceA, work / ("whole-" + id), id, &why);
            ASSERT_TRUE(r.is_object()) << why;
            ASSERT_TRUE(r["clips"].is_array());
            for (size_t i = 0; i < r["clips"].size() && i < 7; ++i) {
                const json& c = r["clips"][i];
                const int start = c["startShot"].get<int>();
                const std::string rest = restBefore(g, start);
                if (start <= 1 || rest.empty() || hasCueBall(rest)) continue;
                reviewId = g["reviewId"].get<uint32_t>();
                game = g;
                whole = r;
                clip = c;
                break;
            }
        }
    }
    ASSERT_NE(reviewId, 0u) << "no clip followed a foul that sent the cue ball down in 18 games";
    const int startShot = clip["startShot"].get<int>(), endShot = clip["endShot"].get<int>();
    const uint32_t clipId = clip["id"].get<uint32_t>();
    SCOPED_TRACE("review " + std::to_string(reviewId) + ", clip " + std::to_string(clipId) + " of shots " +
                 std::to_string(startShot) + "-" + std::to_string(endShot));
    EXPECT_EQ(cueBallsIn(clip["startBalls"]), 0u) << "the cue ball is in hand";
    EXPECT_EQ(ballsStrOf(clip["startBalls"]), restBefore(game, startShot));
    for (const auto& s : whole["shots"])
        if (s["hitBallCount"].get<int>() == startShot) {
            EXPECT_TRUE(s["isFreeBall"].get<bool>()) << "ball in hand";
        }
    const std::string restAfter = restBefore(game, endShot + 1);

    uint32_t shareId = 0;
    {
        SCOPED_TRACE("the owner");
        LoggedInRun owner("review-foul", machineId, servers.lobbyPort);
        AppRun& run = owner.run;
        ASSERT_NO_FATAL_FAILURE(owner.start("ReviewFoulOwnerProbe"));
        ASSERT_TRUE(runUntil(run, inLobbyLoggedIn)) << servers.callLog();

        // My reviews, paged to the match's row.
        auto* lobbyView = LobbyMediator::mediator();
        ASSERT_TRUE(lobbyView && lobbyView->uiLobby() && lobbyView->uiLobby()->mainButtons());
        lobbyView->uiLobby()->mainButtons()->button(MainButtons::HISTORY)->trigger();
        auto list = MyReviewListMediator::mediator();
        ASSERT_TRUE(list && list->isShow());
        ASSERT_TRUE(runUntil(run, [&] { return !list->isWaiting() && list->total() >= 0; }))
            << servers.callLog();
        run.app->advance(600);  // the dialog's opening tween
        int row = -1;
        for (int page = 0; page < 4 && row < 0; ++page) {
            auto& rows = ReviewMyRecordProxy::proxy()->getMyRecords(list->pageOffset(), list->pageSize());
            for (size_t i = 0; i < rows.size() && i < list->rowsShown(); ++i)
                if (rows[i] && rows[i]->id == reviewId) row = int(i);
            if (row >= 0 || !list->view()->rightBt()->visible()) break;
            ASSERT_TRUE(tapOn(list->view()->rightBt()));
            ASSERT_TRUE(runUntil(run, [&] { return !list->isWaiting(); })) << servers.callLog();
        }
        ASSERT_GE(row, 0) << "the match is in my reviews";
        ASSERT_TRUE(tapOn(list->view()->items(row)->view().get()));
        auto clips = ReviewsClipsMediator::mediator();
        ASSERT_TRUE(clips && clips->isShow());
        ASSERT_EQ(clips->reviewId(), reviewId);
        int offered = -1;
        for (size_t i = 0; i < clips->shown().clips.size(); ++i)
            if (clips->shown().clips[i].id == clipId) offered = int(i);
        ASSERT_GE(offered, 0) << "the dialog offers the clip";

        // Watched from the row: laid out at once with the cue ball its first stroke is played from.
        ASSERT_TRUE(tapOnRadio(clips->view()->items(offered + 1)->item()));
        ASSERT_TRUE(tapOn(clips->view()->watchBt()));
        ASSERT_TRUE(runUntil(
            run,
            [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW && watchScene(); }))
            << servers.callLog() << "\nfailed calls: " << ::testing::PrintToString(owner.transport->faults);
        EXPECT_EQ(liveBallsStr(false), ballsStrOf(clip["startBalls"]));
        EXPECT_TRUE(hasCueBall(liveBallsStr())) << "in hand, on the table";
        owner.recorder->clear();
        ASSERT_TRUE(playReviewToTheEnd(run));
        EXPECT_EQ(owner.recorder->count(F::START_HITTING_BALL_WITH_VO), size_t(clip["hitCount"].get<int>()));
        EXPECT_EQ(liveBallsStr(), ballsStrOf(clip["endBalls"]));
        EXPECT_EQ(liveBallsStr(), restAfter);

        // Shared from the clips dialog over the end of the clip, with the clip's row selected.
        ASSERT_TRUE(tapOn(ReviewOverDialogMediator::mediator()->overView()->gotoBt()));
        ASSERT_TRUE(clips->isShow());
        ASSERT_TRUE(tapOnRadio(clips->view()->items(offered + 1)->item()));
        ASSERT_EQ(clips->selectedRow(), offered + 1);
        ASSERT_TRUE(tapOn(clips->view()->shareBt()));
        ASSERT_TRUE(runUntil(run, [&] { return owner.recorder->count(F::REVIEW_UPDATE_SHARED_ID) > 0; }))
            << servers.callLog();
        const uint32_t* shared = owner.recorder->lastBody<uint32_t>(F::REVIEW_UPDATE_SHARED_ID);
        ASSERT_TRUE(shared);
        shareId = *shared;
        ASSERT_NE(shareId, reviewId) << "a shared clip is a review of its own";
        EXPECT_TRUE(clips->isShow()) << "a share leaves the dialog open";
        const std::string link = clips->view()->linkLab()->text();
        EXPECT_EQ(link.substr(link.rfind("?r") + 2), std::to_string(shareId)) << link;
    }

    // Another device fetches the share: a clip record whose start has one cue ball, the clip's
    // strokes, and the same end on the re-simulation and on the game's headless table.
    SCOPED_TRACE("another device");
    const json r =
        fetchedReview(servers.lobbyPort, "review-foul-third", work / "share", std::to_string(shareId), &why);
    ASSERT_TRUE(r.is_object()) << why;
    EXPECT_EQ(r["recordType"].get<int>(), 2);
    EXPECT_EQ(cueBallsIn(r["startBalls"]), 1u);
    EXPECT_EQ(ballsStrOf(withoutCueBall(r["startBalls"])), ballsStrOf(clip["startBalls"]));
    EXPECT_EQ(shotNumbers(r["shots"], 0, 1 << 20), shotNumbers(whole["shots"], startShot, endShot));
    EXPECT_TRUE(r["pocketsAgree"].get<bool>());
    EXPECT_EQ(r["finalBallsStr"].get<std::string>(), ballsStrOf(clip["endBalls"]));
    EXPECT_EQ(r["replayFinalBallsStr"].get<std::string>(), restAfter);
    ASSERT_EQ(r["clips"].size(), 1u);
    EXPECT_EQ(r["clips"][0]["text"], clip["text"]);
}

}  // namespace
