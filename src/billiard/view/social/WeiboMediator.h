#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/compoment/WebViewCompment.h"
#include "common/utils/HttpUtils.h"
#include "extensions/sso/Weibo.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The micro-blog: log-in by its extension (and on iOS by its OAuth page), the refresh of the own
// name and picture from the service, and shares. It stores the credential and hands over to the
// lobby log-in with "MOBILE_LOGIN".
class WeiboMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "WeiboMediator";
    static constexpr const char* STATUS_UPDATE_PATH = "/2/statuses/update.json";
    static constexpr size_t kMaxCodeBytes = 512;
    static constexpr size_t kMaxAnswerBytes = 1u << 20;
    static constexpr size_t kMaxPostIdBytes = 128;

    struct Config {
        std::string appKey, redirectUrl, scope, webLoginUrl, webLoginRedirectUrlPostfix, webLoginFail,
            userShowUrl;
    };
    struct Texts {
        std::string loginSuccess, dialogWeiboLoginInfo, connectWeiboError, toptipsNeedWeiboClient;
    };
    // The own record as the profile refresh compares it.
    struct Self {
        std::string userId, username, imgUrl;
        int source = 0;
    };

    struct Services {
        extensions::SsoAne::Options ane;
        WebViewCompment::Env panel;
        platform::TimerService* timers = nullptr;
        std::function<double()> nowMs;
        bool isIos = false;
        bool showDebugInfo = false;
        std::function<Config()> config;
        std::function<Texts()> texts;
        std::function<bool()> isLogin;
        std::function<bool()> isWeiboUser;  // own user id begins "400"
        std::function<std::optional<Self>()> self;
        std::function<void(const std::string& name, const std::string& imgUrl)> setSelfProfile;
        std::function<void(const std::string& userId)> removePhoneFromMap;
        std::function<void(const std::string& token, const std::string& uid)> setWeibokAccessToken;
        std::function<void(const std::string& code)> setWeiboCode;
        std::function<std::string()> weibokAccessToken;
        std::function<void(const std::string& text)> showWaitMessage;
        std::function<void(const std::string& token, const std::string& uid)> updateWeiboUserInfo;
        // HttpUtils.callHttp when not set.
        std::function<void(const std::string& url, const common::HttpUtils::Params& params,
                           const std::string& method, common::HttpUtils::RespFunc,
                           common::HttpUtils::ErrorFunc)>
            http;
        std::function<void(const std::string&)> logInfo, logError;
    };

    explicit WeiboMediator(Services services);
    ~WeiboMediator() override;
    static WeiboMediator* mediator();

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    bool inSharingOrLogining() const { return _inSharingOrLogining; }
    extensions::Weibo& weibo() { return *_weibo; }
    WebViewCompment* panel() const { return _panel.get(); }
    const std::optional<Self>& profile() const { return _profile; }

    // The web log-in's page address.
    static std::string webLoginAddress(const Config& c);
    // The code of a return address: after the first occurrence of the postfix, up to a "&" or
    // "#"; none when it is not 1 to 512 URL-safe characters.
    static std::optional<std::string> codeOfRedirect(const std::string& location, const std::string& postfix);
    // The share text: name, description and micro-blog link, each followed by a blank but the last.
    static std::string shareText(const PostFeedVo& feed);

  private:
    platform::TimerService& timers() const;
    void log(const std::string& line) const;
    void logErr(const std::string& line) const;
    Config config() const;
    Texts texts() const;
    void startAuth();
    void webLogin();
    void closePanel();
    void onStatus(const std::string& code, const std::string& level);
    void refreshProfile();
    void onProfile(const std::string& text);
    void share(const PostFeedVo& feed);
    void report(const std::string& postId);

    Services _s;
    std::unique_ptr<extensions::Weibo> _weibo;
    RoomVoPtr _room;
    std::optional<PostFeedVo> _feed;
    std::optional<Self> _profile;
    bool _inSharingOrLogining = false;
    std::unique_ptr<WebViewCompment> _panel;
    std::vector<std::unique_ptr<WebViewCompment>> _retired;
    platform::TimerId _sweepTimer = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
