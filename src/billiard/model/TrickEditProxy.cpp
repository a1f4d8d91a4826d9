/*
 * Holds the state behind editing one trick: a shared record on one side and the game table's live
 * balls on the other. Editing starts in loadBalls, which lays out the record's balls or fetched
 * ones, then beginEdit makes the record current and announces the scene. While editing, changes
 * act on the table, and the record sees them once saveEditDatas copies them over, so that call has
 * to come before saveCurrEdit. Saves go out as hashed sync records, and onSyncDatasSuccess matches
 * the server's answers to new tricks by hash. Calls into the rest of the game go through the
 * optional callbacks of Env.
 */
#include "billiard/model/TrickEditProxy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "common/utils/FieldText.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {
// Non-owning pointer to the proxy built last. Each constructor overwrites it.
TrickEditProxy* g_proxy = nullptr;
using F = VarevedGameFacade;

constexpr const char* kEditScene = "GAMEMAIN_TRICKSHOT_EDIT";

// Number 0 alone does not make a cue ball; the normal render type is required too. renumberBalls,
// clampPosition and canRemoveBall all depend on this test.
bool isCueBall(const BallData& b) {
    return b.number() == 0 && b.renderType() == BallData::RENDER_TYPE_NORMAL;
}

// Counts object balls in play: null entries, number 0 and balls in another state are left out. A
// renderType of 0 switches the type filter off, which is how getAllBallsCount asks for the total.
int countBalls(int renderType) {
    int n = 0;
    for (const BallPtr& b : gameTable().balls) {
        if (!b || b->number() == 0 || b->state() != BallData::nSTATE_IN_PLAY) continue;
        if (renderType == 0 || b->renderType() == renderType) ++n;
    }
    return n;
}

// Reads both the count fields of addBalls and a trick id that the server sends as text. Sign and
// range are left to the callers.
std::optional<int> parseCount(const std::string& field) {
    return common::wholeNumber<int>(common::trimSpaces(field));
}

double ballRadius() {
    return gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12.0;
}
}  // namespace

TrickEditProxy::TrickEditProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

TrickEditProxy::~TrickEditProxy() {
    // A newer proxy may have taken the pointer over already; clearing it without this test would
    // unregister that one.
    if (g_proxy == this) g_proxy = nullptr;
}

TrickEditProxy* TrickEditProxy::proxy() {
    return g_proxy;
}

void TrickEditProxy::logInfo(const std::string& s) const {
    if (_env.logInfo) _env.logInfo("TrickEditProxy: " + s);
}

void TrickEditProxy::logError(const std::string& s) const {
    if (_env.logError) _env.logError("TrickEditProxy: " + s);
}

int64_t TrickEditProxy::msSinceStart() const {
    return _env.msSinceStart ? _env.msSinceStart() : 0;
}

std::string TrickEditProxy::optionsText(const Options& o) {
    nlohmann::json j = nlohmann::json::object();
    j[SC::TRICK_OPTION_NAME_GUIDE_TYPE] = o.gb;
    j[SC::TRICK_OPTION_NAME_SHOT_TYPE] = o.st;
    j[SC::TRICK_OPTION_NAME_SHOT_IN_ORDER] = o.sio;
    j[SC::TRICK_OPTION_NAME_POT_IN_ORDER] = o.pio;
    j[SC::TRICK_OPTION_NAME_YELLOW_BALL_NOT_MOVE] = o.ynm;
    return j.dump();
}

std::string TrickEditProxy::getInitOption(bool lockGuideBall, bool potInOrder) {
    Options o;
    o.gb = lockGuideBall ? SC::TRICK_GUIDE_LOCK : SC::TRICK_GUIDE_FREE;
    o.st = SC::TRICK_SHOT_ANY;
    o.sio = 0;
    o.pio = potInOrder ? 1 : 0;
    o.ynm = 0;
    return optionsText(o);
}

// The editor's reading of the options: a text with "gb" stays (gb 3 locks the cue ball to the
// kitchen); without it the default replaces it, fixed exactly when the old key says so; a text
// that is not a JSON object becomes the default with a free cue ball.
bool TrickEditProxy::readOptionsForEdit(TrickConfigVo& record) {
    // With exceptions switched off, bad text comes back as a discarded value, which the next test
    // handles together with valid JSON that is not an object.
    nlohmann::json j = nlohmann::json::parse(record.options, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logError("trick " + std::to_string(record.id) +
                 ": options are not a JSON object, the default is used");
        record.options = getInitOption(false);
        return false;
    }
    auto gb = j.find(SC::TRICK_OPTION_NAME_GUIDE_TYPE);
    if (gb != j.end()) {
        // The stored text is left exactly as it was, whatever gb holds. A numeric 3 or 3.0 locks
        // the cue ball, while the string "3" does not.
        return gb->is_number() && gb->get<double>() == SC::TRICK_GUIDE_KITCHEN;
    }
    auto old = j.find(SC::TRICK_OPTION_NAME_OLD_GUIDE_LOCK);
    // The type is checked before get<bool>(), which throws on a value that is not a boolean.
    const bool lock = old != j.end() && old->is_boolean() && old->get<bool>();
    record.options = getInitOption(lock);
    return false;
}

// May rewrite the options inside the shared record itself, so other holders of that record see the
// change too. A null record ends up with no edited record and no kitchen lock.
void TrickEditProxy::init(std::shared_ptr<TrickConfigVo> record) {
    _inTesting = false;
    _record = std::move(record);
    _isLockAtKitchen = false;
    if (!_record) return;
    _isLockAtKitchen = readOptionsForEdit(*_record);
}

int TrickEditProxy::getNormalBallsCount() const {
    return countBalls(BallData::RENDER_TYPE_NORMAL);
}

int TrickEditProxy::getYellowBallsCount() const {
    return countBalls(BallData::RENDER_TYPE_YELLOW);
}

int TrickEditProxy::getAllBallsCount() const {
    return countBalls(0);
}

// Stores the value without a range check; shotLimitMax and stepShotLimit supply the bounds. The
// title is rebuilt because the limit is one of its inputs.
void TrickEditProxy::changeShotLimit(int val) {
    if (!_record) return;
    _record->shotLimit = val;
    updateTrickTitle();
}

// Takes its counts from the balls on the table, not from the record's stored layout, so it can be
// called before saveEditDatas. Without a generated title the record's title becomes empty, and the
// notification is still sent.
void TrickEditProxy::updateTrickTitle() {
    if (!_record) return;
    std::optional<std::string> title;
    if (_env.genTitle)
        title = _env.genTitle(_record->trickType, _record->shotLimit, getAllBallsCount(),
                              getNormalBallsCount(), getYellowBallsCount());
    _record->trickTitle = title.value_or("");
    sendNotification(F::TRICK_EDIT_UPDATE_TITLE);
}

void TrickEditProxy::updateOption(const Options& options) {
    if (!_record) return;
    _record->options = optionsText(options);
    if (options.gb == SC::TRICK_GUIDE_KITCHEN) {
        // Set before the notification goes out, so that a listener which calls clampPosition
        // already gets the kitchen range. The cue ball is not moved here; a ball outside the
        // kitchen is only announced.
        _isLockAtKitchen = true;
        const BallPtr& cue = gameTable().guideBall;
        if (cue && gameTable().tableConfig && !gameTable().tableConfig->isBallInKitchen(cue->position()))
            sendNotification(F::TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT);
    } else {
        _isLockAtKitchen = false;
    }
    sendNotification(F::TRICK_UPDATE_RULES_AT_EDIT);
}

// Overwrites the record's layout with the balls now on the table. makeSaveRecord serialises that
// stored layout, so table changes made after this call are absent from a save.
void TrickEditProxy::saveEditDatas() {
    if (!_record) return;
    uitls::BallUtils::genCurrBallSimpleVos(gameTable(), &_record->balls, false);
}

// Does nothing until the table has its ball configuration. Numbers are written back by index, so
// ball i on the table has to be the one made from snapshot i.
void TrickEditProxy::layOutSnapshots(const std::vector<BallSimpleDataVo>& balls) {
    if (!gameTable().ballConfig) return;
    uitls::BallUtils::initBallsFromBallSimpleDatas(gameTable(), balls);
    // A plain ball taken back from the free lists keeps the number it last had.
    for (size_t i = 0; i < balls.size() && i < gameTable().balls.size(); ++i)
        gameTable().balls[i]->setNumber(balls[i].number);
}

void TrickEditProxy::loadBallDatas() {
    if (!_record) return;
    layOutSnapshots(_record->balls);
}

// Numbers follow list order: plain balls count up from 1, yellow ones down from 15. Seven plain
// and eight yellow balls get 1 to 7 and 15 to 8, so a set of at most 15 never shares a number.
// Without a record the numbering is that of the all-balls type.
void TrickEditProxy::renumberBalls() {
    const int type = _record ? _record->trickType : SC::TRICK_TYPE_ALL_BALLS;
    int normal = 1;
    int yellow = 15;
    for (const BallPtr& b : gameTable().balls) {
        if (!b || isCueBall(*b)) continue;
        if (b->renderType() == BallData::RENDER_TYPE_NORMAL) {
            if (type != SC::TRICK_TYPE_ONE_BALL) b->setNumber(normal++);
        } else if (b->renderType() == BallData::RENDER_TYPE_YELLOW) {
            // In the one-ball type the plain balls keep their numbers, and 8 belongs to the target
            // ball. Yellow balls therefore run 15 down to 9, and the eighth one gets 7.
            if (type == SC::TRICK_TYPE_ONE_BALL && yellow == 8) --yellow;
            b->setNumber(yellow--);
        }
    }
}

// Refuses the cue ball and balls that are not on the table, but does not apply the per-type
// minimums; ask canRemoveBall first. Renumbering closes the gap, so plain balls 1, 2, 3 without
// the 2 become 1, 2.
void TrickEditProxy::removeBall(const BallPtr& ball) {
    if (!ball || ball == gameTable().guideBall) return;
    if (std::find(gameTable().balls.begin(), gameTable().balls.end(), ball) == gameTable().balls.end())
        return;
    gameTable().removeBall(ball);
    renumberBalls();
}

// The trick type decides which counts are used. "2,0,3" adds three yellow balls in the one-ball
// type, two plain ones in the all-balls type and all five in the number-balls type. The middle
// field has to be present but its content is not read.
bool TrickEditProxy::addBalls(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Empty fields are kept, so "2,0,3," splits into four fields and is refused by the size test
    // below.
    while (true) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::optional<int> normal = fields.size() == 3 ? parseCount(fields[0]) : std::nullopt;
    std::optional<int> yellow = fields.size() == 3 ? parseCount(fields[2]) : std::nullopt;
    if (!normal || !yellow || *normal < 0 || *yellow < 0) {
        logError("addBalls: not three counts: \"" + text.substr(0, 40) + "\"");
        return false;
    }
    const int type = _record ? _record->trickType : 0;
    int addNormal = 0;
    int addYellow = 0;
    if (type == SC::TRICK_TYPE_ONE_BALL) {
        addYellow = *yellow;
    } else if (type == SC::TRICK_TYPE_ALL_BALLS) {
        addNormal = *normal;
    } else if (type == SC::TRICK_TYPE_NUMBER_BALLS) {
        addNormal = *normal;
        addYellow = *yellow;
    }
    if (addNormal + addYellow == 0) return false;
    const int all = getAllBallsCount();
    // The limit covers the whole request: with 13 object balls on the table, asking for 3 more
    // gives 16 and adds none of them.
    if (all + addNormal + addYellow > MAX_OBJECT_BALLS) {
        logError("addBalls: " + std::to_string(addNormal + addYellow) + " more balls would pass " +
                 std::to_string(MAX_OBJECT_BALLS) + " object balls (" + std::to_string(all) +
                 " on the table)");
        return false;
    }
    const double radius = ballRadius();
    std::vector<BallPtr> added;
    auto make = [&](int count, int renderType) {
        for (int i = 0; i < count; ++i) {
            // These numbers are provisional, and both groups start from the same one. They still
            // have to differ from 0, or a plain ball would pass for the cue ball and renumberBalls
            // would skip it.
            BallPtr b = gameTable().getBallData(all + 1 + i, radius, renderType);
            b->setState(BallData::nSTATE_IN_PLAY);
            b->setPosition(0, 0);
            b->setLast_position();
            added.push_back(b);
        }
    };
    make(addNormal, BallData::RENDER_TYPE_NORMAL);
    make(addYellow, BallData::RENDER_TYPE_YELLOW);
    // The balls must be in the table's list before renumbering, which walks that list.
    // Notifications come last, so listeners find the final numbers and counts.
    gameTable().addBalls(added);
    renumberBalls();
    sendNotification(F::TRICK_RESET_SHOT_LIMIT_AT_EDIT);
    sendNotification(F::TRICK_ADD_BALL_VIEW_AT_EDIT, added);
    sendNotification(F::TRICK_CHANGE_BALL);
    return true;
}

void TrickEditProxy::loadBalls(std::shared_ptr<TrickConfigVo> record) {
    if (!record) return;
    // Decided before beginEdit, because init may replace old options with a default that contains
    // gb, and the sign of an old record would be lost. The flag matters just for a fetched balls
    // string; a layout already in the record is used as it stands.
    bool renumber = true;
    nlohmann::json j = nlohmann::json::parse(record->options, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logError("trick " + std::to_string(record->id) + ": options are not a JSON object");
    } else if (j.contains(SC::TRICK_OPTION_NAME_GUIDE_TYPE)) {
        renumber = false;
    }
    if (record->trickType == SC::TRICK_TYPE_ONE_BALL) renumber = false;

    if (!record->balls.empty()) {
        layOutSnapshots(record->balls);
        sendNotification(F::UNSHOW_ALL_DIALOG);
        beginEdit(record);
        return;
    }
    if (!_env.fetchLayoutToEdit) {
        logError("trick " + std::to_string(record->id) + ": its layout cannot be fetched");
        return;
    }
    // Each fetch takes the next number, and its callbacks compare it with the latest. If fetch 2
    // starts while fetch 1 is under way, the answer to 1 finds 2 in the counter and is dropped.
    const uint64_t seq = ++_fetchSeq;
    const int32_t id = record->id;
    _env.fetchLayoutToEdit(
        id,
        [this, seq, record, renumber, id](const RemoteValue& answer) {
            if (seq != _fetchSeq) return;  // a later start of editing replaced this one
            const RemoteValue* balls = remoteMember(answer, "ballsStr");
            if (!balls || balls->type() != platform::AmfValue::Type::String || balls->asString().empty()) {
                logError("trick " + std::to_string(id) + ": the layout answer holds no balls string");
                return;
            }
            // Stays empty when no reader is set, which counts as a refusal. All the checks on the
            // balls come before the layout step, so a bad answer leaves the table and the edited
            // record untouched.
            std::optional<std::vector<BallSimpleDataVo>> snaps;
            if (_env.readBallsStr) snaps = _env.readBallsStr(balls->asString(), renumber);
            if (!snaps) {
                logError("trick " + std::to_string(id) + ": the balls string was refused");
                return;
            }
            // The cue ball goes last, as in every layout the editor makes.
            std::stable_partition(snaps->begin(), snaps->end(), [](const BallSimpleDataVo& b) {
                return !(b.number == 0 && b.renderType == BallData::RENDER_TYPE_NORMAL);
            });
            // The fetched layout goes to the table and not into the record's balls; saveEditDatas
            // puts it there later.
            layOutSnapshots(*snaps);
            const RemoteValue* shots = remoteMember(answer, "shotsStr");
            if (shots && shots->type() == platform::AmfValue::Type::String) {
                // Read into a separate vector, so a refused string cannot leave half-read shots in
                // the record. Unlike the balls, missing or refused shots do not stop the edit from
                // starting.
                std::vector<HittingBallVo> read;
                if (_env.readShotsStr && _env.readShotsStr(shots->asString(), read))
                    record->hitVos = std::move(read);
                else
                    logError("trick " + std::to_string(id) + ": the shots string was refused, shots dropped");
            }
            sendNotification(F::UNSHOW_ALL_DIALOG);
            beginEdit(record);
        },
        [this, seq, id] {
            if (seq != _fetchSeq) return;
            logError("trick " + std::to_string(id) + ": fetching its layout failed");
        });
}

// Expects the table to be laid out already. The record becomes current before the scene check, so
// it is set even when the scene cannot be opened.
void TrickEditProxy::beginEdit(std::shared_ptr<TrickConfigVo> record) {
    init(std::move(record));
    if (!_env.editorSceneAvailable || !_env.editorSceneAvailable()) {
        // The record and the layout are ready for the scene; the player stays where they are.
        if (_env.notAvailable) _env.notAvailable("EditTrickMediator");
        return;
    }
    sendNotification(F::CHANGE_SCENE, std::string(kEditScene));
    sendNotification(F::UPDATE_SELF_CUB, _env.selectedCueId ? _env.selectedCueId() : std::string());
    sendNotification(F::TRICK_START_EDIT);
}

// ---- a new trick

std::vector<BallSimpleDataVo> TrickEditProxy::startLayout(int trickType) {
    // Spacing is built on this fixed radius, not on the table's ball configuration. Neighbours
    // stand 4 * r = 48 apart, so the three-ball columns have y 141, 189 and 237, and the yellow
    // column stands at x = 455 - 48 = 407. Five balls run from y 93 to 285. The cue ball goes in
    // last, and an unknown type gets nothing else.
    const double r = 12;
    const double sx = RACK_SPOT_X;
    const double sy = RACK_SPOT_Y;
    std::vector<BallSimpleDataVo> out;
    auto put = [&](int number, int renderType, double x, double y) {
        BallSimpleDataVo v;
        v.number = number;
        v.state = BallData::nSTATE_IN_PLAY;
        v.renderType = renderType;
        v.positionX = x;
        v.positionY = y;
        out.push_back(v);
    };
    const int N = BallData::RENDER_TYPE_NORMAL;
    const int Y = BallData::RENDER_TYPE_YELLOW;
    if (trickType == SC::TRICK_TYPE_ONE_BALL) {
        put(8, N, sx, sy);
        for (int i = 0; i < 3; ++i) put(13 + i, Y, sx - 4 * r, sy - 4 * r + 4 * r * i);
    } else if (trickType == SC::TRICK_TYPE_ALL_BALLS) {
        for (int i = 0; i < 5; ++i) put(1 + i, N, sx, sy - 8 * r + 4 * r * i);
    } else if (trickType == SC::TRICK_TYPE_NUMBER_BALLS) {
        for (int i = 0; i < 3; ++i) put(1 + i, N, sx, sy - 4 * r + 4 * r * i);
        for (int i = 0; i < 3; ++i) put(13 + i, Y, sx - 4 * r, sy - 4 * r + 4 * r * i);
    }
    put(0, N, CUE_START_X, CUE_START_Y);
    return out;
}

TrickConfigVo TrickEditProxy::newTrick(int trickType) {
    TrickConfigVo v;
    // An id that is not positive marks a trick the server has not named yet, which sends
    // saveCurrEdit down the add path.
    v.id = -1;
    v.trickType = trickType;
    v.shotLimit = 1;
    v.state = SC::TRICK_STATE_EDIT;
    v.options = getInitOption(false);
    return v;
}

// ---- saving

std::string TrickEditProxy::nextHash(const std::string& previous, int64_t msSinceStart) {
    // The time is appended as decimal text: previous "ab" at 1500 ms hashes "ab1500". Including
    // the previous hash gives a different input even when two saves fall in the same millisecond.
    return Md5::hex(previous + std::to_string(msSinceStart));
}

// Builds the payload from the record alone and leaves the hash unset. Callers set it, since a
// replacement save must reuse the old hash while a fresh one takes the next.
SyncDatasVoPtr TrickEditProxy::makeSaveRecord(const TrickConfigVo& record, int type) const {
    TrickServerDetailVo d;
    d.id = record.id;
    d.trickType = record.trickType;
    d.trickTitle = record.trickTitle;
    d.shotLimit = record.shotLimit;
    d.options = record.options;
    d.ballsStr = _env.ballsStr ? _env.ballsStr(record.balls) : std::string();
    auto s = std::make_shared<SyncDatasVo>();
    s->dataType = type;
    s->datas = RegServerClass::write(d);
    return s;
}

void TrickEditProxy::queueUpdate(const std::shared_ptr<TrickConfigVo>& record) {
    SyncDatasVoPtr s = makeSaveRecord(*record, SC::SYNC_TYPE_TRICK_UPDATE);
    // Stored back in the record so that the next save continues the chain from this hash.
    record->hash = nextHash(record->hash, msSinceStart());
    s->setHash(record->hash);
    if (_env.addSyncDatas) _env.addSyncDatas({s});
}

void TrickEditProxy::saveCurrEdit() {
    if (!_record) return;
    const std::shared_ptr<TrickConfigVo> record = _record;
    if (record->id > 0) {
        queueUpdate(record);
        return;
    }
    // A 501 of this record still waits for its answer: a second 501 would make a second trick.
    auto pending = std::find_if(_pendingAdds.begin(), _pendingAdds.end(),
                                [&](const auto& kv) { return kv.second.record == record; });
    // The search compares record pointers, not ids, because unsaved tricks can share the id -1.
    if (pending != _pendingAdds.end()) {
        SyncDatasVoPtr again = makeSaveRecord(*record, SC::SYNC_TYPE_TRICK_ADD);
        // The hash is reused and the record's own stays as it is: the queue finds the entry to
        // replace by it, and the server's answer is looked up under the same key.
        again->setHash(pending->first);
        if (_env.replaceWaitingSyncData && _env.replaceWaitingSyncData(again)) {
            pending->second.sync = again;
            // The waiting record now carries the newest layout, so an older held one must not
            // follow it as an update.
            pending->second.held.reset();
            logInfo("save replaces the layout of the unposted new trick " + pending->first);
        } else {
            // Holds one payload, so a further save overwrites it and just the latest layout is
            // sent once the id is known.
            pending->second.held = again->datas;
            logInfo("save held until the server names the new trick " + pending->first);
        }
        return;
    }
    SyncDatasVoPtr s = makeSaveRecord(*record, SC::SYNC_TYPE_TRICK_ADD);
    record->hash = nextHash(record->hash, msSinceStart());
    s->setHash(record->hash);
    // Entered before the record is queued, so an answer that arrives during addSyncDatas still
    // finds its entry.
    _pendingAdds[record->hash] = PendingAdd{record, s, std::nullopt};
    if (_env.addSyncDatas) _env.addSyncDatas({s});
}

void TrickEditProxy::onSyncDatasSuccess(const std::vector<SyncDatasVoPtr>& returned) {
    for (const SyncDatasVoPtr& r : returned) {
        if (!r || r->dataType != SC::SYNC_TYPE_TRICK_ADD) continue;
        auto it = _pendingAdds.find(r->hash());
        if (it == _pendingAdds.end()) continue;
        // Taken out of the map before the answer is examined, so the add counts as answered even
        // when its id turns out unusable. A later save of that record then queues a new add.
        PendingAdd p = std::move(it->second);
        _pendingAdds.erase(it);
        std::optional<int32_t> id;
        if (r->datas.type() == platform::AmfValue::Type::Integer) {
            id = r->datas.asInt();
        } else if (r->datas.type() == platform::AmfValue::Type::Double) {
            double d = r->datas.asDouble();
            // Casting a double outside the int32 range is undefined, so the value is tested first.
            // 12.0 gives id 12, while 12.5, NaN and 3000000000 give none.
            if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
                id = static_cast<int32_t>(d);
        } else if (r->datas.type() == platform::AmfValue::Type::String) {
            id = parseCount(r->datas.asString());
        }
        if (!id || *id <= 0) {
            logError("the server's answer to new trick " + r->hash() + " is no trick id: \"" +
                     remoteValueText(r->datas).substr(0, 40) + "\"; the trick keeps id " +
                     std::to_string(p.record->id));
            continue;
        }
        if (p.record->id <= 0) p.record->id = *id;
        logInfo("new trick " + r->hash() + " has id " + std::to_string(*id));
        if (p.held) {
            // The held save goes now as an update of the new trick.
            auto d = RegServerClass::read<TrickServerDetailVo>(*p.held);
            if (!d) continue;
            // The payload was written while the trick had no server id, so the real one is filled
            // in before it goes out.
            d->id = p.record->id;
            auto s = std::make_shared<SyncDatasVo>();
            s->dataType = SC::SYNC_TYPE_TRICK_UPDATE;
            s->datas = RegServerClass::write(*d);
            p.record->hash = nextHash(p.record->hash, msSinceStart());
            s->setHash(p.record->hash);
            if (_env.addSyncDatas) _env.addSyncDatas({s});
        }
    }
}

// ---- moving balls

const std::vector<double>& TrickEditProxy::moveSteps() {
    static const std::vector<double> steps = {0.1, 0.25, 0.5, 1, 5, 10};
    return steps;
}

// The step is looked up by exact comparison, so a value that is not in the list restarts at 0.25.
// Forward from 10 wraps to 0.1. Backward from 0.1 gives index (0 + 6 - 1) % 6 = 5, which is 10;
// adding the size first keeps the unsigned index from going below zero.
double TrickEditProxy::nextMoveStep(double step, bool forward) {
    const auto& s = moveSteps();
    auto it = std::find(s.begin(), s.end(), step);
    if (it == s.end()) return START_MOVE_STEP;
    size_t i = static_cast<size_t>(it - s.begin());
    if (forward) return s[(i + 1) % s.size()];
    return s[(i + s.size() - 1) % s.size()];
}

// Walks the full list, cue ball included. A selected ball that has since left the table is treated
// like no selection and gives the first ball.
BallPtr TrickEditProxy::nextBall(const BallPtr& selected, bool up) {
    const auto& list = gameTable().balls;
    if (list.empty()) return nullptr;
    auto it = selected ? std::find(list.begin(), list.end(), selected) : list.end();
    if (it == list.end()) return list.front();
    size_t i = static_cast<size_t>(it - list.begin());
    if (up) return list[(i + 1) % list.size()];
    return list[(i + list.size() - 1) % list.size()];
}

common::Vector2D TrickEditProxy::clampPosition(const BallData& ball, double x, double y) const {
    // NaN fails every comparison below and would pass through the clamp unchanged, so it is
    // replaced first. An infinite value also falls back to the ball's own coordinate instead of
    // going to an edge.
    if (!std::isfinite(x)) x = ball.positionX();
    if (!std::isfinite(y)) y = ball.positionY();
    if (!gameTable().tableConfig) return {x, y};
    // The range holds min x, max x, min y, max y. With a minimum x of 50 and a radius of 12, x =
    // 55 reaches to 43 and is moved to 62.
    const double* range = (isCueBall(ball) && _isLockAtKitchen) ? gameTable().tableConfig->KITCHEN_RANGE
                                                                : gameTable().tableConfig->TABLE_RANGE;
    const double r = ball.radius();
    if (x - r < range[0])
        x = range[0] + r;
    else if (x + r > range[1])
        x = range[1] - r;
    if (y - r < range[2])
        y = range[2] + r;
    else if (y + r > range[3])
        y = range[3] - r;
    return {x, y};
}

void TrickEditProxy::moveBallTo(BallData& ball, double x, double y) const {
    common::Vector2D p = clampPosition(ball, x, y);
    ball.setPosition(p.x, p.y);
    ball.setLast_position();
}

void TrickEditProxy::settleBall(BallData& ball) const {
    if (gameTable().tableConfig && gameTable().ballConfig)
        uitls::BallUtils::moveBallVaildPosition(gameTable(), ball, -1, true);
    // Passing the ball's own position back through moveBallTo applies the kitchen lock and brings
    // the last position in line with wherever the push left the ball.
    moveBallTo(ball, ball.positionX(), ball.positionY());
}

void TrickEditProxy::resetGuideBallPosition() const {
    if (!gameTable().guideBall) return;
    gameTable().guideBall->setPosition(CUE_START_X, CUE_START_Y);
    gameTable().guideBall->setLast_position();
}

// Tests the count before removal, so "more than 2" leaves at least two: with three yellow balls
// one may go, with two none. In the one-ball type the plain 8 always stays. The counts cover balls
// in play, and an unknown type allows no removal.
bool TrickEditProxy::canRemoveBall(const BallPtr& ball) const {
    if (!ball || isCueBall(*ball) || !_record) return false;
    const bool yellow = ball->renderType() == BallData::RENDER_TYPE_YELLOW;
    const bool normal = ball->renderType() == BallData::RENDER_TYPE_NORMAL;
    switch (_record->trickType) {
        case SC::TRICK_TYPE_ONE_BALL:
            if (normal && ball->number() == 8) return false;
            return !(yellow && getYellowBallsCount() <= 2);
        case SC::TRICK_TYPE_ALL_BALLS:
            return getAllBallsCount() > 2;
        case SC::TRICK_TYPE_NUMBER_BALLS:
            if (normal && getNormalBallsCount() <= 2) return false;
            return !(yellow && getYellowBallsCount() <= 2);
        default:
            return false;
    }
}

// Falls back to 1 when there are no balls to count, so the stepper always has a valid value.
// Without a record it follows the one-ball type.
int TrickEditProxy::shotLimitMax() const {
    const int type = _record ? _record->trickType : SC::TRICK_TYPE_ONE_BALL;
    if (type == SC::TRICK_TYPE_ALL_BALLS) return std::max(1, getAllBallsCount());
    if (type == SC::TRICK_TYPE_NUMBER_BALLS) return std::max(1, getNormalBallsCount());
    return 1;
}

// With a maximum of 3, a current value of 5 stays 5 on +1 and becomes 4 on -1, so a limit left too
// high after balls were removed can be stepped down. From 1, -1 stays at 1, and a current value
// below 1 is raised to 1.
int TrickEditProxy::stepShotLimit(int current, int delta, int maximum) {
    int next = current + delta;
    if (next < 1) return current < 1 ? 1 : current;
    if (delta > 0 && next > maximum) return current;
    return next;
}

}  // namespace billiard
