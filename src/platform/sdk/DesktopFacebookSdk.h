#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Timers.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/WebView.h"

namespace platform {

class HttpClient;
class MainLoop;

// The SDK on the desktop, over the social network's own pages and graph (the loopback stand-in
// in development): the log-in and the dialogs are the network's pages in a web view, the graph
// is HTTP with the session's token. Success is only ever what the network answered.
class DesktopFacebookSdk final : public FacebookSdk {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    // Where the network sends its answers; the desktop web view swaps it for its own listener.
    static constexpr const char* kReturnAddress = "http://127.0.0.1/orvanta/facebook/return";
    static constexpr size_t kMaxTokenBytes = 512;
    static constexpr size_t kMaxGraphBytes = 4u << 20;

    struct Services {
        MainLoop& loop;
        HttpClient& http;
        WebViewFactory webViews;
        std::string networkBase = "http://localhost:8091";  // pages and graph
        LogSink log;                                        // none: standard error
        // The host page's own log-in and dialogs (under /canvas/) in place of the app's.
        bool canvas = false;
    };

    explicit DesktopFacebookSdk(Services services);
    ~DesktopFacebookSdk() override;
    DesktopFacebookSdk(const DesktopFacebookSdk&) = delete;
    DesktopFacebookSdk& operator=(const DesktopFacebookSdk&) = delete;

    // On: progress lines too; failures are always logged. Never a token.
    void setLogging(bool on) override { _logging = on; }
    void init(const std::string& appId, bool flag) override;
    void openSessionWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override;
    bool isSessionOpen() const override;
    std::optional<std::string> accessToken() const override;
    void closeSessionAndClearTokenInformation() override;
    void graphRequest(const std::string& path, const nlohmann::json& params, const std::string& method,
                      GraphDone done) override;
    void dialog(const std::string& method, const nlohmann::json& params, DialogDone done,
                std::optional<bool> lastOption) override;

    // A token of the right form: 1 to 512 characters of the URL-safe set.
    static bool isTokenText(const std::string& text);

  private:
    void later(std::function<void()> fn);
    void closeView();
    bool openView(const std::string& address, std::function<void(const std::string& location)> onReturn,
                  std::function<void(const std::string& message)> onError);
    void log(const std::string& line) const;

    Services _s;
    bool _logging = false;
    bool _initialised = false;
    std::string _appId;
    std::string _token;
    int64_t _expiresAtMs = 0;
    std::unique_ptr<WebView> _view;
    std::set<uint64_t> _requests;
    std::set<TimerId> _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
