/*
 * Decides what happens once the balls have come to rest, by game type. For type 10 the shot is
 * judged, the layout recorded and checked for balls off the table, and the outcome goes either to
 * the local path, which books the result or starts the next turn itself, or to the online path,
 * which reports to the match services. A demonstration skips the judging and plays its next stored
 * shot. Pots must already be recorded in the game model and the shot facts must still be those of
 * this shot, since the ruling is built from both.
 */
#include "billiard/controller/game/BallMovedFinishCommand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/BallInPocketCommand.h"
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/RoundRecordVo.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/rules/EightBallReferee.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/DemoData.h"
#include "common/math/Math2.h"
#include "platform/mvc/Facade.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;

// Role 0 is the player on this device, any other role the opponent.
std::string userIdOf(int role) {
    auto& svc = MatchServices::current();
    return role == 0 ? svc.selfUserId() : svc.opponentUserId();
}

// Keeps the whole numbers and drops other entries, so the result can be shorter than the saved
// array; a value that is no array gives an empty list.
std::vector<int> intList(const nlohmann::json& v) {
    std::vector<int> out;
    if (!v.is_array()) return out;
    for (const auto& e : v)
        if (e.is_number_integer()) out.push_back(e.get<int>());
    return out;
}

// Reads a missing, non-numeric or non-finite entry as 0, so a damaged save cannot throw or bring
// NaN into the shot.
double num(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return 0.0;
    double v = it->get<double>();
    return std::isfinite(v) ? v : 0.0;
}

// A saved whole number; the file may hold anything, and a cast of a double outside int is undefined.
int intNum(const nlohmann::json& obj, const char* key) {
    double v = num(obj, key);
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(v);
}

// Compares squared distances, which avoids a square root. The limit is strict: with 225 a ball 14
// units from the pocket is inside, one exactly 15 away is not.
bool insidePocketMouth(const BallData& ball) {
    if (!gameTable().tableConfig) return false;
    const auto& table = *gameTable().tableConfig;
    for (const auto& p : table.POCKET_POS) {
        const double dx = p.x - ball.positionX();
        const double dy = p.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) return true;
    }
    return false;
}

}  // namespace

void BallMovedFinishCommand::execute(const platform::mvc::Notification& note) {
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return;
    int hitCount = note.bodyOr<int>(0);
    auto& svc = MatchServices::current();
    switch (game->gameType()) {
        case 10:
            if (auto* normal = NormalGameDataProxy::proxy()) {
                if (normal->isDemo())
                    checkDemo(*normal);
                else
                    checkBy8BallRault(*normal, hitCount);
            }
            break;
        case 11: {
            NextRoundVo next;
            next.nextRoundUserId = "0";
            // Any fault booked in the round turns the next one into a free ball; the turn stays
            // with user "0".
            next.nextRoundIsFreeBall = game->faultType() != 0;
            next.fouls = std::vector<int>{};
            sendNotification(F::NEXT_ROUND, next);
            break;
        }
        case 20: {
            if (auto over = svc.trickCheckGameOver()) {
                sendNotification(F::TRICK_GAME_OVER, *over);
                break;
            }
            NextRoundVo next;
            next.nextRoundUserId = "0";
            // A free ball is possible only before the first stroke, while the hit count is still
            // 0.
            next.nextRoundIsFreeBall = game->getTotalHittingBallCount() == 0 && svc.trickIsFreeBall();
            next.isFromData = svc.trickWatchReview();
            next.fouls = std::vector<int>{};
            // Carries the number of the coming stroke: after 3 strokes the next round is announced
            // as 4.
            next.hittingBallCount = game->getTotalHittingBallCount() + 1;
            sendNotification(F::NEXT_ROUND, next);
            break;
        }
        case 30:
            svc.reviewBallMoveFinish();
            break;
        default:
            break;
    }
}

// Returns the number of the first ball in play found off the table, or -1 for none. The cue ball
// is number 0, so callers must test for >= 0 and not for non-zero.
int BallMovedFinishCommand::vaildBallRange() {
    auto balls = gameTable().balls;
    for (const auto& b : balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        // The table drops a ball that came to rest inside a pocket's capture radius before the
        // shot is judged, so that its pot counts for this shot; one found here now is not off
        // the table, and capturing it here would file it with the next shot.
        if (insidePocketMouth(*b)) continue;
        // The finite checks flag a NaN or infinite position whatever the range test answers for
        // it.
        if (!uitls::BallUtils::isBallInRange(gameTable(), *b) || !std::isfinite(b->positionX()) ||
            !std::isfinite(b->positionY()))
            return b->number();
    }
    return -1;
}

// Compares the table with the stored layout after shot n, kept at entry n - 1. Before the first
// shot, or past the end of the stored layouts, there is nothing to compare and the result is true.
bool BallMovedFinishCommand::vaildDatas(const NormalGameDataProxy& game) {
    const int n = game.getTotalHittingBallCount();
    if (n == 0 || !DemoData::position || static_cast<size_t>(n - 1) >= DemoData::position->size())
        return true;
    const auto& expected = (*DemoData::position)[static_cast<size_t>(n - 1)];
    for (const auto& b : gameTable().balls) {
        if (!b) continue;
        for (const auto& e : expected) {
            if (e.number != b->number()) continue;
            // Exact comparison of doubles: a replay has to reproduce the stored positions to the
            // last bit, and the slightest drift counts as a difference.
            if (e.positionX != b->positionX() || e.positionY != b->positionY()) {
                MatchServices::current().logError("BallMovedFinishCommand",
                                                  "demo layout differs at shot " + std::to_string(n) +
                                                      " for ball " + std::to_string(b->number()));
                return false;
            }
        }
    }
    return true;
}

// Records the layout first, so that it is kept even when a check below ends the demonstration. The
// next shot is sent only if the layout matches and no ball is off the table.
void BallMovedFinishCommand::checkDemo(NormalGameDataProxy& game) {
    RoundRecordVo snapshot;
    snapshot.recordDatas();
    game.addRoundData(snapshot);
    if (!vaildDatas(game)) return;
    if (int off = vaildBallRange(); off >= 0) {
        MoveErrorVo err;
        err.type = 1;
        err.data = "ball " + std::to_string(off) + " off the table";
        err.exitGame = true;
        sendNotification(F::BIG_GAME_ERROR, err);
        return;
    }
    sendDemoData(game);
}

void BallMovedFinishCommand::sendDemoData(NormalGameDataProxy& game) {
    if (!DemoData::hitBallDatas) return;
    const auto& shots = *DemoData::hitBallDatas;
    if (static_cast<size_t>(game.getTotalHittingBallCount()) >= shots.size()) return;
    // The count has to advance before the lookup below, which takes entry count - 1; a count of 0
    // would index before the first shot.
    game.addHittingBallCountAsDemo();
    HittingBallVo shot = shots[static_cast<size_t>(game.getTotalHittingBallCount() - 1)];
    if (shot.velocity.x == 0 && shot.velocity.y == 0) {
        // An empty entry ends the demonstration: play goes on as a game.
        game.setIsDemo(false);
        NextRoundVo next;
        next.nextRoundUserId = "1";
        next.hittingBallCount = game.getTotalHittingBallCount() + 1;
        next.fouls = std::vector<int>{};
        sendNotification(F::NEXT_ROUND, next);
        return;
    }
    shot.isFromData = true;
    sendNotification(F::BEGIN_HITTING_BALL, 0);
    sendNotification(F::START_HITTING_BALL_WITH_VO, shot);
}

// Gathers the shot for the referee and turns the ruling into a Judgement. Two cases return before
// any ruling: a saved local game, which localResult continues from its data, and the rest before
// the first stroke, which only settles who breaks. When a ruling is made, its faults are also
// written back to the game.
BallMovedFinishCommand::Judgement BallMovedFinishCommand::judge8Ball(NormalGameDataProxy& game) {
    auto& svc = MatchServices::current();
    Judgement j;
    auto saved = game.isLocalGame() ? svc.getLocalGameData() : std::nullopt;
    j.resumed = saved && saved->is_object();
    const int total = game.getTotalHittingBallCount();
    const int shooter = static_cast<int>(game.currPlayer());
    j.nextRole = shooter;
    if (j.resumed) return j;

    if (total == 0) {
        j.firstRest = true;
        int breaker = 0;
        // Against a local friend role 0 breaks; otherwise it is drawn, so a draw of 0.4 gives n =
        // 40 and role 0, one of 0.8 gives n = 80 and role 1.
        if (!game.isLocalVsFriend()) {
            int n = static_cast<int>(common::Math2::randomSource().next() * 100);
            breaker = n <= 50 ? 0 : 1;
        }
        j.nextRole = breaker;
        j.nextIsFreeBall = false;
        return j;
    }

    const auto& facts = ShotFacts::current();
    EightBallReferee::Shot shot;
    shot.totalHitCount = total;
    shot.shooter = shooter;
    shot.firstBall = facts.firstCollisionBallNumber();
    shot.cushionContacts = facts.collisionLineCount();
    shot.pots = game.getCurrRoundInPocketNumberArrayCollection();
    // Already holds the faults BallInPocketCommand booked as the balls dropped, so the referee
    // sees them along with what it finds itself.
    shot.faultMask = game.faultType();
    shot.filedAtStrokeStart = game.strokeStartFiledCount();
    // No foul record for the shooter counts as an empty history.
    shot.foulsBefore = game.getFaultDatasByRole(shooter).value_or(std::vector<int>{});
    const EightBallReferee::Judgement r =
        EightBallReferee::judge(shot, BallInPocketCommand::refereeGroups(game));
    game.addFaultByType(r.faultMask);
    j.verdict = r.verdict;
    j.winner = r.winner;
    j.needResetGame = r.needResetGame;
    j.fouls = r.fouls;
    if (r.verdict) {
        // The seat panel shows the third foul at once.
        if (*r.verdict == EightBallReferee::GAME_OVER_THREE_FAULT) game.setFaultDatasAtGameOver(j.fouls);
    } else {
        j.nextRole = r.nextRole;
        j.nextIsFreeBall = r.nextIsFreeBall;
    }
    return j;
}

// Runs the steps after a shot in a fixed order. Judging comes before the snapshot and adds its
// faults to the game; the range check follows, and the result is handed to the local or online
// path last.
void BallMovedFinishCommand::checkBy8BallRault(NormalGameDataProxy& game, int hitCount) {
    auto& svc = MatchServices::current();
    Judgement j = judge8Ball(game);

    RoundRecordVo snapshot;
    snapshot.recordDatas();
    game.addRoundData(snapshot);
    int offTable = vaildBallRange();
    j.outOfRange = offTable >= 0;
    if (j.outOfRange) {
        MoveErrorVo err;
        err.type = 1;
        err.data = "ball " + std::to_string(offTable) + " off the table";
        err.exitGame = true;
        sendNotification(F::BIG_GAME_ERROR, err);
        // An online game carries on past the error, because onlineResult still has to report the
        // ball off the table.
        if (game.isLocalGame()) {
            // The error ends a local game: no result is booked and no next turn is started.
            MatchSchedule::cancelAll();
            return;
        }
    }

    if (j.needResetGame) {
        TopTipsVo tips;
        tips.tipsTxt = svc.text("topTipsResetFirst8Ball");
        sendNotification(F::SHOW_TOP_TIPS, tips);
    }

    std::optional<GameOverVo> over;
    if (j.verdict) {
        const int shooter = static_cast<int>(game.currPlayer());
        GameOverVo vo;
        vo.gameOverType = *j.verdict;
        // Keyed by user id even in a local game, whereas winPlayerId there is the role number as
        // text, "0" or "1".
        vo.foulsDatas[userIdOf(shooter)] = j.fouls;
        vo.winPlayerId = game.isLocalGame() ? std::to_string(j.winner) : userIdOf(j.winner);
        int bet = game.currEnterGameVo().betCoin;
        vo.winCoin = bet;
        if (game.isMultipleMode()) {
            game.processMulipleAtGameOver(*j.verdict != 1);
            // Widened before multiplying so that a large bet cannot overflow int, then capped by
            // the player's coins: bet 100 times 8 is 800, but with 500 coins winCoin is 500.
            long long stake = static_cast<long long>(bet) * game.getCurrMultiple();
            vo.winCoin = static_cast<int>(std::min<long long>(stake, svc.selfCoins()));
        }
        vo.hitBallCount = game.getTotalHittingBallCount();
        // The review is closed and posted by the delivered result (the game-over command): the
        // match server's verdict wins over the device's, and its win flag is the one shown.
        over = vo;
    }

    if (game.isLocalGame())
        localResult(game, j, over);
    else
        onlineResult(game, j, over, hitCount);
}

// Ends a local game or starts its next turn. A result takes precedence; otherwise the next turn
// comes from the saved game when resuming, or from the judgement. The turn is then saved and
// announced after a short delay, unless the table has to be reset.
void BallMovedFinishCommand::localResult(NormalGameDataProxy& game, Judgement& j,
                                         std::optional<GameOverVo>& over) {
    auto& svc = MatchServices::current();
    auto* facade = this->facade();
    if (over) {
        // A result is booked once. The flag is set before GAME_OVER goes out, so a later pass that
        // brings a result takes the other branch and at most closes the dialogs.
        if (!svc.isGameOver() && !game.isGameOver()) {
            over->isLocal = true;
            if (auto* records = LocalGameRecordProxy::proxy())
                records->setLocalGameRecord(game.currEnterGameVo().roomTypeStr(), j.winner == 0);
            svc.setIsGameOver(true);
            svc.clearLocalGameData();
            sendNotification(F::GAME_OVER, *over);
        } else if (svc.inGameScene()) {
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        }
        return;
    }

    NextRoundVo next;
    next.countDown = 0;
    next.hittingBallCount = game.getTotalHittingBallCount() + 1;
    next.needResetGame = j.needResetGame;
    if (j.resumed) {
        // Read anew, since judge8Ball only noted that a saved object exists. An object is ensured
        // here so that the lookups below cannot fail on another JSON type.
        auto saved = svc.getLocalGameData().value_or(nlohmann::json::object());
        if (!saved.is_object()) saved = nlohmann::json::object();
        if (auto t = saved.find("passTime"); t != saved.end() && t->is_number())
            game.setPassGameTimeAtResume(std::max(0, intNum(saved, "passTime")));
        int role = 0;
        auto nr = saved.find("nextRound");
        auto hb = saved.find("hitBallData");
        // A saved game holds either the turn to start or a shot that was under way; the turn wins
        // if both are there. With neither, role 0 plays without a free ball.
        if (nr != saved.end() && nr->is_object()) {
            // Read by type: a saved value of another type must not throw out of the rules.
            if (auto c = nr->find("currUser"); c != nr->end()) {
                if (c->is_string())
                    role = c->get_ref<const std::string&>() == "1" ? 1 : 0;
                else if (c->is_number())
                    role = intNum(*nr, "currUser") == 1 ? 1 : 0;
            }
            if (auto f = nr->find("freeBall"); f != nr->end() && f->is_boolean())
                next.nextRoundIsFreeBall = f->get<bool>();
        } else if (hb != saved.end() && hb->is_object()) {
            HittingBallVo shot;
            shot.plyaerId = intNum(*hb, "playerId");
            shot.guideBallPoint = {num(*hb, "gbpx"), num(*hb, "gbpy")};
            shot.guideBallPosition = {num(*hb, "gbpsx"), num(*hb, "gbpsy")};
            shot.velocity = {num(*hb, "vx"), num(*hb, "vy")};
            shot.power = intNum(*hb, "pow");
            // The tip of the velocity vector laid at the cue ball: position (100, 50) with
            // velocity (30, 0) gives (130, 50).
            shot.veloWithPosition = {shot.guideBallPosition.x + shot.velocity.x,
                                     shot.guideBallPosition.y + shot.velocity.y};
            // Marked as recorded so that the playback strikes it even when it is the own shot.
            shot.isFromData = true;
            role = shot.plyaerId == 1 ? 1 : 0;
            next.isFromData = true;
            next.nextRoundIsFreeBall = false;
            // Scheduled at 500 against 200 for NEXT_ROUND below, so the turn is announced before
            // its shot is replayed. The shot is captured by copy because this local is gone by
            // then.
            MatchSchedule::delay(500, [facade, shot] {
                if (facade) facade->sendNotification(F::START_HITTING_BALL_WITH_VO, shot);
            });
        } else {
            svc.logError("BallMovedFinishCommand", "saved game holds neither a next turn nor a shot");
        }
        next.nextRoundUserId = std::to_string(role);
        game.setCurrPlayer(static_cast<std::uint32_t>(role));
        std::vector<int> fouls;
        if (auto f = saved.find("fouls"); f != saved.end() && f->is_object()) {
            // Fouls are filed by user id, so the role has to be settled first; only the list of
            // the player whose turn it is gets restored.
            if (auto e = f->find(userIdOf(role)); e != f->end()) fouls = intList(*e);
        }
        if (fouls.size() > 3) fouls.resize(3);
        next.fouls = fouls;
        if (auto m = saved.find("multiples"); m != saved.end() && game.isMultipleMode()) {
            auto parts = intList(*m);
            // Needs exactly three whole numbers. As intList drops other entries, an array with one
            // bad value comes out short and is ignored.
            if (parts.size() == 3) game.setMultiples(parts);
        }
        // Cleared once everything has been read, because judge8Ball takes any saved object for a
        // game to resume.
        svc.clearLocalGameData();
    } else {
        next.nextRoundUserId = std::to_string(j.nextRole);
        next.nextRoundIsFreeBall = j.nextIsFreeBall;
        next.fouls = j.fouls;
    }

    // A reset enters the game again instead of passing the turn, so the turn built above is
    // neither saved nor announced. The flag is set first because the notification carries this
    // data.
    if (j.needResetGame) {
        game.mutableEnterGameVo().isResetGame = true;
        sendNotification(F::ENTER_GAME_BY_TYPE, game.currEnterGameVo());
        return;
    }
    svc.saveBallDatas(next);
    MatchSchedule::delay(200, [facade, next] {
        if (facade) facade->sendNotification(F::NEXT_ROUND, next);
    });
}

// Reports the finished shot to the match services, with the fault code, pots, groups, layout and
// possible result. It starts a turn itself only when the next round has already arrived.
void BallMovedFinishCommand::onlineResult(NormalGameDataProxy& game, const Judgement& j,
                                          const std::optional<GameOverVo>& over, int hitCount) {
    auto& svc = MatchServices::current();
    // With the next round at hand the report is skipped, except when a ball is off the table,
    // which must still be reported.
    if (game.haveOnlineNextRound() && !j.outOfRange) {
        game.startOnlineNextRound();
        return;
    }
    const int shooter = static_cast<int>(game.currPlayer());
    BallMoveFinishVo rep;
    rep.userId = userIdOf(shooter);
    rep.currHittingCount = hitCount;
    rep.faultCode = static_cast<int>(game.faultType());
    rep.inPocketBalls = game.getCurrRoundInPocketNumberArrayCollection();
    if (game.isClose8Ball()) {
        rep.ballSide = game.getClose8BallAsUserId();
        rep.ballCounts = game.getInPocketBallsLenght(shooter);
    }
    // The order sets the priority: a ball off the table (-2) outranks a reset (100), which
    // outranks a verdict; -1 means that play goes on.
    rep.gameOverType = j.outOfRange ? -2 : j.needResetGame ? 100 : j.verdict ? *j.verdict : -1;
    for (const auto& b : gameTable().balls) {
        if (!b) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        // Balls no longer in play are still listed with their state, but without a position.
        if (b->state() == BallData::nSTATE_IN_PLAY) {
            s.positionX = b->positionX();
            s.positionY = b->positionY();
        }
        rep.ballPositions.push_back(s);
    }
    rep.comboBall = game.getMaxComboBall();
    // Sent along with a verdict and at counts divisible by 5, such as 5 and 10, which includes 0,
    // the rest before the first stroke.
    if (j.verdict || game.getTotalHittingBallCount() % 5 == 0) rep.operDatas = game.operCountText();
    svc.sendBallMoveFinish(rep, over);
    if (rep.gameOverType == 100) svc.setGameOverAtFirst8BallInPocket();
}

}  // namespace billiard
