// An in-game trick in the running game against both loopback servers, walked by synthetic taps:
// the server announces it in the log-in's returned records, my tricks shows it with the new badge,
// opening it replays its solution in the editor, the publish dialog's duplicate makes a copy that
// opens in the editor as the player's own trick, and publishing the in-game trick at the third
// price is recorded by the server.
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/dialog/TrickPublishDialogMediator.h"
#include "billiard/view/dialog/TrickPublishFinishDialogMediator.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/UiTrickEditView.h"
#include "billiard/view/fui/comp/game/TrickGameEditComp.h"
#include "billiard/view/fui/dialog/UdTrickMyList.h"
#include "billiard/view/fui/dialog/UdTrickPublish.h"
#include "billiard/view/fui/dialog/UdTrickQuitEdit.h"

using namespace billiard;
using namespace apptest;
using namespace std::chrono_literals;

namespace {

// "Corner Eight" with its solving stroke, as the lobby would have cut it from a match.
const char* const kLayout = "0,8;1,1;40658000000000004067a0000000000040804000000000004067a00000000000";
const char* const kSolution =
    "0;40;00000000000000000000000000000000407c1d7f4d87cdfb405c0e88f6977c463fe5962ad114a7e03fe79f576e0a7a5d"
    "408246140399efb340703de064a1f704;0;0";
// A fresh server's first guest, and the only trick of a fresh table.
const char* const kFirstGuest = "2000001";
constexpr int32_t kInGameId = 1;
constexpr int32_t kInGameState = 100;

fs::path writeFixture(const std::string& name, const json& fixture) {
    const fs::path p = fs::path(ORVANTA_TEST_DATA_DIR) / "trick-fixtures" / (name + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << fixture.dump();
    return p;
}

bool publishShown() {
    auto d = TrickPublishDialogMediator::mediator();
    return d && d->isShow();
}

// The in-game trick's row of the saved tab tapped: the editor replays its solution, which pots the
// 8-ball, and the publish dialog opens for the in-game trick.
void openInGameTrickAndWatchItsSolution(AppRun& run, const Servers& servers) {
    const int row = myTrickRow(run, kInGameId);
    ASSERT_GE(row, 0) << "the in-game trick is not listed";
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickMyListMedaitor::mediator()->listView()->item(row)));
    ASSERT_TRUE(runUntil(
        run, [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT && editor(); }))
        << "the editor did not open\n"
        << servers.callLog();
    ASSERT_TRUE(TrickEditProxy::proxy());
    const auto edited = TrickEditProxy::proxy()->trickConfigVo();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id, kInGameId);
    EXPECT_EQ(edited->state, kInGameState);
    EXPECT_EQ(GameUtils::getHittingBallStr(edited->hitVos), kSolution) << "the solution came with the layout";
    ASSERT_TRUE(runUntil(run, publishShown)) << "the solution replay did not end in the publish dialog\n"
                                             << servers.callLog();
    auto* game = TrickShotGameDataProxy::proxy();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->gameOverType(), TrickShotGameDataProxy::GAME_OVER_TYPE_FINISH);
    EXPECT_EQ(tableBallsStr().find(",8"), std::string::npos) << "the 8-ball was potted: " << tableBallsStr();
    auto publish = TrickPublishDialogMediator::mediator();
    EXPECT_TRUE(publish->isInGameTrick());
    EXPECT_TRUE(publish->view()->duplBt()->visible());
}

TEST(TrickInGameInTheApp, AnAnnouncedInGameTrickReplaysIsCopiedAsTheOwnAndIsPublished) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const json fixture = {{"tricks",
                           {{{"key", "from-match"},
                             {"userId", kFirstGuest},
                             {"trickType", 1},
                             {"trickTitle", "From Your Match"},
                             {"shotLimit", 1},
                             {"options", R"({"gb":1})"},
                             {"state", kInGameState},
                             {"ballsStr", kLayout},
                             {"shotsStr", kSolution}}}}};
    Servers servers("trick-in-game", {"--seed-tricks", writeFixture("trick-in-game", fixture).string()});
    ASSERT_TRUE(servers.ready());

    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("trick-in-game");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    auto* player = PlayerProxy::proxy();
    // The lobby's answer, not the local record made before it.
    ASSERT_TRUE(runUntil(run, [&] { return player && player->self() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    ASSERT_EQ(player->self()->userId, kFirstGuest) << "the fixture names this guest the trick's owner";
    ASSERT_TRUE(runUntil(run, [] { return MainMediator::currScene() == MainMediator::LOBBY; }));

    // The log-in's returned records announced the trick: it is new for this player.
    ASSERT_TRUE(TrickListProxy::proxy());
    ASSERT_TRUE(runUntil(
        run, [] { return TrickListProxy::proxy()->isNewInGameTrick(kInGameId); }, 20s))
        << "the announcement did not arrive\n"
        << servers.callLog();

    // My tricks: the saved tab lists it as an in-game trick with the new badge.
    std::string why;
    ASSERT_TRUE(openMyTricks(run, &why)) << why << "\n" << servers.callLog();
    auto myTricks = TrickMyListMedaitor::mediator();
    EXPECT_EQ(myTricks->type(), TrickMyListMedaitor::TAB_SAVED);
    int row = myTrickRow(run, kInGameId);
    ASSERT_GE(row, 0) << "the in-game trick is not listed";
    EXPECT_EQ(myTricks->currList()[static_cast<size_t>(row)]->state, kInGameState);
    ASSERT_TRUE(myTricks->listView()->item(row)->newTag());
    EXPECT_TRUE(myTricks->listView()->item(row)->newTag()->visible());
    EXPECT_FALSE(run.app->screenshot("trick_in_game_new_badge").empty());

    // Opened: the badge is spent and the solution replays in the editor.
    openInGameTrickAndWatchItsSolution(run, servers);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_FALSE(TrickListProxy::proxy()->isNewInGameTrick(kInGameId));
    EXPECT_FALSE(run.app->screenshot("trick_in_game_publish").empty());

    // Duplicate: the copy opens in the editor as a trick of the player's own.
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickPublishDialogMediator::mediator()->view()->duplBt()));
    auto info = SystemInfoDialogMedaitor::mediator;
    ASSERT_TRUE(runUntil(
        run,
        [&] { return info() && info()->isShow() && info()->shownText() == S::sysInfoDuplicatedSuccess(); },
        30s))
        << "no duplication success; shown: " << (info() ? info()->shownText() : std::string()) << "\n"
        << servers.callLog();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(info()->view()->okBt()));
    ASSERT_TRUE(runUntil(run,
                         [] {
                             auto* e = TrickEditProxy::proxy();
                             auto r = e ? e->trickConfigVo() : nullptr;
                             return r && r->id != kInGameId && editor() &&
                                    MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT &&
                                    !e->inTesting();
                         }))
        << "the copy did not open in the editor\n"
        << servers.callLog();
    const auto copy = TrickEditProxy::proxy()->trickConfigVo();
    const int32_t copyId = copy->id;
    EXPECT_GT(copyId, kInGameId);
    EXPECT_EQ(copy->state, 0);
    EXPECT_FALSE(editor()->isInGameTrick());
    EXPECT_EQ(GameUtils::getHittingBallStr(copy->hitVos), kSolution);
    {
        std::vector<BallSimpleDataVo> balls = copy->balls;
        std::sort(balls.begin(), balls.end(),
                  [](const BallSimpleDataVo& a, const BallSimpleDataVo& b) { return a.number < b.number; });
        // Both balls in play, as laid out before the replay.
        EXPECT_EQ(GameUtils::getBallsStr(balls), std::string(kLayout) + ";1,1")
            << "the copy keeps the in-game trick's layout";
    }
    EXPECT_FALSE(run.app->screenshot("trick_in_game_copy_in_editor").empty());
    const auto copyRow = serverTrick(run, copyId);
    ASSERT_TRUE(copyRow) << servers.callLog();
    EXPECT_EQ(copyRow->userId, kFirstGuest);
    EXPECT_EQ(copyRow->state, 0);

    // Saved: an update of the copy (502), no further trick on the server.
    ASSERT_TRUE(editView() && editView()->trickGameEdit());
    TrickGameEditComp& panel = *editView()->trickGameEdit();
    EXPECT_TRUE(panel.delBt() && panel.delBt()->visible()) << "the copy has an id of its own";
    ASSERT_TRUE(tapOn(panel.saveBt()));
    ASSERT_TRUE(runUntil(
        run, [&] { return player->storedSyncDatas().empty() && player->postedSyncDataHashs().empty(); }, 30s))
        << "the save was not answered\n"
        << servers.callLog();
    EXPECT_EQ(copy->id, copyId);
    EXPECT_FALSE(serverTrick(run, copyId + 1)) << "the save made a new trick";

    // Left without saving: my tricks lists the copy as an own trick beside the in-game one.
    ASSERT_TRUE(tapOn(editor()->abstractUiGame().closeBt().get()));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickQuitEditDialogMediator::mediator();
        return d && d->isShow();
    })) << "no quit dialog for the own copy";
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickQuitEditDialogMediator::mediator()->view()->quitBt()));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() == MainMediator::LOBBY && myTricksShown();
    })) << "not back in the lobby with the player's tricks";
    run.app->advance(300);
    myTricks = TrickMyListMedaitor::mediator();
    row = myTrickRow(run, copyId);
    ASSERT_GE(row, 0) << "the copy is not among the saved tricks";
    EXPECT_EQ(myTricks->currList()[static_cast<size_t>(row)]->state, 0);
    EXPECT_FALSE(myTricks->listView()->item(row)->newTag()->visible());

    // Published at the third price as an in-game trick: record 522 "1,3", recorded by the server.
    openInGameTrickAndWatchItsSolution(run, servers);
    if (::testing::Test::HasFatalFailure()) return;
    auto publish = TrickPublishDialogMediator::mediator();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(publish->view()->priceRadio(2)));
    run.app->advance(100);
    ASSERT_TRUE(tapOn(publish->view()->publishBt()));
    ASSERT_TRUE(runUntil(run,
                         [] {
                             auto d = TrickPublishFinishDialogMediator::mediator();
                             return d && d->isShow();
                         }))
        << "no publish-finish dialog\n"
        << servers.callLog();
    EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
    const auto published = serverTrick(run, kInGameId);
    ASSERT_TRUE(published) << servers.callLog();
    EXPECT_EQ(published->state, 102) << "an in-game trick awaiting an editor";
    EXPECT_EQ(published->reviewType, 3);
    EXPECT_FALSE(run.app->screenshot("trick_in_game_published").empty());
    transport->http.detach();
}

}  // namespace
