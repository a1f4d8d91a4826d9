/*
 * Maps keys onto the stores of one database: the common store is opened in the constructor, a
 * user's store at first use and then kept in _users. Setters pass a none value on as nullopt.
 * Without a database reads give no value and writes return false.
 */
#include "billiard/model/player/DatabasePlayerStore.h"

namespace billiard {

DatabasePlayerStore::DatabasePlayerStore(std::shared_ptr<platform::StoreDatabase> db) : _db(std::move(db)) {
    if (_db) _common = _db->store(COMMON_STORE);
}

RemoteValue DatabasePlayerStore::getConfig(const std::string& key) {
    if (!_common) return RemoteValue();
    auto v = _common->get(key);
    return v ? *v : RemoteValue();
}

bool DatabasePlayerStore::setConfig(const std::string& key, const RemoteValue& value) {
    if (!_common) return false;
    return _common->set(key, value.isNone() ? std::nullopt : std::optional<RemoteValue>(value));
}

std::shared_ptr<platform::SharedStore> DatabasePlayerStore::userStore(const std::string& userId) {
    // A user id is a store name like any other, but never the common store's.
    if (!_db || userId.empty() || userId == COMMON_STORE) return nullptr;
    // A null entry is left behind when opening fails, so the next call tries again.
    auto& s = _users[userId];
    if (!s) s = _db->store(userId);
    return s;
}

// Nullopt means the user has no usable store; a key that is not there gives a none value instead.
std::optional<RemoteValue> DatabasePlayerStore::getUserConfig(const std::string& userId,
                                                              const std::string& key) {
    auto s = userStore(userId);
    if (!s) return std::nullopt;
    auto v = s->get(key);
    return v ? *v : RemoteValue();
}

bool DatabasePlayerStore::setUserConfig(const std::string& userId, const std::string& key,
                                        const RemoteValue& value) {
    auto s = userStore(userId);
    if (!s) return false;
    return s->set(key, value.isNone() ? std::nullopt : std::optional<RemoteValue>(value));
}

bool DatabasePlayerStore::writeTogether(const std::function<void()>& writes) {
    if (!_db) {
        // The writes still run, so their effects in memory happen; false says nothing was
        // committed.
        if (writes) writes();
        return false;
    }
    return _db->writeTogether(writes);
}

}  // namespace billiard
