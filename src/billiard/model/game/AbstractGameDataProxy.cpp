/*
 * Holds the running state of a game: hit counts, pots, combos, aim limits, tool use and clock.
 * init loads the room's limits, resets the counters and makes the object current; clearGameData or
 * the destructor withdraws it. resetCueData merges room and cue limits by taking the larger, and
 * an aim tool then overrides them until the next reset. Changes to the aim go out as
 * notifications, while room, cue and wallet data come from MatchServices.
 */
#include "billiard/model/game/AbstractGameDataProxy.h"

#include <algorithm>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/ShotFacts.h"
#include "platform/core/MainLoop.h"

namespace billiard {

AbstractGameDataProxy* AbstractGameDataProxy::_proxy = nullptr;

namespace {
using F = VarevedGameFacade;

// A room type shorter than n comes back whole, so it fails the comparison instead of throwing.
std::string roomPrefix(const EnterGameVo& vo, size_t n) {
    return vo.roomTypeStr().substr(0, n);
}

int nowMs() {
    return static_cast<int>(platform::MainLoop::instance().nowMs());
}
}  // namespace

AbstractGameDataProxy::AbstractGameDataProxy(std::string name) : platform::mvc::Proxy(std::move(name)) {}

// The registry pointer does not own its object. It is cleared only if it still names this one, as
// another game may have become current since.
AbstractGameDataProxy::~AbstractGameDataProxy() {
    if (_proxy == this) _proxy = nullptr;
}

// Pending steps are cancelled first, even with no current game, so none is left to run on data
// being dropped.
void AbstractGameDataProxy::clearGameData() {
    MatchSchedule::cancelAll();
    if (!_proxy) return;
    int type = _proxy->gameType();
    if (type == 10 || type == 11) _proxy->clearGameDataNow();
    _proxy = nullptr;
}

void AbstractGameDataProxy::init(const EnterGameVo& vo) {
    _isDemo = vo.isFromData;
    _isFromData = vo.isFromData;
    _localGameAimTools = {0, 0, 0};
    _comboBall = 0;
    _oneShotComboBall = 0;
    _maxComboBall = 0;
    _operCount.fill(0);
    _currEnterGameVo = vo;
    _roundDatas.clear();
    _robotLevel = 0;
    auto room = MatchServices::current().roomByType(vo.roomTypeStr());
    if (!room) {
        // Games start only for catalogued rooms; an unknown one plays with the plain limits.
        MatchServices::current().logError("AbstractGameDataProxy.init",
                                          "room not catalogued: " + vo.roomTypeStr());
        room = MatchServices::RoomLimits{};
    }
    // The current limits are the bare room values here; resetCueData later merges in the cue and
    // scales the power.
    _roomGuideLength = _currGuideLength = room->gLen;
    _roomTargetLenght = _currTargetLength = room->tLen;
    _roomMaxPow = _currMaxPow = room->pow;
    _roomMaxSpin = _currMaxSpin = room->spin;
    _hittingBallCount = {0, 0, 0};
    _isGameOver = false;
    _currRoundBallInPocket.clear();
    _proxy = this;
}

bool AbstractGameDataProxy::isTrickShotGame() const {
    return roomPrefix(_currEnterGameVo, 2) == "20";
}
bool AbstractGameDataProxy::isReviewGame() const {
    return roomPrefix(_currEnterGameVo, 2) == "30";
}
bool AbstractGameDataProxy::isOnlineVsFriend() const {
    return roomPrefix(_currEnterGameVo, 4) == "1080";
}
bool AbstractGameDataProxy::isLocalVsFriend() const {
    return roomPrefix(_currEnterGameVo, 4) == "1099" && _currEnterGameVo.isLocalGame;
}

// Slots 0 and 1 count by role and slot 2 holds the total, so two hits by role 0 and one by role 1
// give 2, 1, 3.
void AbstractGameDataProxy::addHittingBallCount(int role) {
    if (role != 0 && role != 1) return;
    ++_hittingBallCount[static_cast<size_t>(role)];
    ++_hittingBallCount[2];
}

int AbstractGameDataProxy::getHittingBallCount(int role) const {
    if (role < 0 || role > 2) return -1;
    return static_cast<int>(_hittingBallCount[static_cast<size_t>(role)]);
}

void AbstractGameDataProxy::setGameOver() {
    _isGameOver = true;
    MatchSchedule::cancelAll();
}

// The stored copy always has its tool set to -1, the value that stands for no tool, whatever the
// caller passed.
void AbstractGameDataProxy::setCurrHittingBallVo(const HittingBallVo& vo) {
    HittingBallVo copy = vo;
    copy.useAimTool = -1;
    _currHittingBallVo = copy;
}

void AbstractGameDataProxy::clearLastRoundData() {
    ShotFacts::current().clearShot();
    clearFault();
    clearCurrInPocketBallDatas();
    for (const auto& ball : gameTable().balls)
        if (ball && ball->state() == BallData::nSTATE_IN_PLAY) ball->clearCollisionPoints();
    // Runs last so that a game kind's hook starts from cleared shot data.
    onStrokeStart();
}

void AbstractGameDataProxy::addCurrRoundInPocketBall(const BallData& ball) {
    // The pocket index stays -1 when the table has no configuration to look it up in.
    int idx = -1;
    if (gameTable().tableConfig) idx = gameTable().tableConfig->getPointIdxByPoint(ball.pocketPoint());
    _currRoundBallInPocket.push_back(
        {ball.number(), idx, getTotalHittingBallCount(), static_cast<int>(_currPlayer)});
}

std::vector<int> AbstractGameDataProxy::getCurrRoundInPocketNumberArrayCollection() const {
    std::vector<int> out;
    for (const auto& e : _currRoundBallInPocket) out.push_back(e[0]);
    return out;
}

namespace {
// Ball 8 is its own group and ball 0 gets -2, apart from both sets. Balls 1 to 7 are group 0, and
// the rest, such as 12, are group 1.
int groupOf(int number) {
    if (number == 8) return 8;
    if (number == 0) return -2;
    if (number >= 1 && number <= 7) return 0;
    return 1;
}
}  // namespace

// The game kind decides through isCorrectBall; the base version of that answers false for every
// ball.
bool AbstractGameDataProxy::isCurrRoundInPocketBallIncludePlayerBall(int role) const {
    for (const auto& e : _currRoundBallInPocket)
        if (isCorrectBall(groupOf(e[0]), role)) return true;
    return false;
}

// With role 1 now current, a run of 4 against a best of 2 makes the best 4. With role 0 now
// current, the run is only zeroed.
void AbstractGameDataProxy::setMaxComboHit() {
    // Called after the shooter changed: the run just closed belongs to the other role, and only
    // role 0's runs count toward the best.
    if (_currPlayer == 1 && _comboBall > _maxComboBall) _maxComboBall = _comboBall;
    _comboBall = 0;
}

void AbstractGameDataProxy::addOperVal(int index) {
    if (index >= 0 && index < OPER_COUNT) ++_operCount[static_cast<size_t>(index)];
}
void AbstractGameDataProxy::setOperVal(int index, int value) {
    if (index >= 0 && index < OPER_COUNT) _operCount[static_cast<size_t>(index)] = value;
}
int AbstractGameDataProxy::getOperVal(int index) const {
    if (index < 0 || index >= OPER_COUNT) return 0;
    return _operCount[static_cast<size_t>(index)];
}

// Also forgets the tool used this round, so a caller that still needs its id must read it first.
// Power levels of 4 for the room and 6 for the cue give 6 * 5 + 100 = 130; the other limits are
// not scaled.
void AbstractGameDataProxy::resetCueData() {
    _usedAimToolThisRoundId = -1;
    _guideStarWithTarget = false;
    _targetBallWithAngle = false;
    _currGuideLength = std::max(_roomGuideLength, _cueGuideLength);
    _currTargetLength = std::max(_roomTargetLenght, _cueTargetLenght);
    _currMaxPow = std::max(_roomMaxPow, _cueMaxPow) * 5 + 100;
    _currMaxSpin = std::max(_roomMaxSpin, _cueMaxSpin);
}

// An empty id means "cue0", and an id the catalogue lacks gets the default cue's limits. The
// closing reset puts the new limits into effect and drops any tool boost.
void AbstractGameDataProxy::setCueDatas(const std::string& productId) {
    auto& svc = MatchServices::current();
    std::string id = productId.empty() ? "cue0" : productId;
    auto cue = svc.cueById(id);
    MatchServices::CueLimits limits = cue ? *cue : svc.defaultCue();
    _cueGuideLength = limits.glen;
    _cueTargetLenght = limits.tlen;
    _cueMaxPow = limits.power;
    _cueMaxSpin = limits.spin;
    resetCueData();
}

// The point is the guide ball's position plus its velocity: (100, 50) moving by (3, 4) gives (103,
// 54). Without a guide ball a default point is still sent.
void AbstractGameDataProxy::sendAimPoint() {
    common::Vector2D point;
    if (gameTable().guideBall) {
        point = gameTable().guideBall->positionClone();
        auto v = gameTable().guideBall->velocityClone();
        point.x += v.x;
        point.y += v.y;
    }
    sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, point);
}

// A lower type outranks a higher one. After type 2 in the same round, type 1 or 0 may replace it,
// but after type 0 nothing more is accepted.
void AbstractGameDataProxy::useAimTool(int type) {
    if (type < 0 || type > 2) return;
    if (_usedAimToolThisRoundId != -1 && _usedAimToolThisRoundId <= type) return;
    auto& svc = MatchServices::current();
    // Only role 0 spends from this player's stock; for the other role the effect is applied
    // without a stock check or charge.
    const bool own = _currPlayer == 0;
    if (own) {
        auto& tools = svc.selfAimTools();
        if (tools.size() <= static_cast<size_t>(type) || tools[static_cast<size_t>(type)] <= 0) return;
    }
    if (!isLocalGame() && own) svc.sendUseAimTool(svc.selfUserId(), type);
    if (isLocalGame()) {
        GAActionVo ga;
        ga.action = "GA_ACT_USE_AIM_TOOLS_" + std::to_string(type);
        ga.label = std::to_string(_currPlayer);
        ga.value = 6 - type;
        sendNotification(F::TRACKER_ACTION, ga);
    }
    // Must be read before resetCueData, which sets the id back to -1 and would lose the tool to
    // refund.
    int previous = _usedAimToolThisRoundId;
    resetCueData();
    // Has to follow the reset, which would otherwise overwrite these limits with the room and cue
    // values.
    setMaxPowAndSpin();
    sendNotification(F::SET_MAX_SPIN, maxSpin());
    sendNotification(F::SET_MAX_POW, maxPow());
    // Type 0 extends both the guide line and the target line, type 1 only the target line, and
    // type 2 only the guide line.
    if (type == 0) {
        _currGuideLength = 500;
        _guideStarWithTarget = true;
        _currTargetLength = 500;
        _targetBallWithAngle = true;
    } else if (type == 1) {
        _currTargetLength = 500;
    } else {
        _currGuideLength = 500;
        _guideStarWithTarget = true;
    }
    if (own) {
        // An upgrade charges one tool per round: going from type 2 to type 0 gives the 2 back and
        // then takes a 0.
        if (previous != -1) {
            if (auto* tools = AimToolsProxy::proxy()) tools->saveUseAimTool(previous, false);
            saveUseLocalGameAimTool(previous, false);
        }
        if (auto* tools = AimToolsProxy::proxy()) tools->saveUseAimTool(type, true);
        saveUseLocalGameAimTool(type, true);
    }
    sendNotification(F::USE_AIM_TOOLS, type);
    if (!isLocalGame()) {
        static const char* names[] = {"shopGAimTool", "shopSAimTool", "shopBAimTool"};
        std::string tip = svc.text("useSightTableTips");
        std::string name = svc.text(names[type]);
        // The search resumes after the inserted name, so a name that itself held the placeholder
        // could not loop forever.
        for (size_t at = tip.find("{val}"); at != std::string::npos; at = tip.find("{val}", at + name.size()))
            tip.replace(at, 5, name);
        sendNotification(F::SHOW_TABLE_TIPS, tip);
    }
    sendAimPoint();
    // Set at the end, because the reset above cleared it; listeners notified earlier in this call
    // still read -1.
    _usedAimToolThisRoundId = type;
}

// Gives the effect of type 0 without charging a tool. The used id stays at -1, so
// usedAimToolThisRound answers false.
void AbstractGameDataProxy::useAimToolAtTrickEditTest() {
    resetCueData();
    setMaxPowAndSpin();
    sendNotification(F::SET_MAX_SPIN, maxSpin());
    sendNotification(F::SET_MAX_POW, maxPow());
    _currGuideLength = 500;
    _guideStarWithTarget = true;
    _currTargetLength = 500;
    _targetBallWithAngle = true;
    sendAimPoint();
}

// Entries past the third are ignored and missing ones become 0.
void AbstractGameDataProxy::setLocalGameAimTools(const std::vector<int>& list) {
    for (size_t i = 0; i < 3; ++i) _localGameAimTools[i] = i < list.size() ? list[i] : 0;
}

void AbstractGameDataProxy::saveUseLocalGameAimTool(int type, bool isUse) {
    if (type < 0 || type > 2) return;
    _localGameAimTools[static_cast<size_t>(type)] += isUse ? 1 : -1;
}

// Restarts the clock on top of time already played: 60000 passed and 5000 more on the clock give
// 65000 at game over.
void AbstractGameDataProxy::setPassGameTime(int ms) {
    _passGameTime = ms;
    _startGameTime = nowMs();
}

void AbstractGameDataProxy::setGameTimeAtGameOver() {
    // Zero means the duration is not fixed yet; once it is nonzero, later calls leave it alone.
    if (_gameTime == 0) _gameTime = _passGameTime + static_cast<int>(nowMs() - _startGameTime);
}

int AbstractGameDataProxy::gameTime() {
    setGameTimeAtGameOver();
    return _gameTime;
}

std::string AbstractGameDataProxy::operCountText() const {
    std::string s;
    for (size_t i = 0; i < _operCount.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(_operCount[i]);
    }
    return s;
}

}  // namespace billiard
