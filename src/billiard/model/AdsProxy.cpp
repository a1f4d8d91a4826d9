/*
 * Picks one advert block by device class and OS, keeps its type numbers, publisher ids and show
 * percent, and decides by a random draw against that percent whether the interstitial is due.
 * Until a configuration is read the percent is 100, which any draw from 0 to 100 passes.
 */
#include "billiard/model/AdsProxy.h"

#include <algorithm>

#include "billiard/configs/CC.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "common/utils/GlobeConfigUtils.h"

namespace billiard {

namespace {
AdsProxy* g_proxy = nullptr;
}

AdsProxy::AdsProxy(Draw draw)
    : platform::mvc::Proxy(NAME), _draw(std::move(draw)), _random(std::random_device{}()) {
    g_proxy = this;
}

AdsProxy::~AdsProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

AdsProxy* AdsProxy::proxy() {
    return g_proxy;
}

void AdsProxy::initAdsConfig(const std::vector<pugi::xml_node>& ads) {
    initAdsConfig(ads, common::GlobeConfigUtils::isPad(), CC::IS_IOS_VER());
}

void AdsProxy::initAdsConfig(const std::vector<pugi::xml_node>& ads, bool isPad, bool isIos) {
    using X = ConfigXml;
    // Calling front() on an empty list would be undefined, so a null node stands for the missing
    // element.
    pugi::xml_node root = ads.empty() ? pugi::xml_node() : ads.front();
    // A tablet that is not iOS gives "pad/adAndroid".
    const std::string path = std::string(isPad ? "pad" : "phone") + "/" + (isIos ? "adIOS" : "adAndroid");
    pugi::xml_node os = X::first(root, path);
    _adTypeLobby = X::integer(os, "", "lobbyType");
    _adTypeGame = X::integer(os, "", "gameType");
    _adModBannerPublishId = X::text(os, "adMob", "adMobPublishId");
    _adModPagePublishId = X::text(os, "adMobPage", "adMobPublishId");
    const int32_t percent = X::integer(os, "adMobPage", "percent");
    // A configured 150 is kept as 100 and -5 as 0; the difference from the raw value is what
    // triggers the log line.
    _pageShowPercent = std::clamp(percent, 0, 100);
    if (percent != _pageShowPercent)
        ModelLog::error("AdsProxy: interstitial percent " + std::to_string(percent) + " read as " +
                        std::to_string(_pageShowPercent));
}

bool AdsProxy::isShowReturnLobbyPageAd() const {
    const int32_t draw = _draw ? _draw() : std::uniform_int_distribution<int32_t>(0, 100)(_random);
    return draw <= _pageShowPercent;
}

}  // namespace billiard
