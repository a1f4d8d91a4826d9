#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/compoment/WebViewCompment.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"
#include "platform/sdk/FacebookSdk.h"

namespace billiard {

struct PostFeedVo;

// The social network on the mobile editions: the SDK log-in, the web-page log-in, invites, feed
// posts, the friend list and log-out. It only obtains the token: it stores it and hands over to
// the lobby log-in with "MOBILE_LOGIN".
class FacebookMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "FacebookWebViewMediator";
    static constexpr int64_t LOGOUT_WAIT_MS = 5000;
    static constexpr size_t kMaxTokenBytes = 512;
    static constexpr size_t kMaxIdBytes = 32;
    static constexpr size_t kMaxPostIdBytes = 128;
    static constexpr size_t kMaxInvited = 50;

    // The configured pages and values, read when they are used.
    struct Config {
        std::string appId;
        std::string loginUrl;           // the web log-in page
        std::string redirectUri;        // the return address up to "#access_token="
        std::string logoutUrl;          // ends in "access_token="
        std::string logoutRedirectUrl;  // the page that ends the web log-out
        std::string inviteUrl;          // the web invite page
        std::string inviteRedirectUrl;  // the page whose query carries the invite result
        int invitePersonDiamonds = 0;
    };
    struct Texts {
        std::string loginSuccess, dialogLoginInfo, connectFacebookError, inviteTitle, inviteMessage,
            inviteGameTitle, inviteGameMessage, inviteAward;
    };

    struct Services {
        platform::FacebookSdk* sdk = nullptr;      // none: the SDK roads do nothing
        WebViewCompment::Env panel;                // the panels' web views; also the hidden log-out view
        platform::TimerService* timers = nullptr;  // the main loop's when not set
        std::function<double()> nowMs;             // the post date of a feed; the main loop's when not set
        bool isIos = false;
        bool showDebugInfo = false;
        std::function<bool()> isDeActived;
        std::function<Config()> config;
        std::function<Texts()> texts;
        std::function<int()> mobileLoginType;
        std::function<void(int)> setMobileLoginType;
        std::function<bool()> isLogin;
        std::function<bool()> isFacebookUser;    // own user id begins "100"
        std::function<bool()> isFacebookSource;  // logged in and own source 1
        std::function<void(const std::string&)> setFacebookAccessToken;
        std::function<std::string()> facebookAccessToken;
        std::function<void(const std::string& text)> showWaitMessage;  // the not closable message
        std::function<void()> unShowSystemInfo;
        std::function<void(const std::string& requestId, const std::vector<std::string>& ids)>
            startInviteUsers;
        std::function<void(const std::string& requestId, const std::string& vsRequestId,
                           const std::vector<std::string>& ids)>
            startPlayGameInviteFacebookUsers;
        std::function<void(const nlohmann::json&)> processFriends;
        std::function<void(const std::string&)> logInfo, logError, loginLog;
    };

    explicit FacebookMediator(Services services);
    ~FacebookMediator() override;
    static FacebookMediator* mediator();

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    void getAccessToken(std::function<void(std::optional<std::string>)> callback);
    void startLoginAtDialog(RoomVoPtr room);
    void logout();
    void loginCancel();
    void postFeed(const PostFeedVo& feed);
    bool inFbClinetLogin() const { return _inFbClinetLogin; }

    // The panel shown now (tests), or null.
    WebViewCompment* panel() const { return _panel.get(); }
    bool logoutViewOpen() const { return _logoutView != nullptr; }

    // ---- the parsing of answers, on their own for tests
    // The token of a web log-in's return address: after the redirect prefix, up to the first
    // "&"; none for another address or a token that is not 1 to 512 URL-safe characters.
    static std::optional<std::string> tokenOfRedirect(const std::string& location, const std::string& prefix);
    struct InviteResult {
        std::optional<std::string> requestId;
        std::vector<std::string> ids;
    };
    // "request" and "to[0]", "to[1]"... up to the first missing index; ids and the request id
    // must be digits (bad ones are dropped and logged through the sink).
    static InviteResult parseInviteResult(const std::string& query,
                                          const std::function<void(const std::string&)>& logError = {});
    // The invite page with its title and message appended, percent-encoded.
    static std::string inviteAddress(const std::string& page, const std::string& title,
                                     const std::string& message);
    // The post id of a feed answer; none when the answer holds neither "params" nor
    // "accessToken", or the id is empty or too long.
    static std::optional<std::string> postIdOfFeedAnswer(const nlohmann::json& answer);
    // Whether a page address may carry a token: https, or plain http to this machine.
    static bool mayCarryToken(const std::string& address);

  private:
    platform::TimerService& timers() const;
    void log(const std::string& line) const;
    void logErr(const std::string& line) const;
    int loginType() const;
    Config config() const;
    Texts texts() const;
    void webLogin(RoomVoPtr room);
    void openPanel(const std::string& address, const std::string& info, const std::string& error,
                   WebViewCompment::LocationFn onLocation, const std::string& trackerPage);
    void closePanel();
    void invite(bool general, const std::string& vsRequestId);
    void openInviteDialog(bool general, const std::string& vsRequestId);
    void webInvite();
    void openFeedDialog(const PostFeedVo& feed);
    void webLogout(const std::string& token);
    void disposeLogoutView();
    void friends();

    Services _s;
    RoomVoPtr _room;
    bool _inFbClinetLogin = false;
    std::unique_ptr<WebViewCompment> _panel;
    std::vector<std::unique_ptr<WebViewCompment>> _retired;
    std::shared_ptr<platform::WebView> _logoutView;
    std::vector<std::shared_ptr<platform::WebView>> _retiredViews;
    platform::TimerId _logoutTimer = 0;
    platform::TimerId _sweepTimer = 0;
    // The token read when "MOBILE_LOGOUT" arrived, before the credentials are cleared.
    std::string _logoutToken;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
