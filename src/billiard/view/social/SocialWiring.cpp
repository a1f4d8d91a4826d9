/*
 * Builds the service tables through which the Facebook, micro-blog and QQ mediators reach the
 * game, then registers the mediators. Platform parts and build flags are copied when a table is
 * built, whereas settings, texts and the player are read through callbacks at the moment of use.
 * Those callbacks look their proxy up each time and fall back to an empty or false result when it
 * is not registered. The mediators thus need no direct tie to proxies, dialogs or remote calls.
 */
#include "billiard/view/social/SocialWiring.h"

#include <memory>

#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/social/SocialCredentials.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
void info(const std::string& line) {
    DebugMediator::info(line);
}
void error(const std::string& line) {
    DebugMediator::error(line);
}
void showWait(const std::string& text) {
    DialogUtils::showSystemInfo(text, false, false, std::nullopt, true);
}
// Shared by the Facebook and micro-blog panels. The return label is read here once, so a later
// change of text does not reach an environment already built.
WebViewCompment::Env panelEnv(const SocialPlatform& p) {
    WebViewCompment::Env e;
    e.webViews = p.webViews;
    e.logError = error;
    e.returnLabel = S::btReturn();
    return e;
}
// Shared by the micro-blog and QQ extensions. The ios flag comes from the same source as the
// mediators' isIos, so the two cannot disagree.
extensions::SsoAne::Options aneOptions(const SocialPlatform& p) {
    extensions::SsoAne::Options o;
    o.contexts = p.extensionContexts;
    o.supported = p.extensionsSupported;
    o.ios = CC::IS_IOS_VER();
    o.trace = info;
    o.error = error;
    return o;
}
// Tells the player's log-in source by the start of the user id. Without a player proxy or an own
// player the answer is false, so no mediator claims the user.
bool ownIdStarts(const char* prefix) {
    auto* player = PlayerProxy::proxy();
    auto self = player ? player->self() : nullptr;
    // Searching backwards from position 0 can match only at the start: with prefix "500", "50012"
    // passes and "15001" does not.
    return self && self->userId.rfind(prefix, 0) == 0;
}
}  // namespace

FacebookMediator::Services SocialWiring::facebookServices(const SocialPlatform& p) {
    FacebookMediator::Services s;
    // A plain pointer that may be null; nothing here owns the SDK, so it has to outlive the
    // mediator using it.
    s.sdk = p.facebookSdk;
    s.panel = panelEnv(p);
    s.isIos = CC::IS_IOS_VER();
    s.showDebugInfo = CC::SHOW_DEBUG_INFO;
    s.isDeActived = p.isDeActived;
    s.config = [] {
        FacebookMediator::Config c;
        // Without the proxy the mediator receives a default Config rather than an error.
        if (auto* cfg = ConfigProxy::proxy()) {
            c.appId = cfg->facebookAppId();
            c.loginUrl = cfg->facebookLoginUrl();
            c.redirectUri = cfg->fbLredirectUri();
            c.logoutUrl = cfg->facebookLogoutUrl();
            c.logoutRedirectUrl = cfg->facebookLogoutRedirectUrl();
            c.inviteUrl = cfg->inviteFriendsUrl();
            c.inviteRedirectUrl = cfg->inviteFriendsRedirctUrl();
            c.invitePersonDiamonds = cfg->invitePersonAwardDiamonds();
        }
        return c;
    };
    s.texts = [] {
        FacebookMediator::Texts t;
        t.loginSuccess = S::loginSuccess();
        t.dialogLoginInfo = S::dialogLoginInfo();
        t.connectFacebookError = S::connectFacebookError();
        t.inviteTitle = S::inviteTitle();
        t.inviteMessage = S::inviteMessage();
        t.inviteGameTitle = S::inviteGameTitle();
        t.inviteGameMessage = S::inviteGameMessage();
        t.inviteAward = S::inviteAward();
        return t;
    };
    // The enumeration crosses as a plain int in both directions; 0 also stands in when there is no
    // settings proxy.
    s.mobileLoginType = [] {
        auto* cfg = ConfigProxy::proxy();
        return cfg ? static_cast<int>(cfg->mobileLoginType()) : 0;
    };
    s.setMobileLoginType = [](int type) {
        if (auto* cfg = ConfigProxy::proxy()) cfg->setMobileLoginType(type);
    };
    s.isLogin = [] {
        auto* cfg = ConfigProxy::proxy();
        return cfg && cfg->isLogin();
    };
    // Goes by the id's prefix alone, unlike isFacebookSource below, which asks UserInfoHelper with
    // the log-in state and the player.
    s.isFacebookUser = [] { return ownIdStarts("100"); };
    s.isFacebookSource = [] {
        auto* cfg = ConfigProxy::proxy();
        auto* player = PlayerProxy::proxy();
        // Both arguments tolerate missing proxies: no settings count as not logged in, and no
        // player is passed as null.
        return UserInfoHelper::isFacebookUser(cfg && cfg->isLogin(), player ? player->self() : nullptr);
    };
    s.setFacebookAccessToken = SocialCredentials::setFacebookAccessToken;
    s.facebookAccessToken = SocialCredentials::facebookAccessToken;
    s.showWaitMessage = showWait;
    s.unShowSystemInfo = [] { DialogUtils::unShowSystemInfo(); };
    s.startInviteUsers = [](const std::string& request, const std::vector<std::string>& ids) {
        Remoting::startInviteUsers(request, ids);
    };
    s.startPlayGameInviteFacebookUsers = [](const std::string& request, const std::string& vs,
                                            const std::vector<std::string>& ids) {
        Remoting::startPlayGameInviteFacebookUsers(request, vs, ids);
    };
    s.processFriends = [](const nlohmann::json& result) { GameDataUtils::processFacebookFriends(result); };
    s.logInfo = info;
    s.logError = error;
    s.loginLog = [](const std::string& line) { DebugMediator::loginLog(line); };
    return s;
}

// No clock, timers or HTTP function are set here; where these are empty the mediator uses the main
// loop and HttpUtils::callHttp.
WeiboMediator::Services SocialWiring::weiboServices(const SocialPlatform& p) {
    WeiboMediator::Services s;
    s.ane = aneOptions(p);
    s.panel = panelEnv(p);
    s.isIos = CC::IS_IOS_VER();
    s.showDebugInfo = CC::SHOW_DEBUG_INFO;
    // Called again for each log-in page, profile request and iOS status update, so these see the
    // current settings. The extension itself gets the key, redirect address and scope just once,
    // in the mediator's constructor.
    s.config = [] {
        WeiboMediator::Config c;
        if (auto* cfg = ConfigProxy::proxy()) {
            c.appKey = cfg->weiboAppKey();
            c.redirectUrl = cfg->weiboRedirectUrl();
            c.scope = cfg->weiboScope();
            c.webLoginUrl = cfg->weiboWebLoginUrl();
            c.webLoginRedirectUrlPostfix = cfg->weiboWebLoginRedirectUrlPostfix();
            c.webLoginFail = cfg->weiboWebLoginFail();
            c.userShowUrl = cfg->weiboUserShowUrl();
        }
        return c;
    };
    s.texts = [] {
        WeiboMediator::Texts t;
        t.loginSuccess = S::loginSuccess();
        t.dialogWeiboLoginInfo = S::dialogWeiboLoginInfo();
        t.connectWeiboError = S::connectWeiboError();
        t.toptipsNeedWeiboClient = S::toptipsNeedWeiboClient();
        return t;
    };
    s.isLogin = [] {
        auto* cfg = ConfigProxy::proxy();
        return cfg && cfg->isLogin();
    };
    // The prefixes "100", "400" and "500" exclude one another, so at most one of the three user
    // tests holds for a player.
    s.isWeiboUser = [] { return ownIdStarts("400"); };
    s.removePhoneFromMap = [](const std::string& userId) { UserInfoHelper::removePhoneFromMap(userId); };
    // Hands out a copy of four fields, so changing it does not touch the player; changes go
    // through setSelfProfile.
    s.self = []() -> std::optional<WeiboMediator::Self> {
        auto* player = PlayerProxy::proxy();
        auto self = player ? player->self() : nullptr;
        if (!self) return std::nullopt;
        return WeiboMediator::Self{self->userId, self->username, self->imgUrl, self->userSource};
    };
    s.setSelfProfile = [](const std::string& name, const std::string& img) {
        auto* player = PlayerProxy::proxy();
        // Writes into the shared player object itself, so its other holders see the new name and
        // picture. Without a player nothing happens.
        if (auto self = player ? player->self() : nullptr) {
            self->username = name;
            self->imgUrl = img;
        }
    };
    s.setWeibokAccessToken = SocialCredentials::setWeibokAccessToken;
    s.setWeiboCode = SocialCredentials::setWeiboCode;
    s.weibokAccessToken = SocialCredentials::weibokAccessToken;
    s.showWaitMessage = showWait;
    s.updateWeiboUserInfo = [](const std::string& token, const std::string& uid) {
        Remoting::updateWeiboUserInfo(token, uid);
    };
    s.logInfo = info;
    s.logError = error;
    return s;
}

// nowMs stays empty, so feed reports are dated by the main loop's clock.
QQMediator::Services SocialWiring::qqServices(const SocialPlatform& p) {
    QQMediator::Services s;
    s.ane = aneOptions(p);
    s.isIos = CC::IS_IOS_VER();
    s.showDebugInfo = CC::SHOW_DEBUG_INFO;
    s.appId = [] {
        auto* cfg = ConfigProxy::proxy();
        // An empty id is a permitted answer: the mediator logs it and still initialises the
        // extension.
        return cfg ? cfg->qqAppId() : std::string();
    };
    s.loginSuccessText = [] { return S::loginSuccess(); };
    s.isQQUser = [] { return ownIdStarts("500"); };
    s.setQqMobileKey = SocialCredentials::setQqMobileKey;
    s.showWaitMessage = showWait;
    s.logInfo = info;
    s.logError = error;
    return s;
}

// Call this once the settings are loaded. The micro-blog and QQ constructors read their app keys
// at once and initialise their extensions with them; a ConfigProxy registered later would not
// repair an empty key.
void SocialWiring::registerMediators(platform::mvc::Facade& facade, const SocialPlatform& p) {
    facade.registerMediator(std::make_shared<FacebookMediator>(facebookServices(p)));
    facade.registerMediator(std::make_shared<WeiboMediator>(weiboServices(p)));
    facade.registerMediator(std::make_shared<QQMediator>(qqServices(p)));
}

}  // namespace billiard
