// In the running game against the loopback lobby with seeded players: the lobby's rank button
// opens the leaderboard overview with the player's places, a row opens that board, and its pages
// show the lobby's rows in its order.
#include <gtest/gtest.h>

#include "LoopbackServers.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/RankAllDialogMediator.h"
#include "billiard/view/dialog/RankOneListDialogMediator.h"
#include "billiard/view/fui/scene/UiLobby.h"

using namespace billiard;
using namespace apptest;

namespace {

// The test lobby's transport, keeping the text of every failed call for the failure message.
class FaultsKept final : public RemotingTransport {
  public:
    explicit FaultsKept(int port) : lobby(port) {}
    CallId send(const std::string& url, const std::string& destination, const std::string& method,
                const std::vector<RemoteValue>& params, std::function<void(RemotingAnswer)> onResult,
                std::function<void(RemotingFault)> onFault) override {
        return lobby.send(url, destination, method, params, std::move(onResult),
                          [this, method, url, onFault](RemotingFault f) {
                              faults += method + " " + url + ": " + f.type + " " + f.details + "\n";
                              if (onFault) onFault(std::move(f));
                          });
    }
    void cancel(CallId id) override { lobby.cancel(id); }
    ToTestLobby lobby;
    std::string faults;
};

TEST(RanksApp, TheLobbysRankButtonShowsTheLobbysBoards) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("ranks", {"--seed-players", "30"});
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<FaultsKept>(servers.lobbyPort);
    AppRun run("ranks-app");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->lobby.http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] {
        auto* c = ConfigProxy::proxy();
        return MainMediator::currScene() == MainMediator::LOBBY && c && c->isLogin();
    })) << servers.callLog();
    run.app->advance(500);
    VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::UNSHOW_ALL_DIALOG);

    auto* buttons = LobbyMediator::mediator()->uiLobby()->mainButtons();
    ASSERT_TRUE(buttons);
    std::shared_ptr<RankAllDialogMediator> all;
    auto tips = probe({F::SHOW_TOP_TIPS});
    // The first call after a few idle seconds may go out on a connection the lobby has just closed
    // ("Empty reply from server"): the overview shows the failure notice, and the player closes it
    // and taps again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        tips->seen.clear();
        ASSERT_TRUE(tapOn(buttons->button(MainButtons::RANK)));
        run.app->advance(100);
        all = RankAllDialogMediator::mediator();
        ASSERT_TRUE(all && all->isShow()) << "the rank button opens the overview";
        runUntil(
            run, [&] { return all->isDataGetedFlag() || !tips->seen.empty(); }, 15s);
        if (all->isDataGetedFlag()) break;
        all->rankView()->exitBt()->trigger();
    }
    ASSERT_TRUE(all->isDataGetedFlag()) << servers.callLog() << transport->faults;
    // A new guest holds its start coins: placed on the coins board only.
    const auto& items = all->rankView()->items();
    EXPECT_NE(items[0]->allLab()->text(), S::rankNotRanked());
    EXPECT_EQ(items[2]->allLab()->text(), S::rankNotRanked());
    EXPECT_FALSE(run.app->screenshot("app_rank_overview").empty());

    // The wins board, all time: its rows as the lobby orders them, page after page.
    ASSERT_EQ(items[2]->rankType(), 4);
    ASSERT_TRUE(tapOn(items[2]->view().get())) << "a tap on the row itself";
    run.app->advance(50);
    auto list = RankOneListDialogMediator::mediator();
    ASSERT_TRUE(list && list->isShow());
    EXPECT_EQ(list->rankCatalog(), RankDatasProxy::RANK_CATALOG_WEEK);
    list->listView()->tabBar()->setSelectedIndex(0);
    EXPECT_EQ(list->fullType(), 104);
    std::vector<RankItemVoPtr> shown;
    for (int page = 0; page < 5; ++page) {
        ASSERT_TRUE(runUntil(run, [&] { return !list->listView()->waitComp()->visible(); })) << page;
        for (int i = 0; i < UdRankOneList::ROWS; ++i)
            if (list->listView()->item(i)->view()->visible())
                shown.push_back(list->listView()->item(i)->data());
        if (page == 0) {
            EXPECT_FALSE(run.app->screenshot("app_rank_list").empty());
        }
        if (!list->listView()->rightBt()->visible()) break;
        ASSERT_TRUE(tapOn(list->listView()->rightBt()));
        run.app->advance(50);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(shown.size(), 30u);
    for (size_t k = 0; k < shown.size(); ++k) {
        ASSERT_TRUE(shown[k]);
        EXPECT_EQ(shown[k]->rankNo, int32_t(k + 1));
        if (k > 0) {
            EXPECT_GE(shown[k - 1]->rankVal, shown[k]->rankVal);
        }
        EXPECT_EQ(shown[k]->username.rfind("seed player ", 0), 0u) << shown[k]->username;
    }
    auto* model = RankDatasProxy::proxy();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getRankOneMaxLen(104, false), int32_t(shown.size()))
        << "the lobby's short page ended it";
    transport->lobby.http.detach();
    run.stop();
}

}  // namespace
