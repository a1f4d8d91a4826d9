#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// The offer-wall SDK as the game uses it: connect with the SDK key, name the player, prepare a
// placement's content and show it. The wall itself, its offers and how a completed offer reaches
// the lobby server belong to the service; the game only hears when the player closed the wall.
// Callbacks arrive later, from the main loop, never inside the call that started them.
class OfferWallSdk {
  public:
    using PlacementId = uint64_t;  // 0: none

    struct ConnectListener {
        std::function<void()> onConnectSuccess;
        std::function<void()> onConnectFailure;
    };
    // Only the dismissal matters to the game; the others are heard and may be left empty.
    struct PlacementListener {
        std::function<void()> onRequestSuccess;
        std::function<void(const std::string& error)> onRequestFailure;
        std::function<void()> onContentReady;
        std::function<void()> onContentShow;
        std::function<void()> onContentDismiss;
        std::function<void()> onPurchaseRequest;
        std::function<void()> onRewardRequest;
    };

    virtual ~OfferWallSdk() = default;
    // options: {"enable_logging": bool}. The key is never written to a log.
    virtual void connect(const std::string& sdkKey, const nlohmann::json& options,
                         ConnectListener listener) = 0;
    virtual bool isConnected() const = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual PlacementId createPlacement(const std::string& name, PlacementListener listener) = 0;
    virtual void requestContent(PlacementId placement) = 0;
    virtual bool isContentReady(PlacementId placement) const = 0;
    virtual void showContent(PlacementId placement) = 0;
};

}  // namespace platform
