// A trick played in the running game against both loopback servers as child processes, walked by
// synthetic taps: the lobby's first trick room, a row of its list, the detail dialog's Play (a
// heart spent on the server), the cue ball placed and a shot that solves the trick, then the
// result dialog of a first finish; the finish record reaches the lobby server, whose judge accepts
// the shots and answers it with the experience; three stars and Return keep the rating and open
// the list again at its page.
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "billiard/view/fui/dialog/UdTrickList.h"
#include "billiard/view/fui/dialog/UdTrickPlay.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/game/TrickGameMainMediator.h"
#include "billiard/view/lobby/LobbyMediator.h"

using namespace billiard;
using F = VarevedGameFacade;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

// "Corner Eight" of the development tricks: one shot, the cue ball free; the game's judge finds
// this shot solves it (orvanta-sim trick on the fixture's layout).
constexpr int kChallenges = 42, kFinishes = 17;
constexpr double kCueX = 449.84357979820896, kCueY = 112.22710957330227;
constexpr double kDirX = 0.6745809634787595, kDirY = 0.7382008694874781;
constexpr int kPower = 40;

RoomItem* trickTile(const std::string& roomType) {
    auto* lobby = LobbyMediator::mediator();
    if (!lobby || MainMediator::currScene() != MainMediator::LOBBY) return nullptr;
    RoomList* list = lobby->uiLobby()->roomList();
    for (const auto& tile : list->tiles(RoomList::ROOMS_TYPE_TRICK))
        if (tile->roomVo() && tile->roomVo()->roomType == roomType) {
            list->showRoomsByType(RoomList::ROOMS_TYPE_TRICK);
            return tile.get();
        }
    return nullptr;
}

TEST(TrickWalkInTheApp, ARowOfTheFirstTrickRoomIsPlayedToAFirstFinish) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const fs::path root(ORVANTA_SOURCE_DIR);
    Servers servers("trick-walk", {"--seed-tricks", (root / "apps/orvanta-lobby/dev-tricks.json").string()});
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("trick-walk");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(player && player->self());

    // The lobby's trick tab, its first room.
    RoomItem* tile = nullptr;
    ASSERT_TRUE(runUntil(
        run, [&] { return (tile = trickTile("200101")) != nullptr; }, 20s))
        << "no tile of the trick room 200101";
    // A new player has the daily award due: a person closes its dialog first.
    auto award = [] {
        auto a = AwardDialogMediator::mediator();
        return a && a->isShow() ? a : nullptr;
    };
    if (runUntil(
            run, [&] { return award() != nullptr; }, 5s))
        award()->unShowNow();
    run.app->advance(32);
    // A tile with a play button plays from it; the others from anywhere on the tile.
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    ASSERT_TRUE(tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile));
    ASSERT_TRUE(runUntil(
        run,
        [] {
            auto l = TrickListMediator::mediator();
            return l && l->isShow();
        },
        20s))
        << "no trick list; open: " << MainMediator::mediator()->openDialogNames();
    ASSERT_TRUE(runUntil(run, [] {
        auto l = TrickListMediator::mediator();
        return l && l->isShow() && !l->currList().empty();
    })) << servers.callLog();
    auto list = TrickListMediator::mediator();
    // The seeded tricks' order follows the clock at seeding, so the trick can be on any page: a
    // person pages on until its row shows.
    std::string why;
    const int row = findTrickRow(
        run, [](const TrickServerInfoVo& r) { return r.challenge == kChallenges && r.finish == kFinishes; },
        &why);
    ASSERT_GE(row, 0) << why << "\n" << servers.callLog();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(list->listView()->item(row)));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickPlayDialogMediator::mediator();
        return d && d->isShow();
    }));

    // Play: the layout comes with a heart spent.
    const int32_t hearts = player->self()->heart;
    const int32_t exp = player->self()->exp;
    auto detail = TrickPlayDialogMediator::mediator();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(detail->playView()->playBt()));
    auto scene = [] {
        return F::getInstance().retrieveMediatorAs<TrickGameMainMediator>(TrickGameMainMediator::NAME).get();
    };
    ASSERT_TRUE(runUntil(run, [&] {
        return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_PLAY && scene() &&
               scene()->crossTouchable();
    })) << servers.callLog();
    EXPECT_EQ(player->self()->heart, hearts - 1);
    EXPECT_FALSE(detail->isShow());
    run.app->advance(1500);  // the cue sticks arrive

    // The cue ball placed, then the solving shot as the cue controls commit it.
    ASSERT_TRUE(billiard::gameTable().guideBall);
    billiard::gameTable().guideBall->setPosition(kCueX, kCueY);
    billiard::gameTable().guideBall->setLast_position();
    F::getInstance().sendNotification(F::MOVE_GUIDE_BALL_END);
    run.app->advance(100);
    ASSERT_EQ(billiard::gameTable().guideBall->position().x, kCueX);
    auto* table = F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    ASSERT_NE(table, nullptr);
    F::getInstance().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                      common::Vector2D{kCueX + 200 * kDirX, kCueY + 200 * kDirY});
    F::getInstance().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, kPower);
    HittingBallVo vo = table->hitBallVoClone();
    vo.guideBallPosition = common::Vector2D{kCueX, kCueY};
    vo.velocity = common::Vector2D{kDirX, kDirY};
    vo.guideBallPoint = common::Vector2D{0, 0};
    vo.power = kPower;
    F::getInstance().sendNotification(F::SET_HIT_BALL_VO, vo);
    F::getInstance().sendNotification(F::START_HITTING_BALL, 0);

    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickGameOverDialogMediator::mediator();
        return d && d->isShow();
    })) << "the attempt did not end";
    auto result = TrickGameOverDialogMediator::mediator();
    EXPECT_EQ(result->gameOverType(), 2);
    EXPECT_FALSE(result->isFromData());
    EXPECT_TRUE(result->trickView()->expAddTxt()->visible()) << "a first finish shows its experience";
    EXPECT_FALSE(run.app->screenshot("trick_walk_first_finish").empty());
    // The finish record is posted and answered: the server's judge found the shots solve it.
    ASSERT_TRUE(runUntil(
        run, [&] { return player->self()->exp > exp; }, 30s))
        << servers.callLog();
    EXPECT_EQ(player->self()->exp, exp + ConfigProxy::proxy()->expAddFinishTrick());

    // Three stars, then Return: the rating is kept and the list opens again where it was.
    const int32_t trickId = result->trickId();
    const int32_t listAt = list->currIdx();
    result->trickView()->chooseStars(3);
    ASSERT_TRUE(tapOn(result->trickView()->returnBt()));
    ASSERT_TRUE(runUntil(run, [&] {
        return MainMediator::currScene() == MainMediator::LOBBY && list->isShow() &&
               !list->currList().empty();
    })) << "no list after Return";
    EXPECT_EQ(list->currIdx(), listAt);
    ASSERT_NE(TrickListProxy::proxy(), nullptr);
    EXPECT_EQ(TrickListProxy::proxy()->getFinishTrickRate(trickId), 3);
    EXPECT_TRUE(TrickListProxy::proxy()->isTrickFinish(trickId));
    transport->http.detach();
}

}  // namespace
