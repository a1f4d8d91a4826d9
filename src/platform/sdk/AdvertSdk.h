#pragma once

#include <functional>
#include <string>

namespace platform {

// The events an advert service reports, in the order of its listener table.
enum class AdvertEvent {
    BannerLoaded,
    BannerFailedToLoad,
    BannerAdOpened,
    BannerAdClosed,
    BannerLeftApplication,
    InterstitialLoaded,
    InterstitialFailedToLoad,
    InterstitialAdOpened,
    InterstitialAdClosed,
    InterstitialLeftApplication,
};

// "onBannerLoaded", "onBannerFailedToLoad", ... as the service names them.
const char* advertEventName(AdvertEvent event);

// The banner and interstitial advert service. Created adverts load on their own and are not shown
// until asked. Events arrive later, from the main loop, never inside the call that caused them.
class AdvertSdk {
  public:
    // The service's size and position codes.
    static constexpr int SIZE_BANNER = 0;        // 320 x 50
    static constexpr int SIZE_SMART_BANNER = 5;  // the screen's width
    static constexpr int POSITION_BOTTOM_CENTER = 8;

    using Listener = std::function<void(AdvertEvent event, const std::string& detail)>;

    virtual ~AdvertSdk() = default;
    virtual bool isSupported() const = 0;
    virtual void setVerbose(bool verbose) = 0;
    // Live adverts (false) or the network's test adverts (true).
    virtual void setTestMode(bool test) = 0;
    virtual void setBannerAdUnitId(const std::string& unitId) = 0;
    // One listener for every event; an empty one stops them.
    virtual void setListener(Listener listener) = 0;
    // A banner of the configured unit; shown only with showAllBanners unless show is true.
    virtual void createBanner(int sizeCode, int positionCode, bool show) = 0;
    virtual void showAllBanners() = 0;
    virtual void hideAllBanners() = 0;
    virtual void removeAllBanners() = 0;
    virtual void createInterstitial(const std::string& unitId, bool show) = 0;
    virtual bool isInterstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
    virtual void removeInterstitial() = 0;
};

}  // namespace platform
