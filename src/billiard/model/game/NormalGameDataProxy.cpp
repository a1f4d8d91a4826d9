/*
 * Holds the state of an 8-ball game: who owns which group, the filed balls, both foul lists and
 * the multiplier, and moves it on from turn to turn. init resets all this and makes the object the
 * active game; clearGameData ends that without destroying it. Potted balls wait in a holding list
 * until close8Ball assigns the groups, and are then filed under their owners. startNextRound books
 * the finished turn first, then switches the player and announces the new turn. Role 0 is the own
 * player and role 1 the opponent throughout.
 */
#include "billiard/model/game/NormalGameDataProxy.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/vo/MultipleRule.h"
#include "platform/core/MainLoop.h"

namespace billiard {

// Two pointers with different lifetimes: _instance is set by the constructor, _proxy only from
// init until the game data is cleared. A non-null _proxy therefore means that a game is active.
NormalGameDataProxy* NormalGameDataProxy::_proxy = nullptr;
NormalGameDataProxy* NormalGameDataProxy::_instance = nullptr;

namespace {
using F = VarevedGameFacade;

// Groups 0 (balls 1 to 7) and 1 (the higher numbers) double as indexes into _side8Ball. The
// results for the 8 and the cue ball are no valid index, so callers must sort those balls out
// first.
int groupOf(int number) {
    if (number == 8) return 8;
    if (number == 0) return -2;
    if (number >= 1 && number <= 7) return 0;
    return 1;
}
}  // namespace

NormalGameDataProxy::NormalGameDataProxy() : AbstractGameDataProxy(NAME) {
    _instance = this;
}

NormalGameDataProxy::~NormalGameDataProxy() {
    if (_proxy == this) _proxy = nullptr;
    if (_instance == this) _instance = nullptr;
}

// Returns whether no game was active before the call. A game still active is logged as an error
// but reset all the same, so false does not mean that the setup was skipped.
bool NormalGameDataProxy::initGameData(const EnterGameVo& vo) {
    bool fresh = _proxy == nullptr;
    if (!fresh) MatchServices::current().logError("NormalGameDataProxy", "initGameData proxy != null");
    if (_instance) _instance->init(vo);
    return fresh;
}

void NormalGameDataProxy::clearGameData() {
    if (_proxy) _proxy->clearGameDataNow();
}

// Without an active game this falls back to role 0, the own player.
UserInfoVoPtr NormalGameDataProxy::getCurrUserInfoVo() {
    int role = _proxy ? static_cast<int>(_proxy->currPlayer()) : 0;
    return MatchServices::current().userInfoOfRole(role);
}

void NormalGameDataProxy::init(const EnterGameVo& vo) {
    AbstractGameDataProxy::init(vo);
    _gameStartTime = static_cast<double>(platform::MainLoop::instance().nowMs());
    for (auto& list : _inPocketBalls) list.clear();
    _faultCount = {};
    // Indexed by group and holding the owner's role; -1 means that no owner is assigned yet. After
    // close8Ball(1, 0) it reads {1, 0}: the opponent has balls 1 to 7 and the own player the
    // higher ones.
    _side8Ball = {-1, -1};
    _tmpInPocketBalls.clear();
    _onlineNextRound.reset();
    _multiples.reset();
    _isMultipleMode = false;
    // Multiple mode is on exactly when the room has a multiplier table. The parts then start at
    // {1, 0, 0}; in other rooms _multiples stays empty and the multiplier steps return early.
    if (auto cfg = MatchServices::current().multipleConfigByRoomType(vo.roomTypeStr())) {
        _isMultipleMode = true;
        _configMutiple = *cfg;
        _multiples = std::array<int, 3>{1, 0, 0};
    }
    clearFault();
    _strokeStartFiledCount = 0;
    // Set last, so code that goes through _proxy finds the game only once its state has been
    // reset.
    _proxy = this;
}

void NormalGameDataProxy::clearGameDataNow() {
    _proxy = nullptr;
}

void NormalGameDataProxy::onStrokeStart() {
    // Remembers how many balls the shooter had on file before the stroke, since pots filed later
    // raise that count.
    _strokeStartFiledCount = getCurrPlayerInPocketBallsLenght();
}

// ---- pocketed balls ----

void NormalGameDataProxy::addInPocketBall(int index, const BallPtr& ball) {
    // Each ball filed for a player or held goes into the list of all filed balls too, so removing
    // one means touching both lists. The notification below goes out even for an index that files
    // nothing.
    if (index == IDX_SELF || index == IDX_OPPONENT || index == IDX_TEMP) {
        _inPocketBalls[static_cast<size_t>(index)].push_back(ball);
        _inPocketBalls[IDX_ALL].push_back(ball);
    }
    sendNotification(F::SHOW_IN_POCKET_BALL, ball);
}

void NormalGameDataProxy::addInPocketBallInTemp(const BallPtr& ball) {
    if (ball && ball->number() != 0) addInPocketBall(IDX_TEMP, ball);
}

void NormalGameDataProxy::addInPocketBall8Ball(int role, const BallPtr& ball) {
    // The 8 belongs to no group, so it is filed by the role given here and not through _side8Ball.
    if ((role == 0 || role == 1) && ball && ball->number() == 8) addInPocketBall(role, ball);
}

void NormalGameDataProxy::addInPocketBallAtClose(const BallPtr& ball) {
    if (!ball || ball->number() == 0 || ball->number() == 8) return;
    int group = groupOf(ball->number());
    int owner = _side8Ball[static_cast<size_t>(group)];
    if (owner != 0 && owner != 1) return;  // only used on a closed table
    addInPocketBall(owner, ball);
}

void NormalGameDataProxy::processTmpInPocketBalls() {
    // Looping over a copy keeps the walk intact whatever a listener to SHOW_IN_POCKET_BALL does to
    // the original list. On an open table all but the cue ball are held; on a closed one the 8 is
    // passed over, as it has no group owner.
    auto balls = _tmpInPocketBalls;
    for (const auto& b : balls) {
        if (isClose8Ball())
            addInPocketBallAtClose(b);
        else
            addInPocketBallInTemp(b);
    }
}

std::optional<std::vector<BallPtr>> NormalGameDataProxy::getInPocketBalls(int index) const {
    if (index < 0 || index > 3) return std::nullopt;
    return _inPocketBalls[static_cast<size_t>(index)];
}

int NormalGameDataProxy::getInPocketBallsLenght(int role) const {
    // Covers the two players and the holding list; other indexes give -1, which an empty list (0)
    // cannot be mistaken for.
    if (role < 0 || role > 2) return -1;
    return static_cast<int>(_inPocketBalls[static_cast<size_t>(role)].size());
}

// ---- groups ----

void NormalGameDataProxy::close8Ball(int ballType, int role) {
    // Groups are assigned once per game: a second call is logged and changes nothing until init
    // opens the table again.
    if (isClose8Ball()) {
        MatchServices::current().logError("NormalGameDataProxy", "close8Ball on a closed table");
        return;
    }
    if ((ballType != 0 && ballType != 1) || (role != 0 && role != 1)) {
        MatchServices::current().logError("NormalGameDataProxy", "close8Ball bad group or role");
        return;
    }
    // Both owners must be set before the held balls are filed again below, because
    // addInPocketBallAtClose looks the owner up here.
    _side8Ball[static_cast<size_t>(ballType)] = role;
    _side8Ball[static_cast<size_t>(1 - ballType)] = 1 - role;
    auto held = _inPocketBalls[IDX_TEMP];
    _inPocketBalls[IDX_TEMP].clear();
    // The holding list's balls are already in the list of every filed ball.
    auto& all = _inPocketBalls[IDX_ALL];
    // Filing appends to this list again, so without the removal each held ball would be in it
    // twice. The balls filed again end up at its end.
    for (const auto& b : held) {
        auto it = std::find(all.begin(), all.end(), b);
        if (it != all.end()) all.erase(it);
    }
    // Each ball filed here sends SHOW_IN_POCKET_BALL a second time, now with its owner known.
    for (const auto& b : held) addInPocketBallAtClose(b);
}

int NormalGameDataProxy::getCurrPlayerBallType() const {
    if (!isClose8Ball()) return -1;
    int role = static_cast<int>(currPlayer());
    if (_side8Ball[0] == role) return 0;
    if (_side8Ball[1] == role) return 1;
    return -1;
}

bool NormalGameDataProxy::isCorrectBall(int ballType, int role) const {
    // On an open table every type passes, the 8 included. Once the groups are assigned, the 8
    // matches neither player here.
    if (!isClose8Ball()) return true;
    if (ballType != 0 && ballType != 1) return false;
    return _side8Ball[static_cast<size_t>(ballType)] == role;
}

std::vector<int> NormalGameDataProxy::getCurrHitBallNumbers() const {
    std::vector<int> out;
    int group = getCurrPlayerBallType();
    if (group == -1) {
        for (int n = 1; n <= 15; ++n)
            if (n != 8) out.push_back(n);
        return out;
    }
    // With all seven of the group on file only the 8 is left. Otherwise the whole group is listed,
    // including balls already potted: group 1 gives 9 to 15.
    if (getCurrPlayerInPocketBallsLenght() >= 7) return {8};
    int first = group == 0 ? 1 : 9;
    for (int n = first; n < first + 7; ++n) out.push_back(n);
    return out;
}

std::optional<std::vector<std::string>> NormalGameDataProxy::getClose8BallAsUserId() const {
    if (!isClose8Ball()) return std::nullopt;
    auto& svc = MatchServices::current();
    auto idOf = [&](int role) { return role == 0 ? svc.selfUserId() : svc.opponentUserId(); };
    // Ordered by group, not by player: first the owner of balls 1 to 7, then the owner of the
    // higher ones.
    return std::vector<std::string>{idOf(_side8Ball[0]), idOf(_side8Ball[1])};
}

// ---- fouls ----

void NormalGameDataProxy::setFaultDatas(int role, std::vector<int> list) {
    // At most three fouls are accepted. A bad role or a longer list is logged and leaves the old
    // list in place; a valid one replaces it whole and is not appended.
    if ((role != 0 && role != 1) || list.size() > 3) {
        MatchServices::current().logError("NormalGameDataProxy", "setFaultDatas ERROR");
        return;
    }
    _faultCount[static_cast<size_t>(role)] = std::move(list);
    sendNotification(F::UPDATE_FAULT);
}

std::optional<std::vector<int>> NormalGameDataProxy::getFaultDatasByRole(int role) const {
    if (role != 0 && role != 1) return std::nullopt;
    return _faultCount[static_cast<size_t>(role)];
}

void NormalGameDataProxy::clearFaultDatasByRole(int role) {
    if (role != 0 && role != 1) return;
    _faultCount[static_cast<size_t>(role)].clear();
    sendNotification(F::UPDATE_FAULT);
}

void NormalGameDataProxy::initFaultCountAsEnterExistGame(const std::map<std::string, std::vector<int>>& map) {
    auto& svc = MatchServices::current();
    // Each player is looked up by user id, and one who is missing from the map keeps the present
    // foul list. An empty list in the map does clear it.
    if (auto it = map.find(svc.selfUserId()); it != map.end()) setFaultDatas(0, it->second);
    if (auto it = map.find(svc.opponentUserId()); it != map.end()) setFaultDatas(1, it->second);
}

void NormalGameDataProxy::setGameOverVo(const GameOverVo& vo) {
    initFaultCountAsEnterExistGame(vo.foulsDatas);
}

// ---- multiple mode ----

std::vector<int> NormalGameDataProxy::getMultiples() const {
    // An empty result means that there is no multiplier, which differs from three zero parts.
    if (!_multiples) return {};
    return {(*_multiples)[0], (*_multiples)[1], (*_multiples)[2]};
}

// The steps are the multiplier rule the match server also steps an online room's by.
void NormalGameDataProxy::stepMultiples(const std::function<void(MultipleRule&)>& step) {
    // _multiples is read without a check, so each caller must first make sure that it is set. The
    // rule object lives for one step only: the parts go in, are changed and are copied back before
    // listeners are told.
    MultipleRule rule(
        {_configMutiple.combo, _configMutiple.onShot, _configMutiple.foulAdd, _configMutiple.foulMax});
    rule.parts = *_multiples;
    step(rule);
    _multiples = rule.parts;
    sendNotification(F::UPDATE_MULIPLE_VAL);
}

void NormalGameDataProxy::setMultipleFoulAtRoundOverOrGameOver() {
    if (!_isMultipleMode || !_multiples) return;
    stepMultiples([](MultipleRule& r) { r.foul(); });
}

void NormalGameDataProxy::setMultipleOneShotAtRoundOverOrGameOver() {
    // A single ball earns nothing, as the bonus table starts at two pots in one shot. This must
    // run before clearOneShotComboBall resets the count.
    if (!_isMultipleMode || !_multiples || oneShotComboBall() < 2) return;
    const int balls = oneShotComboBall();
    stepMultiples([balls](MultipleRule& r) { r.oneShot(balls); });
}

void NormalGameDataProxy::setMulipleComboAtChangePlayerOrGameOver() {
    if (!_isMultipleMode || !_multiples || comboBall() < 2) return;
    const int run = comboBall();
    stepMultiples([run](MultipleRule& r) { r.combo(run); });
}

void NormalGameDataProxy::processMulipleAtGameOver(bool isFoul) {
    // The shooter's run is booked here because no change of player follows to do it. The foul step
    // comes last and only for a game that ended on a foul.
    setMulipleComboAtChangePlayerOrGameOver();
    setMultipleOneShotAtRoundOverOrGameOver();
    if (isFoul) setMultipleFoulAtRoundOverOrGameOver();
}

void NormalGameDataProxy::setMultiples(const std::vector<int>& list) {
    // Missing parts become 0 and extra ones are dropped: {2, 1} gives {2, 1, 0}. The mode is not
    // checked here; startNextRound does that before calling.
    std::array<int, 3> parts{0, 0, 0};
    for (size_t i = 0; i < 3 && i < list.size(); ++i) parts[i] = list[i];
    _multiples = parts;
    sendNotification(F::UPDATE_MULIPLE_VAL);
}

// ---- turns ----

void NormalGameDataProxy::startNextRound(const NextRoundVo& value) {
    auto& svc = MatchServices::current();
    setIsFromData(value.isFromData);
    if (value.lastRoundIsTimeout) clearLastRoundData();

    int nextRole;
    // A local game marks the opponent with the fixed id "1" and takes any other id as the own
    // player. Online it is the reverse: any id but the own one is the opponent.
    if (isLocalGame())
        nextRole = value.nextRoundUserId == "1" ? 1 : 0;
    else
        nextRole = value.nextRoundUserId == svc.selfUserId() ? 0 : 1;
    // Read before setCurrPlayer below, so present is the player whose turn just ended. The fouls
    // that come with the new turn belong to that player.
    const int present = static_cast<int>(currPlayer());
    const bool changed = nextRole != present;
    // A resumed game starts with both role counts at 0 and a later turn number. Its saved foul
    // list is restored, not a new foul, so the multiplier's foul step is skipped.
    const bool resumed =
        value.hittingBallCount > 1 && getHittingBallCount(0) == 0 && getHittingBallCount(1) == 0;

    std::string tip;
    if (value.fouls) {
        const auto& fouls = *value.fouls;
        if (!fouls.empty()) {
            tip = svc.text("roundEndFoulTxt");
            // The last entry decides: 256 there also sends the time-out notice for the player
            // whose turn ended.
            if (fouls.back() == 256) sendNotification(F::END_HITTING_BALL_AS_TIME_OUT, present);
            // A foul is expected to pass the turn on. If it does not, this is only logged and the
            // turn goes ahead.
            if (!changed && !resumed) svc.logError("NormalGameDataProxy", "fouls with the shooter unchanged");
        } else {
            tip = changed ? svc.text("roundEndChangeTxt") : svc.text("roundEndContinute");
        }
        if (fouls.empty()) {
            // A turn without a foul wipes the shooter's list, so the list holds only fouls from
            // turns in a row.
            clearFaultDatasByRole(present);
        } else {
            // Local games only: online the finished parts arrive in value.multiples, and stepping
            // here as well would count the foul twice.
            if (isLocalGame() && !resumed) setMultipleFoulAtRoundOverOrGameOver();
            setFaultDatas(present, fouls);
        }
    } else {
        svc.logError("NormalGameDataProxy", "startNextRound without fouls");
    }

    if (isLocalGame())
        setMultipleOneShotAtRoundOverOrGameOver();
    else if (_isMultipleMode && value.multiples)
        setMultiples(*value.multiples);

    // A run is booked only when it ends, so a player who keeps the turn gets nothing here yet.
    if (changed && isLocalGame()) setMulipleComboAtChangePlayerOrGameOver();

    setCurrPlayer(static_cast<std::uint32_t>(nextRole));
    setCueDatas(nextRole == 0 ? svc.selectedCueId() : svc.opponentCueId());

    // One less than the turn number, because addHittingBallCount below counts the turn now
    // starting. Resuming at turn 5 stores 4 first.
    if (resumed) setTotalHittingBallCountAsExistGame(value.hittingBallCount - 1);

    // The opening turn replaces any tip chosen above and plays its sound at once; later turns wait
    // 100 ms for theirs.
    if (value.hittingBallCount == 1) {
        tip = svc.text("roundEndStart");
        svc.playSound("StartGame");
    } else {
        MatchSchedule::delay(
            100, [nextRole] { MatchServices::current().playSound(nextRole == 0 ? "MyTurn" : "OpTurn"); });
    }
    if (!resumed) {
        // The step holds this object, so it has to be cancelled before the object goes; being
        // scheduled through MatchSchedule, it is covered by cancelAll.
        MatchSchedule::delay(100, [this, tip] { sendNotification(F::SHOW_TABLE_TIPS, tip); });
    }

    // Comes after the shooter's own list was set, so where both are sent the full map wins.
    if (value.foulDatas) initFaultCountAsEnterExistGame(*value.foulDatas);
    addHittingBallCount(nextRole);
    setCurrRoundIsFreeBall(value.nextRoundIsFreeBall);
    svc.reviewCheckAtNextRoundOrGameOver(changed, value.nextRoundIsFreeBall, false);
    if (changed) setMaxComboHit();
    svc.reviewSetComboCount();
    // Reset only now, after the one-shot bonus above has used the count.
    clearOneShotComboBall();
    // Sent after the player, cue, turn count and free-ball flag are in place, so a listener that
    // asks this proxy sees the new turn.
    sendNotification(F::BEGIN_HITTING_BALL, nextRole);
    sendNotification(F::SHOW_COUNT_DOWN, value.countDown);
    // Applies only when the opponent has the very first turn of the game.
    if (getTotalHittingBallCount() == 1 && nextRole == 1) sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
    if (isLocalGame()) sendNotification(F::KEEP_DEVICE_WAKE_UP, nextRole == 1);
}

void NormalGameDataProxy::startOnlineNextRound() {
    if (!_onlineNextRound) {
        MatchServices::current().logError("NormalGameDataProxy", "startOnlineNextRound without a kept turn");
        return;
    }
    // Copied and cleared before sending, so a turn that a listener stores during NEXT_ROUND is not
    // wiped afterwards.
    NextRoundVo vo = *_onlineNextRound;
    _onlineNextRound.reset();
    sendNotification(F::NEXT_ROUND, vo);
    sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
}

void NormalGameDataProxy::setCurrHitVo(const HittingBallVo& vo) {
    // Keeps nothing here: the shot goes to the review recorder, tagged with the total turn count.
    MatchServices::current().reviewAddHitVo(vo, getTotalHittingBallCount());
}

}  // namespace billiard
