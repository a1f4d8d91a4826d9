#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsTracker.h"

namespace platform {

// Test double: keeps every call of the service and its trackers as a line ("getTracker UA-1",
// "view LobbyMediator", "event ANDROID_PHONE enterRoom 200001 100"); `failSends` makes every send
// throw.
class RecordingAnalyticsTracker final : public AnalyticsTracker {
  public:
    bool supported = true;
    bool failSends = false;
    std::vector<std::string> calls;

    bool isSupported() const override { return supported; }
    void setDebug(bool debug) override;
    std::shared_ptr<Tracker> getTracker(const std::string& trackerId) override;
    // The lines starting with "view " or "event ".
    std::vector<std::string> sends() const;

  private:
    class Recording;
};

}  // namespace platform
