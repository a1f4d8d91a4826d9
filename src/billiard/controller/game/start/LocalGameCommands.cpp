/*
 * Resumes, restarts or gives up a match and lays out the balls, each step driven by its own
 * notification. A resume reads the stored save, checks its room against the catalogue, rebuilds
 * the 8-ball model and only then runs the start sequence; with nothing to resume, the lobby opens.
 * Replay and give-up work from the current game model and do nothing without one. The commands
 * hold no state of their own: they meet through MatchServices, StartServices, the proxies and the
 * game table. registerStartCommands has to run before these notifications are sent.
 */
#include "billiard/controller/game/start/LocalGameCommands.h"

#include <algorithm>
#include <map>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/SavedLocalGame.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/math/Math2.h"
#include "common/utils/StringUtils.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void showTopTips(const std::string& text) {
    TopTipsVo tips;
    tips.tipsTxt = text;
    VarevedGameFacade::getInstance().sendNotification(F::SHOW_TOP_TIPS, tips);
}

}  // namespace

void CheckLocalGameCommand::execute(const platform::mvc::Notification& note) {
    auto& svc = MatchServices::current();
    auto& ss = StartServices::current();
    auto stored = svc.getLocalGameData();
    std::optional<SavedLocalGame> saved = stored ? SavedLocalGame::read(*stored) : std::nullopt;
    if (saved) {
        auto room = ss.roomByType(saved->roomType);
        if (!room || !room->isLocal) {
            // A room the configuration no longer has: its game cannot be played on.
            svc.logError("CheckLocalGameCommand",
                         "saved game of room " + saved->roomType + " is in no local room list; discarded");
            // Dropping the value here sends an unknown room down the same path as an unreadable
            // save: cleared from the store, then the lobby.
            saved.reset();
        }
    }
    // Without this the same unusable save would be met again at the next check. When nothing was
    // stored there is nothing to clear.
    if (stored && !saved) svc.clearLocalGameData();
    if (!saved) {
        sendNotification(F::CHANGE_SCENE, std::string("LOBBY"));
        // The body may carry a trick id. For example, 7 opens trick 7, -1 opens the detail with id
        // 0, and a missing body reads as 0 and opens only the lobby.
        const int trick = note.bodyOr<int>(0);
        // A link's trick id that is no trick id (-1) still opens the detail, which shows the
        // wrong-id notice.
        if (trick > 0) ss.showPlayTrick(trick);
        if (trick < 0) ss.showPlayTrick(0);
        return;
    }
    const SavedLocalGame& s = *saved;
    // The room type is text in the save but a number in the entry data; text that does not start
    // with a number becomes 0. The bet comes from the current catalogue, not from the save.
    EnterGameVo vo = EnterGameVo::forRoom(
        static_cast<std::uint32_t>(common::Math2::toUint(std::strtod(s.roomType.c_str(), nullptr))), true,
        ss.getBetByRoomType(s.roomType));
    if (s.gameType) vo.gameType = *s.gameType;
    // The model is emptied and built anew from vo, so the saved game type has to be in vo by now,
    // and the saved values below can only be set afterwards.
    NormalGameDataProxy::clearGameData();
    NormalGameDataProxy::initGameData(vo);
    auto* game = NormalGameDataProxy::proxy();
    if (!game) {
        svc.logError("CheckLocalGameCommand", "no 8-ball model to resume into");
        svc.clearLocalGameData();
        sendNotification(F::CHANGE_SCENE, std::string("LOBBY"));
        return;
    }
    // Aim tools, total shots and the closed 8-ball are set only when the save holds them, so the
    // new model otherwise keeps its own start values. The robot level and combos are always set,
    // with 0 for a missing one.
    if (s.aimTools) game->setLocalGameAimTools(*s.aimTools);
    game->setRobotLevel(s.robot);
    if (s.totalHits) game->setTotalHittingBallCountAsExistGame(*s.totalHits);
    game->setComboBallDatasAtRestoreGame(s.currCombo, s.maxCombo);
    ss.useComputerAsOpponent();
    game->initFaultCountAsEnterExistGame(s.fouls);
    if (s.closed8Ball) game->close8Ball(0, *s.closed8Ball);
    // This comes last because the start sequence has to find the model fully restored.
    GameStartUtils::startNormalGame(s.balls, false, true, true);
}

void Init8BallsCommand::execute(const platform::mvc::Notification& note) {
    // A missing body and an empty list both mean a new rack, which init8Balls is told by a null
    // pointer.
    const auto* snapshots = note.bodyAs<std::vector<BallSimpleDataVo>>();
    auto layout =
        uitls::BallUtils::init8Balls(gameTable(), snapshots && !snapshots->empty() ? snapshots : nullptr);
    // With a table proxy registered the layout goes through it; without one the balls are put
    // straight onto the table.
    if (auto* table = TableProxy::tableProxy())
        table->initBalls(static_cast<int>(layout.balls.size()), layout.balls, layout.guideBall);
    else
        gameTable().setBalls(layout.balls, layout.guideBall);
}

void RandomRollTableBallsCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    for (const auto& b : gameTable().balls) {
        // Empty slots, the guide ball and balls that are no longer in play keep their orientation.
        if (!b || b == gameTable().guideBall || b->state() != BallData::nSTATE_IN_PLAY) continue;
        const double a = common::Math2::random(200, -200, 2);
        const double c = common::Math2::random(200, -200, 2);
        if (a == 0 && c == 0) continue;  // no axis to turn about
        // The spin has no z part, so the turning axis lies in the x-y plane. It serves only to
        // turn the ball once, and wReset follows so that it is not carried into play.
        b->setW(a, c, 0);
        b->rotate(0.5);
        b->wReset();
    }
}

void ReplayGameCommand::execute(const platform::mvc::Notification& note) {
    auto& ss = StartServices::current();
    auto& svc = MatchServices::current();
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return;
    // This is a copy, so it stays valid when the game data is cleared further down.
    EnterGameVo room = game->currEnterGameVo();
    const std::string roomType = room.roomTypeStr();
    const auto* over = note.bodyAs<GameOverVo>();
    // Without a GameOverVo in the body the last game counts as not online, and the connection is
    // left alone.
    const bool wasOnline = over && !over->isLocal;
    const int min = ss.getMinCoinByRoomType(roomType);
    // A room missing from the catalogue has a minimum of -1 and passes. With a minimum of 500 and
    // 300 coins, the player stays and sees a tip if MIN_COIN is below 300; otherwise the dialogs
    // close and the lobby opens with the break dialog.
    if (ss.selfCoins() < min) {
        if (ss.selfCoins() > CC::MIN_COIN()) {
            auto r = ss.roomByType(roomType);
            if (r && r->multipleMode)
                showTopTips(common::StringUtils::replaceAll(svc.text("topTipNotCoinMultiple"), "{val}",
                                                            std::to_string(min)));
            else
                showTopTips(svc.text("topTipNotCoin"));
        } else {
            sendNotification(F::UNSHOW_ALL_DIALOG);
            sendNotification(F::CHANGE_SCENE, std::string("LOBBY"));
            sendNotification(F::SHOW_BREAK_DIALOG, "GameOver_" + roomType);
        }
        // Both refusals above end here: no new match follows, so an online connection is closed.
        if (wasOnline) ss.socketDisconnect();
        return;
    }
    if (room.isLocalGame) {
        // The heart is only checked here, not taken.
        if (ss.hearts() >= 1) {
            room.isResetGame = false;
            sendNotification(F::UNSHOW_ALL_DIALOG);
            sendNotification(F::ENTER_GAME_BY_TYPE, room);
            AbstractGameDataProxy::clearGameData();
        } else {
            showTopTips(
                common::StringUtils::replaceAll(svc.text("heartLowTips"), "{val}", svc.text("heartName")));
        }
        return;
    }
    if (GameStartUtils::isOnlineVsFriend(room)) {
        VsFriendStartVo friendRoom;  // the new, free vs-friend request
        // The creator opens a new room, while the guest goes back in with the entry code of the
        // room just played.
        if (ss.isVfCreater()) {
            sendNotification(F::CREATE_VS_FRIEND_ROOM, friendRoom);
            return;
        }
        friendRoom.entryCode = room.entryCode;
        // With the connection down and 67 as the last close code, the guest is returned to the
        // lobby with the vfCreaterQuit tip. After any other close code the join is still tried.
        if (!ss.socketConnected() && ss.socketLastCloseCode() == 67) {
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
            showTopTips(svc.text("vfCreaterQuit"));
            return;
        }
        sendNotification(F::JOIN_VS_FRIEND_ROOM, friendRoom);
        return;
    }
    sendNotification(F::ENTER_GAME_BY_TYPE, room);
}

void GiveUpLocalGameCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    auto* game = AbstractGameDataProxy::proxy();
    if (!game || !game->isLocalGame()) return;
    auto& ss = StartServices::current();
    const std::string roomType = game->currEnterGameVo().roomTypeStr();
    // The tool counts must be read before clearLocalGameAimTools runs below.
    const auto tools = game->localGameAimTools();
    const std::string toolText =
        std::to_string(tools[0]) + "," + std::to_string(tools[1]) + "," + std::to_string(tools[2]);
    auto rec = std::make_shared<SyncDatasVo>();
    if (ss.isLocalMulitRoom(roomType)) {
        auto* normal = NormalGameDataProxy::proxy();
        const long long multiple = normal ? normal->getCurrMultiple() : 0;
        // A multiple of 5 in a room with a bet of 100 costs (5 + 10) * 100 = 1500.
        const long long cost = (multiple + 10) * ss.getBetByRoomType(roomType);
        rec->dataType = SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME;
        // The text looks like "12,1500;1,0,2": room, cost, then the three tool counts.
        // StartServices::addSyncDatas cuts the cost out between the first comma and the first
        // semicolon, so both separators have to stay in place.
        rec->datas = RemoteValue(roomType + "," + std::to_string(cost) + ";" + toolText);
    } else {
        rec->dataType = SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_GAME;
        rec->datas = RemoteValue(roomType + ";" + toolText);
    }
    game->clearLocalGameAimTools();
    // A game given up against the computer is lost: the room's tile counts it with the losses.
    if (game->is8BallGame() && !game->isLocalVsFriend())
        if (auto* records = LocalGameRecordProxy::proxy()) records->setLocalGameRecord(roomType, false);
    ss.addSyncDatas({rec});
    sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void registerStartCommands(platform::mvc::Facade& facade) {
    facade.registerCommand<CheckLocalGameCommand>(F::CHECK_LOCAL_GAME_DATA);
    facade.registerCommand<Init8BallsCommand>(F::INIT_8_BALL_GAME_BALLS);
    facade.registerCommand<RandomRollTableBallsCommand>(F::RANDOM_ROLL_TABLE_BALLS);
    facade.registerCommand<ReplayGameCommand>(F::REPLAY_GAME);
    facade.registerCommand<GiveUpLocalGameCommand>(F::GIVE_UP_LOCAL_GAME);
    GameStartUtils::installHooks(facade);
}

}  // namespace billiard
