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

std::string textOf(const json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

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

}  // namespace

MatchBook::Reply MatchBook::mark(const std::string& userId, const std::string& matchName) {
    if (!RoomDesk::isMatchName(matchName))
        return refuse(400, "matchName must be ten characters after a room type");
    auto a = _accounts.load(userId);
    if (!a) return refuse(404, "no such user");
    a->matchDest = _matchHost;
    a->matchEp = std::to_string(_matchPort);
    a->matchName = matchName;
    if (!_accounts.save(*a)) return refuse(500, "storage");
    return {200, json{{"ok", true}}.dump()};
}

MatchBook::Reply MatchBook::clear(const std::string& userId, const std::string& matchName) {
    auto a = _accounts.load(userId);
    if (!a) return refuse(404, "no such user");
    if (matchName.empty() || a->matchName == matchName) {
        a->matchDest.reset();
        a->matchEp.reset();
        a->matchName.reset();
        if (!_accounts.save(*a)) return refuse(500, "storage");
    }
    return {200, json{{"ok", true}}.dump()};
}

MatchBook::Reply MatchBook::leave(const std::string& userId, const std::string& matchName) {
    if (!RoomDesk::isMatchName(matchName))
        return refuse(400, "matchName must be ten characters after a room type");
    // The player left its wait room: nobody is to be paired with that seat any more.
    auto drop = _db.prepare("DELETE FROM open_matches WHERE match_name = ?1 AND user_id = ?2");
    drop.bind(1, matchName).bind(2, userId);
    if (!drop.run()) return refuse(500, "storage");
    return {200, json{{"ok", true}}.dump()};
}

MatchBook::Reply MatchBook::handle(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse(400, "the body must be a JSON object");
    const std::string op = textOf(j, "op");
    if (op == "mark") return mark(textOf(j, "userId"), textOf(j, "matchName"));
    if (op == "clear") return clear(textOf(j, "userId"), textOf(j, "matchName"));
    if (op == "leave") return leave(textOf(j, "userId"), textOf(j, "matchName"));
    if (op != "result") return refuse(400, "op must be mark, clear, leave or result");

    const std::string matchName = textOf(j, "matchName"), winnerId = textOf(j, "winnerId"),
                      loserId = textOf(j, "loserId");
    int64_t gameNo = 0, winCoin = 0, winExp = 0, lostExp = 0, gameTime = 0;
    if (!RoomDesk::isMatchName(matchName) || !_config.onlineRoom(matchName.substr(0, 6)))
        return refuse(400, "matchName names no online room");
    if (!intOf(j, "gameNo", 1, INT32_MAX, gameNo) || !intOf(j, "winCoin", 0, 100000000, winCoin) ||
        !intOf(j, "winExp", 0, 100000, winExp) || !intOf(j, "lostExp", 0, 100000, lostExp))
        return refuse(400, "gameNo, winCoin, winExp and lostExp must be integers in range");
    if (j.contains("gameTime") && !intOf(j, "gameTime", 0, 86400, gameTime))
        return refuse(400, "gameTime must be seconds of one day at most");
    if (winnerId.empty() || loserId.empty() || winnerId == loserId)
        return refuse(400, "winnerId and loserId must be two players");
    // In a room against the computer its seat has no account: only the person's changes.
    const std::string computerId = textOf(j, "computerId");
    if (j.contains("computerId") && (computerId.empty() || (computerId != winnerId && computerId != loserId)))
        return refuse(400, "computerId must be the winner or the loser");

    Reply reply;
    bool ok = _db.transaction([&] {
        auto seen = _db.prepare("SELECT answer FROM match_results WHERE match_name = ?1 AND game_no = ?2");
        seen.bind(1, matchName).bind(2, gameNo);
        if (seen.step()) {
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
        std::vector<Account*> people;
        for (auto* a : {&winner, &loser})
            if (*a) people.push_back(&**a);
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
        auto book = _db.prepare(
            "INSERT INTO match_results (match_name, game_no, winner_id, loser_id, win_coin, answer, "
            "booked_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        book.bind(1, matchName).bind(2, gameNo).bind(3, winnerId).bind(4, loserId).bind(5, winCoin);
        book.bind(6, answer.dump()).bind(7, now);
        if (!book.run()) return false;
        reply = {200, answer.dump()};
        return true;
    });
    if (!ok) return refuse(500, "storage");
    return reply;
}

}  // namespace server
