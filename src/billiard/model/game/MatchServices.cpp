/*
 * Answers the match flow's questions from plain maps and flags, and turns its outgoing requests
 * into text lines in one call log. Callers reach the active object through current(), which gives
 * the installed services or a built-in fallback. Some requests also keep their full arguments in
 * typed lists, so a script can check more than the log line. The trick methods differ: they first
 * look for a live trick attempt in the current game and use the plain data only without one.
 */
#include "billiard/model/game/MatchServices.h"

#include "billiard/ball/BallData.h"
#include "billiard/model/data/server/BallMoveFinishVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/IGameSounds.h"
#include "billiard/model/game/TrickGameRules.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/utils/CategoryLogger.h"

namespace billiard {

namespace {
MatchServices* installed = nullptr;

const std::map<std::string, std::string>& englishTexts() {
    static const std::map<std::string, std::string> t = {
        {"roundEndFoulTxt", "Foul"},
        {"roundEndContinute", "Great!"},
        {"roundEndChangeTxt", "Change of stroke"},
        {"roundEndStart", "Start game!"},
        {"topTipsResetFirst8Ball", "The 8-ball went down on the break. The rack is replayed."},
        {"useSightTableTips", "{val} in use"},
        {"shopGAimTool", "Golden sight"},
        {"shopSAimTool", "Silver sight"},
        {"shopBAimTool", "Bronze sight"},
    };
    return t;
}
}  // namespace

// The fallback is created on the first call that finds nothing installed and lives until the
// program ends. Its data and recorded calls therefore carry over when a subclass is installed and
// later removed.
MatchServices& MatchServices::current() {
    static MatchServices fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept and ownership stays with the caller, so the object must outlive its use
// here; install nullptr or another object before destroying it.
void MatchServices::install(MatchServices* services) {
    installed = services;
}

std::optional<MatchServices::RoomLimits> MatchServices::roomByType(const std::string& roomType) const {
    auto it = rooms.find(roomType);
    if (it == rooms.end()) return std::nullopt;
    return it->second;
}

std::optional<MultipleModeVo> MatchServices::multipleConfigByRoomType(const std::string& roomType) const {
    auto it = multipleConfigs.find(roomType);
    if (it == multipleConfigs.end()) return std::nullopt;
    return it->second;
}

std::optional<MatchServices::CueLimits> MatchServices::cueById(const std::string& productId) const {
    auto it = cues.find(productId);
    if (it == cues.end()) return std::nullopt;
    return it->second;
}

// Builds a new record on each call, so changes a caller makes to it do not reach the next one.
// Only the opponent's cue id is filled in; for role 0 it stays at its default.
UserInfoVoPtr MatchServices::userInfoOfRole(int role) const {
    auto vo = std::make_shared<UserInfoVo>();
    vo->userId = role == 0 ? selfUserId() : opponentUserId();
    if (role != 0) vo->setCueId(opponentCueId());
    return vo;
}

void MatchServices::sendUseAimTool(const std::string& userId, int type) {
    calls.push_back("sendUseAimTool " + userId + " " + std::to_string(type));
}

void MatchServices::sendBallMoveFinish(const BallMoveFinishVo& report,
                                       const std::optional<GameOverVo>& verdict) {
    // The log line holds only the game-over type. The full report and its verdict go to two lists
    // that grow together, so the same index in both belongs to one call.
    calls.push_back("sendBallMoveFinish " + std::to_string(report.gameOverType));
    reports.push_back(report);
    reportVerdicts.push_back(verdict);
}

// The shot is recorded whatever the answer is: with hitBallSends false it still lands in
// hitBallsSent, although the caller is told that it was not sent.
bool MatchServices::sendHitBall(const ServerHittingBallVo& vo, bool strikeAtOnce) {
    calls.push_back("sendHitBall " + std::to_string(vo.ballHittingCount) + (strikeAtOnce ? " 1" : " 0"));
    hitBallsSent.push_back(vo);
    return hitBallSends;
}

void MatchServices::setGameOverAtFirst8BallInPocket() {
    calls.push_back("setGameOverAtFirst8BallInPocket");
}

void MatchServices::reviewAddHitVo(const HittingBallVo& vo, int hitBallCount) {
    (void)vo;
    calls.push_back("reviewAddHitVo " + std::to_string(hitBallCount));
}

void MatchServices::reviewCheckAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall, bool isGameOver) {
    calls.push_back(std::string("reviewCheck ") + (changePlayer ? "1" : "0") + (isFreeBall ? "1" : "0") +
                    (isGameOver ? "1" : "0"));
}

void MatchServices::reviewSetComboCount() {
    calls.push_back("reviewSetComboCount");
}

void MatchServices::reviewAddGameReviewToServer(bool isWin) {
    calls.push_back(std::string("reviewAddGameReviewToServer ") + (isWin ? "1" : "0"));
}

// Besides logging, this drops the saved game, so getLocalGameData gives none afterwards. The save
// methods below only log and leave localGameData as it was.
void MatchServices::clearLocalGameData() {
    calls.push_back("clearLocalGameData");
    localGameData.reset();
}

void MatchServices::saveBallDatas(const NextRoundVo& nextRound) {
    calls.push_back("saveBallDatas " + nextRound.nextRoundUserId);
}

void MatchServices::saveHitBallVo(const HittingBallVo& shot) {
    calls.push_back("saveHitBallVo " + std::to_string(shot.power));
}

void MatchServices::saveLocalGame() {
    calls.push_back("saveLocalGame");
}

// A stored null counts as missing, which matches setConfigToSO, where writing null erases the key.
// Callers thus never receive a null value.
std::optional<nlohmann::json> MatchServices::getConfigFromSO(const std::string& key) const {
    auto it = store.find(key);
    if (it == store.end() || it->is_null()) return std::nullopt;
    return *it;
}

void MatchServices::setConfigToSO(const std::string& key, const nlohmann::json& value) {
    if (value.is_null())
        store.erase(key);
    else
        store[key] = value;
}

// Looks in the scripted texts first, then in the built-in English ones, and last gives the getter
// name back. Placeholders such as {val} are returned unfilled.
std::string MatchServices::text(const std::string& getter) const {
    if (auto it = texts.find(getter); it != texts.end()) return it->second;
    const auto& en = englishTexts();
    if (auto it = en.find(getter); it != en.end()) return it->second;
    return getter;
}

void MatchServices::playSound(const std::string& name) {
    calls.push_back("playSound " + name);
    // The request is already logged at this point, so it can be checked without any sounds
    // attached. A name other than the three below is logged but plays nothing.
    if (!sounds) return;
    if (name == "StartGame")
        sounds->playStartGame(1);
    else if (name == "MyTurn")
        sounds->playMyTurn(1);
    else if (name == "OpTurn")
        sounds->playOpTurn(1);
}

void MatchServices::timeModeGuideBallInPocket(const BallInPocketVo& vo) {
    calls.push_back("timeModeGuideBallInPocket");
    timeModePots.push_back(vo);
}

// Shares timeModePots with the cue ball method above, so the list keeps the pots of both kinds in
// the order they were reported.
void MatchServices::timeModeTargetBallInPocket(const BallInPocketVo& vo) {
    calls.push_back("timeModeTargetBallInPocket " + std::to_string(vo.number));
    timeModePots.push_back(vo);
}

void MatchServices::trickAddInPocketBall(const BallData& ball) {
    calls.push_back("trickAddInPocketBall " + std::to_string(ball.number()));
    if (auto* trick = TrickGameRules::of(AbstractGameDataProxy::proxy())) trick->addInPocketBall(ball);
}

std::optional<int> MatchServices::trickCheckGameOver() {
    calls.push_back("trickCheckGameOver");
    // With a live attempt its own answer is final: none while checkGameOver is false, even if
    // trickGameOverType is set. The scripted value counts only when the current game is not a
    // trick attempt.
    if (auto* trick = TrickGameRules::of(AbstractGameDataProxy::proxy()))
        return trick->checkGameOver() ? std::optional<int>(trick->gameOverType()) : std::nullopt;
    return trickGameOverType;
}

// Like the two queries below, it asks the live attempt first, so the scripted flag has no effect
// during a real trick game.
bool MatchServices::trickIsFreeBall() const {
    auto* trick = TrickGameRules::of(AbstractGameDataProxy::proxy());
    return trick ? trick->isFreeBall() : trickFreeBall;
}

bool MatchServices::trickWatchReview() const {
    auto* trick = TrickGameRules::of(AbstractGameDataProxy::proxy());
    return trick ? trick->watchReview() : trickWatching;
}

bool MatchServices::trickIsLockAtKitchen() const {
    auto* trick = TrickGameRules::of(AbstractGameDataProxy::proxy());
    return trick ? trick->isLockAtKitchen() : trickLockAtKitchen;
}

std::optional<std::string> MatchServices::trickRoomTypeByType(int trickType) const {
    auto it = trickRooms.find(trickType);
    if (it == trickRooms.end()) return std::nullopt;
    return it->second;
}

void MatchServices::reviewBallMoveFinish() {
    calls.push_back("reviewBallMoveFinish");
}

void MatchServices::logError(const std::string& tag, const std::string& message) {
    // Kept even when echoErrors is false; that flag silences only the shared logger.
    errors.push_back(tag + ": " + message);
    if (echoErrors) common::CategoryLogger::shared().error(tag, message);
}

}  // namespace billiard
