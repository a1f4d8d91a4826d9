#pragma once

#include <functional>

#include "platform/sdk/ExtensionContext.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/WebView.h"

namespace billiard {

// The platform's social parts for one run: the social network's SDK, web views, and the
// micro-blog's and QQ's extensions. Missing parts leave their roads doing nothing.
struct SocialPlatform {
    platform::FacebookSdk* facebookSdk = nullptr;
    platform::WebViewFactory webViews;
    platform::ExtensionContextFactory extensionContexts;
    // The extensions' native half is there (a device, or the desktop's stand-in of it).
    bool extensionsSupported = false;
    // Whether the application is in the background (the lifecycle mediator's); none: never.
    std::function<bool()> isDeActived;
};

}  // namespace billiard
