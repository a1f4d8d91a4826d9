#pragma once

#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The advert settings of the running device class and OS, read once from the mobile configuration.
class AdsProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AdsProxy";
    // An integer from 0 to 100, both included.
    using Draw = std::function<int32_t()>;

    // draw: the interstitial test's random draw (none: a generator of the proxy's own, so that the
    // draws never shift the game's seeded sequences).
    explicit AdsProxy(Draw draw = {});
    ~AdsProxy() override;
    // The one registered (the last one made and still alive), or null.
    static AdsProxy* proxy();

    // The ads element: its pad or phone child, within it adIOS or adAndroid. The first form asks the
    // device class and the edition.
    void initAdsConfig(const std::vector<pugi::xml_node>& ads);
    void initAdsConfig(const std::vector<pugi::xml_node>& ads, bool isPad, bool isIos);

    int32_t adTypeLobby() const { return _adTypeLobby; }
    int32_t adTypeGame() const { return _adTypeGame; }
    const std::string& adModBannerPublishId() const { return _adModBannerPublishId; }
    const std::string& adModPagePublishId() const { return _adModPagePublishId; }
    int32_t pageShowPercent() const { return _pageShowPercent; }
    // Each call draws again: true when the draw is not above the show percent.
    bool isShowReturnLobbyPageAd() const;

  private:
    Draw _draw;
    mutable std::minstd_rand _random;
    int32_t _adTypeLobby = 0;
    int32_t _adTypeGame = 0;
    std::string _adModBannerPublishId;
    std::string _adModPagePublishId;
    int32_t _pageShowPercent = 100;
};

}  // namespace billiard
