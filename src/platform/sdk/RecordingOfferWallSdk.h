#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/OfferWallSdk.h"

namespace platform {

// Test double: records every call and reports only when the test says so.
class RecordingOfferWallSdk final : public OfferWallSdk {
  public:
    void connect(const std::string& sdkKey, const nlohmann::json& options, ConnectListener listener) override;
    bool isConnected() const override { return connected; }
    void setUserId(const std::string& userId) override;
    PlacementId createPlacement(const std::string& name, PlacementListener listener) override;
    void requestContent(PlacementId placement) override;
    bool isContentReady(PlacementId placement) const override;
    void showContent(PlacementId placement) override;

    // Plays the service's answers.
    void succeedConnect();
    void failConnect();
    void dismiss(PlacementId placement);
    // The placement made under that name, or 0.
    PlacementId placementNamed(const std::string& name) const;

    // What the game did, in order: "connect", "setUserId <id>", "createPlacement <name>",
    // "requestContent <name>", "showContent <name>".
    std::vector<std::string> calls;
    std::vector<std::string> keys;
    std::vector<nlohmann::json> connectOptions;
    std::string userId;
    bool connected = false;

  private:
    struct Placement {
        std::string name;
        PlacementListener listener;
        bool ready = false;
    };
    ConnectListener _connect;
    std::map<PlacementId, Placement> _placements;
    PlacementId _next = 1;
};

}  // namespace platform
