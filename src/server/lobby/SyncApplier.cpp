/*
 * Turns a batch of queued client records into changes on the account and in the stores. apply
 * takes the records in order, looks each hash up in sync_applied, and either returns the stored
 * reply or lets applyOne perform the effect and then stores its reply. applyOne dispatches on
 * dataType, passing tasks and cues to their own helpers. Coins, hearts and the like change only on
 * the Account object passed in, which this code does not save itself, while results, game counts
 * and hashes are written to the database at once. A refused record is logged but still answered
 * and remembered.
 */
#include "server/lobby/SyncApplier.h"

#include <charconv>

#include "billiard/model/data/server/GameRecordVo.h"
#include "billiard/model/data/server/GameReviewAddVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "platform/amf/Amf3Codec.h"
#include "server/common/FieldText.h"
#include "server/common/ServerCrypto.h"
#include "server/lobby/CallArgs.h"

namespace server {

namespace {

using billiard::RegServerClass;
using billiard::SyncDatasVo;
using billiard::SyncDatasVoPtr;
using platform::AmfValue;

// Brings a payload to one text form, since a number may arrive as an integer or as a double: 12
// and 12.9 both give "12", because the fraction is cut off. NaN, infinity and other types give an
// empty string, which the parsers then have to refuse.
std::string textOf(const AmfValue& v) {
    if (v.type() == AmfValue::Type::String) return v.asString();
    if (v.type() == AmfValue::Type::Integer) return std::to_string(v.asInt());
    if (v.type() == AmfValue::Type::Double && std::isfinite(v.asDouble()))
        return std::to_string(int64_t(v.asDouble()));
    return {};
}

// A failed read returns a default record, so the caller must look at ok before using any field.
billiard::TrickServerDetailVo trickOf(const AmfValue& v, bool& ok) {
    auto t = RegServerClass::read<billiard::TrickServerDetailVo>(v);
    ok = t != nullptr;
    return t ? *t : billiard::TrickServerDetailVo{};
}

TrickDraft draftOf(const billiard::TrickServerDetailVo& t) {
    return TrickDraft{t.id,         t.trickType, t.trickTitle, t.shotLimit,
                      t.reviewType, t.options,   t.ballsStr,   t.shotsStr};
}

// The judge's verdict; with no judge installed the record is taken as it comes.
bool solvedBy(LobbyContext& ctx, const TrickSolutionJudge::Trick& trick, const std::string& shotsStr) {
    return !ctx.trickJudge || ctx.trickJudge->solves(trick, shotsStr);
}

// The records that start a local game. applyOne treats them alike, taking a heart and counting the
// game, except that 131 and 132 cost no bet.
bool isPlayType(int32_t t) {
    return t == 101 || t == 111 || t == 121 || t == 122 || t == 131 || t == 132;
}

}  // namespace

// Only logs. The record still gets a reply and its hash is still stored, so a skipped record is
// not tried again when it is posted a second time.
void SyncApplier::skip(const Account& a, const SyncDatasVo& r, const std::string& why) {
    _ctx.error("sync record " + std::to_string(r.dataType) + " of user " + a.userId + " not applied: " + why);
}

// The first game of a day inserts a row with 1 and later ones add 1 to that row, so a new day
// starts its own count without any reset.
bool SyncApplier::countLocalGame(const Account& a) {
    auto q = _ctx.db.prepare(
        "INSERT INTO local_games (user_id, day, played) VALUES (?1, ?2, 1) "
        "ON CONFLICT (user_id, day) DO UPDATE SET played = played + 1");
    q.bind(1, a.userId).bind(2, AccountStore::dayOf(_ctx.now()));
    return q.run();
}

// No row for today means no game yet and counts as 0. With 3 games played and a limit of 10 the
// data is "3,10". The hash is a fresh random one because this record answers no posted record.
SyncDatasVoPtr SyncApplier::localGames(const Account& a) {
    auto q = _ctx.db.prepare("SELECT played FROM local_games WHERE user_id = ?1 AND day = ?2");
    q.bind(1, a.userId).bind(2, AccountStore::dayOf(_ctx.now()));
    int64_t played = q.step() ? q.integer(0) : 0;
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = TYPE_LOCAL_GAMES;
    r->datas = std::to_string(played) + "," + std::to_string(_ctx.config.localGameLimit);
    r->setHash(ServerCrypto::randomHex(16));
    return r;
}

void SyncApplier::result(const Account& a, const std::string& roomType, bool won, int32_t coins,
                         int32_t gameTime, int32_t score) {
    auto q = _ctx.db.prepare(
        "INSERT INTO game_results (user_id, online, room_type, won, coins, game_time, score, at) "
        "VALUES (?1, 0, ?2, ?3, ?4, ?5, ?6, ?7)");
    // The time and score come from the client, so they are brought into range before they are
    // stored: a time of 100000 becomes 86400 and a score of -5 becomes 0.
    q.bind(1, a.userId).bind(2, roomType).bind(3, int64_t(won)).bind(4, coins);
    q.bind(5, std::clamp(gameTime, 0, 86400)).bind(6, std::max(0, score)).bind(7, _ctx.now());
    q.run();
}

// The record carries the total progress, not a step, so the value is set and not added. With a
// target of 5, a progress of 3 is just stored; a progress of 5 pays the award, moves on to nextId
// and starts again at 0. Since the current id has then changed, a repeated record for the finished
// task pays nothing, even under a new hash.
void SyncApplier::task(Account& a, bool daily, const std::string& datas) {
    auto f = splitFields(datas, ',');
    int64_t id = 0, progress = 0;
    // The upper bound on progress is checked here because the value is narrowed to int32_t when it
    // is stored.
    if (f.size() < 2 || !wholeNumber(f[0], id) || !wholeNumber(f[1], progress) || progress < 0 ||
        progress > INT32_MAX) {
        _ctx.error("task record of user " + a.userId + " is not \"id,progress\"");
        return;
    }
    // References to the daily or the normal pair, so the code below updates the right fields of
    // the account without a second branch.
    int32_t& currentId = daily ? a.dailyTaskId : a.normalTaskId;
    int32_t& currentVal = daily ? a.dailyTaskVal : a.normalTaskVal;
    const LobbyTask* t = _ctx.config.task(daily, int32_t(id));
    // Only the task the server holds as current moves; an older one has been paid already.
    if (!t || id != currentId) return;
    currentVal = int32_t(progress);
    // A task with a negative targetType never completes here; its progress is only stored.
    if (t->targetType >= 0 && progress >= t->targetVal) {
        switch (t->awardType) {
            case 2:
                a.coin = Account::add(a.coin, t->awardVal);
                break;
            case 10:
            case 11:
            case 12:
                // Award types 10, 11 and 12 stand for slots 0, 1 and 2 of aimTools.
                a.aimTools[t->awardType - 10] = Account::add(a.aimTools[t->awardType - 10], t->awardVal);
                break;
            default:
                break;
        }
        // Experience is added for every completed task, including one whose awardType matches no
        // case above.
        a.exp = Account::add(a.exp, t->addExp);
        currentId = t->nextId;
        currentVal = 0;
    }
}

void SyncApplier::cues(Account& a, int32_t type, const std::string& datas) {
    switch (type) {
        case 602:  // "id,uses;id,uses"
            for (const auto& entry : splitFields(datas, ';')) {
                auto f = splitFields(entry, ',');
                int64_t uses = 0;
                // A malformed entry is passed over alone; the other cues in the list still lose
                // their charges.
                if (f.size() != 2 || !wholeNumber(f[1], uses) || uses < 0) continue;
                // The charges stop at 0: a cue with 5 left and 8 uses reported ends at 0. An id
                // the account does not own is ignored.
                if (OwnedCue* c = a.cue(f[0])) c->charges = int32_t(std::max<int64_t>(0, c->charges - uses));
            }
            break;
        case 603:
            if (!_ctx.shop.autoRepairCue(a, datas))
                _ctx.error("automatic repair of user " + a.userId + " not paid");
            break;
        case 605: {  // "id,0" on, "id,1" off
            auto f = splitFields(datas, ',');
            if (f.size() == 2)
                if (OwnedCue* c = a.cue(f[0])) c->autoFixOff = f[1] == "1";
            break;
        }
        case 606:
            // "cue0" can be selected without being owned or having charges. Any other cue must be
            // in the account and have at least one charge, otherwise the selection stays as it
            // was.
            if (datas == "cue0") {
                a.cueId = datas;
            } else if (OwnedCue* c = a.cue(datas); c && c->charges > 0) {
                a.cueId = datas;
            }
            break;
        default:
            break;
    }
}

SyncDatasVoPtr SyncApplier::applyOne(Account& a, const SyncDatasVo& r, bool& countsAsPlay) {
    // The reply starts as a copy of the record, so it keeps the type and hash the client sent; a
    // case replaces datas only where it has a result to return.
    auto reply = std::make_shared<SyncDatasVo>(r);
    const int32_t type = r.dataType;
    const std::string text = textOf(r.datas);
    if (isPlayType(type)) {
        const LobbyRoom* room = _ctx.config.localRoom(r.roomType);
        if (!room) {
            skip(a, r, "no local room " + platform::printableName(r.roomType));
            return reply;
        }
        // The floor at 0 keeps a negative bet in the configuration from adding coins. A bet of 50
        // passes -50 to Account::add.
        if (type != 131 && type != 132) a.coin = Account::add(a.coin, -int64_t(std::max(0, room->bet)));
        if (a.heart > 0) {
            // Compared before the heart is taken, so the recovery time is set only when the loss
            // is from a full set. With a maximum of 5, going from 5 to 4 sets it, while going from
            // 4 to 3 leaves it alone; setting it again would push the next heart back. A player
            // without hearts skips this, but the game still counts.
            if (a.heart >= _ctx.config.maxHeartFor(a.exp)) a.recoverHeartAt = _ctx.now();
            --a.heart;
        }
        countsAsPlay = true;
        countLocalGame(a);
        return reply;
    }
    switch (type) {
        case 151:
            break;
        case 152: {  // "room,forfeit;g,s,b"
            // Only the part before the first semicolon is used: "r1,250;1,0,2" gives room "r1" and
            // forfeit 250.
            auto head = splitFields(splitFields(text, ';')[0], ',');
            int64_t forfeit = 0;
            const LobbyRoom* room = head.size() == 2 ? _ctx.config.localRoom(head[0]) : nullptr;
            // The forfeit is (multiple + 10) times the bet; a larger one is no game's.
            if (!room || !wholeNumber(head[1], forfeit) || forfeit < 0 ||
                forfeit > int64_t(room->bet) * 1000) {
                skip(a, r, "forfeit out of range");
                break;
            }
            // Reached only with a forfeit from 0 to 1000 times the bet, so a bet of 20 allows at
            // most 20000.
            a.coin = Account::add(a.coin, -forfeit);
            break;
        }
        case 201:
        case 211:
        case 221:
        case 231: {
            auto game = RegServerClass::read<billiard::GameRecordVo>(r.datas);
            const LobbyRoom* room = _ctx.config.localRoom(r.roomType);
            if (!game || !room) {
                skip(a, r, "no game record of a local room");
                break;
            }
            // A win or loss moves the stake at most: the bet, times the multiple in a multiple-mode room.
            const int64_t most = int64_t(room->bet) * (room->multipleMode ? 100 : 1);
            // With a bet of 50 the coins may lie between -50 and 50, or between -5000 and 5000 in
            // a multiple-mode room. Type 201 skips the check because it moves no coins; it is
            // recorded below as not won, with 0 coins.
            if (type != 201 && (r.getCoins > most || r.getCoins < -most)) {
                skip(a, r, "coins beyond the room's stake");
                break;
            }
            if (type != 201) a.coin = Account::add(a.coin, r.getCoins);
            result(a, r.roomType, type != 201 && r.isWin, type != 201 ? r.getCoins : 0, game->gameTime,
                   game->score);
            break;
        }
        case 301:
        case 302:
            task(a, type == 302, text);
            break;
        case 401:
        case 402:
        case 403:
        case 404:
        case 405:
        case 406: {
            // Types 401 to 406 look up keys 1 to 6. A missing key pays nothing, and a negative
            // amount is treated as 0.
            auto it = _ctx.config.feedDiamonds.find(type - 400);
            if (it != _ctx.config.feedDiamonds.end())
                a.diamond = Account::add(a.diamond, std::max(0, it->second));
            break;
        }
        case 501:
        case 502:
        case 503: {
            bool ok = false;
            auto t = trickOf(r.datas, ok);
            if (!ok) {
                skip(a, r, "no trick record");
                break;
            }
            const TrickDraft d = draftOf(t);
            // Only a publication is judged; 501 and 502 go to the store without that check. The
            // test comes before publish, so a trick that fails it is never handed over.
            if (type == 503 &&
                !solvedBy(_ctx, TrickSolutionJudge::Trick{d.trickType, d.shotLimit, d.options, d.ballsStr},
                          d.shotsStr)) {
                skip(a, r, "the publication's shots do not solve the trick");
                reply->datas = 0;
                break;
            }
            int32_t id = type == 501   ? _ctx.tricks.add(a.userId, d)
                         : type == 502 ? _ctx.tricks.update(a.userId, d)
                                       : _ctx.tricks.publish(a.userId, d);
            if (id <= 0) skip(a, r, "trick refused");
            // 501 and 503 answer with the store's id, which is 0 or less on a refusal. 502 keeps
            // the data the client sent.
            if (type != 502) reply->datas = id;
            break;
        }
        case 504: {
            bool ok = false;
            auto t = trickOf(r.datas, ok);
            if (!ok) {
                skip(a, r, "no trick record");
                break;
            }
            // A finish counts only with shots that finish the trick on the game's table.
            if (auto row = _ctx.tricks.find(t.id);
                row && !solvedBy(_ctx,
                                 TrickSolutionJudge::Trick{row->trickType, row->shotLimit, row->options,
                                                           row->ballsStr},
                                 t.shotsStr)) {
                skip(a, r, "the finish's shots do not solve the trick");
                break;
            }
            // The shots were judged against the stored layout, not the one in the record. An id
            // that find does not know skips the judge and is left to finish, and experience is
            // added only when finish returns true.
            if (_ctx.tricks.finish(a.userId, t.id)) {
                a.exp = Account::add(a.exp, _ctx.config.expFinishTrick);
                // The row is read again so that the award sees its finish value after this finish.
                // Authors who finish their own trick trigger no award.
                if (auto row = _ctx.tricks.find(t.id); row && row->userId != a.userId)
                    _ctx.awards.trickFinished(row->userId, row->finish);
            }
            break;
        }
        case 505: {
            bool ok = false;
            auto t = trickOf(r.datas, ok);
            if (ok) _ctx.tricks.rate(a.userId, t.id, t.rate);
            break;
        }
        case 507: {  // "id;4,n;5,n;6,n"
            auto parts = splitFields(text, ';');
            // Starts at 1 because the first part is the id, which is not needed here. Items 4, 5
            // and 6 are slots 0, 1 and 2, so "12;4,2;6,1" takes 2 from slot 0 and 1 from slot 2. A
            // part that is malformed or above 1000 is passed over alone.
            for (size_t i = 1; i < parts.size(); ++i) {
                auto f = splitFields(parts[i], ',');
                int64_t item = 0, n = 0;
                if (f.size() == 2 && wholeNumber(f[0], item) && wholeNumber(f[1], n) && item >= 4 &&
                    item <= 6 && n >= 0 && n <= 1000)
                    a.aimTools[item - 4] = Account::add(a.aimTools[item - 4], -n);
            }
            break;
        }
        case 511: {
            int64_t id = 0;
            if (wholeNumber(text, id)) _ctx.tricks.remove(a.userId, int32_t(id));
            break;
        }
        case 522: {  // "id,reviewType"
            auto f = splitFields(text, ',');
            int64_t id = 0, reviewType = 0;
            // The store is called only after both numbers have parsed, so a reply of 0 can mean
            // malformed text or a refusal by the store.
            bool ok = f.size() == 2 && wholeNumber(f[0], id) && wholeNumber(f[1], reviewType) &&
                      _ctx.tricks.publishInGame(a.userId, int32_t(id), int32_t(reviewType));
            reply->datas = ok ? 1 : 0;
            break;
        }
        case 602:
        case 603:
        case 605:
        case 606:
            cues(a, type, text);
            break;
        case 703: {
            auto review = RegServerClass::read<billiard::GameReviewAddVo>(r.datas);
            if (!review) {
                skip(a, r, "no review record");
                break;
            }
            ReviewRow row;
            row.oppoId = review->oppoId;
            row.oppoUsername = review->oppoUsername;
            row.oppoImgUrl = review->oppoImgUrl;
            row.gameDatas = review->gameDatas;
            row.specDatas = review->specDatas;
            // The hash of the sync record goes into the row, while the owner is taken from the
            // account and not from the record.
            row.hash = r.hash();
            int32_t id = _ctx.reviews.addRecord(a.userId, row);
            if (id <= 0) skip(a, r, "review refused");
            reply->datas = id;
            break;
        }
        // An unknown type changes nothing, yet it is answered with its own copy and its hash is
        // remembered.
        default:
            break;
    }
    return reply;
}

bool SyncApplier::apply(Account& a, const AmfValue& records, std::vector<SyncDatasVoPtr>& replies) {
    bool anyPlay = false;
    for (const AmfValue& item : CallArgs::items(records)) {
        auto r = RegServerClass::read<SyncDatasVo>(item);
        // The hash is what keeps a record from being applied twice, so one without a hash, or with
        // more than 64 characters, is dropped before it has any effect and gets no reply.
        if (!r || r->hash().empty() || r->hash().size() > 64) {
            _ctx.error("a sync record of user " + a.userId + " without a usable hash was dropped");
            continue;
        }
        // Looked up after the previous record's insert, so a hash that occurs twice within one
        // batch is caught as well.
        auto seen = _ctx.db.prepare("SELECT reply FROM sync_applied WHERE user_id = ?1 AND hash = ?2");
        seen.bind(1, a.userId).bind(2, r->hash());
        if (seen.step()) {
            // Posted before: the first reply again, nothing applied twice.
            auto first = platform::decodeAmf3(seen.blob(0));
            // If the stored reply cannot be read back, none is returned, but the record is still
            // not applied again.
            if (auto earlier = first ? RegServerClass::read<SyncDatasVo>(*first) : nullptr)
                replies.push_back(earlier);
            continue;
        }
        bool play = false;
        SyncDatasVoPtr reply = applyOne(a, *r, play);
        // Gathered only from newly applied records; a batch made up entirely of repeats adds no
        // game count to the replies.
        anyPlay = anyPlay || play;
        auto keep = _ctx.db.prepare(
            "INSERT INTO sync_applied (user_id, hash, reply, applied_at) VALUES (?1, ?2, ?3, ?4)");
        keep.bind(1, a.userId)
            .bind(2, r->hash())
            .bindBlob(3, platform::encodeAmf3(RegServerClass::write(*reply)));
        keep.bind(4, _ctx.now());
        // By now the effects are already on the account. Effect and hash have to be kept or lost
        // together, otherwise a repeated post would apply the record a second time, hence the
        // return for a rollback.
        if (!keep.run()) return false;
        replies.push_back(reply);
    }
    // Placed after the loop so that one record covers all plays of the batch.
    if (anyPlay) replies.push_back(localGames(a));
    // In-game tricks made for the player reach the device among the returned records, once.
    for (int32_t id : _ctx.tricks.takeUnannouncedInGame(a.userId)) {
        auto r = std::make_shared<SyncDatasVo>();
        r->dataType = TYPE_TRICK_IN_GAME;
        r->datas = id;
        r->setHash(ServerCrypto::randomHex(16));
        replies.push_back(r);
    }
    return true;
}

}  // namespace server
