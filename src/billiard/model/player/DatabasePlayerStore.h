#pragma once

#include <map>
#include <memory>
#include <string>

#include "billiard/model/player/PlayerStore.h"
#include "platform/store/StoreDatabase.h"

namespace billiard {

// The player's stores on the game's SQLite database: the common store "pool_config" and one store
// per user id. Every set is committed before it returns, or with the group it is written in.
class DatabasePlayerStore final : public PlayerStore {
  public:
    static constexpr const char* COMMON_STORE = "pool_config";

    explicit DatabasePlayerStore(std::shared_ptr<platform::StoreDatabase> db);

    RemoteValue getConfig(const std::string& key) override;
    bool setConfig(const std::string& key, const RemoteValue& value) override;
    std::optional<RemoteValue> getUserConfig(const std::string& userId, const std::string& key) override;
    bool setUserConfig(const std::string& userId, const std::string& key, const RemoteValue& value) override;
    // One transaction of the database, so writes of the local settings on it join too.
    bool writeTogether(const std::function<void()>& writes) override;

  private:
    std::shared_ptr<platform::SharedStore> userStore(const std::string& userId);

    std::shared_ptr<platform::StoreDatabase> _db;
    std::shared_ptr<platform::SharedStore> _common;
    std::map<std::string, std::shared_ptr<platform::SharedStore>> _users;
};

}  // namespace billiard
