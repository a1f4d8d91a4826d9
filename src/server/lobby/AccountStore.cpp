/*
 * Moves accounts between the Account struct and the database tables for users, cues, guest
 * devices, social accounts and roles. load() reads a row with its cues and brings hearts and the
 * daily task up to the present; save() writes the account back with its cues. Log-ins go through
 * guestForDevice() or socialAccount(), which find the account or build one with fresh(), store it
 * with insert() inside a transaction and load it again at the end. An Account is a detached copy,
 * so a change to it, the upkeep included, lasts only once save() has run.
 */
#include "server/lobby/AccountStore.h"

namespace server {

// Builds the start state in memory; nothing is stored until insert(). The hearts are the maximum
// for experience 0, which a new account has, and an empty task list gives task id 0.
Account AccountStore::fresh(const std::string& userId, const std::string& username, int32_t source) const {
    Account a;
    a.userId = userId;
    a.username = username;
    a.userSource = source;
    a.coin = _config.initCoins;
    a.diamond = _config.initDiamonds;
    for (int i = 0; i < 3; ++i) a.aimTools[i] = _config.initAimTools[i];
    a.heart = _config.maxHeartFor(0);
    a.normalTaskId = _config.normalTasks.empty() ? 0 : _config.normalTasks.front().id;
    a.dailyTaskId = _config.dailyTasks.empty() ? 0 : _config.dailyTasks.front().id;
    a.createdAt = _clock.nowMs();
    a.dailyTaskDay = dayOf(a.createdAt);
    return a;
}

// recoverHeartAt is the moment from which the next heart is counted. It is cleared at full hearts
// and set to now when the hearts are first seen below the maximum, so that first call gives none
// back.
void AccountStore::upkeep(Account& a) const {
    const int64_t now = _clock.nowMs();
    const int32_t most = _config.maxHeartFor(a.exp);
    if (a.heart >= most) {
        a.recoverHeartAt.reset();
    } else if (!a.recoverHeartAt) {
        a.recoverHeartAt = now;
    } else if (_config.heartRecoverMs > 0 && now > *a.recoverHeartAt) {
        int64_t back = (now - *a.recoverHeartAt) / _config.heartRecoverMs;
        // With heartRecoverMs 600000 and 1500000 ms gone by, back is 2: two hearts return and the
        // start moves on by 1200000 ms. The remaining 300000 ms keep counting towards the next
        // heart, which setting the start to now would lose.
        if (back > 0) {
            a.heart = int32_t(std::min<int64_t>(most, a.heart + back));
            *a.recoverHeartAt += back * _config.heartRecoverMs;
            if (a.heart >= most) a.recoverHeartAt.reset();
        }
    }
    // A new day starts the daily task chain again.
    if (int64_t today = dayOf(now); today != a.dailyTaskDay) {
        // The day, the task and its progress change together; the test is for a different day, so
        // a clock set back to an earlier day restarts the chain too. The normal task is left
        // alone.
        a.dailyTaskDay = today;
        a.dailyTaskId = _config.dailyTasks.empty() ? 0 : _config.dailyTasks.front().id;
        a.dailyTaskVal = 0;
    }
}

std::optional<Account> AccountStore::load(const std::string& userId) {
    auto q = _db.prepare(
        "SELECT user_id, username, user_source, coin, diamond, aim_golden, aim_silver, aim_bronze, exp, "
        "heart, "
        "recover_heart_at, normal_task_id, normal_task_val, daily_task_id, daily_task_val, daily_task_day, "
        "cue_id, "
        "collect_daily_at, img_url, chat_ver, match_dest, match_ep, match_name, level_awarded, created_at "
        "FROM users WHERE user_id = ?1");
    q.bind(1, userId);
    if (!q.step()) return std::nullopt;
    Account a;
    // The running index follows the column order of the SELECT, so a column added to one must be
    // added at the same place in the other.
    int i = 0;
    a.userId = q.text(i++);
    a.username = q.text(i++);
    a.userSource = int32_t(q.integer(i++));
    a.coin = int32_t(q.integer(i++));
    a.diamond = int32_t(q.integer(i++));
    for (int k = 0; k < 3; ++k) a.aimTools[k] = int32_t(q.integer(i++));
    a.exp = int32_t(q.integer(i++));
    a.heart = int32_t(q.integer(i++));
    a.recoverHeartAt = q.optionalInteger(i++);
    a.normalTaskId = int32_t(q.integer(i++));
    a.normalTaskVal = int32_t(q.integer(i++));
    a.dailyTaskId = int32_t(q.integer(i++));
    a.dailyTaskVal = int32_t(q.integer(i++));
    a.dailyTaskDay = q.integer(i++);
    a.cueId = q.text(i++);
    a.collectDailyAt = q.optionalInteger(i++);
    a.imgUrl = q.text(i++);
    a.chatVer = int32_t(q.integer(i++));
    a.matchDest = q.optionalText(i++);
    a.matchEp = q.optionalText(i++);
    a.matchName = q.optionalText(i++);
    a.levelAwarded = int32_t(q.integer(i++));
    a.createdAt = q.integer(i++);
    // Row order gives the cues back in the order in which save() inserted them.
    auto cues =
        _db.prepare("SELECT cue_id, charges, auto_fix_off FROM cues WHERE user_id = ?1 ORDER BY rowid");
    cues.bind(1, userId);
    while (cues.step()) a.cues.push_back({cues.text(0), int32_t(cues.integer(1)), cues.integer(2) != 0});
    // The result is not written back here; loading again before a save works it out again from the
    // stored values.
    upkeep(a);
    return a;
}

// Writes the row's key fields first because save() is an UPDATE and needs the row to exist; save()
// then fills in the rest. created_at is set here and is not among the columns save() writes.
bool AccountStore::insert(const Account& a) {
    auto q =
        _db.prepare("INSERT INTO users (user_id, username, user_source, created_at) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, a.userId).bind(2, a.username).bind(3, a.userSource).bind(4, a.createdAt);
    return q.run() && save(a);
}

bool AccountStore::save(const Account& a) {
    return _db.transaction([&] {
        auto q = _db.prepare(
            "UPDATE users SET username = ?2, user_source = ?3, coin = ?4, diamond = ?5, aim_golden = ?6, "
            "aim_silver = ?7, aim_bronze = ?8, exp = ?9, heart = ?10, recover_heart_at = ?11, normal_task_id "
            "= ?12, "
            "normal_task_val = ?13, daily_task_id = ?14, daily_task_val = ?15, daily_task_day = ?16, cue_id "
            "= ?17, "
            "collect_daily_at = ?18, img_url = ?19, chat_ver = ?20, match_dest = ?21, match_ep = ?22, "
            "match_name = ?23, level_awarded = ?24 WHERE user_id = ?1");
        q.bind(1, a.userId).bind(2, a.username).bind(3, a.userSource).bind(4, a.coin).bind(5, a.diamond);
        q.bind(6, a.aimTools[0])
            .bind(7, a.aimTools[1])
            .bind(8, a.aimTools[2])
            .bind(9, a.exp)
            .bind(10, a.heart);
        q.bindOptional(11, a.recoverHeartAt).bind(12, a.normalTaskId).bind(13, a.normalTaskVal);
        q.bind(14, a.dailyTaskId).bind(15, a.dailyTaskVal).bind(16, a.dailyTaskDay).bind(17, a.cueId);
        q.bindOptional(18, a.collectDailyAt).bind(19, a.imgUrl).bind(20, a.chatVer);
        q.bindOptional(21, a.matchDest).bindOptional(22, a.matchEp).bindOptional(23, a.matchName);
        q.bind(24, a.levelAwarded);
        if (!q.run()) return false;
        // The cue rows are replaced as a whole, so a cue taken out of the vector disappears from
        // the table as well.
        auto clear = _db.prepare("DELETE FROM cues WHERE user_id = ?1");
        clear.bind(1, a.userId);
        if (!clear.run()) return false;
        for (const auto& c : a.cues) {
            auto add = _db.prepare(
                "INSERT INTO cues (user_id, cue_id, charges, auto_fix_off) VALUES (?1, ?2, ?3, ?4)");
            add.bind(1, a.userId).bind(2, c.cueId).bind(3, c.charges).bind(4, int64_t(c.autoFixOff));
            if (!add.run()) return false;
        }
        return true;
    });
}

std::optional<std::string> AccountStore::guestIdOfDevice(const std::string& deviceId) {
    auto q = _db.prepare("SELECT user_id FROM guest_devices WHERE device_id = ?1");
    q.bind(1, deviceId);
    if (!q.step()) return std::nullopt;
    return q.text(0);
}

std::optional<Account> AccountStore::guestForDevice(const std::string& deviceId) {
    // A device with a link gets the result of load() as it is; a new account is made just for a
    // device without one.
    if (auto id = guestIdOfDevice(deviceId)) return load(*id);
    std::string userId;
    bool ok = _db.transaction([&] {
        // The first guest creates the counter with 1 and later ones raise it. Reading it back in
        // the same transaction gives the number just taken.
        auto bump = _db.prepare(
            "INSERT INTO counters (name, value) VALUES ('guest', 1) "
            "ON CONFLICT (name) DO UPDATE SET value = value + 1");
        if (!bump.run()) return false;
        auto read = _db.prepare("SELECT value FROM counters WHERE name = 'guest'");
        if (!read.step()) return false;
        std::string n = std::to_string(read.integer(0));
        // Number 7 is padded to six digits and becomes id "2000007" with the name "Guest0007";
        // number 1234567 needs no padding and becomes "21234567".
        userId = "2" + std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
        Account a = fresh(userId, "Guest" + userId.substr(userId.size() - 4), 2);
        auto link = _db.prepare("INSERT INTO guest_devices (device_id, user_id) VALUES (?1, ?2)");
        link.bind(1, deviceId).bind(2, userId);
        return insert(a) && link.run();
    });
    if (!ok) return std::nullopt;
    return load(userId);
}

std::optional<Account> AccountStore::socialAccount(const VerifiedIdentity& who,
                                                   SocialCredential::Network network) {
    bool ok = _db.transaction([&] {
        auto a = load(who.userId);
        if (!a) {
            // The source is the first digit of the verified id, so an id beginning with 3 gets
            // source 3.
            Account made = fresh(who.userId, who.username, int32_t(who.userId[0] - '0'));
            made.imgUrl = who.imgUrl;
            if (!insert(made)) return false;
            // The same id is bound as network_id and as user_id. A link that conflicts with an
            // existing row is skipped instead of failing the log-in.
            auto link = _db.prepare(
                "INSERT OR IGNORE INTO social_accounts (network, network_id, user_id) VALUES (?1, ?2, ?2)");
            link.bind(1, CredentialVerifier::networkName(network)).bind(2, who.userId);
            if (!link.run()) return false;
        } else if (a->username != who.username || a->imgUrl != who.imgUrl) {
            // Reached when the name or picture differs. This save also stores the upkeep that
            // load() has just done; with nothing changed, no account row is written.
            a->username = who.username;
            a->imgUrl = who.imgUrl;
            if (!save(*a)) return false;
        }
        // The roles are cleared and written again at each log-in, so a role the verifier no longer
        // reports is gone afterwards.
        auto clear = _db.prepare("DELETE FROM user_roles WHERE user_id = ?1");
        clear.bind(1, who.userId);
        if (!clear.run()) return false;
        for (const auto& r : who.roles) {
            auto add = _db.prepare("INSERT OR IGNORE INTO user_roles (user_id, role) VALUES (?1, ?2)");
            add.bind(1, who.userId).bind(2, r);
            if (!add.run()) return false;
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return load(who.userId);
}

std::vector<std::string> AccountStore::roles(const std::string& userId) {
    std::vector<std::string> out;
    auto q = _db.prepare("SELECT role FROM user_roles WHERE user_id = ?1 ORDER BY role");
    q.bind(1, userId);
    while (q.step()) out.push_back(q.text(0));
    return out;
}

}  // namespace server
