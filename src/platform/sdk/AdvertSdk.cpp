/*
 * Maps each advert event to the callback name the service uses for it. The switch has no default,
 * so a compiler with switch warnings on can point out an enumerator added without a name.
 */
#include "platform/sdk/AdvertSdk.h"

namespace platform {

const char* advertEventName(AdvertEvent event) {
    switch (event) {
        case AdvertEvent::BannerLoaded:
            return "onBannerLoaded";
        case AdvertEvent::BannerFailedToLoad:
            return "onBannerFailedToLoad";
        case AdvertEvent::BannerAdOpened:
            return "onBannerAdOpened";
        case AdvertEvent::BannerAdClosed:
            return "onBannerAdClosed";
        case AdvertEvent::BannerLeftApplication:
            return "onBannerLeftApplication";
        case AdvertEvent::InterstitialLoaded:
            return "onInterstitialLoaded";
        case AdvertEvent::InterstitialFailedToLoad:
            return "onInterstitialFailedToLoad";
        case AdvertEvent::InterstitialAdOpened:
            return "onInterstitialAdOpened";
        case AdvertEvent::InterstitialAdClosed:
            return "onInterstitialAdClosed";
        case AdvertEvent::InterstitialLeftApplication:
            return "onInterstitialLeftApplication";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // caller gets an empty string, not null.
    return "";
}

}  // namespace platform
