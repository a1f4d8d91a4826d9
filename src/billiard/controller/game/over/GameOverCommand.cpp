/*
 * Settles a finished game according to the type of the notification's body. Local and time-mode
 * games build a game record, wrap it with task records as sync data and queue the list; an online
 * result is written to the player's data through GameOverServices, and a provisional one is only
 * shown. Both 8-ball paths end in showGameOverDialog, which opens the dialog before it books
 * experience, while the time mode opens its dialog itself. Game records have to be made before the
 * game's aim tools are cleared, since they report those counts.
 */
#include "billiard/controller/game/over/GameOverCommand.h"

#include <exception>
#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/game/time/TimeModeGameOverVo.h"
#include "common/math/Math2.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
using Event = GameOverServices::TaskEvent;

// Turns an unfinished task into null, so the callers can treat any task they still hold as
// finished.
TaskInfoVoPtr completeOnly(const TaskInfoVoPtr& t) {
    return t && t->isComplete() ? t : nullptr;
}

// The whole task goes into 301/302: the player data pays a finished one and turns it into the
// "id,progress" text the server reads.
RemoteValue taskDatas(const TaskInfoVo& t) {
    AmfRecordBuilder b(TaskInfoVo::ALIAS);
    b.add("id", t.id).add("type", t.type).add("targetType", t.targetType).add("targetVal", t.targetVal);
    b.add("award1Type", t.award1Type).add("award1Val", t.award1Val).add("nextId", t.nextId);
    b.add("completeVal", t.completeVal).add("addExp", t.addExp);
    return b.build();
}

}  // namespace

// Wraps a payload for the sync queue. The wall clock and the random unit come from
// GameOverServices, so installed services can supply their own values for the hash.
SyncDatasVoPtr GameOverCommand::syncRecord(int type, RemoteValue datas) {
    auto& gs = GameOverServices::current();
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = type;
    r->datas = std::move(datas);
    r->initHash(gs.selfUsername(), platform::MainLoop::instance().nowMs(), gs.wallMs(), gs.randomUnit());
    return r;
}

// In the time mode both parameters refer to the same game; a null timeMode selects the 8-ball
// figures. Call it before clearLocalGameAimTools, because it reads the tool counts.
GameRecordVo GameOverCommand::makeGameRecord(AbstractGameDataProxy& game,
                                             const TimeModeGameDataProxy* timeMode) {
    auto& gs = GameOverServices::current();
    GameRecordVo r;
    r.roomName = game.currEnterGameVo().roomTypeStr();
    const auto tools = game.localGameAimTools();
    r.goldenAims = tools[0];
    r.silverAims = tools[1];
    r.bronzeAims = tools[2];
    r.ctrHits = game.getOperVal(0);
    r.ringHits = game.getOperVal(1);
    r.operDatas = game.operCountText();
    if (timeMode) {
        r.gameTime = timeMode->passTime();
        r.comboInPockets = timeMode->maxComboHit();
        r.score = timeMode->score();
        // Stored in tenths: a highest multiple of 2.5 is recorded as 25.
        r.multiple = common::Math2::toInt(timeMode->maxMultiple() * 10);
        r.otherDatas = std::to_string(timeMode->hitCount()) + "," +
                       std::to_string(timeMode->inPocketHitCount()) + "," +
                       std::to_string(timeMode->maxComboHit()) + "," + std::to_string(timeMode->rack());
    } else {
        r.gameTime = game.gameTime() / 1000;
        r.comboInPockets = game.getMaxComboBall();
    }
    // One clock reading serves both the play time and the hash, so the two agree. The hash is made
    // last because it takes the filled record.
    const auto now = gs.wallMs();
    r.playTime = static_cast<double>(now);
    r.hash = GameRecordVo::makeHash(MatchServices::current().selfUserId(), r, now, gs.randomUnit());
    return r;
}

void GameOverCommand::execute(const platform::mvc::Notification& note) {
    // Runs before the body is looked at, so no waiting step of a replayed shot fires into a game
    // that is over.
    StartHittingBallWithVoCommand::killHitDelays();
    auto* game = AbstractGameDataProxy::proxy();
    if (const auto* vo = note.bodyAs<GameOverVo>()) {
        auto* normal = NormalGameDataProxy::proxy();
        // The result is dropped unless the 8-ball game is also the current game; the provisional
        // branch applies the same test.
        if (!normal || normal != game) return;
        if (vo->isLocal)
            gameOver8BallLocal(*normal, *vo);
        else
            gameOver8BallOnline(*normal, *vo, false);
    } else if (const auto* p = note.bodyAs<ProvisionalGameOverVo>()) {
        auto* normal = NormalGameDataProxy::proxy();
        if (normal && normal == game) gameOver8BallOnline(*normal, p->vo, true);
    } else if (note.bodyAs<TimeModeGameOverVo>()) {
        // Only the type of the body matters here; the score and the other figures are read from
        // the time-mode game itself.
        if (auto* tm = TimeModeGameDataProxy::proxy()) gameOverTimeMode(*tm);
    }
}

// In a local game the winner id "0" stands for the player whose tasks and coins are settled here.
void GameOverCommand::gameOver8BallLocal(NormalGameDataProxy& game, GameOverVo vo) {
    auto& gs = GameOverServices::current();
    const bool won = vo.winPlayerId == "0";
    const bool friendGame = game.isLocalVsFriend();
    TaskInfoVoPtr normal = gs.processNormalTask(friendGame ? Event::VsFriend : Event::Local8Ball, won);
    TaskInfoVoPtr daily = gs.processDailyTask(friendGame ? Event::VsFriend : Event::Local8Ball, won);

    // Has to come before clearLocalGameAimTools below, or the record would miss the tools used.
    GameRecordVo record = makeGameRecord(game, nullptr);
    // The sign carries the outcome: type 3 is stored as 3 for a win and -3 for a loss. isWin below
    // is read back from that sign, and getCoins follows it, so a winCoin of 50 becomes 50 or -50.
    record.gameOver = won ? vo.gameOverType : -vo.gameOverType;
    if (game.isMultipleMode()) record.multiple = game.getCurrMultiple();
    game.clearLocalGameAimTools();
    // Multiple mode is tested first, so it decides the record type even if the game is also
    // against a friend.
    const int type = game.isMultipleMode() ? SC::SYNC_TYPE_POST_UNLIMITED_GAME_RECORD
                     : friendGame          ? SC::SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD
                                           : SC::SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD;
    auto rec = syncRecord(type, record.toAmf());
    rec->roomType = game.currEnterGameVo().roomTypeStr();
    rec->isWin = record.gameOver > 0;
    rec->getCoins = rec->isWin ? vo.winCoin : -vo.winCoin;
    std::vector<SyncDatasVoPtr> list{rec};
    // Unfinished tasks are queued too, so their progress is reported; completeOnly filters them
    // just for the dialog.
    if (normal) list.push_back(syncRecord(SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK, taskDatas(*normal)));
    if (daily) list.push_back(syncRecord(SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK, taskDatas(*daily)));
    gs.addSyncDatas(list);

    // The order of the operands matters: isRateAtGameOverAndWin counts a win each time it is
    // called, so it must not run after a loss.
    _rate = won && gs.isRateAtGameOverAndWin();
    showGameOverDialog(game, vo, completeOnly(normal), completeOnly(daily), false, false);
}

// Applies the server's verdict. vo is a private copy, so the stake correction reaches the dialog
// without changing the notification's body. The two review calls run for provisional results as
// well.
void GameOverCommand::gameOver8BallOnline(NormalGameDataProxy& game, GameOverVo vo, bool provisional) {
    auto& gs = GameOverServices::current();
    auto& svc = MatchServices::current();
    const std::string self = svc.selfUserId();
    const bool won = vo.winPlayerId == self;
    svc.reviewCheckAtNextRoundOrGameOver(false, false, true);
    svc.reviewAddGameReviewToServer(won);

    TaskInfoVoPtr normal, daily;
    bool pending = false;
    if (provisional) {
        // The server never confirmed this verdict: show it, book nothing, and take the server's
        // next user record as the truth.
        game.clearLocalGameAimTools();
        gs.requestUserRecord();
        showGameOverDialog(game, vo, nullptr, nullptr, true, true);
        return;
    }
    // Guards the whole booking, so that a failure in the middle still lets the dialog open below.
    try {
        game.clearLocalGameAimTools();
        if (game.isMultipleMode() && vo.multiple) game.setMultiples(*vo.multiple);
        // Has its own handler: an uncatalogued room only leaves winCoin as received, and the coins
        // and tasks are still applied.
        try {
            auto bet = gs.getBetByRoomType(game.currEnterGameVo().roomTypeStr());
            if (!bet)
                throw std::runtime_error("room not catalogued: " + game.currEnterGameVo().roomTypeStr());
            int stake = *bet;
            if (game.isMultipleMode() && vo.multiple) {
                int sum = 0;
                // In multiple mode the stake is the bet times the sum of the multiples: a bet of
                // 100 with multiples 1, 2 and 3 gives 600.
                for (int m : *vo.multiple) sum += m;
                stake = sum * *bet;
            }
            if (vo.winCoin != stake) vo.winCoin = stake;
        } catch (const std::exception& e) {
            svc.logError("GameOverCommand", std::string("stake correction: ") + e.what());
        }
        // The balances and task progress are taken over only when the result names this player.
        if (vo.userId == self) {
            gs.setDiamonds(vo.diamonds);
            gs.setAimTools(vo.aimTools);
            gs.setSelfCoins(vo.coin);
            for (int type = 1; type <= 2; ++type) {
                const size_t i = static_cast<size_t>(type - 1);
                // tasksInfo[0] belongs to type 1, the normal task, and tasksInfo[1] to type 2, the
                // daily one. A missing or negative entry leaves that task untouched.
                if (i >= vo.tasksInfo.size() || vo.tasksInfo[i] < 0) continue;
                auto task = gs.getCurrTaskByType(type);
                if (!task) continue;
                const int progress = vo.tasksInfo[i];
                if (progress >= task->targetVal) {
                    // Copies the task before the next one is started, so the dialog shows the
                    // finished task with its final progress, and the current task object is not
                    // altered here.
                    auto done = std::make_shared<TaskInfoVo>(*task);
                    done->completeVal = progress;
                    (type == 1 ? normal : daily) = done;
                    gs.payAndStartNextTask(type, false);
                } else {
                    gs.updateCurrCompleteVal(type, progress);
                }
            }
        } else {
            // The match server could not book the result yet: the coins stay as last booked
            // until the lobby's next record of the player brings the booked ones.
            pending = true;
            gs.requestUserRecord();
        }
    } catch (const std::exception& e) {
        // Part of the result may be applied: say so and let the server's record put it right.
        svc.logError("GameOverCommand", std::string("online result applied in part: ") + e.what());
        gs.requestUserRecord();
    }
    showGameOverDialog(game, vo, normal, daily, true, false, pending);
    if (pending) sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsResultPending()));
}

// Opens the result dialog for both kinds of 8-ball game. Tracking before it and experience after
// it are guarded separately, so neither can keep the dialog from opening by throwing a standard
// exception.
void GameOverCommand::showGameOverDialog(AbstractGameDataProxy& game, const GameOverVo& vo,
                                         TaskInfoVoPtr normal, TaskInfoVoPtr daily, bool online,
                                         bool provisional, bool pending) {
    auto& gs = GameOverServices::current();
    auto& svc = MatchServices::current();
    // Set only by the local path. The callback captures no pointer to this command and looks up
    // the services when it fires, RATE_DELAY_MS later.
    if (_rate) {
        auto* facade = this->facade();
        platform::MainLoop::instance().timers().setTimeout(RATE_DELAY_MS, [facade] {
            (void)facade;
            GameOverServices::current().showRateDialog();
        });
    }
    const int seconds = game.gameTime() / 1000;
    try {
        GAActionVo ga;
        ga.action = "gameOver";
        // Local games add the winner to the label, so a win by player 0 ends in "_0".
        ga.label = online ? game.currEnterGameVo().roomTypeStr()
                          : game.currEnterGameVo().roomTypeStr() + "_" + vo.winPlayerId;
        ga.value = seconds;
        sendNotification(F::TRACKER_ACTION, ga);
    } catch (const std::exception& e) {
        svc.logError("GameOverCommand", std::string("tracker: ") + e.what());
    }
    DialogGameOverVo d;
    d.gameOverVo = vo;
    d.enterGameVo = game.currEnterGameVo();
    d.normalTaskVo = normal;
    d.dailyTaskVo = daily;
    // The parameter is the abstract game type, so a game that is not an 8-ball one yields null
    // here and counts as not multiple.
    auto* normalGame = dynamic_cast<NormalGameDataProxy*>(&game);
    d.isMultiple = normalGame && normalGame->isMultipleMode();
    d.isProvisional = provisional;
    d.isResultPending = pending;
    gs.showGameOverDialog(d);
    try {
        game.setGameOverVo(vo);
        int exp = 0;
        // Match experience is given only for a confirmed online result; finished tasks add theirs
        // in local games too. With a winExp of 20 and a daily task worth 5, a win books 25.
        if (online && !provisional) exp += vo.winPlayerId == svc.selfUserId() ? vo.winExp : vo.lostExp;
        if (normal) exp += normal->addExp;
        if (daily) exp += daily->addExp;
        if (exp > 0) {
            gs.addExp(exp);
            sendNotification(F::CHECK_LEVEL_UP_AWARD);
        }
    } catch (const std::exception& e) {
        svc.logError("GameOverCommand", std::string("after the dialog: ") + e.what());
    }
}

void GameOverCommand::gameOverTimeMode(TimeModeGameDataProxy& game) {
    auto& gs = GameOverServices::current();
    auto* config = TimeModeConfigProxy::proxy();
    // Compared before saveGameRecord stores this run, because the old high score is needed. A
    // score equal to it is not a new high, and without a config model the flag stays false.
    const bool isNewHigh = config && game.score() > config->getHighScore();
    if (config)
        config->saveGameRecord(game.score(), game.passTime(), game.hitCount(), game.inPocketHitCount(),
                               game.inPocketBalls(), game.maxMultiple(), game.maxComboHit(), game.rack());
    // Filtered at once, unlike in the local 8-ball path, so unfinished tasks are not queued here.
    TaskInfoVoPtr normal = completeOnly(gs.processNormalTask(Event::TimeMode, game.score()));
    TaskInfoVoPtr daily = completeOnly(gs.processDailyTask(Event::TimeMode, game.score()));
    GameRecordVo record = makeGameRecord(game, &game);
    game.clearLocalGameAimTools();
    auto rec = syncRecord(SC::SYNC_TYPE_POST_TIME_MODE_GAME_RECORD, record.toAmf());
    rec->roomType = game.currEnterGameVo().roomTypeStr();
    rec->isWin = false;
    rec->getCoins = 0;
    std::vector<SyncDatasVoPtr> list{rec};
    if (normal) list.push_back(syncRecord(SC::SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK, taskDatas(*normal)));
    if (daily) list.push_back(syncRecord(SC::SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK, taskDatas(*daily)));
    gs.addSyncDatas(list);
    // Goes to the services directly, so the tracker, rating and experience steps of the member
    // showGameOverDialog do not run for this mode.
    DialogGameOverVo d;
    d.isTimeMode = true;
    d.isNewHight = isNewHigh;
    d.normalTaskVo = normal;
    d.dailyTaskVo = daily;
    gs.showGameOverDialog(d);
}

}  // namespace billiard
