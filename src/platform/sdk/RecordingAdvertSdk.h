#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AdvertSdk.h"

namespace platform {

// Test double: records every call as a line ("createBanner 5 8 0", "showAllBanners", ...) and
// reports the events a test fires.
class RecordingAdvertSdk final : public AdvertSdk {
  public:
    bool supported = true;
    bool interstitialLoaded = false;
    std::vector<std::string> calls;

    bool isSupported() const override { return supported; }
    void setVerbose(bool verbose) override;
    void setTestMode(bool test) override;
    void setBannerAdUnitId(const std::string& unitId) override;
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void createBanner(int sizeCode, int positionCode, bool show) override;
    void showAllBanners() override { calls.push_back("showAllBanners"); }
    void hideAllBanners() override { calls.push_back("hideAllBanners"); }
    void removeAllBanners() override { calls.push_back("removeAllBanners"); }
    void createInterstitial(const std::string& unitId, bool show) override;
    bool isInterstitialLoaded() const override { return interstitialLoaded; }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void removeInterstitial() override { calls.push_back("removeInterstitial"); }

    bool hasListener() const { return static_cast<bool>(_listener); }
    // Reports an event to the listener, as the service would from the main loop.
    void fire(AdvertEvent event, const std::string& detail = {});
    // How many recorded calls equal line.
    size_t count(const std::string& line) const;

  private:
    Listener _listener;
};

}  // namespace platform
