/*
 * Counts uses per key and day in the database, with the check and the counting in one transaction.
 */
#include "server/lobby/CallQuota.h"

#include "server/lobby/AccountStore.h"

namespace server {

bool CallQuota::take(const std::string& what, const std::vector<std::string>& keys, int64_t perDay) {
    const int64_t day = AccountStore::dayOf(_clock.nowMs());
    bool allowed = true;
    bool ok = _db.transaction([&] {
        // Rows of earlier days go first, so the table holds little more than today's counts.
        auto old = _db.prepare("DELETE FROM call_counts WHERE day < ?1");
        old.bind(1, day);
        if (!old.run()) return false;
        // All keys are checked before one is counted, so a refusal adds to none of them. With
        // perDay 3, a key at n = 2 passes and becomes 3; the next take is refused.
        for (const std::string& k : keys) {
            auto q = _db.prepare("SELECT n FROM call_counts WHERE key = ?1 AND day = ?2");
            q.bind(1, what + "/" + k).bind(2, day);
            if (q.step() && q.integer(0) >= perDay) {
                allowed = false;
                return true;
            }
        }
        for (const std::string& k : keys) {
            auto add = _db.prepare(
                "INSERT INTO call_counts (key, day, n) VALUES (?1, ?2, 1) "
                "ON CONFLICT (key, day) DO UPDATE SET n = n + 1");
            add.bind(1, what + "/" + k).bind(2, day);
            if (!add.run()) return false;
        }
        return true;
    });
    return ok && allowed;
}

}  // namespace server
