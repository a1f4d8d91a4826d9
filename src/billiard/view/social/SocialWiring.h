#pragma once

#include "billiard/view/social/FacebookMediator.h"
#include "billiard/view/social/QQMediator.h"
#include "billiard/view/social/SocialPlatform.h"
#include "billiard/view/social/WeiboMediator.h"

namespace platform::mvc {
class Facade;
}

namespace billiard {

// The social mediators' services on the game's proxies, dialogs, remote calls and loggers.
class SocialWiring {
  public:
    static FacebookMediator::Services facebookServices(const SocialPlatform& p);
    static WeiboMediator::Services weiboServices(const SocialPlatform& p);
    static QQMediator::Services qqServices(const SocialPlatform& p);
    // The three mediators, in the order Facebook, Weibo, QQ.
    static void registerMediators(platform::mvc::Facade& facade, const SocialPlatform& p);
};

}  // namespace billiard
