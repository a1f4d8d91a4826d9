#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Timers.h"
#include "platform/sdk/ExtensionContext.h"
#include "platform/sdk/WebView.h"

namespace platform {

class HttpClient;
class MainLoop;

// The micro-blog's ("zdv.ane.Weibo") and QQ's ("zdv.ane.QQ") log-in and share extensions on the
// desktop, over the services' own pages and HTTP (the loopback stand-in in development): the
// authorisation is the service's page in a web view, the micro-blog's code is exchanged for its
// token, shares are posted with the session's token. Statuses report only what the service
// answered: "LOGIN_SUCCESS", "LOGIN_CANCLE", "LOGIN_FAIL", "SHARED_SUCCESS" (the level is the
// post id), "SHARED_CANCLE", "SHARED_FAIL". Functions: "init", "startAuth", "getAccessToken",
// "getUid", "getExpireTime" (QQ), "setSession" (QQ), "isLogin", "logout", "shareTxt",
// "handleOpenURL" (nothing to do on the desktop). No log line carries a token, code or key.
class DesktopSsoExtension final : public ExtensionContext {
  public:
    static constexpr const char* kWeiboId = "zdv.ane.Weibo";
    static constexpr const char* kQqId = "zdv.ane.QQ";
    // Where QQ sends its answer; the desktop web view swaps it for its own listener.
    static constexpr const char* kQqReturnAddress = "http://127.0.0.1/orvanta/qq/return";
    static constexpr size_t kMaxSecretBytes = 512;
    static constexpr size_t kMaxIdBytes = 32;
    static constexpr size_t kMaxShareBytes = 2000;

    using LogSink = std::function<void(const std::string& line)>;
    struct Services {
        MainLoop& loop;
        HttpClient& http;
        WebViewFactory webViews;
        std::string serviceBase = "http://localhost:8092";  // the micro-blog's and QQ's pages and API
        LogSink log;                                        // none: standard error
    };

    // The contexts this class provides: kWeiboId and kQqId; null for any other id.
    static ExtensionContextFactory factory(Services services);

    DesktopSsoExtension(std::string extensionId, Services services);
    ~DesktopSsoExtension() override;
    DesktopSsoExtension(const DesktopSsoExtension&) = delete;
    DesktopSsoExtension& operator=(const DesktopSsoExtension&) = delete;

    std::string extensionId() const override { return _id; }
    nlohmann::json call(const std::string& function, const nlohmann::json& args) override;
    void setStatusListener(StatusListener listener) override { _listener = std::move(listener); }
    void dispose() override;

    // 1 to 512 characters of the URL-safe set.
    static bool isSecretText(const std::string& text);
    // 1 to 32 decimal digits.
    static bool isNumericId(const std::string& text);

  private:
    bool isWeibo() const { return _id == kWeiboId; }
    void startAuth(const std::string& scope);
    void onAuthReturn(const std::string& location);
    void exchangeCode(const std::string& code);
    void shareTxt(const std::string& text);
    void logout();
    void status(const std::string& code, const std::string& level = {});
    void post(const std::string& path, const std::string& form,
              std::function<void(long status, const nlohmann::json& answer)> done);
    void closeView();
    void log(const std::string& line) const;

    std::string _id;
    Services _s;
    StatusListener _listener;
    bool _disposed = false;
    std::string _appKey;       // the micro-blog's app key or QQ's app id
    std::string _redirectUrl;  // the micro-blog's return address
    std::string _scope;
    std::string _token, _uid;
    double _expireTime = -1;
    std::unique_ptr<WebView> _view;
    std::set<uint64_t> _requests;
    std::set<TimerId> _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
