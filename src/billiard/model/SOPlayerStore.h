/*
 * Passes the player data's reads and writes on to an SOProxy; the per-user pair first requires a
 * user id and a database, answering nullopt or false without them.
 */
#pragma once

#include "billiard/model/SOProxy.h"
#include "billiard/model/player/PlayerStore.h"

namespace billiard {

// The player data's view of the local stores, on SOProxy.
class SOPlayerStore final : public PlayerStore {
  public:
    explicit SOPlayerStore(SOProxy& so) : _so(so) {}
    RemoteValue getConfig(const std::string& key) override { return _so.getConfigFromSO(key); }
    bool setConfig(const std::string& key, const RemoteValue& value) override {
        return _so.setConfigToSO(key, value);
    }
    std::optional<RemoteValue> getUserConfig(const std::string& userId, const std::string& key) override;
    bool setUserConfig(const std::string& userId, const std::string& key, const RemoteValue& value) override;

  private:
    // Held by reference, so the SOProxy must outlive this object.
    SOProxy& _so;
};

}  // namespace billiard
