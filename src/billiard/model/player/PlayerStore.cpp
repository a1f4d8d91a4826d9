/*
 * Keeps settings in in-memory maps, common ones by key and per-user ones by user id and key, with
 * switches that make storage refuse; writing a none value removes the entry.
 */
#include "billiard/model/player/PlayerStore.h"

namespace billiard {

RemoteValue MemoryPlayerStore::getConfig(const std::string& key) {
    auto it = common.find(key);
    return it == common.end() ? RemoteValue() : it->second;
}

bool MemoryPlayerStore::setConfig(const std::string& key, const RemoteValue& value) {
    // Like the real store: the value stays readable in this run even when storage refused it.
    if (value.isNone())
        common.erase(key);
    else
        common[key] = value;
    // Refused writes and removals count too.
    ++commonWrites;
    return !commonWritesFail;
}

std::optional<RemoteValue> MemoryPlayerStore::getUserConfig(const std::string& userId,
                                                            const std::string& key) {
    if (brokenUsers.count(userId)) return std::nullopt;
    auto it = users.find({userId, key});
    // A missing key gives an engaged optional holding none; nullopt is kept for a broken user.
    return it == users.end() ? RemoteValue() : it->second;
}

bool MemoryPlayerStore::setUserConfig(const std::string& userId, const std::string& key,
                                      const RemoteValue& value) {
    // Unlike setConfig, a refusal here leaves the map unchanged.
    if (brokenUsers.count(userId)) return false;
    if (value.isNone())
        users.erase({userId, key});
    else
        users[{userId, key}] = value;
    return true;
}

}  // namespace billiard
