/*
 * Computes the leaderboards on demand from the users and game_results tables; no result is kept
 * between calls. board() turns a full type into one query and one period, then sorts the rows in
 * memory. The text methods call it afresh and format its rows, so they share its order and its
 * notion of who is placed. seedPlayers() fills the same two tables with values worked out from the
 * player's index, and only the times depend on the clock.
 */
#include "server/lobby/RankBoard.h"

#include <algorithm>
#include <set>

#include "server/common/ServerCrypto.h"

namespace server {

// The gate in front of board(): its switch alone would let 201 through, because the query for type
// 1 ignores the period.
bool RankBoard::validType(int32_t fullType) {
    const auto& all = allTypes();
    return std::find(all.begin(), all.end(), fullType) != all.end();
}

const std::vector<int32_t>& RankBoard::allTypes() {
    // The order here is also the order of the entries in positionsText(). 201 and 301 are absent
    // because users.coin is a current balance, which has no period.
    static const std::vector<int32_t> types = {101, 102, 104, 106, 107, 108, 202, 204,
                                               206, 207, 208, 302, 304, 306, 307, 308};
    return types;
}

std::vector<RankBoard::Row> RankBoard::board(int32_t fullType) {
    std::vector<Row> out;
    if (!validType(fullType)) return out;
    // For example 304 splits into catalog 3 and type 4.
    const int32_t catalog = fullType / 100, type = fullType % 100;
    const int64_t now = _clock.nowMs();
    // The periods are rolling windows back from this moment, not calendar weeks or months; 0
    // admits every result. The LL matters: 30 days are 2592000000 ms, more than a 32-bit int
    // holds.
    const int64_t since = catalog == 2 ? now - 7 * 86400000LL : catalog == 3 ? now - 30 * 86400000LL : 0;
    // One constant query per type; the period and nothing else is bound.
    const char* sql = nullptr;
    switch (type) {
        case 1:
            // "?1 >= 0" holds for the 0 bound here; it gives this query the parameter that the
            // shared bind below fills.
            sql = "SELECT coin, user_id, username, img_url, exp FROM users WHERE coin > 0 AND ?1 >= 0";
            break;
        case 2:
            sql =
                "SELECT SUM(r.coins), u.user_id, u.username, u.img_url, u.exp FROM game_results r JOIN users "
                "u "
                "ON u.user_id = r.user_id WHERE r.at >= ?1 AND r.coins > 0 GROUP BY u.user_id";
            break;
        case 4:
            // HAVING drops players who have games in the period but no win.
            sql =
                "SELECT SUM(r.won), u.user_id, u.username, u.img_url, u.exp FROM game_results r JOIN users u "
                "ON u.user_id = r.user_id WHERE r.at >= ?1 GROUP BY u.user_id HAVING SUM(r.won) > 0";
            break;
        case 6:
            // Room types beginning with 11 are the time-mode rooms; a player's single best game
            // counts, not the sum.
            sql =
                "SELECT MAX(r.score), u.user_id, u.username, u.img_url, u.exp FROM game_results r JOIN users "
                "u "
                "ON u.user_id = r.user_id WHERE r.at >= ?1 AND r.room_type LIKE '11%' GROUP BY u.user_id "
                "HAVING MAX(r.score) > 0";
            break;
        case 7:
            sql =
                "SELECT SUM(r.game_time), u.user_id, u.username, u.img_url, u.exp FROM game_results r JOIN "
                "users u "
                "ON u.user_id = r.user_id WHERE r.at >= ?1 GROUP BY u.user_id HAVING SUM(r.game_time) > 0";
            break;
        case 8:
            // Multiplying before the integer division keeps the precision: 2 wins in 3 games give
            // 2000 / 3 = 666, where dividing first would give 0. Time-mode rooms count neither as
            // wins nor as games.
            sql =
                "SELECT SUM(r.won) * 1000 / COUNT(*), u.user_id, u.username, u.img_url, u.exp FROM "
                "game_results r "
                "JOIN users u ON u.user_id = r.user_id WHERE r.at >= ?1 AND r.room_type NOT LIKE '11%' "
                "GROUP BY u.user_id";
            break;
        default:
            return out;
    }
    auto q = _db.prepare(sql);
    q.bind(1, since);
    while (q.step()) out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), int32_t(q.integer(4))});
    // The queries set no order, so it is made here. Ties go by user id, compared as text, which
    // keeps positions and pages the same from call to call while the data is unchanged.
    std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
        return a.value != b.value ? a.value > b.value : a.userId < b.userId;
    });
    return out;
}

std::vector<std::string> RankBoard::rowTexts(int32_t fullType, int32_t start, int32_t count) {
    std::vector<std::string> out;
    auto rows = board(fullType);
    // A negative start reads from the top and a call returns at most 100 rows; a start past the
    // end gives an empty list.
    start = std::max(0, start);
    count = std::clamp(count, 0, 100);
    for (size_t i = size_t(start); i < rows.size() && out.size() < size_t(count); ++i) {
        const Row& r = rows[i];
        // Base64 contains neither ',' nor '#', so a name with such characters cannot break the row
        // apart.
        out.push_back(std::to_string(r.value) + "," + r.userId + "," + ServerCrypto::base64(r.username) +
                      "#" + ServerCrypto::base64(r.imgUrl) + "#" + std::to_string(r.exp));
    }
    return out;
}

// Builds and scans a whole board for each full type, so one call costs as many queries as
// allTypes() has entries. A player without a place on board 104 gets "104,0,-1".
std::string RankBoard::positionsText(const std::string& userId) {
    std::string out;
    for (int32_t type : allTypes()) {
        auto rows = board(type);
        int64_t value = 0, position = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].userId == userId) {
                value = rows[i].value;
                position = int64_t(i);
                break;
            }
        if (!out.empty()) out += ";";
        out += std::to_string(type) + "," + std::to_string(value) + "," + std::to_string(position);
    }
    return out;
}

std::string RankBoard::seedUserId(int32_t i) {
    return std::to_string(9000000 + int64_t(i));
}

bool RankBoard::seedPlayers(int32_t n, std::string* error) {
    const int64_t now = _clock.nowMs();
    const bool ok = _db.transaction([&] {
        for (int32_t i = 1; i <= n; ++i) {
            const std::string id = seedUserId(i);
            auto user = _db.prepare(
                "INSERT OR IGNORE INTO users (user_id, username, user_source, coin, exp, created_at) "
                "VALUES (?1, ?2, 0, ?3, ?4, ?5)");
            user.bind(1, id).bind(2, "seed player " + std::to_string(i));
            // Distinct values, so the order of every board is fixed.
            user.bind(3, int64_t(1000) + int64_t(i) * 137 % 50000)
                .bind(4, int64_t(i) * 53 % 9000)
                .bind(5, now);
            if (!user.run()) return false;
            // No changed row means the INSERT was ignored. Skipping the games as well keeps a
            // second seeding from booking them twice.
            if (_db.changes() == 0) continue;  // seeded before
            // 3 to 14 games each: about two in three won, in computer rooms, time-mode rooms and online ones.
            for (int32_t g = 0; g < (i - 1) % 12 + 3; ++g) {
                const bool won = (i + g) % 3 != 0;
                // Games 3, 7 and 11 are time mode, so a player with only 3 games (0 to 2) has
                // none.
                const bool timeMode = g % 4 == 3;
                auto r = _db.prepare(
                    "INSERT INTO game_results (user_id, online, room_type, won, coins, game_time, score, at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
                r.bind(1, id).bind(2, int64_t(g % 2));
                r.bind(3, std::string(timeMode ? "110101" : g % 2 ? "100102" : "100001"));
                r.bind(4, int64_t(won)).bind(5, int64_t(won ? 100 + (i * 31 + g * 7) % 900 : 0));
                r.bind(6, int64_t(60 + (i * 17 + g * 11) % 600))
                    .bind(7, int64_t(timeMode ? 500 + i * 41 % 3000 : 0));
                // Spread over 40 days: some only in the all-time board, some in the month, some in the week.
                r.bind(8,
                       int64_t(now - int64_t((i * 5 + g * 3) % 40) * int64_t(86400000) - int64_t(g) * 60000));
                if (!r.run()) return false;
            }
        }
        return true;
    });
    if (!ok && error) *error = "cannot seed the leaderboard players";
    return ok;
}

// Filters the full board, so friends come out in rank order whatever the order of userIds. Ids
// given twice yield one row, and friends without a place yield none.
std::vector<std::string> RankBoard::friendTexts(int32_t fullType, const std::vector<std::string>& userIds) {
    std::set<std::string> wanted(userIds.begin(), userIds.end());
    std::vector<std::string> out;
    for (const auto& r : board(fullType))
        if (wanted.count(r.userId)) out.push_back(std::to_string(r.value) + "," + r.userId);
    return out;
}

}  // namespace server
