// The review lists in the running game against both loopback servers as child processes: the
// lobby's history button opens my reviews with the account's recorded games from the lobby
// server, and a row opens its clips; closing both resumes nothing in the lobby. On the PC and
// phone screens in both languages, pictures of my reviews (empty; recorded with a shared tag;
// shared with a clip row) and of the game-over dialog's watch-review button after an online match.
#include <set>

#include "LoopbackServers.h"
#include "ReviewWalks.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
#include "billiard/view/dialog/SharePanelDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/lobby/LobbyMediator.h"

using namespace billiard;
using F = VarevedGameFacade;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

SyncDatasVoPtr reviewRecord(const std::string& specText, const std::string& hash) {
    GameReviewAddVo review;
    review.oppoId = "1";
    review.oppoUsername = "Computer";
    review.gameDatas = "balls:shots:" + hash;
    review.specDatas = specText;
    auto s = std::make_shared<SyncDatasVo>();
    s->dataType = 703;
    s->datas = RegServerClass::write(review);
    s->setHash(hash);
    return s;
}

TEST(ReviewsInTheApp, TheHistoryButtonListsTheAccountsRecordedGames) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("reviews");
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("reviews-in-the-app");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(player && player->self());

    // Two recorded matches reach the lobby server by the sync queue, as at game over; the first
    // waits in the recorded list for its id as the recorder leaves it there.
    auto* records = ReviewMyRecordProxy::proxy();
    ASSERT_NE(records, nullptr);
    records->addNewReview("review-a", "1", "Computer", "", "31:1:1:0:12#0#2#2:4#6#1#3#3");
    player->addSyncDatas(
        {reviewRecord("31:1:1:0:12#0#2#2:4#6#1#3#3", "review-a"), reviewRecord("23:1:0:0::", "review-b")});
    auto posted = [player] {
        for (const auto& s : player->storedSyncDatas())
            if (s && s->dataType == 703) return false;
        return true;
    };
    ASSERT_TRUE(runUntil(run, posted)) << servers.callLog();
    ASSERT_EQ(records->myRecordHaveCount(), 1u) << "the sync answer gave the provisional entry its id";
    const uint32_t firstId = records->getMyRecords(0, 1).at(0)->id;
    EXPECT_GT(firstId, 0u);

    auto* lobby = LobbyMediator::mediator();
    ASSERT_TRUE(lobby && lobby->uiLobby() && lobby->uiLobby()->mainButtons());
    lobby->uiLobby()->mainButtons()->button(MainButtons::HISTORY)->trigger();
    auto list = MyReviewListMediator::mediator();
    ASSERT_TRUE(list && list->isShow());
    ASSERT_TRUE(runUntil(run, [&] { return !list->isWaiting(); })) << servers.callLog();
    ASSERT_TRUE(runUntil(run, [&] { return list->total() >= 0; })) << servers.callLog();
    EXPECT_EQ(list->total(), 2);
    ASSERT_EQ(list->rowsShown(), 2u);
    auto* v = list->view();
    // The game recorded on the device stays first; the server's newest-first page adds the other.
    EXPECT_EQ(v->items(0)->shotsLab()->text(), S::strTotalShots() + ": 31");
    EXPECT_EQ(v->items(0)->winLab()->text(), S::strIWin());
    EXPECT_EQ(v->items(1)->shotsLab()->text(), S::strTotalShots() + ": 23");
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/1");
    EXPECT_NE(servers.callLog().find("getMyRecordVos"), std::string::npos);
    EXPECT_NE(servers.callLog().find("countMyRecordVos"), std::string::npos);

    EXPECT_EQ(records->getMyRecordById(firstId)->oppoUsername, "Computer");
    list->onRowTap(0);
    auto clips = ReviewsClipsMediator::mediator();
    ASSERT_TRUE(clips && clips->isShow());
    EXPECT_EQ(clips->reviewId(), firstId);
    EXPECT_EQ(clips->shown().clips.size(), 2u);
    EXPECT_TRUE(clips->view()->items(2)->view()->visible());
    EXPECT_FALSE(clips->view()->items(3)->view()->visible());
    clips->view()->exitBt()->trigger();
    EXPECT_FALSE(clips->isShow());
    v->exitBt()->trigger();
    EXPECT_FALSE(list->isShow());
    transport->http.detach();
}

}  // namespace

namespace {

using namespace apptest;

struct Screen {
    orvanta::Edition edition;
    const char* lang;
    const char* tag;
};

size_t colours(const platform::PixelImage& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) seen.insert(img.pixel(x, y) & 0xF0F0F0);
    return seen.size();
}

json fixture(const std::string& name) {
    return json::parse(readAll(fs::path(ORVANTA_SOURCE_DIR) / "tests" / "fixtures" / "review" / name),
                       nullptr, false);
}

bool gameOverShown() {
    auto d = GameOverDialogMediator::mediator();
    return d && d->isShow();
}

// The game on one screen and language against both loopback servers, logged in on a device of its
// own: my reviews before any game, the game-over dialog of an online match whose opponent left,
// with its watch-review button once the lobby stored the review, then my reviews with that match
// and a recorded match whose clip the player shared.
class ReviewsOnScreen : public ::testing::TestWithParam<Screen> {
  protected:
    void shot(AppRun& run, const std::string& what) {
        const std::string name = "reviews_app_" + what + "_" + GetParam().tag;
        EXPECT_FALSE(run.app->screenshot(name).empty()) << name;
        EXPECT_GT(colours(run.app->frame()), 20u) << name;
    }
};

TEST_P(ReviewsOnScreen, MyReviewsAndTheGameOverWatchButton) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const std::string tag = GetParam().tag;
    // The seat of a player who lost the connection is kept a moment only.
    Servers servers("review-shots-" + tag, {}, {"--reentry-grace-ms", "1500"});
    ASSERT_TRUE(servers.ready());
    LoggedInRun game("review-shots-" + tag, "c4d5e6f708192a3b4c5d6e7f8091a2b3", servers.lobbyPort);
    game.run.options.edition = GetParam().edition;
    game.run.options.systemLanguage = GetParam().lang;
    AppRun& run = game.run;
    ASSERT_NO_FATAL_FAILURE(
        game.start("ReviewShotsProbe", {F::REVIEW_UPDATE_NEW_SAVED_ID, F::START_ONLINE_GAME, F::GAME_OVER,
                                        F::ENTER_GAME_BY_TYPE, F::ENTER_ONLINE_ROOM, F::MOBILE_LOGIN}));
    ASSERT_TRUE(runUntil(run, inLobbyLoggedIn)) << servers.callLog();
    closeAwardDialog(run);
    auto* lobby = LobbyMediator::mediator();
    ASSERT_TRUE(lobby && lobby->uiLobby() && lobby->uiLobby()->mainButtons());
    auto openList = [&] {
        lobby->uiLobby()->mainButtons()->button(MainButtons::HISTORY)->trigger();
        auto list = MyReviewListMediator::mediator();
        EXPECT_TRUE(list && list->isShow());
        EXPECT_TRUE(runUntil(run, [&] { return list && !list->isWaiting() && list->total() >= 0; }))
            << servers.callLog();
        run.app->advance(600);  // the dialog's opening tween
        return list;
    };

    {
        SCOPED_TRACE("no game yet");
        auto list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->total(), 0);
        EXPECT_EQ(list->rowsShown(), 0u);
        EXPECT_TRUE(list->view()->emptyLab()->visible());
        EXPECT_EQ(list->view()->emptyLab()->text(), S::trickListNoItems());
        EXPECT_FALSE(list->view()->pageInfoTxt()->visible());
        shot(run, "my_reviews_empty");
        ASSERT_TRUE(tapOn(list->view()->exitBt()));
        EXPECT_FALSE(list->isShow());
    }

    {
        SCOPED_TRACE("an online match");
        lobbytest::ChildProcess opponent(
            ORVANTA_SIM_BIN,
            {"online", "--lobby", "127.0.0.1:" + std::to_string(servers.lobbyPort), "--device",
             "review-shots-opponent", "--room", "100203", "--games", "1", "--seed", "11"});
        // The phone edition asks a guest how to log in, at start and before an online room; the
        // person plays on as the guest each time.
        auto playAsGuest = [&] {
            auto choice = ChoiceLoginDialogMedaitor::mediator();
            if (!choice || !choice->isShow()) return;
            run.app->advance(600);  // the dialog's opening tween
            tapOn(choice->view()->guestBt());
            run.app->advance(100);
        };
        playAsGuest();
        RoomItem* tile = nullptr;
        ASSERT_TRUE(runUntil(
            run, [&] { return (tile = lobbyTile("100203")) != nullptr; }, 20s));
        run.app->advance(32);
        platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
        ASSERT_TRUE(tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile));
        const bool seated = runUntil(run, [&] {
            playAsGuest();
            auto* g = NormalGameDataProxy::proxy();
            return MainMediator::inGameScene() && g && !g->isLocalGame() &&
                   game.recorder->count(F::START_ONLINE_GAME) > 0;
        });
        if (!seated) run.app->screenshot("reviews_app_not_seated_" + tag);
        ASSERT_TRUE(seated) << "scene " << MainMediator::currScene() << ", entries "
                            << game.recorder->count(F::ENTER_GAME_BY_TYPE) << ", online "
                            << game.recorder->count(F::ENTER_ONLINE_ROOM) << ", mobile log-ins "
                            << game.recorder->count(F::MOBILE_LOGIN) << "\n"
                            << servers.callLog() << "\nopponent: " << opponent.stderrText();

        // A few turns, the game's own struck at the nearest ball; then the opponent goes away.
        OwnTurns turns(run);
        auto played = [&] {
            turns.step();
            auto* g = NormalGameDataProxy::proxy();
            return !g || g->isGameOver() || g->getTotalHittingBallCount() >= 4;
        };
        EXPECT_TRUE(runUntil(run, played, 180s));
        opponent.signal(SIGKILL);
        opponent.wait(20s);
        // The seat kept for it runs out: the game offers to end the match, and the person ends it.
        auto leftNotice = opponentLeftNotice;
        ASSERT_TRUE(runUntil(
            run, [&] { return leftNotice() || gameOverShown(); }, 60s))
            << servers.callLog() << "\nmatch: " << servers.match->stderrText();
        if (auto info = leftNotice()) {
            ASSERT_TRUE(tapOn(info->view()->okBt()));
        }
        ASSERT_TRUE(runUntil(run, gameOverShown, 30s)) << "\nmatch: " << servers.match->stderrText();
        auto over = GameOverDialogMediator::mediator();
        ASSERT_TRUE(runUntil(
            run, [&] { return over->view()->watchReviewBtVisible(); }, 30s))
            << servers.callLog();
        EXPECT_GT(game.recorder->count(F::REVIEW_UPDATE_NEW_SAVED_ID), 0u);
        run.app->advance(1000);
        shot(run, "game_over_watch_review");
        ASSERT_TRUE(tapOn(over->view()->exitBt()));
        ASSERT_TRUE(runUntil(run, inLobbyLoggedIn, 30s));
        run.app->advance(500);
    }

    // A recorded match with highlights reaches the lobby as the recorder leaves it at game over.
    auto* player = PlayerProxy::proxy();
    auto* records = ReviewMyRecordProxy::proxy();
    ASSERT_TRUE(player && records);
    const json texts = fixture("cue_down_input.json");
    ASSERT_TRUE(texts.is_object());
    {
        GameReviewAddVo review;
        review.oppoId = "1";
        review.oppoUsername = "Rival";
        review.gameDatas = texts["gameDatas"].get<std::string>();
        review.specDatas = texts["specDatas"].get<std::string>();
        auto s = std::make_shared<SyncDatasVo>();
        s->dataType = 703;
        s->datas = RegServerClass::write(review);
        s->setHash("review-shots-clips");
        records->addNewReview("review-shots-clips", "1", "Rival", "", texts["specDatas"].get<std::string>());
        player->addSyncDatas({s});
    }
    ASSERT_TRUE(runUntil(run, [player] {
        for (const auto& s : player->storedSyncDatas())
            if (s && s->dataType == 703) return false;
        return true;
    })) << servers.callLog();

    {
        SCOPED_TRACE("a clip shared");
        auto list = openList();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->total(), 2);
        int row = -1;
        const auto& rows = records->getMyRecords(0, list->pageSize());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] && rows[i]->oppoUsername == "Rival") row = int(i);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(tapOn(list->view()->items(row)->view().get()));
        auto clips = ReviewsClipsMediator::mediator();
        ASSERT_TRUE(clips && clips->isShow());
        ASSERT_FALSE(clips->shown().clips.empty());
        run.app->advance(600);
        ASSERT_TRUE(tapOnRadio(clips->view()->items(1)->item()));
        ASSERT_EQ(clips->selectedRow(), 1);
        game.recorder->clear();
        ASSERT_TRUE(tapOn(clips->view()->shareBt()));
        ASSERT_TRUE(runUntil(run, [&] { return game.recorder->count(F::REVIEW_UPDATE_SHARED_ID) > 0; }))
            << servers.callLog();
        run.app->advance(6000);  // the copy notice goes
        // The phone editions offer the link on the share sheet; the person closes it.
        if (auto panel = SharePanelDialogMediator::mediator(); panel && panel->isShow()) {
            run.app->advance(600);
            ASSERT_TRUE(tapOn(panel->view()->exit1Bt()));
            run.app->advance(600);
            EXPECT_FALSE(panel->isShow());
        }
        ASSERT_TRUE(tapOn(clips->view()->exitBt()));
        ASSERT_TRUE(tapOn(list->view()->exitBt()));
        EXPECT_FALSE(list->isShow());
    }

    {
        SCOPED_TRACE("recorded with a shared tag");
        auto list = openList();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rowsShown(), 2u);
        UdMyReviewList* v = list->view();
        int tagged = 0;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(v->items(i)->titleLab()->text().empty());
            tagged += v->items(i)->sharedSpr()->visible() ? 1 : 0;
        }
        EXPECT_EQ(tagged, 1);
        EXPECT_EQ(v->pageInfoTxt()->text(), "1/1");
        shot(run, "my_reviews_recorded");

        SCOPED_TRACE("shared with a clip row");
        ASSERT_TRUE(tapOn(v->tabBar()->tabAt(1)));
        ASSERT_EQ(list->reviewType(), MyReviewListMediator::TYPE_SHARED);
        ASSERT_TRUE(runUntil(run, [&] { return !list->isWaiting() && list->total() >= 0; }))
            << servers.callLog();
        ASSERT_EQ(list->rowsShown(), 1u);
        EXPECT_EQ(v->items(0)->titleLab()->text().rfind(S::strOppoGot() + " ", 0), 0u)
            << v->items(0)->titleLab()->text();
        EXPECT_EQ(v->items(0)->shotsLab()->text(), S::strVs() + ": Rival");
        EXPECT_EQ(v->items(0)->winLab()->text(), "");
        EXPECT_FALSE(v->items(0)->watchedLab()->text().empty());
        run.app->advance(300);
        shot(run, "my_reviews_shared");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ReviewsOnScreen,
                         ::testing::Values(Screen{orvanta::Edition::Pc, "en-GB", "pc_en"},
                                           Screen{orvanta::Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"},
                                           Screen{orvanta::Edition::Phone, "en-GB", "phone_en"},
                                           Screen{orvanta::Edition::Phone, "zh_CN.UTF-8", "phone_zh-CN"}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             std::string n = i.param.tag;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
