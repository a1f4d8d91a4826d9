/*
 * Decides awards and adds them to an Account in memory, while awards not yet collected wait as
 * rows in pending_awards. accountJoined() and trickFinished() add such rows; collect() reads,
 * credits and deletes them. The daily coins depend on a timestamp in the account and the level-up
 * award on its experience. Neither collect() nor levelUp() stores the account, so the caller has
 * to save it afterwards.
 */
#include "server/lobby/AwardDesk.h"

#include <map>
#include <sstream>

namespace server {

void AwardDesk::credit(Account& a, int32_t itemType, int64_t count) {
    switch (itemType) {
        case 1:
            a.diamond = Account::add(a.diamond, count);
            break;
        case 2:
            a.coin = Account::add(a.coin, count);
            break;
        case 4:
        case 5:
        case 6:
            // Types 4 to 6 map to indexes 0 to 2, so type 5 is silver. Types without a case change
            // nothing.
            a.aimTools[itemType - 4] = Account::add(a.aimTools[itemType - 4], count);
            break;
        default:
            break;
    }
}

// Gives "2,100,10;2,300,50;1,5,100;2,10,0": the tiers each end with a semicolon, the last group
// does not.
std::string AwardDesk::finishAwardConfigText() {
    std::string out;
    for (const auto& t : FINISH_TIERS)
        out += std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";";
    return out + std::to_string(FINISH_EACH[0]) + "," + std::to_string(FINISH_EACH[1]) + "," +
           std::to_string(FINISH_EACH[2]);
}

int32_t AwardDesk::dailySecondsLeft(const Account& a) const {
    if (!a.collectDailyAt) return 0;
    int64_t left = *a.collectDailyAt + DAILY_BETWEEN_MS - _clock.nowMs();
    // Rounded up, so that 1 ms left still reads as 1 second and 0 means the award is due.
    return left <= 0 ? 0 : int32_t((left + 999) / 1000);
}

int32_t AwardDesk::pendingInvites(const std::string& userId) {
    auto q = _db.prepare("SELECT COUNT(*) FROM pending_awards WHERE user_id = ?1 AND kind = 'invite'");
    q.bind(1, userId);
    return q.step() ? int32_t(q.integer(0)) : 0;
}

std::string AwardDesk::pendingTrickAwards(const std::string& userId) {
    auto q = _db.prepare(
        "SELECT item_type, SUM(count) FROM pending_awards WHERE user_id = ?1 AND kind = 'trick' GROUP BY "
        "item_type "
        "ORDER BY item_type");
    q.bind(1, userId);
    std::string out;
    while (q.step()) {
        if (!out.empty()) out += ";";
        out += std::to_string(q.integer(0)) + "," + std::to_string(q.integer(1));
    }
    return out;
}

AwardDesk::Collected AwardDesk::collect(Account& a, bool daily, bool invite, bool trick) {
    Collected c;
    if (daily && dailySecondsLeft(a) == 0) {
        a.coin = Account::add(a.coin, DAILY_COINS);
        // The next wait runs from the moment of collection, not from midnight.
        a.collectDailyAt = _clock.nowMs();
        c.daily = true;
    }
    if (invite) {
        // Counted before the rows are deleted: 3 rows at 5 diamonds per person credit 15.
        c.invites = pendingInvites(a.userId);
        a.diamond = Account::add(a.diamond, int64_t(c.invites) * _config.invitePersonDiamonds);
        auto clear = _db.prepare("DELETE FROM pending_awards WHERE user_id = ?1 AND kind = 'invite'");
        clear.bind(1, a.userId);
        clear.run();
    }
    if (trick) {
        c.trickAwards = pendingTrickAwards(a.userId);
        // The text for the answer is also the source of the credit, so both agree: "1,5;2,400"
        // adds 5 diamonds and 400 coins.
        std::stringstream entries(c.trickAwards);
        for (std::string e; std::getline(entries, e, ';');) {
            auto comma = e.find(',');
            if (comma != std::string::npos)
                credit(a, std::stoi(e.substr(0, comma)), std::stoll(e.substr(comma + 1)));
        }
        auto clear = _db.prepare("DELETE FROM pending_awards WHERE user_id = ?1 AND kind = 'trick'");
        clear.bind(1, a.userId);
        clear.run();
    }
    return c;
}

bool AwardDesk::addPending(const std::string& userId, const char* kind, int32_t itemType, int32_t count) {
    auto q =
        _db.prepare("INSERT INTO pending_awards (user_id, kind, item_type, count) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, userId).bind(2, kind).bind(3, itemType).bind(4, count);
    return q.run();
}

bool AwardDesk::recordInvites(const std::string& userId, const std::string& requestId,
                              const std::vector<std::string>& invitedIds) {
    return _db.transaction([&] {
        for (const auto& id : invitedIds) {
            auto q = _db.prepare(
                "INSERT OR IGNORE INTO invites (user_id, request_id, invited_id, at) VALUES (?1, ?2, ?3, "
                "?4)");
            q.bind(1, userId).bind(2, requestId).bind(3, id).bind(4, _clock.nowMs());
            if (!q.run()) return false;
        }
        return true;
    });
}

void AwardDesk::accountJoined(const std::string& newUserId) {
    // DISTINCT gives an inviter one award even after several requests to the same person. Requests
    // whose id starts with "room:" don't count, nor does an invitation to oneself.
    auto q = _db.prepare(
        "SELECT DISTINCT user_id FROM invites WHERE invited_id = ?1 AND request_id NOT LIKE 'room:%' AND "
        "user_id <> ?1");
    q.bind(1, newUserId);
    std::vector<std::string> inviters;
    while (q.step()) inviters.push_back(q.text(0));
    // The type and count stored here are not used for the payment; collect() counts the rows and
    // takes the diamonds from the configuration.
    for (const auto& who : inviters) addPending(who, "invite", 1, 1);
}

void AwardDesk::trickFinished(const std::string& authorId, int32_t finishes) {
    // The match is exact, so this relies on one call for each new count: the 10th finish gives 100
    // coins, the 11th nothing.
    for (const auto& t : FINISH_TIERS)
        if (finishes == t[2]) addPending(authorId, "trick", t[0], t[1]);
    // Finishes 101 to 500 earn 10 coins each.
    if (finishes > FINISH_TIERS[2][2] && finishes <= FINISH_LIMIT && FINISH_EACH[1] > 0)
        addPending(authorId, "trick", FINISH_EACH[0], FINISH_EACH[1]);
}

std::optional<std::string> AwardDesk::levelUp(Account& a) {
    int32_t level = _config.levelFor(a.exp);
    if (level <= a.levelAwarded) return std::nullopt;
    // Just the level reached is paid: going from 2 straight to 5 gives 500 coins and the text
    // "2,500,4,1", with nothing for 3 and 4. Recording the level stops a second payment.
    a.levelAwarded = level;
    // Coins by the new level and one golden aim tool.
    const int32_t coins = 100 * level;
    credit(a, 2, coins);
    credit(a, 4, 1);
    return "2," + std::to_string(coins) + ",4,1";
}

}  // namespace server
