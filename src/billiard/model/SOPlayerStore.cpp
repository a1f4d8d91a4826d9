#include "billiard/model/SOPlayerStore.h"

namespace billiard {

std::optional<RemoteValue> SOPlayerStore::getUserConfig(const std::string& userId, const std::string& key) {
    // no user store without an id or without a database
    if (userId.empty() || !_so.database()) return std::nullopt;
    return _so.getUserConfig(userId, key);
}

bool SOPlayerStore::setUserConfig(const std::string& userId, const std::string& key,
                                  const RemoteValue& value) {
    if (userId.empty() || !_so.database()) return false;
    return _so.setUserConfig(userId, key, value);
}

}  // namespace billiard
