/*
 * Stores player-made tricks and each player's record of playing them, in the tables tricks,
 * trick_plays and trick_announced. A layout is parsed into its byte form first, and only one that
 * parses is stored. A trick starts as a draft and moves on to waiting or published; the in-game
 * states run beside these, 100 higher. Finishing, rating and buying work on the player's row in
 * trick_plays, which play creates, while the totals are kept in tricks itself. Readers that return
 * whole tricks share one select and one row reader and leave deleted tricks out.
 */
#include "server/lobby/TrickStore.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "server/common/FieldText.h"
#include "server/common/ServerCrypto.h"

namespace server {

namespace {

// rows() reads these columns by position, so a column added or moved here must change there too.
// The left join keeps a trick whose author has no users row, and COALESCE then gives it an empty
// user name. Callers append their WHERE straight after the trailing space.
constexpr const char* kSelect =
    "SELECT t.id, t.user_id, COALESCE(u.username, ''), t.trick_type, t.trick_title, t.trick_shot_title, "
    "t.shot_limit, t.review_type, t.options, t.state, t.balls_str, t.shots_str, t.challenge, t.finish, "
    "t.rate, "
    "t.rate_count, t.updated_at FROM tricks t LEFT JOIN users u ON u.user_id = t.user_id ";

// One item that is not a whole number fails the whole list. The items before it are then still in
// out, so callers must not use out after false.
bool ints(const std::string& field, std::vector<int32_t>& out) {
    out.clear();
    for (const auto& item : splitFields(field, ',')) {
        int32_t v = 0;
        if (!wholeNumber(item, v)) return false;
        out.push_back(v);
    }
    return true;
}

// Appends to out, because the callers have already put the count and two lists there. Text longer
// than count bytes is accepted and its tail is not converted, but each character of it must still
// be a hex digit. Both checks come before the first push, so a failure leaves out as it was.
bool hexBytes(const std::string& hex, size_t count, std::vector<uint8_t>& out) {
    if (hex.size() < count * 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (char c : hex)
        if (nibble(c) < 0) return false;
    // Two digits make one byte, high digit first: "1f" gives 1 * 16 + 15 = 31.
    for (size_t i = 0; i < count; ++i)
        out.push_back(uint8_t(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1])));
    return true;
}

// The shared gate of add and update. Review type 0 passes here, which copyInGame needs for its
// drafts, while publishInGame asks for 1 to 4.
bool validDraft(const TrickDraft& d) {
    return d.trickType >= 1 && d.trickType <= 3 && d.shotLimit >= 1 && d.shotLimit <= 15 &&
           d.reviewType >= 0 && d.reviewType <= 4 && TrickStore::layoutBytes(d.ballsStr).has_value();
}

}  // namespace

// The two lists run in parallel, one entry per ball. Numbers 0,1,9,8 with types 1,1,3,2 give
// "3,1,1": the ball numbered 0 is left out of all three counts, and type 2 counts only in the
// first. Ranges are not checked here; layoutBytes does that.
std::optional<std::string> TrickStore::shotTitleOf(const std::string& ballsStr) {
    auto fields = splitFields(ballsStr, ';');
    std::vector<int32_t> numbers, types;
    if (fields.size() < 3 || !ints(fields[0], numbers) || !ints(fields[1], types) ||
        numbers.size() != types.size())
        return std::nullopt;
    int all = 0, numbered = 0, yellow = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == 0) continue;
        ++all;
        if (types[i] == 1) ++numbered;
        if (types[i] == 3) ++yellow;
    }
    return std::to_string(all) + "," + std::to_string(numbered) + "," + std::to_string(yellow);
}

// The result is a count byte, one number byte per ball, one type byte per ball, then 16 bytes per
// ball from the hex field. Two balls make 1 + 2 + 2 + 32 = 37 bytes, from 64 hex digits. A fourth
// field is accepted but not copied.
std::optional<std::vector<uint8_t>> TrickStore::layoutBytes(const std::string& ballsStr) {
    auto fields = splitFields(ballsStr, ';');
    std::vector<int32_t> numbers, types;
    if (fields.size() < 3 || fields.size() > 4 || !ints(fields[0], numbers) || !ints(fields[1], types) ||
        numbers.size() != types.size() || numbers.empty() || numbers.size() > 16)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.push_back(uint8_t(numbers.size()));
    for (int32_t n : numbers) {
        if (n < 0 || n > 15) return std::nullopt;
        out.push_back(uint8_t(n));
    }
    for (int32_t t : types) {
        if (t < 1 || t > 3) return std::nullopt;
        out.push_back(uint8_t(t));
    }
    if (!hexBytes(fields[2], numbers.size() * 16, out)) return std::nullopt;
    return out;
}

// Built like layoutBytes, but with a role and a power per shot and 64 bytes of hex data each: one
// shot makes 1 + 1 + 1 + 64 = 67 bytes, from 128 hex digits. The limit of 127 keeps the count
// within one byte, signed or not. Fourth and fifth fields are accepted but not copied.
std::optional<std::vector<uint8_t>> TrickStore::shotBytes(const std::string& shotsStr) {
    auto fields = splitFields(shotsStr, ';');
    std::vector<int32_t> roles, powers;
    if (fields.size() < 3 || fields.size() > 5 || !ints(fields[0], roles) || !ints(fields[1], powers) ||
        roles.size() != powers.size() || roles.empty() || roles.size() > 127)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.push_back(uint8_t(roles.size()));
    for (int32_t r : roles) {
        if (r < -128 || r > 127) return std::nullopt;
        // Roles are signed: -1 is stored as byte 255 and must be read back as a signed byte. The
        // powers below are unsigned and use the full 0 to 255.
        out.push_back(uint8_t(int8_t(r)));
    }
    for (int32_t p : powers) {
        if (p < 0 || p > 255) return std::nullopt;
        out.push_back(uint8_t(p));
    }
    if (!hexBytes(fields[2], roles.size() * 64, out)) return std::nullopt;
    return out;
}

// The statement must be built on kSelect and have its parameters bound already. The running index
// ties each line to a column, so the order of these lines matters.
std::vector<TrickRow> TrickStore::rows(SqlStatement& q) {
    std::vector<TrickRow> out;
    while (q.step()) {
        TrickRow r;
        int i = 0;
        r.id = int32_t(q.integer(i++));
        r.userId = q.text(i++);
        r.username = q.text(i++);
        r.trickType = int32_t(q.integer(i++));
        r.trickTitle = q.text(i++);
        r.trickShotTitle = q.text(i++);
        r.shotLimit = int32_t(q.integer(i++));
        r.reviewType = int32_t(q.integer(i++));
        r.options = q.text(i++);
        r.state = int32_t(q.integer(i++));
        r.ballsStr = q.text(i++);
        r.shotsStr = q.text(i++);
        r.challenge = int32_t(q.integer(i++));
        r.finish = int32_t(q.integer(i++));
        r.rate = int32_t(q.integer(i++));
        r.rateCount = int32_t(q.integer(i++));
        r.updatedAt = q.integer(i++);
        out.push_back(std::move(r));
    }
    return out;
}

// A deleted trick counts as unknown here, and the methods that look a trick up through find take
// over that rule.
std::optional<TrickRow> TrickStore::find(int32_t id) {
    auto q = _db.prepare((std::string(kSelect) + "WHERE t.id = ?1 AND t.deleted = 0").c_str());
    q.bind(1, id);
    auto r = rows(q);
    if (r.empty()) return std::nullopt;
    return r.front();
}

// The new row is a draft whatever id the record carries. The shots are stored unparsed, so publish
// checks them before it calls this. The empty fallback for the shot title is not reached, because
// validDraft has already passed the stricter layoutBytes on the same text.
int32_t TrickStore::add(const std::string& userId, const TrickDraft& d) {
    if (!validDraft(d)) return 0;
    auto q = _db.prepare(
        "INSERT INTO tricks (user_id, trick_type, trick_title, trick_shot_title, shot_limit, review_type, "
        "options, "
        "state, balls_str, shots_str, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    q.bind(1, userId)
        .bind(2, d.trickType)
        .bind(3, d.trickTitle)
        .bind(4, shotTitleOf(d.ballsStr).value_or(""));
    q.bind(5, d.shotLimit).bind(6, d.reviewType).bind(7, d.options).bind(8, STATE_EDIT).bind(9, d.ballsStr);
    q.bind(10, d.shotsStr).bind(11, _clock.nowMs());
    return q.run() ? int32_t(_db.lastInsertId()) : 0;
}

// Goes through add so that the same checks apply, then lifts the new row from draft to the in-game
// state.
int32_t TrickStore::addInGame(const std::string& userId, const TrickDraft& d) {
    int32_t id = add(userId, d);
    if (id <= 0) return 0;
    auto q = _db.prepare("UPDATE tricks SET state = ?2 WHERE id = ?1");
    q.bind(1, id).bind(2, STATE_IN_GAME);
    return q.run() ? id : 0;
}

std::vector<int32_t> TrickStore::takeUnannouncedInGame(const std::string& userId) {
    auto q = _db.prepare(
        "SELECT id FROM tricks WHERE user_id = ?1 AND state = ?2 AND deleted = 0 AND id NOT IN "
        "(SELECT trick_id FROM trick_announced) ORDER BY id");
    q.bind(1, userId).bind(2, STATE_IN_GAME);
    // The ids are read out before any mark is written, so the query is not still stepping while
    // rows are added to the table it excludes by.
    std::vector<int32_t> ids;
    while (q.step()) ids.push_back(int32_t(q.integer(0)));
    std::vector<int32_t> taken;
    // The mark is written before the id is handed out, so a later call no longer finds that trick.
    // If a mark cannot be written, the id is left out and comes up again next time.
    for (int32_t id : ids) {
        auto mark = _db.prepare("INSERT OR IGNORE INTO trick_announced (trick_id) VALUES (?1)");
        mark.bind(1, id);
        if (mark.run()) taken.push_back(id);
    }
    return taken;
}

// The owner and state are checked on the row found, which is why the UPDATE can match by id alone.
// Review type and shots are not written here; publish sets both afterwards.
int32_t TrickStore::update(const std::string& userId, const TrickDraft& d) {
    auto t = find(d.id);
    if (!t || t->userId != userId || t->state != STATE_EDIT || !validDraft(d)) return 0;
    auto q = _db.prepare(
        "UPDATE tricks SET trick_type = ?2, trick_title = ?3, trick_shot_title = ?4, shot_limit = ?5, "
        "options = ?6, "
        "balls_str = ?7, updated_at = ?8 WHERE id = ?1");
    q.bind(1, d.id).bind(2, d.trickType).bind(3, d.trickTitle).bind(4, shotTitleOf(d.ballsStr).value_or(""));
    q.bind(5, d.shotLimit).bind(6, d.options).bind(7, d.ballsStr).bind(8, _clock.nowMs());
    return q.run() ? d.id : 0;
}

int32_t TrickStore::publish(const std::string& userId, const TrickDraft& d) {
    // A published trick must come with the shots that solved it in the test.
    if (!shotBytes(d.shotsStr)) return 0;
    // An id above 0 names an existing draft; anything else, such as the default -1, adds a new
    // one. Since update accepts only drafts, a trick that is already published or waiting cannot
    // be published again this way.
    int32_t id = d.id > 0 ? update(userId, d) : add(userId, d);
    if (id <= 0) return 0;
    auto q = _db.prepare(
        "UPDATE tricks SET state = ?2, review_type = ?3, shots_str = ?4, updated_at = ?5 WHERE id = ?1");
    q.bind(1, id)
        .bind(2, _prePublish ? STATE_PRE_PUBLISHED : STATE_PUBLISHED)
        .bind(3, d.reviewType)
        .bind(4, d.shotsStr)
        .bind(5, _clock.nowMs());
    return q.run() ? id : 0;
}

// Goes to an editor whatever _prePublish says: state 100 becomes 102. A second call is refused,
// because the state is then no longer 100.
bool TrickStore::publishInGame(const std::string& userId, int32_t id, int32_t reviewType) {
    auto t = find(id);
    if (!t || t->userId != userId || t->state != STATE_IN_GAME || reviewType < 1 || reviewType > 4)
        return false;
    auto q = _db.prepare("UPDATE tricks SET state = ?2, review_type = ?3, updated_at = ?4 WHERE id = ?1");
    q.bind(1, id).bind(2, STATE_IN_GAME_PRE_PUBLISHED).bind(3, reviewType).bind(4, _clock.nowMs());
    return q.run();
}

// Only sets a flag, because infoText still joins the plays of a deleted trick to its row. With the
// owner in the WHERE, another player's trick changes no row and the answer is false.
bool TrickStore::remove(const std::string& userId, int32_t id) {
    auto q = _db.prepare("UPDATE tricks SET deleted = 1, updated_at = ?3 WHERE id = ?1 AND user_id = ?2");
    q.bind(1, id).bind(2, userId).bind(3, _clock.nowMs());
    return q.run() && _db.changes() > 0;
}

// Relies on trick_plays holding one row per player and trick, so that a repeated insert is
// ignored. The challenge count is therefore one of players, not of plays: three plays by one
// player and one by another raise it by 2. A repeat still answers true.
bool TrickStore::play(const std::string& userId, int32_t id, bool* firstPlay) {
    if (!find(id)) return false;
    auto seen = _db.prepare("INSERT OR IGNORE INTO trick_plays (user_id, trick_id) VALUES (?1, ?2)");
    seen.bind(1, userId).bind(2, id);
    if (!seen.run()) return false;
    // Has to be read before the next statement runs, since it reports on the latest change.
    bool first = _db.changes() > 0;
    if (firstPlay) *firstPlay = first;
    if (first) {
        auto tried = _db.prepare("UPDATE tricks SET challenge = challenge + 1 WHERE id = ?1");
        tried.bind(1, id);
        return tried.run();
    }
    return true;
}

// Calls play first so that the player's row exists even when no play was recorded, which also
// counts the try. The condition finished = 0 lets one finish through; a repeat changes no row and
// answers false.
bool TrickStore::finish(const std::string& userId, int32_t id) {
    if (!play(userId, id)) return false;
    auto q = _db.prepare(
        "UPDATE trick_plays SET finished = 1 WHERE user_id = ?1 AND trick_id = ?2 AND finished = 0");
    q.bind(1, userId).bind(2, id);
    if (!q.run() || _db.changes() == 0) return false;
    auto count = _db.prepare("UPDATE tricks SET finish = finish + 1 WHERE id = ?1");
    count.bind(1, id);
    return count.run();
}

bool TrickStore::rate(const std::string& userId, int32_t id, int32_t rate) {
    // Only a player who played the trick rates it, once; a rating names no new play.
    if (rate < 1 || rate > 5 || !find(id)) return false;
    // A stored 0 means not rated yet, so the lowest rating has to be 1 for this condition to block
    // a second one. A player without a row changes nothing and is refused.
    auto q =
        _db.prepare("UPDATE trick_plays SET rate = ?3 WHERE user_id = ?1 AND trick_id = ?2 AND rate = 0");
    q.bind(1, userId).bind(2, id).bind(3, rate);
    if (!q.run() || _db.changes() == 0) return false;
    // The trick keeps the sum and the number of ratings, not an average: a 4 and a 5 add 9 and 2,
    // from which a reader gets 4.5.
    auto sum = _db.prepare("UPDATE tricks SET rate = rate + ?2, rate_count = rate_count + 1 WHERE id = ?1");
    sum.bind(1, id).bind(2, rate);
    return sum.run();
}

// Buying counts as a try when the player has no row yet. The value 2 is the one solutionBought
// compares with, so both must change together.
bool TrickStore::markSolutionBought(const std::string& userId, int32_t id) {
    if (!play(userId, id)) return false;
    auto q = _db.prepare("UPDATE trick_plays SET bought = 2 WHERE user_id = ?1 AND trick_id = ?2");
    q.bind(1, userId).bind(2, id);
    return q.run();
}

bool TrickStore::solutionBought(const std::string& userId, int32_t id) {
    auto q = _db.prepare("SELECT bought FROM trick_plays WHERE user_id = ?1 AND trick_id = ?2");
    q.bind(1, userId).bind(2, id);
    return q.step() && q.integer(0) == 2;
}

bool TrickStore::setEditorState(int32_t id, int32_t rate, int32_t rateCount) {
    auto t = find(id);
    if (!t || (t->state != STATE_PRE_PUBLISHED && t->state != STATE_IN_GAME_PRE_PUBLISHED)) return false;
    // Each waiting state has its own published one: 2 becomes 1 and 102 becomes 101. A second call
    // for the same trick is refused, as its state no longer waits.
    const int32_t published = t->state == STATE_PRE_PUBLISHED ? STATE_PUBLISHED : STATE_IN_GAME_PUBLISHED;
    // The editor's first values publish the trick with a starting rating; 0 and 0 only mark it seen.
    auto q = _db.prepare(
        "UPDATE tricks SET state = ?2, rate = rate + ?3, rate_count = rate_count + ?4, updated_at = ?5 WHERE "
        "id = ?1");
    // Negative values count as 0, so an editor can only add to the rating. With 0 and 0 the trick
    // is still moved to its published state; only the rating stays the same.
    q.bind(1, id)
        .bind(2, published)
        .bind(3, std::max(0, rate))
        .bind(4, std::max(0, rateCount))
        .bind(5, _clock.nowMs());
    return q.run();
}

// Any in-game state qualifies, as all of them are 100 or more. The copy is an ordinary draft of
// the same owner, with review type 0 and no shots, so publishing it needs a shots string of its
// own. The hash is only returned, not stored here.
std::optional<std::pair<int32_t, std::string>> TrickStore::copyInGame(const std::string& userId, int32_t id) {
    auto t = find(id);
    if (!t || t->userId != userId || t->state < STATE_IN_GAME) return std::nullopt;
    TrickDraft d{-1, t->trickType, t->trickTitle, t->shotLimit, 0, t->options, t->ballsStr, {}};
    int32_t copy = add(userId, d);
    std::string hash = ServerCrypto::randomHex(16);
    if (copy <= 0 || hash.empty()) return std::nullopt;
    return std::make_pair(copy, hash);
}

std::vector<TrickRow> TrickStore::list(int32_t listType, bool newestFirst, int32_t start, int32_t count) {
    // A negative start becomes 0 and a page holds at most 100 rows; a count of 0 or less gives an
    // empty page.
    start = std::max(0, start);
    count = std::clamp(count, 0, 100);
    // The direction cannot be a bound parameter, so it is joined into the SQL, as one of two fixed
    // words. The trick id breaks ties in time, which keeps rows from shifting between pages.
    std::string order = newestFirst ? "DESC" : "ASC";
    if (listType == 0) {
        auto q = _db.prepare((std::string(kSelect) +
                              "WHERE t.deleted = 0 AND t.state IN (2, 102) ORDER BY t.updated_at " + order +
                              ", t.id LIMIT ?1 OFFSET ?2")
                                 .c_str());
        q.bind(1, count).bind(2, start);
        return rows(q);
    }
    auto q = _db.prepare(
        (std::string(kSelect) +
         "WHERE t.deleted = 0 AND t.state IN (1, 101) AND t.trick_type = ?3 ORDER BY t.updated_at " + order +
         ", t.id LIMIT ?1 OFFSET ?2")
            .c_str());
    q.bind(1, count).bind(2, start).bind(3, listType);
    return rows(q);
}

std::vector<int32_t> TrickStore::listTotals() {
    // The index is the list type that list() takes: 0 for waiting tricks, 1 to 3 for published
    // ones by trick type. GROUP BY gives no row for a type without tricks, so its total stays 0.
    std::vector<int32_t> out(4, 0);
    auto waiting = _db.prepare("SELECT COUNT(*) FROM tricks WHERE deleted = 0 AND state IN (2, 102)");
    if (waiting.step()) out[0] = int32_t(waiting.integer(0));
    auto q = _db.prepare(
        "SELECT trick_type, COUNT(*) FROM tricks WHERE deleted = 0 AND state IN (1, 101) GROUP BY "
        "trick_type");
    while (q.step())
        if (q.integer(0) >= 1 && q.integer(0) <= 3) out[size_t(q.integer(0))] = int32_t(q.integer(1));
    return out;
}

// Authors are served in the order given, newest trick first within each, and not merged by time.
// With a limit of 10, a first author with 12 tricks leaves no room for the second.
std::vector<TrickRow> TrickStore::byAuthors(const std::vector<std::string>& userIds, size_t limit) {
    std::vector<TrickRow> out;
    for (const auto& id : userIds) {
        auto q = _db.prepare(
            (std::string(kSelect) +
             "WHERE t.deleted = 0 AND t.user_id = ?1 AND t.state IN (1, 101) ORDER BY t.updated_at DESC")
                .c_str());
        q.bind(1, id);
        for (auto& r : rows(q)) {
            if (out.size() >= limit) return out;
            out.push_back(std::move(r));
        }
    }
    return out;
}

std::vector<TrickRow> TrickStore::own(const std::string& userId) {
    auto q = _db.prepare(
        (std::string(kSelect) + "WHERE t.deleted = 0 AND t.user_id = ?1 ORDER BY t.updated_at DESC, t.id")
            .c_str());
    q.bind(1, userId);
    return rows(q);
}

// The result has one row per id asked, repeats included, so a caller can match the two lists by
// position.
std::vector<TrickRow> TrickStore::byIds(const std::vector<int32_t>& ids) {
    std::vector<TrickRow> out;
    for (int32_t id : ids) {
        if (auto t = find(id)) {
            out.push_back(*t);
        } else {
            TrickRow gone;
            gone.id = id;
            out.push_back(gone);  // no user name: the trick is gone
        }
    }
    return out;
}

std::vector<TrickRow> TrickStore::unreviewed() {
    auto q = _db.prepare(
        (std::string(kSelect) + "WHERE t.deleted = 0 AND t.state IN (2, 102) ORDER BY t.updated_at LIMIT 100")
            .c_str());
    return rows(q);
}

std::string TrickStore::infoText(const std::string& userId) {
    // The three states are set to 0 first so that each appears even without tricks, and the map
    // keeps them in rising order. Two drafts and one trick in state 101 give "2,0;1,1;0,2", as 101
    // - 100 = 1.
    std::map<int32_t, int32_t> byState{{STATE_EDIT, 0}, {STATE_PUBLISHED, 0}, {STATE_PRE_PUBLISHED, 0}};
    auto owned =
        _db.prepare("SELECT state, COUNT(*) FROM tricks WHERE user_id = ?1 AND deleted = 0 GROUP BY state");
    owned.bind(1, userId);
    while (owned.step()) {
        // in-game states count with the state they stand for
        int32_t s = int32_t(owned.integer(0));
        if (s >= STATE_IN_GAME) s -= STATE_IN_GAME;
        byState[s] += int32_t(owned.integer(1));
    }
    std::string text;
    for (const auto& [state, n] : byState) {
        if (!text.empty()) text += ";";
        text += std::to_string(n) + "," + std::to_string(state);
    }
    text += "&";
    // Deleted tricks the player played stay listed: the client drops them when their rows come
    // back without an author.
    auto played = _db.prepare(
        "SELECT p.trick_id, p.finished, p.rate, p.bought FROM trick_plays p JOIN tricks t ON t.id = "
        "p.trick_id "
        "WHERE p.user_id = ?1 ORDER BY p.rowid DESC LIMIT 1000");
    played.bind(1, userId);
    bool first = true;
    while (played.step()) {
        if (!first) text += ";";
        first = false;
        // A finished trick 7, rated 4 and with its solution bought, reads "7,0,1,4,2". The second
        // field is a fixed 0.
        text += std::to_string(played.integer(0)) + ",0," + std::to_string(played.integer(1)) + "," +
                std::to_string(played.integer(2)) + "," + std::to_string(played.integer(3));
    }
    return text;
}

}  // namespace server

namespace server {

bool TrickStore::seedFixture(const std::string& text, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = "trick fixture: " + reason;
        return false;
    };
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("tricks") || !j["tricks"].is_array())
        return fail("not a JSON object with a list \"tricks\"");
    // Deleted tricks count here too, so a table whose tricks were all removed is not seeded again.
    auto count = _db.prepare("SELECT COUNT(*) FROM tricks");
    if (count.step() && count.integer(0) > 0) return true;  // added before
    // Both helpers treat a value of the wrong type like a missing one and give the default.
    auto str = [](const nlohmann::json& o, const char* k) {
        auto it = o.find(k);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto num = [](const nlohmann::json& o, const char* k, int32_t def) {
        auto it = o.find(k);
        return it != o.end() && it->is_number_integer() ? it->get<int32_t>() : def;
    };
    // Everything is checked before anything is added.
    std::map<std::string, size_t> keys;
    for (size_t i = 0; i < j["tricks"].size(); ++i) {
        const auto& t = j["tricks"][i];
        if (!t.is_object()) return fail("trick " + std::to_string(i) + " is no object");
        const std::string key = str(t, "key");
        if (key.empty() || keys.count(key))
            return fail("trick " + std::to_string(i) + " has no key of its own");
        // The default of -1 makes a missing state fail the check below, since 0 is a valid state.
        const int32_t type = num(t, "trickType", 0), state = num(t, "state", -1);
        const bool stateOk = state == STATE_EDIT || state == STATE_PUBLISHED ||
                             state == STATE_PRE_PUBLISHED || state == STATE_IN_GAME ||
                             state == STATE_IN_GAME_PUBLISHED || state == STATE_IN_GAME_PRE_PUBLISHED;
        if (type < 1 || type > 3 || !stateOk || str(t, "userId").empty() || !layoutBytes(str(t, "ballsStr")))
            return fail("trick " + key + " is no trick (type, state, author or layout)");
        if (!str(t, "shotsStr").empty() && !shotBytes(str(t, "shotsStr")))
            return fail("trick " + key + " has shots that are no shots string");
        keys[key] = i;
    }
    for (const char* list : {"plays", "deleted"})
        if (j.contains(list) && !j[list].is_array()) return fail(std::string("\"") + list + "\" is no list");
    // The database hands out the ids, so this map leads from a fixture's keys to them for the
    // plays and deletions below.
    std::map<std::string, int32_t> ids;
    for (const auto& t : j["tricks"]) {
        auto q = _db.prepare(
            "INSERT INTO tricks (user_id, trick_type, trick_title, trick_shot_title, shot_limit, "
            "review_type, "
            "options, state, balls_str, shots_str, challenge, finish, rate, rate_count, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        const std::string balls = str(t, "ballsStr");
        q.bind(1, str(t, "userId")).bind(2, num(t, "trickType", 1)).bind(3, str(t, "trickTitle"));
        q.bind(4, shotTitleOf(balls).value_or(""))
            .bind(5, num(t, "shotLimit", 1))
            .bind(6, num(t, "reviewType", 0));
        q.bind(7, str(t, "options")).bind(8, num(t, "state", 1)).bind(9, balls).bind(10, str(t, "shotsStr"));
        // The counters come from the fixture as given; the plays added below do not raise them.
        q.bind(11, num(t, "challenge", 0)).bind(12, num(t, "finish", 0)).bind(13, num(t, "rate", 0));
        q.bind(14, num(t, "rateCount", 0)).bind(15, _clock.nowMs());
        if (!q.run()) return fail("cannot add trick " + str(t, "key"));
        ids[str(t, "key")] = int32_t(_db.lastInsertId());
    }
    for (const auto& p : j.value("plays", nlohmann::json::array())) {
        auto it = p.is_object() ? ids.find(str(p, "trick")) : ids.end();
        if (it == ids.end() || str(p, "userId").empty()) return fail("a play that names no seeded trick");
        auto q = _db.prepare(
            "INSERT OR REPLACE INTO trick_plays (user_id, trick_id, finished, rate, bought) VALUES (?1, ?2, "
            "?3, "
            "?4, ?5)");
        q.bind(1, str(p, "userId"))
            .bind(2, it->second)
            .bind(3, num(p, "finished", 0))
            .bind(4, num(p, "rate", 0));
        q.bind(5, num(p, "bought", 0));
        if (!q.run()) return fail("cannot add a play");
    }
    for (const auto& k : j.value("deleted", nlohmann::json::array())) {
        auto it = k.is_string() ? ids.find(k.get<std::string>()) : ids.end();
        if (it == ids.end()) return fail("a deleted key that names no seeded trick");
        auto q = _db.prepare("UPDATE tricks SET deleted = 1 WHERE id = ?1");
        q.bind(1, it->second);
        if (!q.run()) return fail("cannot delete a seeded trick");
    }
    return true;
}

}  // namespace server
