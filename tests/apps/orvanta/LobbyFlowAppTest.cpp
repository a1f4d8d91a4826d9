// The real game, started offscreen on the virtual clock with a fresh data folder, walked by
// synthetic touches from the lobby: the local tab, a computer room's tile, the start dialog, the
// whole game with both seats played by the computer's shot choice, the result dialog, its Quit and
// back in the lobby; the heart, the coins, the stored records and the error lines are checked.
// The lobby's local and online tabs are saved as screenshots on a landscape and a portrait screen.
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"
#include "billiard/view/fui/dialog/UdTimeModeStartGame.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

constexpr const char* ROOM = "100101";
constexpr const char* FRIEND_ROOM = "109901";
constexpr const char* MULTIPLE_ROOM = "100801";

F& facade() {
    return F::getInstance();
}

class LobbyFlowRun {
  public:
    explicit LobbyFlowRun(const std::string& name) : run(name) { common::Math2::setRandomSource(&random); }
    ~LobbyFlowRun() {
        run.stop();
        common::Math2::setRandomSource(nullptr);
    }
    bool start() {
        if (!run.start() || !run.app->runUntilInteractive()) return false;
        recorder =
            std::make_shared<NoteRecorder>(std::vector<std::string>{F::ADD_HIT_BALL_EVENT, F::GAME_OVER,
                                                                    F::ENTER_GAME_BY_TYPE, F::SHOW_TOP_TIPS},
                                           "LobbyFlowProbe");
        facade().registerMediator(recorder);
        run.app->advance(100);
        return true;
    }
    bool until(const std::function<bool()>& done, std::int64_t maxMs = 60000, std::int64_t frameMs = 100) {
        for (std::int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run.app->advance(frameMs, frameMs);
        }
        return done();
    }
    static TableMediator* table() {
        return facade().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    }
    // The player may aim: seat 0's turn, or either seat's in a game of two on the device.
    bool ownTurnReady(bool bothSeats = false) const {
        auto* g = NormalGameDataProxy::proxy();
        auto* t = table();
        return g && t && (bothSeats || g->currPlayer() == 0) && g->canMoveBall() && !g->inHittingBall() &&
               !g->isGameOver() && t->gameTop() && !t->isMoveTimerRunning() &&
               recorder->count(F::ADD_HIT_BALL_EVENT) > addHitSeen;
    }
    // The shot of the seat to play as the computer would choose it, committed the way the cue
    // controls do.
    void computerShotForPlayer() {
        addHitSeen = recorder->count(F::ADD_HIT_BALL_EVENT);
        BeginHittingBallCommand cmd;
        cmd.setMaxPowForSearch(MatchServices::current().defaultCue().power * 5 + 100);
        cmd.setLevelForSearch(5);
        HittingBallVo shot = cmd.hittingBall();
        if (shot.power <= 0) shot.power = 30;
        auto& cue = billiard::gameTable().guideBall;
        auto* game = NormalGameDataProxy::proxy();
        if (game->currRoundIsFreeBall() && !(shot.guideBallPosition == cue->positionClone())) {
            cue->setPositionWithPoint(shot.guideBallPosition);
            cue->setLast_position();
            facade().sendNotification(F::MOVE_GUIDE_BALL_END);
        }
        facade().sendNotification(
            F::UPDATE_CUE_VELOCITY_WITH_POSITION,
            common::Vector2D{cue->positionX() + shot.velocity.x, cue->positionY() + shot.velocity.y});
        facade().sendNotification(F::UPDATE_GUIDE_ANGLE, shot.guideBallPoint);
        facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, static_cast<int>(shot.power));
        HittingBallVo vo = table()->hitBallVoClone();
        vo.guideBallPosition = cue->positionClone();
        vo.velocity = cue->velocityClone();
        facade().sendNotification(F::SET_HIT_BALL_VO, vo);
        facade().sendNotification(F::START_HITTING_BALL, 0);
    }

    common::SeededRandom random{20261227};
    AppRun run;
    std::shared_ptr<NoteRecorder> recorder;
    size_t addHitSeen = 0;
};

// Error lines a run may have here: the log-in, the record posting, the level-up check and the
// device report find no lobby server, and unbuilt dialogs' openers say so.
bool expectedError(const std::string& line) {
    // Offline the log-in and the calls after it fail, the player's trick state among them.
    for (const char* part :
         {"didLogin1301", "MobileLoginCommand", "Remoting onFault", "checkLevelUpAward fault",
          "device report timed out", "not available", "the trick state failed"})
        if (line.find(part) != std::string::npos) return true;
    return false;
}

enum class LocalRoom { Computer, Friend, Multiple };

// From the lobby's tile of a local room through its start dialog and a whole game to the result
// dialog and its Quit: the computer's seat plays itself, the player's seats (both in a friend room)
// play the computer's shot choice. A multiple-mode room waits for its start dialog's own button
// and shows its own result dialog with the multiplier.
void walkLocalRoom(const std::string& room, LocalRoom kind) {
    const bool friendRoom = kind == LocalRoom::Friend, multiple = kind == LocalRoom::Multiple;
    const char* kindName = friendRoom ? "friend" : multiple ? "multiple" : "computer";
    const char* startDialog = multiple ? "StartGameMultipleModeMedaitor" : "StartGameDialogMediator";
    LobbyFlowRun g(std::string("lobby-flow-") + kindName);
    ASSERT_TRUE(g.start()) << g.run.why;
    ASSERT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
    auto* lobby = LobbyMediator::mediator();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->uiLobby()->roomList()->selectedIndex(), RoomList::ROOMS_TYPE_ROBOT)
        << "a player who is not logged in starts on the local tab";
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(player && player->self());
    const int hearts = player->self()->heart, coins = player->self()->coin;
    const int bet = RoomsConfigProxy::proxy()->getBetByRoomType(std::string(room));
    ASSERT_GT(hearts, 0);
    ASSERT_GE(coins, bet);
    const auto before = LocalGameRecordProxy::proxy()->getLocalRoomRecrod(room);
    ASSERT_TRUE(TaskProxy::proxy());
    const TaskInfoVoPtr normalBefore = TaskProxy::proxy()->currNormalTask()->clone();
    const TaskInfoVoPtr dailyBefore = TaskProxy::proxy()->currDailyTask()->clone();

    // The tile's play button: the start dialog, then the game.
    RoomItem* tile = lobbyTile(room);
    ASSERT_TRUE(tile);
    g.run.app->advance(32);
    platform::Button* play = tile->comps()->getButton("butPlay");
    ASSERT_TRUE(play && play->visible());
    ASSERT_TRUE(tapOn(play));
    EXPECT_EQ(g.recorder->count(F::ENTER_GAME_BY_TYPE), 1u);
    EXPECT_TRUE(DialogUtils::isShown(startDialog));
    ASSERT_TRUE(g.until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_NORMAL; }, 3000));
    EXPECT_EQ(player->self()->heart, hearts - 1) << "the heart is spent once the game starts";
    if (multiple) {
        g.run.app->advance(1000, 100);
        auto start = StartGameMultipleModeMedaitor::medaitor();
        ASSERT_TRUE(start && start->isShow()) << "a local multiple-mode game waits for its start button";
        EXPECT_EQ(g.recorder->count(F::ADD_HIT_BALL_EVENT), 0u) << "no turn before the start button";
        EXPECT_FALSE(g.run.app->screenshot("lobby_flow_multiple_start").empty());
        ASSERT_TRUE(tapOn(start->multipleView()->startBt()));
    }
    ASSERT_TRUE(g.until([&] { return !DialogUtils::isShown(startDialog); }, 2000))
        << "the start closes the dialog the entry opened";
    const auto queued = [&] {
        std::vector<int> types;
        for (const auto& r : player->storedSyncDatas()) types.push_back(r->dataType);
        return types;
    };
    const int playType = RoomsConfigProxy::proxy()->getSyncTypeByRoomType(room);
    {
        auto types = queued();
        EXPECT_NE(std::find(types.begin(), types.end(), playType), types.end()) << "the play record";
    }

    // Shots by the computer's choice until the game ends.
    int shots = 0;
    for (; shots < 200 && g.recorder->count(F::GAME_OVER) == 0; ++shots) {
        ASSERT_TRUE(g.until([&] { return g.ownTurnReady(friendRoom) || g.recorder->count(F::GAME_OVER) > 0; },
                            180000))
            << "shot " << shots;
        if (g.recorder->count(F::GAME_OVER) > 0) break;
        g.computerShotForPlayer();
    }
    ASSERT_EQ(g.recorder->count(F::GAME_OVER), 1u) << "no end after " << shots << " shots";
    const auto resultDialog = [multiple]() -> std::shared_ptr<GameOverDialogMediator> {
        if (multiple) return GameOverMultipleModeMediator::mediator();
        return GameOverDialogMediator::mediator();
    };
    ASSERT_TRUE(g.until(
        [&] {
            auto over = resultDialog();
            return over && over->isShow();
        },
        5000));
    auto over = resultDialog();
    ASSERT_TRUE(over->data().gameOverVo);
    const bool won = over->data().gameOverVo->winPlayerId == "0";
    EXPECT_FALSE(g.run.app
                     ->screenshot(std::string("lobby_flow_result_") +
                                  (kind == LocalRoom::Computer ? "" : std::string(kindName) + "_") +
                                  (won ? "win" : "loss"))
                     .empty());
    if (multiple) {
        auto* game = NormalGameDataProxy::proxy();
        ASSERT_TRUE(game && game->isMultipleMode());
        using R = UdMultipleGameOver;
        auto* view = GameOverMultipleModeMediator::mediator()->multipleView();
        EXPECT_EQ(view->value(R::COMBO)->text(), std::to_string(game->getComboMultiple()));
        EXPECT_EQ(view->value(R::ONE_SHOT)->text(), std::to_string(game->getOneShotMultiple()));
        EXPECT_EQ(view->value(R::FOUL)->text(), std::to_string(game->getFoulMultiple()));
        EXPECT_EQ(view->value(R::TOTAL)->text(), std::to_string(game->getCurrMultiple()));
        EXPECT_EQ(view->value(R::BET)->text(), std::to_string(bet));
    }

    // The play record took the bet at the start; the result record carries the stake won or lost
    // for the lobby server, which books it (nothing changes here until its answer). A
    // multiple-mode play record takes nothing: its stake, the bet times the multiplier up to the
    // player's coins, is settled by the result record at once.
    const int resultType = multiple     ? SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD
                           : friendRoom ? SC::SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD
                                        : SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD;
    SyncDatasVoPtr result;
    for (const auto& r : player->storedSyncDatas())
        if (r->dataType == resultType) result = r;
    ASSERT_TRUE(result) << "the result record";
    EXPECT_EQ(result->isWin, won);
    EXPECT_EQ(result->roomType, room);
    if (multiple) {
        const int stake = std::min(bet * NormalGameDataProxy::proxy()->getCurrMultiple(), coins);
        EXPECT_GT(stake, 0);
        EXPECT_EQ(result->getCoins, won ? stake : -stake);
    }
    // The task chains count the game: a game against the computer (multiple mode included) moves
    // the tasks that count local games and reports them as 301 and 302 in the same batch; a
    // finished task's coins are paid on the device when its record is queued.
    int taskCoins = 0;
    {
        std::vector<int> types = queued();
        const bool counted = !friendRoom;
        const auto reported = [&](int type) {
            return std::find(types.begin(), types.end(), type) != types.end();
        };
        const auto countsLocalGames = [](const TaskInfoVo& t) {
            return t.targetType == 1 || t.targetType == 2;
        };
        if (counted && normalBefore->targetType == 1) {
            EXPECT_TRUE(reported(SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK));
        }
        if (counted && dailyBefore->targetType == 1) {
            EXPECT_TRUE(reported(SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK));
        }
        if (friendRoom) {
            EXPECT_FALSE(countsLocalGames(*normalBefore) && reported(SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK));
            EXPECT_FALSE(countsLocalGames(*dailyBefore) && reported(SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK));
        }
        for (const auto& [was, now] : {std::pair{normalBefore, TaskProxy::proxy()->currNormalTask()},
                                       std::pair{dailyBefore, TaskProxy::proxy()->currDailyTask()}}) {
            if (now->id == was->id) continue;
            EXPECT_EQ(now->id, was->nextId);
            if (was->award1Type == SC::T_AWARD_TYPE_GOLD_COIN) taskCoins += was->award1Val;
        }
        if (counted && normalBefore->targetType == 1 && normalBefore->targetVal == 1) {
            EXPECT_GT(taskCoins, 0) << "the shipped first task pays on its first game";
        }
    }
    if (multiple) {
        EXPECT_EQ(player->self()->coin, coins + result->getCoins + taskCoins);
    } else {
        EXPECT_EQ(std::abs(result->getCoins), bet);
        EXPECT_EQ(result->getCoins, won ? bet : -bet);
        EXPECT_EQ(player->self()->coin, coins - bet + taskCoins);
    }
    EXPECT_EQ(player->self()->heart, hearts - 1);

    // Quit: back in the lobby, whose widgets and tile show the new figures.
    ASSERT_TRUE(tapOn(over->view()->exit0Bt()));
    ASSERT_TRUE(g.until([] { return MainMediator::currScene() == MainMediator::LOBBY; }, 3000));
    g.run.app->advance(200);
    EXPECT_FALSE(MainMediator::mediator()->isShowDialog());
    EXPECT_EQ(lobby->uiLobby()->coinVal()->coinLab()->text(), std::to_string(player->self()->coin));
    EXPECT_EQ(lobby->uiLobby()->coinVal()->heartLab()->text(), std::to_string(hearts - 1));
    const auto after = LocalGameRecordProxy::proxy()->getLocalRoomRecrod(room);
    if (kind == LocalRoom::Computer) {
        EXPECT_EQ(after.win, before.win + (won ? 1 : 0));
        EXPECT_EQ(after.lost, before.lost + (won ? 0 : 1));
    }
    for (const auto& e : g.run.app->trace().errors()) EXPECT_TRUE(expectedError(e)) << e;
}

TEST(LobbyFlowApp, AComputerRoomFromTheLobbyToTheResultAndBack) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    walkLocalRoom(ROOM, LocalRoom::Computer);
}

TEST(LobbyFlowApp, AFriendRoomBothSeatsToTheResultAndBack) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    walkLocalRoom(FRIEND_ROOM, LocalRoom::Friend);
}

TEST(LobbyFlowApp, TheMultipleTileToItsResultAndBack) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    walkLocalRoom(MULTIPLE_ROOM, LocalRoom::Multiple);
}

// From the lobby's time-mode tile through its start dialog to a game nobody shoots in, until the
// clock runs out and the result shows; each replay from the result starts a new game on the same
// clock without a start dialog, needing a heart but spending none, and spending the room's bet
// through its play record; the last result's Quit goes back to the lobby.
void walkTimeMode(const std::string& name, int replays) {
    LobbyFlowRun g(name);
    ASSERT_TRUE(g.start()) << g.run.why;
    ASSERT_TRUE(TimeModeConfigProxy::proxy());
    const std::string room = TimeModeConfigProxy::proxy()->roomType();
    auto* player = PlayerProxy::proxy();
    const int hearts = player->self()->heart;
    RoomItem* tile = lobbyTile(room);
    ASSERT_TRUE(tile) << room;
    g.run.app->advance(32);
    platform::Button* play = tile->comps()->getButton("butPlay");
    ASSERT_TRUE(tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile));
    ASSERT_TRUE(g.until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TIME; }, 3000));
    auto start = StartGameTimeModeMediator::mediator();
    ASSERT_TRUE(start && start->isShow()) << "the time mode's start dialog";
    EXPECT_FALSE(g.run.app->screenshot("lobby_flow_time_start").empty());
    EXPECT_EQ(player->self()->heart, hearts - 1);
    ASSERT_TRUE(tapOn(start->view()->startGameBt()));
    g.run.app->advance(3000, 100);
    EXPECT_FALSE(start->isShow());
    if (replays == 0) {
        EXPECT_FALSE(g.run.app->screenshot("lobby_flow_time_mid_game").empty());
    }
    const auto clockRanOut = [&g] {
        // Nobody shoots: the clock runs out and the result shows.
        return g.until(
            [] {
                auto over = GameOverTimeModeMediator::mediator();
                return over && over->isShow();
            },
            900000, 250);
    };
    ASSERT_TRUE(clockRanOut()) << "the clock never ran out";
    auto over = GameOverTimeModeMediator::mediator();
    if (replays == 0) {
        EXPECT_FALSE(g.run.app->screenshot("lobby_flow_time_result").empty());
    }
    const int bet = RoomsConfigProxy::proxy()->getBetByRoomType(room);
    const auto replayRecords = [player] {
        const auto queue = player->storedSyncDatas();
        return std::count_if(queue.begin(), queue.end(), [](const SyncDatasVoPtr& r) {
            return r->dataType == GameOverTimeModeMediator::REPLAY_SYNC_TYPE;
        });
    };
    for (int i = 0; i < replays; ++i) {
        SCOPED_TRACE("replay " + std::to_string(i + 1));
        const int heartsNow = player->self()->heart, coinsNow = player->self()->coin;
        const auto records = replayRecords();
        const size_t overs = g.recorder->count(F::GAME_OVER);
        ASSERT_GT(heartsNow, 0);
        ASSERT_TRUE(tapOn(over->view()->rePlayBt()));
        ASSERT_TRUE(g.until([&] { return !over->isShow(); }, 1000)) << "the replay closes the result";
        g.run.app->advance(1000, 100);
        EXPECT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_TIME);
        EXPECT_FALSE(start->isShow()) << "a replay starts without the start dialog";
        EXPECT_FALSE(over->isShow());
        EXPECT_EQ(replayRecords(), records + 1) << "the replay's play record";
        EXPECT_EQ(player->self()->heart, heartsNow) << "a replay spends no heart";
        EXPECT_EQ(player->self()->coin, coinsNow - bet) << "the play record takes the room's bet";
        EXPECT_FALSE(g.run.app->screenshot("lobby_flow_time_replay_mid_game").empty());
        ASSERT_TRUE(clockRanOut()) << "the replay's clock never ran out";
        EXPECT_GT(g.recorder->count(F::GAME_OVER), overs) << "the replay ended on its own clock";
        EXPECT_EQ(GameOverTimeModeMediator::mediator(), over) << "the same result dialog";
    }
    ASSERT_TRUE(tapOn(over->view()->exit0Bt()));
    ASSERT_TRUE(g.until([] { return MainMediator::currScene() == MainMediator::LOBBY; }, 3000));
    if (replays > 0) {
        EXPECT_EQ(player->self()->heart, hearts - 1) << "only the lobby's entry spent a heart";
    }
    // The replay's start sequence asks again for the time-mode scene it is already in, which the
    // scene switch refuses with a line: one per replay, nothing else.
    int repeats = 0;
    for (const auto& e : g.run.app->trace().errors()) {
        if (e.find("changeScene repeat GAMEMAIN_TIME") != std::string::npos) {
            ++repeats;
            continue;
        }
        EXPECT_TRUE(expectedError(e)) << e;
    }
    EXPECT_EQ(repeats, replays);
}

TEST(LobbyFlowApp, TheTimeModeTileToItsResultAndBack) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    walkTimeMode("lobby-flow-time", 0);
}

TEST(LobbyFlowApp, TheTimeModePlayedAgainFromItsResult) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    walkTimeMode("lobby-flow-time-replay", 1);
}

// Without a heart, or without the room's coins, a tap leaves the player in the lobby with a
// notice (or the break dialog) and spends nothing.
TEST(LobbyFlowApp, ARefusedEntrySpendsNothing) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    struct Row {
        const char* name;
        const char* room;
        int hearts, coins;
    } rows[] = {{"no heart", "100101", 0, 1000}, {"too few coins", "100601", 5, 300}};
    LobbyFlowRun g("lobby-flow-refused");
    ASSERT_TRUE(g.start()) << g.run.why;
    auto* player = PlayerProxy::proxy();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        player->setHeartDatas(r.hearts, std::nullopt);
        player->setSelfCoins(r.coins);
        const size_t queued = player->storedSyncDatas().size(), tips = g.recorder->count(F::SHOW_TOP_TIPS);
        RoomItem* tile = lobbyTile(r.room);
        ASSERT_TRUE(tile);
        g.run.app->advance(32);
        platform::Button* play = tile->comps()->getButton("butPlay");
        ASSERT_TRUE(play && play->visible());
        ASSERT_TRUE(tapOn(play));
        g.run.app->advance(1000, 100);
        EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
        EXPECT_EQ(g.recorder->count(F::SHOW_TOP_TIPS), tips + 1) << "a notice";
        EXPECT_FALSE(DialogUtils::isShown("StartGameDialogMediator"));
        EXPECT_EQ(player->self()->heart, r.hearts);
        EXPECT_EQ(player->self()->coin, r.coins);
        EXPECT_EQ(player->storedSyncDatas().size(), queued) << "no record";
    }
    for (const auto& e : g.run.app->trace().errors()) EXPECT_TRUE(expectedError(e)) << e;
}

TEST(LobbyFlowApp, TheLobbysTabsOnLandscapeAndPortraitScreens) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    struct Row {
        Edition edition;
        const char* systemLanguage;
        const char* lang;
    } rows[] = {{Edition::Pc, "en-GB", "en"},
                {Edition::Pc, "zh_CN.UTF-8", "zh-CN"},
                {Edition::Phone, "en-GB", "en"},
                {Edition::Phone, "zh_CN.UTF-8", "zh-CN"}};
    for (const auto& r : rows) {
        const std::string name = orvanta::editionInfo(r.edition).name + std::string("_") + r.lang;
        SCOPED_TRACE(name);
        LobbyFlowRun g("lobby-tabs-" + name);
        g.run.options.edition = r.edition;
        g.run.options.systemLanguage = r.systemLanguage;
        ASSERT_TRUE(g.start()) << g.run.why;
        ASSERT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
        const std::string size = std::to_string(g.run.app->windowWidth()) + "x" +
                                 std::to_string(g.run.app->windowHeight()) + "_" + r.lang;
        g.run.app->advance(500);
        EXPECT_FALSE(g.run.app->screenshot("lobby_local_" + size).empty());
        RoomList* list = LobbyMediator::mediator()->uiLobby()->roomList();
        facade().sendNotification(F::SWITCH_PLAY_ROOM, RoomList::ROOMS_TYPE_ONLINE);
        EXPECT_EQ(list->selectedIndex(), RoomList::ROOMS_TYPE_ONLINE);
        g.run.app->advance(500);
        EXPECT_FALSE(g.run.app->screenshot("lobby_online_" + size).empty());
        for (const auto& err : g.run.app->trace().errors()) EXPECT_TRUE(expectedError(err)) << err;
    }
}

}  // namespace
