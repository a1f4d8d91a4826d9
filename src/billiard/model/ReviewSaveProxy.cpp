/*
 * Builds the record of one match turn by turn and turns it into a review when the match ends.
 * startRecord either resumes the stored record or begins a new one; addHitVo then adds each shot,
 * and checkGameReviewAtNextRoundOrGameOver works out the pots, clips and turn count from the game
 * model. The record is optional, and without one the recording steps do nothing. After a restore
 * the _restored flag changes how the turn check and setComboCount behave, and setComboCount ends
 * that state. Posting drops the record but keeps its hash, by which the server's id is matched
 * later.
 */
#include "billiard/model/ReviewSaveProxy.h"

#include <exception>

#include "billiard/configs/SC.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/RecordStrings.h"
#include "platform/core/LogText.h"

namespace billiard {

namespace {
ReviewSaveProxy* g_proxy = nullptr;
}

ReviewSaveProxy::ReviewSaveProxy() : ReviewSaveProxy(Env{}) {}

ReviewSaveProxy::ReviewSaveProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

ReviewSaveProxy::~ReviewSaveProxy() {
    // An older instance destroyed after a newer one was made must leave the newer one registered.
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewSaveProxy* ReviewSaveProxy::proxy() {
    return g_proxy;
}

// The game model is looked up at each use rather than held, and it can be null, so callers test it
// first.
AbstractGameDataProxy* ReviewSaveProxy::game() const {
    return AbstractGameDataProxy::proxy();
}

void ReviewSaveProxy::log(const std::string& line) const {
    if (_env.log) _env.log(line);
}

void ReviewSaveProxy::save() {
    // The whole record is written each time, not a change to it, so the store holds the state of
    // the last completed step.
    if (!_record || !_env.setStored) return;
    _env.setStored(STORE_KEY, RecordStrings::getStrFromReviewRecordVo(*_record));
}

// Ends the record in memory and in the store together, so a later start cannot resume it.
// _lastHash is left alone on purpose of the id match: addGameReviewToServer drops the record
// before setSavedIdByHash needs that hash.
void ReviewSaveProxy::drop() {
    _record.reset();
    _savedId = 0;
    _restored = false;
    if (_env.setStored) _env.setStored(STORE_KEY, "");
}

// Gives the stored record only if it fits the match now on the table: room type, room name,
// opponent and pocketed balls are compared in turn, and the first difference refuses it. The store
// is not cleared here; startRecord does that through drop when nothing comes back.
std::optional<ReviewRecordVo> ReviewSaveProxy::readStored(AbstractGameDataProxy& g) {
    auto text = _env.getStored ? _env.getStored(STORE_KEY) : std::nullopt;
    if (!text || text->empty()) return std::nullopt;
    std::optional<ReviewRecordVo> vo;
    // A parse that throws is logged with its reason and then treated like one that yields nothing,
    // so damaged text never stops the start of a match.
    try {
        vo = RecordStrings::getReviewRecordVoFromStr(*text);
    } catch (const std::exception& e) {
        vo.reset();
        if (_env.logError)
            _env.logError("ReviewSaveProxy_startRecord", platform::LogText::cut(*text) + " " + e.what());
    }
    if (!vo) {
        if (_env.logError)
            _env.logError("ReviewSaveProxy_startRecord", "unreadable " + platform::LogText::cut(*text));
        return std::nullopt;
    }
    const std::string roomType = g.currEnterGameVo().roomTypeStr();
    if (vo->roomType != roomType) {
        log("restore refused: room type " + vo->roomType + " is not " + roomType);
        return std::nullopt;
    }
    // The room name is compared only in an online room whose connection reports one; otherwise
    // this test is passed over.
    if (_env.isOnlineRoom && _env.isOnlineRoom(roomType) && _env.socketFullname) {
        auto fullname = _env.socketFullname();
        if (fullname && *fullname != vo->fullname) {
            log("restore refused: room " + *fullname + " is not " + vo->fullname);
            return std::nullopt;
        }
    }
    const std::string oppo = _env.opponent ? _env.opponent().userId : std::string();
    if (vo->oppoId != oppo) {
        log("restore refused: opponent " + vo->oppoId + " is not " + oppo);
        return std::nullopt;
    }
    const int pocketed = _env.countInPocketBalls ? _env.countInPocketBalls() : 0;
    // The record lists one entry for each pocketed ball, so 3 balls off the table against 2
    // entries means a turn was missed, and resuming would leave a gap.
    if (static_cast<size_t>(pocketed) != vo->ballInPocketDatas.size()) {
        log("restore refused: " + std::to_string(pocketed) + " balls pocketed, the record has " +
            std::to_string(vo->ballInPocketDatas.size()));
        return std::nullopt;
    }
    return vo;
}

void ReviewSaveProxy::startRecord() {
    AbstractGameDataProxy* g = game();
    if (!g) return;
    // Shots already counted mean a match under way, the only case in which a stored record is
    // tried.
    if (g->getTotalHittingBallCount() > 0) {
        _savedId = 0;
        if (auto vo = readStored(*g)) {
            vo->isRestoreFromSO = true;
            _record = std::move(vo);
            _restored = true;
            log("startRecord restored " + std::to_string(_record->totalShots) + " turns");
            return;
        }
    }
    // Reached by a fresh match and by a failed restore. The failed one still has a shot count
    // above 0, so the test below refuses it and the rest of that match goes unrecorded.
    drop();
    // Only fresh online 8-ball matches are recorded: not local games, the time mode or tricks.
    if (g->isLocalGame() || !g->is8BallGame() || g->getTotalHittingBallCount() != 0) {
        log("startRecord: not recorded");
        return;
    }
    ReviewRecordVo vo;
    if (_env.currentBalls) vo.initBalls = _env.currentBalls();
    // The match socket's layouts leave the render type unset; every 8-ball ball is a numbered
    // one, and the review texts refuse an unset type.
    for (auto& b : vo.initBalls)
        if (b.renderType == 0) b.renderType = 1;
    if (_env.opponent) {
        Opponent o = _env.opponent();
        vo.oppoId = o.userId;
        vo.oppoUsername = o.username;
        vo.oppoImgUrl = o.imgUrl;
    }
    vo.roomType = g->currEnterGameVo().roomTypeStr();
    if (_env.socketFullname) vo.fullname = _env.socketFullname().value_or("");
    // The new record is only in memory at this point; the first later step that calls save puts it
    // in the store.
    _record = std::move(vo);
    log("startRecord new record in " + _record->roomType);
}

// Stores a copy of the shot, so the caller's object stays as it was. The free-ball flag and the
// player come from the game model at the moment of the call, so it has to come before the game
// moves on to the next turn. Without a game model the copy keeps the values it came with.
void ReviewSaveProxy::addHitVo(const HittingBallVo& vo, std::uint32_t hitBallCount) {
    if (!_record) return;
    AbstractGameDataProxy* g = game();
    HittingBallVo shot = vo.clone();
    shot.veloWithPosition = {0, 0};
    if (g) {
        shot.isFreeBall = g->currRoundIsFreeBall();
        shot.plyaerId = static_cast<std::int32_t>(g->currPlayer());
    }
    shot.hitBallCount = hitBallCount;
    _record->hitVos.push_back(shot);
    log("addHitVo " + std::to_string(hitBallCount));
    save();
}

// Closes the shot just played and, unless the game is over, counts the turn now starting. Pots
// become entries, two or more in one shot give a one-shot clip, and a run of potting shots gives a
// combo clip when it ends. It has to run before setComboCount after a restore, since that call
// clears the _restored flag read here.
void ReviewSaveProxy::checkGameReviewAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall,
                                                           bool isGameOver) {
    (void)isFreeBall;
    if (!_record) return;
    AbstractGameDataProxy* g = game();
    if (!g) return;
    ReviewRecordVo& r = *_record;
    const int total = g->getTotalHittingBallCount();
    // With 5 turns in the record and 5 in the game, turn 5 was already counted before the break.
    // Shots numbered 5 or higher are removed, and totalShots stays at 5.
    if (_restored && static_cast<int>(r.totalShots) == total) {
        // The turn the record counted last starts again from its layout (the match server
        // restarts a shot that was in flight when the connection dropped): its start is not
        // counted twice, and a shot recorded for it is struck again.
        const auto before = r.hitVos.size();
        std::erase_if(r.hitVos,
                      [total](const HittingBallVo& h) { return static_cast<int>(h.hitBallCount) >= total; });
        log("check skipped after restore: turn " + std::to_string(total) + " starts again");
        if (r.hitVos.size() != before) save();
        return;
    }
    if (_restored && !r.hitVos.empty() && r.hitVos.back().hitBallCount != r.totalShots) {
        log("check skipped after restore");
        return;
    }
    // At a turn start the game's total already includes the new turn: a total of 5 means shot 4
    // has just ended. At game over no new turn was counted, so the total itself is the shot's
    // number.
    const int n = isGameOver ? total : total - 1;
    const int current = static_cast<int>(g->currPlayer());
    // After a change of player the current player is the next one, so the shot just closed belongs
    // to the other role.
    const int role = changePlayer ? RecordStrings::getOtherPlayerRoleIdByCurrPlayerRoleId(current) : current;
    // A game over before this turn's shot (the server ended the match) finds the previous shot's
    // pots still listed; the turn start already recorded them.
    const bool lastShotIsNew =
        !isGameOver || (!r.hitVos.empty() && static_cast<int>(r.hitVos.back().hitBallCount) == total);
    std::vector<std::string> entries;
    if (lastShotIsNew)
        for (const auto& e : g->currRoundBallInPocket()) entries.push_back(RecordStrings::inPocketText(e));

    if (entries.size() >= 2) {
        r.oneShotDatas.push_back(
            RecordStrings::oneShotClipText(n, role, g->oneShotComboBall(), static_cast<int>(entries.size())));
        save();
    }
    // A run ends here, and the first turn also passes through to set the starting numbers.
    // Example: turn 1 sets start 1 and end 0; pots in shots 1 and 2 bring end to 2; a miss in shot
    // 3 changes the player, and 2 - 1 >= 1 makes a clip of shots 1 to 2. One potting shot gives 1
    // - 1 = 0 and no clip. The next run then starts at 4 with end 3.
    if (changePlayer || isGameOver || total == 1) {
        if (!entries.empty()) {
            ++r.comboEndHitCount;
            r.currComboDatas.insert(r.currComboDatas.end(), entries.begin(), entries.end());
        }
        if (r.comboStartHitCount > 0 && !r.currComboDatas.empty() &&
            r.comboEndHitCount - r.comboStartHitCount >= 1) {
            r.comboDatas.push_back(RecordStrings::comboClipText(r.comboStartHitCount, r.comboEndHitCount,
                                                                role, g->comboBall(),
                                                                static_cast<int>(r.currComboDatas.size())));
            save();
        }
        r.comboStartHitCount = n + 1;
        r.comboEndHitCount = n;
        r.currComboDatas.clear();
    } else {
        r.currComboDatas.insert(r.currComboDatas.end(), entries.begin(), entries.end());
        ++r.comboEndHitCount;
    }
    // Each pot is kept for the whole match here, apart from the run's list that is cleared above;
    // readStored compares this list's size with the table.
    r.ballInPocketDatas.insert(r.ballInPocketDatas.end(), entries.begin(), entries.end());
    log("check " + std::to_string(n) + (isGameOver ? " at game over" : ""));
    if (isGameOver) return;
    // The record counts turns by itself and must agree with the game. If it moves from 4 to 5
    // while the game says 6, a turn was missed and the record is dropped rather than continued
    // with a gap.
    ++r.totalShots;
    if (static_cast<int>(r.totalShots) != total) {
        log("turn count " + std::to_string(r.totalShots) + " is not " + std::to_string(total) + ": dropped");
        drop();
        return;
    }
    save();
}

// The direction depends on the restore: the first call after one gives the stored combo count back
// to the game and ends the restored state, while later calls copy the game's count into the
// record. Copying first would overwrite the stored count with that of the re-entered game.
void ReviewSaveProxy::setComboCount() {
    if (!_record) return;
    AbstractGameDataProxy* g = game();
    if (!g) return;
    if (_restored) {
        _restored = false;
        g->setComboBallDatasAtRestoreGame(_record->comboCount, _record->comboCount);
        log("setComboCount restored " + std::to_string(_record->comboCount));
        return;
    }
    _record->comboCount = g->comboBall();
    save();
}

// Turns the record into its two texts, enters a provisional review under their hash and then
// queues the sync record with the same hash. The drop must stay last, because r refers to the
// record that it destroys.
void ReviewSaveProxy::addGameReviewToServer(bool isWin) {
    if (!_record) return;
    const ReviewRecordVo& r = *_record;
    GameReviewAddVo add;
    add.oppoId = r.oppoId;
    add.oppoUsername = r.oppoUsername;
    add.oppoImgUrl = r.oppoImgUrl;
    add.gameDatas = RecordStrings::genGameDatas(r);
    add.specDatas = RecordStrings::genSpecDatas(r, isWin);
    auto sync = std::make_shared<SyncDatasVo>();
    sync->dataType = SC::SYNC_TYPE_ADD_MY_GAME_REVIEW;
    sync->datas = RegServerClass::write(add);
    // The hash covers both texts joined, so it identifies this review's content and links the
    // provisional entry, the sync record and the id that comes back.
    sync->setHash(Md5::hex(add.gameDatas + add.specDatas));
    _lastHash = sync->hash();
    log("addGameReviewToServer " + add.specDatas + " " + _lastHash);
    if (_env.addNewReview)
        _env.addNewReview(_lastHash, add.oppoId, add.oppoUsername, add.oppoImgUrl, add.specDatas);
    if (_env.addSyncDatas) _env.addSyncDatas({sync});
    drop();
}

// Only an answer for the review posted last sets the saved id; a late answer carrying another hash
// is ignored.
void ReviewSaveProxy::setSavedIdByHash(const std::string& hash, std::uint32_t id) {
    if (hash.empty() || hash != _lastHash) return;
    _savedId = id;
    log("setSavedIdByHash " + std::to_string(id));
}

}  // namespace billiard
