/*
 * Connects the match code to the application's proxies: a call is passed to the proxy that owns
 * the data, with its types converted on the way. Proxies are looked up afresh at each call, and
 * while one is not registered the call goes to the MatchServices base version. A proxy that is
 * there but finds no entry usually gives an empty optional, which is a real answer and does not
 * lead to the base version. Stored data crosses between AMF and JSON through toJson() and
 * fromJson(), and a local game is saved as a snapshot built from the game proxy.
 */
#include "billiard/controller/game/ShellMatchServices.h"

#include <cmath>
#include <limits>

#include "billiard/GameTable.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

using platform::AmfValue;

// Converts recursively, so nested values keep their structure but not their exact type: typed
// vectors become plain arrays and a date becomes its number of milliseconds. fromJson() therefore
// doesn't restore these types. A type without a case here becomes null.
nlohmann::json ShellMatchServices::toJson(const AmfValue& v) {
    using T = AmfValue::Type;
    switch (v.type()) {
        case T::Undefined:
        case T::Null:
            return nullptr;
        case T::Boolean:
            return v.asBool();
        case T::Integer:
            return v.asInt();
        case T::Double:
            return v.asDouble();
        case T::String:
            return v.asString();
        case T::Date:
            return v.asDate().ms;
        case T::Array: {
            const auto& a = *v.asArray();
            // JSON arrays have no named entries, so an array with both kinds turns into an object
            // with its indexes as keys: dense 10, 20 plus a = 1 gives {"0": 10, "1": 20, "a": 1}.
            // Named entries are written last and win over an index with the same text.
            if (a.associative.empty()) {
                nlohmann::json out = nlohmann::json::array();
                for (const auto& e : a.dense) out.push_back(toJson(e));
                return out;
            }
            nlohmann::json out = nlohmann::json::object();
            for (size_t i = 0; i < a.dense.size(); ++i) out[std::to_string(i)] = toJson(a.dense[i]);
            for (const auto& [k, e] : a.associative) out[k] = toJson(e);
            return out;
        }
        case T::Object: {
            const auto& o = *v.asObject();
            // An externalizable object holds its content in one external value, so that value
            // stands for the whole object.
            if (o.externalizable) return toJson(o.external);
            nlohmann::json out = nlohmann::json::object();
            // Sealed members go first, so a dynamic member with the same name replaces the sealed
            // one.
            for (const auto& [k, e] : o.sealed) out[k] = toJson(e);
            for (const auto& [k, e] : o.dynamicMembers) out[k] = toJson(e);
            return out;
        }
        case T::VectorInt: {
            nlohmann::json out = nlohmann::json::array();
            for (auto i : v.asVectorInt()->items) out.push_back(i);
            return out;
        }
        case T::VectorUint: {
            nlohmann::json out = nlohmann::json::array();
            for (auto i : v.asVectorUint()->items) out.push_back(i);
            return out;
        }
        case T::VectorDouble: {
            nlohmann::json out = nlohmann::json::array();
            for (auto d : v.asVectorDouble()->items) out.push_back(d);
            return out;
        }
        case T::VectorObject: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& e : v.asVectorObject()->items) out.push_back(toJson(e));
            return out;
        }
        default:
            return nullptr;
    }
}

// The order of the tests matters: is_number() is also true for integers, so they have to be taken
// first. Whatever is left after the array test is treated as an object.
AmfValue ShellMatchServices::fromJson(const nlohmann::json& j) {
    if (j.is_null()) return AmfValue();
    if (j.is_boolean()) return AmfValue(j.get<bool>());
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        // An integer outside the 32-bit range becomes a double: 2147483647 stays an integer, while
        // 3000000000 is stored as a double. Beyond 2^53 a double can no longer hold each integer
        // exactly.
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            return AmfValue(static_cast<int32_t>(n));
        return AmfValue(static_cast<double>(n));
    }
    if (j.is_number()) return AmfValue(j.get<double>());
    if (j.is_string()) return AmfValue(j.get<std::string>());
    if (j.is_array()) {
        auto a = platform::makeAmfArray();
        for (const auto& e : j) a->dense.push_back(fromJson(e));
        return AmfValue(a);
    }
    auto o = platform::makeAmfObject();
    // The members are set by name at run time, so the object is marked as dynamic.
    o->dynamic = true;
    for (const auto& [k, e] : j.items()) o->set(k, fromJson(e));
    return AmfValue(o);
}

// An unknown room type gives an empty result even though the base version might have an answer;
// that one is asked only when there is no config proxy.
std::optional<MultipleModeVo> ShellMatchServices::multipleConfigByRoomType(
    const std::string& roomType) const {
    auto* cfg = ConfigProxy::proxy();
    if (!cfg) return MatchServices::multipleConfigByRoomType(roomType);
    auto m = cfg->getMultipleConfigByRoomType(roomType);
    if (!m) return std::nullopt;
    MultipleModeVo vo;
    vo.roomType = m->roomType;
    // The loops run over the sizes of the target arrays, so the config's arrays must hold at least
    // that many entries.
    for (size_t i = 0; i < vo.combo.size(); ++i) vo.combo[i] = m->combo[i];
    for (size_t i = 0; i < vo.onShot.size(); ++i) vo.onShot[i] = m->onShot[i];
    vo.foulAdd = m->foulAdd;
    vo.foulMax = m->foulMax;
    return vo;
}

void ShellMatchServices::sendUseAimTool(const std::string& userId, int type) {
    auto* socket = SocketProxy::proxy();
    if (!socket) return MatchServices::sendUseAimTool(userId, type);
    socket->sendUseAimTool(userId, type);
}

void ShellMatchServices::sendBallMoveFinish(const BallMoveFinishVo& report,
                                            const std::optional<GameOverVo>& verdict) {
    auto* socket = SocketProxy::proxy();
    if (!socket) return MatchServices::sendBallMoveFinish(report, verdict);
    socket->sendBallMoveFinish(report, verdict);
}

void ShellMatchServices::setGameOverAtFirst8BallInPocket() {
    auto* socket = SocketProxy::proxy();
    if (!socket) return MatchServices::setGameOverAtFirst8BallInPocket();
    socket->setGameOverAtFirst8BallInPocket();
}

// Passes the socket's own result back, so the caller learns from it how the send went.
bool ShellMatchServices::sendHitBall(const ServerHittingBallVo& vo, bool strikeAtOnce) {
    auto* socket = SocketProxy::proxy();
    if (!socket) return MatchServices::sendHitBall(vo, strikeAtOnce);
    return socket->sendHitBall(vo, strikeAtOnce);
}

// Falls back in two cases: when there is no player proxy and when it has no own player yet.
std::string ShellMatchServices::selfUserId() const {
    auto* p = PlayerProxy::proxy();
    return p && p->self() ? p->self()->userId : MatchServices::selfUserId();
}

// A human opponent comes before the computer, so the same call serves online and local games.
// opponentCueId() and userInfoOfRole() choose in the same order and have to stay in line with
// this.
std::string ShellMatchServices::opponentUserId() const {
    auto* p = PlayerProxy::proxy();
    if (!p) return MatchServices::opponentUserId();
    auto o = p->opponent() ? p->opponent() : p->computer();
    return o ? o->userId : MatchServices::opponentUserId();
}

std::string ShellMatchServices::opponentCueId() const {
    auto* p = PlayerProxy::proxy();
    if (!p) return MatchServices::opponentCueId();
    auto o = p->opponent() ? p->opponent() : p->computer();
    return o ? o->cueId() : MatchServices::opponentCueId();
}

int ShellMatchServices::selfCoins() const {
    auto* p = PlayerProxy::proxy();
    return p ? p->getCoins() : MatchServices::selfCoins();
}

// Role 0 is the own player, and any other value is taken as the other side.
UserInfoVoPtr ShellMatchServices::userInfoOfRole(int role) const {
    auto* p = PlayerProxy::proxy();
    if (!p) return MatchServices::userInfoOfRole(role);
    UserInfoVoPtr vo = role == 0 ? p->self() : (p->opponent() ? p->opponent() : p->computer());
    return vo ? vo : MatchServices::userInfoOfRole(role);
}

// Returns a reference to the player's own list, so changes made by the caller stay with the
// player. A short list is filled with zeros up to three entries, {5} becoming {5, 0, 0}, so that
// indexes 0 to 2 can be used; a longer list is left alone.
std::vector<int>& ShellMatchServices::selfAimTools() {
    auto* p = PlayerProxy::proxy();
    if (!p || !p->self()) return MatchServices::selfAimTools();
    auto& tools = p->self()->aimTools;
    if (tools.size() < 3) tools.resize(3, 0);
    return tools;
}

// An empty result means that no local game is stored.
std::optional<nlohmann::json> ShellMatchServices::getLocalGameData() const {
    auto* cfg = ConfigProxy::proxy();
    if (!cfg) return MatchServices::getLocalGameData();
    auto v = cfg->getLocalGameData();
    if (!v) return std::nullopt;
    return toJson(*v);
}

void ShellMatchServices::clearLocalGameData() {
    if (auto* cfg = ConfigProxy::proxy())
        cfg->clearLocalGameData();
    else
        MatchServices::clearLocalGameData();
}

// Takes the ball layout from the shared table at the moment of the call, so it has to be called
// while the balls lie as they should be restored. Empty slots are skipped, which means that an
// index in the saved list need not match the one on the table; the ball number identifies the
// ball.
void ShellMatchServices::saveBallDatas(const NextRoundVo& nextRound) {
    auto* cfg = ConfigProxy::proxy();
    if (!cfg) return MatchServices::saveBallDatas(nextRound);
    ConfigProxy::NextRound next;
    next.nextRoundUserId = nextRound.nextRoundUserId;
    next.nextRoundIsFreeBall = nextRound.nextRoundIsFreeBall;
    std::vector<ConfigProxy::Ball> balls;
    for (const auto& b : gameTable().balls) {
        if (!b) continue;
        balls.push_back({b->state(), b->number(), b->positionX(), b->positionY()});
    }
    cfg->saveBallDatas(next, balls);
}

// Flattens the vectors into single numbers for the store. The aimed point in veloWithPosition is
// not stored; position and velocity are enough to give the start and direction.
void ShellMatchServices::saveHitBallVo(const HittingBallVo& shot) {
    auto* cfg = ConfigProxy::proxy();
    if (!cfg) return MatchServices::saveHitBallVo(shot);
    ConfigProxy::Shot s;
    s.plyaerId = shot.plyaerId;
    s.guideBallPointX = shot.guideBallPoint.x;
    s.guideBallPointY = shot.guideBallPoint.y;
    s.guideBallPositionX = shot.guideBallPosition.x;
    s.guideBallPositionY = shot.guideBallPosition.y;
    s.velocityX = shot.velocity.x;
    s.velocityY = shot.velocity.y;
    s.power = shot.power;
    cfg->saveHitBallVo(s);
}

// Collects what is needed to resume the game, or gives an empty result when no normal game is
// active. It changes nothing in the game itself.
std::optional<ConfigProxy::GameState> ShellMatchServices::localGameState() const {
    auto* game = NormalGameDataProxy::proxy();
    if (!game) return std::nullopt;
    ConfigProxy::GameState g;
    g.selfUserId = selfUserId();
    g.opponentUserId = opponentUserId();
    // Both seats use the same conversion, and a role without a foul list is saved as an empty
    // array, not as a missing value.
    auto fouls = [&](int role) {
        std::vector<AmfValue> items;
        for (int f : game->getFaultDatasByRole(role).value_or(std::vector<int>{})) items.emplace_back(f);
        return AmfValue(platform::makeAmfArray(std::move(items)));
    };
    g.fouls0 = fouls(0);
    g.fouls1 = fouls(1);
    g.currCombo = game->comboBall();
    g.maxCombo = game->bestFinishedComboBall();
    g.robot = game->robotLevel();
    g.roomType = static_cast<std::int32_t>(game->currEnterGameVo().roomType);
    g.gameType = game->gameType();
    g.hitCount0 = game->getHittingBallCount(0);
    g.hitCount1 = game->getHittingBallCount(1);
    g.hitCountAll = game->getTotalHittingBallCount();
    g.passTime = game->passGameTime();
    auto tools = game->localGameAimTools();
    // Reads the tools counted for this local game, not the player's stock that selfAimTools()
    // returns.
    g.useAimTools = {tools[0], tools[1], tools[2]};
    // The field stays unset in other games, so a reader can tell a missing pair from a pair of
    // zeros.
    if (game->isClose8Ball()) {
        auto close = game->getCloseData();
        g.closeDatas = std::array<std::int32_t, 2>{close[0], close[1]};
    }
    // Without its parts a resumed multiple-mode game would start again from 1.
    if (game->isMultipleMode()) {
        auto m = game->getMultiples();
        // Copied only if exactly three parts are there, since the fixed array is filled by index;
        // with any other size the field stays unset.
        if (m.size() == 3) g.multiples = std::array<std::int32_t, 3>{m[0], m[1], m[2]};
    }
    return g;
}

void ShellMatchServices::saveLocalGame() {
    auto* cfg = ConfigProxy::proxy();
    if (!cfg) return MatchServices::saveLocalGame();
    // Without an active game nothing is written, so a save stored earlier is not replaced by an
    // empty one.
    if (auto g = localGameState()) cfg->saveLocalGame(*g);
}

bool ShellMatchServices::isGameOver() const {
    auto* cfg = ConfigProxy::proxy();
    return cfg ? cfg->isGameOver() : MatchServices::isGameOver();
}

void ShellMatchServices::setIsGameOver(bool flag) {
    if (auto* cfg = ConfigProxy::proxy())
        cfg->setIsGameOver(flag);
    else
        MatchServices::setIsGameOver(flag);
}

// An empty text counts as missing here, so the base version supplies the wording in both cases.
std::string ShellMatchServices::text(const std::string& getter) const {
    auto t = S::getByName(getter);
    if (t && !t->empty()) return *t;
    return MatchServices::text(getter);
}

std::optional<nlohmann::json> ShellMatchServices::getConfigFromSO(const std::string& key) const {
    auto* so = SOProxy::proxy();
    if (!so) return MatchServices::getConfigFromSO(key);
    auto v = so->getConfigFromSO(key);
    // A key that was never set gives an empty result, which differs from a stored null: that one
    // comes back as a JSON null.
    if (v.isNone()) return std::nullopt;
    return toJson(v);
}

// The value is stored as AMF, so a later getConfigFromSO() returns it after two conversions.
void ShellMatchServices::setConfigToSO(const std::string& key, const nlohmann::json& value) {
    auto* so = SOProxy::proxy();
    if (!so) return MatchServices::setConfigToSO(key, value);
    so->setConfigToSO(key, fromJson(value));
}

// An unknown room gives an empty result, not a set of zero limits, so the caller can tell the two
// apart.
std::optional<MatchServices::RoomLimits> ShellMatchServices::roomByType(const std::string& roomType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!rooms) return MatchServices::roomByType(roomType);
    auto r = rooms->getRoomVoByRoomType(roomType);
    if (!r) return std::nullopt;
    return RoomLimits{r->guideLength, r->targetLength, r->maxPow, r->maxSpin};
}

std::optional<std::string> ShellMatchServices::trickRoomTypeByType(int trickType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!rooms) return MatchServices::trickRoomTypeByType(trickType);
    return rooms->getTrickRoomTypeByType(trickType);
}

std::optional<MatchServices::CueLimits> ShellMatchServices::cueById(const std::string& productId) const {
    auto* cues = CueDatasProxy::proxy();
    if (!cues) return MatchServices::cueById(productId);
    // The own catalogue first; the opponent's change-cue records are kept apart and only ever
    // fill in a cue the own catalogue does not know.
    auto r = cues->getCueShopItemVo(productId);
    if (!r) r = cues->getSocketCueShopItemVo(productId);
    if (!r) {
        // The default cue may be in neither catalogue, so its id is answered from the default
        // values. Any other unknown id gives an empty result, so the caller can notice it instead
        // of playing with the wrong limits.
        if (productId != cues->defaultCue().productId) return std::nullopt;
        return defaultCue();
    }
    return CueLimits{r->glen, r->tlen, r->power, r->spin};
}

void ShellMatchServices::useCurrCue() {
    if (auto* cues = CueDatasProxy::proxy())
        cues->useCurrCue();
    else
        MatchServices::useCurrCue();
}

MatchServices::CueLimits ShellMatchServices::defaultCue() const {
    auto* cues = CueDatasProxy::proxy();
    if (!cues) return MatchServices::defaultCue();
    const auto& c = cues->defaultCue();
    // The values are filled by position: guide length, target length, power, spin. cueById()
    // relies on the same order, so a change to the fields of CueLimits has to be made in both
    // places.
    return CueLimits{c.gLen, c.tLen, c.power, c.spin};
}

std::string ShellMatchServices::selectedCueId() const {
    auto* cues = CueDatasProxy::proxy();
    return cues ? cues->selectedId() : MatchServices::selectedCueId();
}

// The presence of the time-mode proxy decides where the event goes, so the caller doesn't have to
// know which mode is being played.
void ShellMatchServices::timeModeGuideBallInPocket(const BallInPocketVo& vo) {
    if (auto* tm = TimeModeGameDataProxy::proxy())
        tm->guideBallInPocket(vo);
    else
        MatchServices::timeModeGuideBallInPocket(vo);
}

void ShellMatchServices::timeModeTargetBallInPocket(const BallInPocketVo& vo) {
    if (auto* tm = TimeModeGameDataProxy::proxy())
        tm->targetBallInPocket(vo);
    else
        MatchServices::timeModeTargetBallInPocket(vo);
}

// The player is a function set from outside, and an empty one may not be called, hence the test.
void ShellMatchServices::playSound(const std::string& name) {
    if (soundPlayer)
        soundPlayer(name);
    else
        MatchServices::playSound(name);
}

bool ShellMatchServices::inGameScene() const {
    return gameSceneSource ? gameSceneSource() : MatchServices::inGameScene();
}

// Tag and message are joined by one space, so "Table" and "lost" give "Table lost"; an empty
// message leaves the tag without a trailing space.
void ShellMatchServices::logError(const std::string& tag, const std::string& message) {
    if (!errorLog) return MatchServices::logError(tag, message);
    errorLog(message.empty() ? tag : tag + " " + message);
}

void ShellMatchServices::reviewAddHitVo(const HittingBallVo& vo, int hitBallCount) {
    auto* review = ReviewSaveProxy::proxy();
    if (!review) return MatchServices::reviewAddHitVo(vo, hitBallCount);
    // A negative count is raised to 0 first, because the cast to unsigned would turn -1 into
    // 4294967295.
    review->addHitVo(vo, static_cast<std::uint32_t>(hitBallCount < 0 ? 0 : hitBallCount));
}

void ShellMatchServices::reviewCheckAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall,
                                                          bool isGameOver) {
    auto* review = ReviewSaveProxy::proxy();
    if (!review) return MatchServices::reviewCheckAtNextRoundOrGameOver(changePlayer, isFreeBall, isGameOver);
    review->checkGameReviewAtNextRoundOrGameOver(changePlayer, isFreeBall, isGameOver);
}

void ShellMatchServices::reviewSetComboCount() {
    auto* review = ReviewSaveProxy::proxy();
    if (!review) return MatchServices::reviewSetComboCount();
    review->setComboCount();
}

void ShellMatchServices::reviewAddGameReviewToServer(bool isWin) {
    auto* review = ReviewSaveProxy::proxy();
    if (!review) return MatchServices::reviewAddGameReviewToServer(isWin);
    review->addGameReviewToServer(isWin);
}

// Unlike the other review calls, which feed the recording in ReviewSaveProxy, this one goes to the
// proxy for watching a review.
void ShellMatchServices::reviewBallMoveFinish() {
    auto* watch = ReviewWatchGameDataProxy::proxy();
    if (!watch) return MatchServices::reviewBallMoveFinish();
    watch->ballMoveFinish();
}

}  // namespace billiard
