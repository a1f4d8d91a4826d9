/*
 * Carries out what the match server reports about its matches: who is in one, whether a robot may
 * take a seat, and who won. handle parses the JSON body and picks the operation by "op"; the
 * operations change accounts, waiting seats, match marks and bookings in the lobby database. Steps
 * that belong together run in one transaction whose lambda returns false only for a storage
 * failure, answered as 500, while refusals such as an unknown user set the reply and return true.
 * Results are booked once per match key and game number, so a repeated report gets the first
 * answer again.
 */
#include "server/lobby/MatchBook.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/lobby/RoomDesk.h"

namespace server {

namespace {

using nlohmann::json;

MatchBook::Reply refuse(int status, const std::string& why) {
    return {status, json{{"error", why}}.dump()};
}

// A missing key and a value that is not a string both give an empty text, so callers test for
// empty only. The contains test must come first, because operator[] on a const json needs an
// existing key.
std::string textOf(const json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Both bounds are inclusive, and out is written only on success, so an optional field keeps the
// caller's default. A number with a fraction, such as 5.0, is not an integer here.
bool intOf(const json& j, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    if (!j.contains(key)) return false;
    if (!j[key].is_number_integer()) return false;
    int64_t v = j[key].get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

json playerJson(const Account& a) {
    return json{{"userId", a.userId},
                {"coin", a.coin},
                {"diamonds", a.diamond},
                {"aimTools", {a.aimTools[0], a.aimTools[1], a.aimTools[2]}}};
}

// "17" and "17.42" pass; "017", "17." and "1.2.3" do not.
bool isMatchKey(const std::string& key) {
    // The lobby's match id, and for a room the match server opened itself ".userId" after it.
    if (key.empty() || key.size() > 40 || key.front() < '1' || key.front() > '9') return false;
    int dots = 0;
    for (char c : key) {
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return key.back() != '.';
}

}  // namespace

// Loads the account inside the transaction and hands it to change, which must save it itself. The
// reply is prepared as success and replaced only when the user is unknown.
MatchBook::Reply MatchBook::withAccount(const std::string& userId,
                                        const std::function<bool(Account&)>& change) {
    Reply reply{200, json{{"ok", true}}.dump()};
    bool ok = _db.transaction([&] {
        auto a = _accounts.load(userId);
        if (!a) {
            reply = refuse(404, "no such user");
            return true;
        }
        return change(*a);
    });
    if (!ok) return refuse(500, "storage");
    return reply;
}

// Takes back both halves of a mark, the account's fields and the match_marks row. It opens no
// transaction, so callers run it inside theirs to keep the two together.
bool MatchBook::unmark(Account& a) {
    a.matchDest.reset();
    a.matchEp.reset();
    a.matchName.reset();
    auto m = _db.prepare("DELETE FROM match_marks WHERE user_id = ?1");
    m.bind(1, a.userId);
    return _accounts.save(a) && m.run();
}

MatchBook::Reply MatchBook::mark(const std::string& userId, const std::string& matchName, int64_t matchId) {
    if (!RoomDesk::isMatchName(matchName))
        return refuse(400, "matchName must be ten characters after a room type");
    return withAccount(userId, [&](Account& a) {
        a.matchDest = _matchHost;
        a.matchEp = std::to_string(_matchPort);
        a.matchName = matchName;
        if (!_accounts.save(a)) return false;
        // matchId is 0 when the report carried none; then only the account's fields are set, and
        // no seat or match_marks row is touched.
        if (matchId > 0) {
            // Its game runs: no one else is paired into it.
            auto seat = _db.prepare("DELETE FROM waiting_seats WHERE match_id = ?1");
            seat.bind(1, matchId);
            // There is one row per user: a mark for a second match replaces the first instead of
            // failing.
            auto m = _db.prepare(
                "INSERT INTO match_marks (user_id, match_id, match_name) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (user_id) DO UPDATE SET match_id = ?2, match_name = ?3");
            m.bind(1, userId).bind(2, matchId).bind(3, matchName);
            if (!seat.run() || !m.run()) return false;
        }
        return true;
    });
}

MatchBook::Reply MatchBook::clear(const std::string& userId, const std::string& matchName) {
    // An empty name clears whatever match is marked. A name that differs from the marked one
    // changes nothing and still succeeds, so a late clear for an old match cannot remove the mark
    // of a newer one.
    return withAccount(
        userId, [&](Account& a) { return !(matchName.empty() || a.matchName == matchName) || unmark(a); });
}

// Taking the seat and answering are one step: once the seat is deleted, nobody can be paired into
// it while the robot sits down.
MatchBook::Reply MatchBook::robot(int64_t matchId) {
    bool allowed = true;
    bool ok = _db.transaction([&] {
        auto seat = _db.prepare("DELETE FROM waiting_seats WHERE match_id = ?1");
        seat.bind(1, matchId);
        if (!seat.run()) return false;
        // changes() refers to the delete just run, so no other statement may come between. A
        // deleted row means that nobody had been paired yet.
        if (_db.changes() > 0) return true;
        // Already paired: the other player has a token and is on the way, unless long overdue.
        auto q = _db.prepare("SELECT paired_at FROM matches WHERE match_id = ?1");
        q.bind(1, matchId);
        // Without a matches row or a pairing time the robot stays allowed. Otherwise the pairing
        // must be at least PAIRED_ARRIVAL_MS old; exactly that age is enough.
        if (q.step() && !q.isNull(0)) allowed = q.integer(0) <= _clock.nowMs() - PAIRED_ARRIVAL_MS;
        return true;
    });
    if (!ok) return refuse(500, "storage");
    return {200, json{{"ok", allowed}}.dump()};
}

MatchBook::Reply MatchBook::reset() {
    // The match server holds no match now: nobody is sent back into one of its old matches.
    bool ok = _db.transaction([&] {
        auto users = _db.prepare("SELECT user_id FROM users WHERE match_name IS NOT NULL");
        // The ids are collected first, because unmark saves accounts and would change rows the
        // select is still walking over.
        std::vector<std::string> ids;
        while (users.step()) ids.push_back(users.text(0));
        for (const std::string& id : ids)
            if (auto a = _accounts.load(id); a && !unmark(*a)) return false;
        // Also removes rows of users the select did not return, or whose account did not load.
        auto marks = _db.prepare("DELETE FROM match_marks");
        return marks.run();
    });
    if (!ok) return refuse(500, "storage");
    return {200, json{{"ok", true}}.dump()};
}

MatchBook::Reply MatchBook::handle(const std::string& body) {
    // With exceptions turned off, a malformed body gives a discarded value, which is tested next.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse(400, "the body must be a JSON object");
    const std::string op = textOf(j, "op");
    int64_t matchId = 0;
    if (op == "mark") {
        // The id may be absent, but one that is present must be at least 1, so an explicit 0 is
        // refused.
        if (j.contains("matchId") && !intOf(j, "matchId", 1, INT64_MAX, matchId))
            return refuse(400, "matchId must be a match id");
        return mark(textOf(j, "userId"), textOf(j, "matchName"), matchId);
    }
    if (op == "clear") return clear(textOf(j, "userId"), textOf(j, "matchName"));
    if (op == "robot") {
        if (!intOf(j, "matchId", 1, INT64_MAX, matchId)) return refuse(400, "matchId must be a match id");
        return robot(matchId);
    }
    if (op == "reset") return reset();
    if (op == "abandon") {
        // The room was left before its game began: no one else is paired into it.
        if (!intOf(j, "matchId", 1, INT64_MAX, matchId)) return refuse(400, "matchId must be a match id");
        // Unlike robot, this does not ask whether a seat was still there: repeating it, or sending
        // it after a pairing, also answers ok.
        auto seat = _db.prepare("DELETE FROM waiting_seats WHERE match_id = ?1");
        seat.bind(1, matchId);
        if (!seat.run()) return refuse(500, "storage");
        return {200, json{{"ok", true}}.dump()};
    }
    if (op != "result") return refuse(400, "op must be mark, clear, robot, abandon, reset or result");
    return result(j);
}

MatchBook::Reply MatchBook::result(const json& j) {
    const std::string matchName = textOf(j, "matchName"), winnerId = textOf(j, "winnerId"),
                      loserId = textOf(j, "loserId");
    // Rooms of a match server without lobby ids book under their name.
    const std::string matchKey = j.contains("matchKey") ? textOf(j, "matchKey") : matchName;
    int64_t gameNo = 0, winCoin = 0, winExp = 0, lostExp = 0, gameTime = 0;
    // The first six characters of a match name are its room type, which must be configured as an
    // online room.
    if (!RoomDesk::isMatchName(matchName) || !_config.onlineRoom(matchName.substr(0, 6)))
        return refuse(400, "matchName names no online room");
    if (matchKey != matchName && !isMatchKey(matchKey)) return refuse(400, "matchKey is no match key");
    if (!intOf(j, "gameNo", 1, INT32_MAX, gameNo) || !intOf(j, "winCoin", 0, 100000000, winCoin) ||
        !intOf(j, "winExp", 0, 100000, winExp) || !intOf(j, "lostExp", 0, 100000, lostExp))
        return refuse(400, "gameNo, winCoin, winExp and lostExp must be integers in range");
    if (j.contains("gameTime") && !intOf(j, "gameTime", 0, 86400, gameTime))
        return refuse(400, "gameTime must be seconds of one day at most");
    if (winnerId.empty() || loserId.empty() || winnerId == loserId)
        return refuse(400, "winnerId and loserId must be two players");
    // In a room against the computer its seat has no account: only the person's changes.
    const std::string computerId = textOf(j, "computerId");
    // Without a computerId the text stays empty and equals neither player, so the comparisons
    // below treat both as people.
    if (j.contains("computerId") && (computerId.empty() || (computerId != winnerId && computerId != loserId)))
        return refuse(400, "computerId must be the winner or the loser");

    Reply reply;
    bool ok = _db.transaction([&] {
        // Looked up before any balance changes, in the same transaction as the booking, so a
        // report sent again cannot pay twice. The same players get the stored answer with booked
        // set to false; other players get 409.
        auto seen = _db.prepare(
            "SELECT answer, winner_id, loser_id FROM match_bookings WHERE match_key = ?1 AND game_no = ?2");
        seen.bind(1, matchKey).bind(2, gameNo);
        if (seen.step()) {
            if (seen.text(1) != winnerId || seen.text(2) != loserId) {
                reply = refuse(409, "that game of the match was booked with other players");
                return true;
            }
            json first = json::parse(seen.text(0), nullptr, false);
            first["booked"] = false;
            reply = {200, first.dump()};
            return true;
        }
        std::optional<Account> winner, loser;
        if (winnerId != computerId) winner = _accounts.load(winnerId);
        if (loserId != computerId) loser = _accounts.load(loserId);
        if ((!winner && winnerId != computerId) || (!loser && loserId != computerId)) {
            reply = refuse(404, "no such user");
            return true;
        }
        // These pointers lead into winner and loser, so changes through either are the same, and
        // neither optional may be reassigned while the list is in use.
        std::vector<Account*> people;
        for (auto* a : {&winner, &loser})
            if (*a) people.push_back(&**a);
        // Unusable input counts as nothing used: no object, no entry for the user, or not exactly
        // three values. Each count is clamped, so -5 becomes 0 and 4000 becomes 1000.
        auto used = [&](const Account& a, int k) -> int64_t {
            if (!j.contains("usedAimTools") || !j["usedAimTools"].is_object()) return 0;
            const json& u = j["usedAimTools"];
            if (!u.contains(a.userId) || !u[a.userId].is_array() || u[a.userId].size() != 3) return 0;
            const json& v = u[a.userId][size_t(k)];
            return v.is_number_integer() ? std::clamp<int64_t>(v.get<int64_t>(), 0, 1000) : 0;
        };
        for (Account* a : people)
            for (int k = 0; k < 3; ++k) a->aimTools[k] = Account::add(a->aimTools[k], -used(*a, k));
        // A multiplied stake can pass what the loser has: the winner gets what the loser pays.
        if (loser) winCoin = std::min<int64_t>(winCoin, loser->coin);
        if (winner) {
            winner->coin = Account::add(winner->coin, winCoin);
            winner->exp = Account::add(winner->exp, winExp);
        }
        if (loser) {
            loser->coin = Account::add(loser->coin, -winCoin);
            loser->exp = Account::add(loser->exp, lostExp);
        }
        for (Account* a : people)
            if (!_accounts.save(*a)) return false;
        const int64_t now = _clock.nowMs();
        // One history row per person, with the loser's coins negative: 300 won is stored as 300
        // and -300.
        for (const auto& [who, won, coins] :
             {std::tuple{winnerId, 1, winCoin}, std::tuple{loserId, 0, -winCoin}}) {
            if (who == computerId) continue;
            auto r = _db.prepare(
                "INSERT INTO game_results (user_id, online, room_type, won, coins, game_time, score, at) "
                "VALUES (?1, 1, ?2, ?3, ?4, ?5, 0, ?6)");
            r.bind(1, who)
                .bind(2, matchName.substr(0, 6))
                .bind(3, int64_t(won))
                .bind(4, coins)
                .bind(5, gameTime);
            r.bind(6, now);
            if (!r.run()) return false;
        }
        json players = json::array();
        for (const Account* a : people) players.push_back(playerJson(*a));
        json answer = {{"booked", true}, {"players", players}, {"winCoin", winCoin}};
        // Written in the same transaction as the balances, so a later report finds both or
        // neither. The stored answer keeps the balances as they were right after this game.
        auto book = _db.prepare(
            "INSERT INTO match_bookings (match_key, game_no, winner_id, loser_id, answer, booked_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        book.bind(1, matchKey).bind(2, gameNo).bind(3, winnerId).bind(4, loserId);
        book.bind(5, answer.dump()).bind(6, now);
        if (!book.run()) return false;
        reply = {200, answer.dump()};
        return true;
    });
    if (!ok) return refuse(500, "storage");
    return reply;
}

}  // namespace server
