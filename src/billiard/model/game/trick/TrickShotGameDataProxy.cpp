/*
 * Runs one attempt at a trick, played by hand or replayed from stored shots. initGameData checks
 * the record, lays out the balls and derives the target count and the first required ball.
 * startNextRound then opens each turn, addInPocketBall sorts what falls, and checkGameOver judges
 * the result of the stroke. The pocket flags and _pocketedTargets build up over the whole attempt
 * until setTrickConfigVo clears them. Two counters serve the order rules: _nextShotNumber for the
 * first ball hit, _nextPotNumber for the ball to fall.
 */
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/RecordStrings.h"
#include "billiard/model/game/ShotFacts.h"

namespace billiard {

// _instance is set on construction, _proxy by the first init; clearGameDataNow does not reset
// _proxy, so the ended attempt can still be read through it.
TrickShotGameDataProxy* TrickShotGameDataProxy::_proxy = nullptr;
TrickShotGameDataProxy* TrickShotGameDataProxy::_instance = nullptr;

namespace {

using F = VarevedGameFacade;
constexpr const char* kTag = "TrickShotGameDataProxy";

void logError(const std::string& message) {
    MatchServices::current().logError(kTag, message);
}

// Leaves out the cue ball, which is number 0, and yellow balls even when they carry a number.
bool isNumbered(const BallData& b) {
    return b.renderType() == BallData::RENDER_TYPE_NORMAL && b.number() > 0;
}

}  // namespace

TrickShotGameDataProxy::TrickShotGameDataProxy() : AbstractGameDataProxy(NAME) {
    _instance = this;
}

TrickShotGameDataProxy::~TrickShotGameDataProxy() {
    if (_proxy == this) _proxy = nullptr;
    if (_instance == this) _instance = nullptr;
    if (AbstractGameDataProxy::proxy() == this) AbstractGameDataProxy::clearCurrProxy();
}

// The steps build on one another: the refusals come first, then init, then setTrickConfigVo
// empties the attempt, then the balls are laid, and the counting comes after that because it reads
// the table.
bool TrickShotGameDataProxy::initGameData(const TrickServerInfoVo& record, bool watchReview) {
    auto* self = _instance;
    if (!self) {
        logError("initGameData: no trick model is registered");
        return false;
    }
    auto& svc = MatchServices::current();
    auto room = svc.trickRoomTypeByType(record.trickType);
    char* end = nullptr;
    const unsigned long roomType = room ? std::strtoul(room->c_str(), &end, 10) : 0;
    // The room type must be six characters that read as a number to the last one, and its first
    // two digits must be the trick game type: 123456 / 10000 gives 12. A missing room is caught
    // first, before the pointer is used.
    if (!room || room->size() != 6 || !end || *end != '\0' ||
        roomType / 10000 != static_cast<unsigned long>(SC::GAME_TYPE_TRICKSHOT)) {
        logError("initGameData: no trick room for trick type " + std::to_string(record.trickType) +
                 " (trick " + std::to_string(record.id) + ")");
        return false;
    }
    if (record.shotLimit < 1) {
        logError("initGameData: trick " + std::to_string(record.id) + " has the shot limit " +
                 std::to_string(record.shotLimit));
        return false;
    }
    // The layout is read before anything changes, so a refused one leaves the table and the
    // previous attempt as they were.
    const TrickRules rules = TrickRules::forPlay(record.options);
    // Stays empty when the record has no balls string; the balls already on the table are then
    // played.
    std::optional<std::vector<BallSimpleDataVo>> layout;
    if (record.ballStr && !record.ballStr->empty()) {
        // The result serves as a check here; initBallsFromBallsStr reads the same string again
        // when the balls are laid.
        layout = RecordStrings::readBallsStr(*record.ballStr, rules.renumbers(record.trickType), true);
        if (!layout) {
            logError("initGameData: the layout of trick " + std::to_string(record.id) + " is refused");
            return false;
        }
    }

    self->init(EnterGameVo::forRoom(static_cast<std::uint32_t>(roomType), true, 0));
    self->setTrickConfigVo(record);
    if (layout) {
        // Configurations already on the table are kept; defaults fill in only for missing ones.
        if (!gameTable().ballConfig) gameTable().setBallConfig(std::make_shared<Ball01Config>());
        if (!gameTable().tableConfig) gameTable().setTableConfig(std::make_shared<Table01Config>());
        RecordStrings::initBallsFromBallsStr(*record.ballStr, self->_rules.renumbers(record.trickType));
    }

    // Targets and the yellow start positions, from the balls on the table.
    int objectBalls = 0, numbered = 0;
    for (const auto& b : gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY || b.get() == gameTable().guideBall.get()) continue;
        // A normal ball numbered 0 is a cue ball even when it is not the table's guideBall object,
        // so it is not counted.
        if (b->number() == 0 && b->renderType() == BallData::RENDER_TYPE_NORMAL) continue;
        ++objectBalls;
        if (isNumbered(*b)) ++numbered;
        if (self->_rules.yellowNotMoved && b->renderType() == BallData::RENDER_TYPE_YELLOW)
            self->_yellowStarts[b->number()] = b->positionClone();
    }
    // checkGameOver compares this with the size of _pocketedTargets: one pot for type 1, the
    // number of object balls for type 2, the number of numbered balls otherwise.
    switch (record.trickType) {
        case 1:
            self->_targetCount = 1;
            break;
        case 2:
            self->_targetCount = objectBalls;
            break;
        default:
            self->_targetCount = numbered;
            break;
    }
    // -1 switches the order rule off, and settleNextShotNumber leaves it alone. With the rule on,
    // the start number moves to a ball that is there: from 1, with 3 and 5 on the table, to 3.
    if (!self->_rules.shootInOrder)
        self->_nextShotNumber = -1;
    else
        self->settleNextShotNumber();
    // Comes after setTrickConfigVo because it takes the shots from _trick.
    self->setWatchReview(watchReview);
    return true;
}

void TrickShotGameDataProxy::init(const EnterGameVo& vo) {
    AbstractGameDataProxy::init(vo);
    setCueDatas(MatchServices::current().selectedCueId());
    _proxy = this;
}

void TrickShotGameDataProxy::clearGameDataNow() {
    // The record and the played shots stay for the result dialog and a retry.
}

// Clears what the previous attempt left behind; the target count and yellow positions are filled
// in afterwards by initGameData, once the balls lie.
void TrickShotGameDataProxy::setTrickConfigVo(const TrickServerInfoVo& record) {
    _trick = record;
    _pocketedTargets.clear();
    _hittingBallVos.clear();
    _gameOverType = GAME_OVER_TYPE_NONE;
    _yellowStarts.clear();
    _replayRanOut = false;
    _rules = TrickRules::forPlay(record.options);
    if (!_rules.readable)
        logError("trick " + std::to_string(record.id) + ": " + _rules.error + "; played without extra rules");
    _guideBallInPocket = _yellowInPocket = _wrongPotOrder = false;
    // Type 1 starts at ball 8, so with pot in order no other number is accepted as its first pot.
    _nextShotNumber = _nextPotNumber = record.trickType == 1 ? 8 : 1;
    _targetCount = 0;
}

// A refused shots string leaves the replay without shots, and the next startNextRound then ends
// the attempt. With flag false an empty list is handed on.
void TrickShotGameDataProxy::setWatchReview(bool flag) {
    _watchReview = flag;
    std::vector<HittingBallVo> shots;
    if (flag) {
        if (_trick.shotsStr && !_trick.shotsStr->empty()) {
            if (!RecordStrings::getHittingVosFromStr(*_trick.shotsStr, shots)) {
                logError("trick " + std::to_string(_trick.id) + ": the stored solution is refused");
                // Drops shots that may have been read before the string was refused.
                shots.clear();
            }
        } else {
            shots = _trick.hitVos;
        }
        for (auto& s : shots) s.isFromData = true;
    }
    setReviewHittingVoDatas(std::move(shots));
}

void TrickShotGameDataProxy::startNextRound(const NextRoundVo& value) {
    setIsFromData(value.isFromData);
    // The count of shots played is also the index of the next stored one: after 3 of 3 shots there
    // is none at index 3.
    if (_watchReview && static_cast<size_t>(getTotalHittingBallCount()) >= reviewHittingVoDatas().size()) {
        // The stored shots ran out before the attempt ended (a replay that went another way):
        // the replay ends here instead of asking for a shot it does not have.
        _replayRanOut = true;
        logError("trick " + std::to_string(_trick.id) + ": the solution replay ran out of shots after " +
                 std::to_string(getTotalHittingBallCount()));
        setGameOver();
        // No verdict is set on this path; replayRanOut is what tells this end from the others.
        sendNotification(F::TRICK_GAME_OVER, _gameOverType);
        return;
    }
    // Sent before addHittingBallCount, so the shot about to be played is still included: limit 3
    // with 1 played shows 2.
    sendNotification(F::TRICK_UPDATE_LEFT_SHOT_COUNT, _trick.shotLimit - getTotalHittingBallCount());
    setCurrPlayer(0);
    resetCueData();
    addHittingBallCount(0);
    setCurrRoundIsFreeBall(value.nextRoundIsFreeBall);
    sendNotification(F::BEGIN_HITTING_BALL, 0);
    sendNotification(F::SHOW_COUNT_DOWN, 0);
}

// Cue ball and yellow balls are sorted out before the order is checked. With pot in order from 1,
// potting 1 makes 2 the next number; potting 3 then raises _wrongPotOrder and is not stored as a
// target.
void TrickShotGameDataProxy::addInPocketBall(const BallData& ball) {
    if (ball.number() == 0 && ball.renderType() == BallData::RENDER_TYPE_NORMAL) {
        _guideBallInPocket = true;
    } else if (ball.renderType() == BallData::RENDER_TYPE_YELLOW) {
        _yellowInPocket = true;
    } else if (_rules.potInOrder && ball.number() != _nextPotNumber) {
        _wrongPotOrder = true;
    } else {
        ++_nextPotNumber;
        _pocketedTargets.push_back(ball);
    }
}

// Looks at balls in whatever state, since the first ball hit may itself have dropped by the time
// checkGameOver asks. Null when no ball has the number.
const BallData* TrickShotGameDataProxy::tableBall(int number) const {
    const BallData* found = nullptr;
    for (const auto& b : gameTable().balls) {
        if (!b || b->number() != number) continue;
        // Object balls first: a layout's cue ball is number 0 as well as no ball at all.
        if (!found || (found->number() == 0 && b.get() != gameTable().guideBall.get())) found = b.get();
    }
    return found;
}

bool TrickShotGameDataProxy::inPlayTarget(int number) const {
    for (const auto& b : gameTable().balls)
        if (b && isNumbered(*b) && b->number() == number && b->state() == BallData::nSTATE_IN_PLAY) {
            // A ball already recorded as potted counts as gone, even if its state still says in
            // play.
            for (const auto& p : _pocketedTargets)
                if (p.number() == number) return false;
            return true;
        }
    return false;
}

// Moves to the next higher target, or round to the lowest when none is higher: from 4, targets 2,
// 6 and 9 give 6, while 2 alone gives 2. With no target left the number stays.
void TrickShotGameDataProxy::settleNextShotNumber() {
    if (_nextShotNumber < 0 || inPlayTarget(_nextShotNumber)) return;
    int above = -1, lowest = -1;
    for (const auto& b : gameTable().balls) {
        if (!b || !inPlayTarget(b->number())) continue;
        const int n = b->number();
        if (n > _nextShotNumber && (above < 0 || n < above)) above = n;
        if (lowest < 0 || n < lowest) lowest = n;
    }
    if (above > 0)
        _nextShotNumber = above;
    else if (lowest > 0)
        _nextShotNumber = lowest;
}

// The first matching case decides, so the order of the branches is the rule. Fouls precede the
// finish: the last target potted together with the cue ball is GUIDEBALL_IN_POCKET. The finish
// precedes the limit, so succeeding with the last allowed shot counts.
bool TrickShotGameDataProxy::checkGameOver() {
    const int shots = getTotalHittingBallCount();
    if (shots == 0) return false;
    const int firstNumber = ShotFacts::current().firstCollisionBallNumber();
    // A negative number means no ball was hit; first stays null, and each rule on the first ball
    // then fails the stroke.
    const BallData* first = firstNumber >= 0 ? tableBall(firstNumber) : nullptr;
    const bool firstNumbered = first && first->renderType() == BallData::RENDER_TYPE_NORMAL;
    const bool firstYellow = first && first->renderType() == BallData::RENDER_TYPE_YELLOW;

    int type = GAME_OVER_TYPE_NONE;
    if (_rules.shootInOrder && (!firstNumbered || first->number() != _nextShotNumber)) {
        type = GAME_OVER_TYPE_WRONG_SHOT_ORDER;
    } else if (_rules.yellowFirst && !firstYellow) {
        type = GAME_OVER_TYPE_NOT_TARGET;
    } else if (_rules.numberedFirst && !firstNumbered) {
        type = GAME_OVER_TYPE_MUST_TARGET;
    } else if (_rules.yellowNotMoved &&
               std::any_of(_yellowStarts.begin(), _yellowStarts.end(), [&](const auto& e) {
                   const BallData* y = nullptr;
                   for (const auto& b : gameTable().balls)
                       if (b && b->number() == e.first && b->renderType() == BallData::RENDER_TYPE_YELLOW)
                           y = b.get();
                   // Exact comparison works because the start is a copy of the ball's own
                   // position; an untouched ball is equal and the smallest shift counts. A yellow
                   // ball no longer on the table list is not reported as moved.
                   return y && (y->positionX() != e.second.x || y->positionY() != e.second.y ||
                                y->state() != BallData::nSTATE_IN_PLAY);
               })) {
        type = GAME_OVER_TYPE_YELLOW_BALL_MOVED;
    } else if (_guideBallInPocket) {
        type = GAME_OVER_TYPE_GUIDEBALL_IN_POCKET;
    } else if (_yellowInPocket) {
        type = GAME_OVER_TYPE_WRONG_BALL_IN_POCKET;
    } else if (_rules.potInOrder && _wrongPotOrder) {
        type = GAME_OVER_TYPE_WRONG_POT_ORDER;
    } else if (static_cast<int>(_pocketedTargets.size()) >= _targetCount) {
        type = GAME_OVER_TYPE_FINISH;
    } else if (shots >= _trick.shotLimit) {
        // No further round will send the count after this verdict, so the final value goes out
        // here: 0 at limit 3 after 3 shots.
        sendNotification(F::TRICK_UPDATE_LEFT_SHOT_COUNT, _trick.shotLimit - shots);
        type = GAME_OVER_TYPE_OVER_SHOT_LIMIT;
    }
    if (type != GAME_OVER_TYPE_NONE) {
        _gameOverType = type;
        return true;
    }
    if (_rules.shootInOrder) {
        // The required first ball follows the pot counter upwards but not back;
        // settleNextShotNumber then skips numbers that are no longer there.
        if (_nextPotNumber > _nextShotNumber) _nextShotNumber = _nextPotNumber;
        settleNextShotNumber();
    }
    return false;
}

// Applies the first-ball rules of checkGameOver to the ball being aimed at, before the shot. While
// no ball is aimed at, nothing is marked.
bool TrickShotGameDataProxy::isShowAimDisable() const {
    if (!gameTable().aim.aimBall || gameTable().aim.hitBallNumber < 0) return false;
    const bool yellow = gameTable().aim.hitBallRenderType == BallData::RENDER_TYPE_YELLOW;
    bool disable = false;
    if (_rules.numberedFirst)
        disable = yellow;
    else if (_rules.yellowFirst)
        disable = !yellow;
    // This test can add a ban to the result above but not lift one.
    if (_rules.shootInOrder && (yellow || gameTable().aim.hitBallNumber != _nextShotNumber)) disable = true;
    return disable;
}

void TrickShotGameDataProxy::saveHittingBallVo(const HittingBallVo& hit) {
    _hittingBallVos.push_back(hit);
}

}  // namespace billiard
