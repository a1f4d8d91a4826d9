// The review lists in the running game against both loopback servers as child processes: the
// lobby's history button opens my reviews with the account's recorded games from the lobby
// server, and a row opens its clips; closing both resumes nothing in the lobby.
#include "LoopbackServers.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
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
    ASSERT_TRUE(run.app->runUntilInteractive());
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
