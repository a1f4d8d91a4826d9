#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// What the player data needs of the local stores: the common store and one store per user id.
// Writes report whether they reached storage.
class PlayerStore {
  public:
    virtual ~PlayerStore() = default;
    virtual RemoteValue getConfig(const std::string& key) = 0;
    virtual bool setConfig(const std::string& key, const RemoteValue& value) = 0;
    // None when the user's store cannot be opened; a null value for an absent key.
    virtual std::optional<RemoteValue> getUserConfig(const std::string& userId, const std::string& key) = 0;
    virtual bool setUserConfig(const std::string& userId, const std::string& key,
                               const RemoteValue& value) = 0;
    // Runs writes so that every store write they make, here or through anything else on the same
    // storage (the local settings), reaches storage in one transaction: all of it or none. False
    // when it did not; the values stay readable and are written again with later writes.
    virtual bool writeTogether(const std::function<void()>& writes) {
        if (writes) writes();
        return true;
    }
};

// In-memory stores for tests, with switches that make storage fail.
class MemoryPlayerStore final : public PlayerStore {
  public:
    RemoteValue getConfig(const std::string& key) override;
    bool setConfig(const std::string& key, const RemoteValue& value) override;
    std::optional<RemoteValue> getUserConfig(const std::string& userId, const std::string& key) override;
    bool setUserConfig(const std::string& userId, const std::string& key, const RemoteValue& value) override;

    bool commonWritesFail = false;
    std::set<std::string> brokenUsers;  // user stores that can be neither opened nor written
    int commonWrites = 0;

    std::map<std::string, RemoteValue> common;
    std::map<std::pair<std::string, std::string>, RemoteValue> users;
};

}  // namespace billiard
