#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Timers.h"
#include "platform/sdk/WebView.h"

namespace platform {

class HttpClient;
class LoopbackReturnListener;
class MainLoop;
class UrlOpener;

// The desktop form of the web view, the standard native-app web log-in with no HTML renderer of
// our own: the page is fetched first (so a page that cannot load is a load error the panel can
// show), then opened in the user's browser. An address that names a return page ("redirect_uri",
// or "next" for a log-out) gets a one-shot listener on 127.0.0.1 in its place, with a random
// state in its path; the provider's redirect to it, from the browser or straight from the fetch,
// is reported as a change of location to the original return page with the provider's answer.
// A flow that answers in the fragment (a token flow) is asked to answer in the query, which the
// browser sends on, and its answer is reported in the fragment again.
class DesktopWebView final : public WebView {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    static constexpr size_t kMaxPageBytes = 1u << 20;
    static constexpr int kMaxRedirects = 10;
    static constexpr int64_t kReturnWaitMs = 5 * 60 * 1000;
    static constexpr int64_t kPageTimeoutMs = 30000;

    struct Services {
        MainLoop& loop;
        HttpClient& http;
        UrlOpener& opener;
        LogSink log;  // none: standard error
    };

    explicit DesktopWebView(Services services);
    ~DesktopWebView() override;
    DesktopWebView(const DesktopWebView&) = delete;
    DesktopWebView& operator=(const DesktopWebView&) = delete;

    void setListener(Listener listener) override { _listener = std::move(listener); }
    void setViewPort(const WebViewPort& port) override { _port = port; }
    WebViewPort viewPort() const override { return _port; }
    void attachToStage() override { _onStage = true; }
    void detachFromStage() override { _onStage = false; }
    bool onStage() const override { return _onStage; }
    void assignFocus() override {}
    void loadUrl(const std::string& address) override;
    std::string location() const override { return _location; }
    void dispose() override;

    // The listener's port while a return is awaited, else 0 (for tests).
    int returnPort() const;

  private:
    enum class Kind { Changing, Change, Complete, Error };
    struct Event {
        Kind kind;
        std::string text;
    };
    void post(Kind kind, std::string text = {});
    void fail(const std::string& message);
    void fetch(const std::string& address, int hops);
    void onPage(const std::string& address, int hops, long status, const std::string& locationHeader);
    bool isReturn(const std::string& address, std::string* query) const;
    void returned(const std::string& query);
    void stop();
    void tick();
    void log(const std::string& line) const;

    Services _s;
    Listener _listener;
    WebViewPort _port;
    bool _onStage = false;
    bool _disposed = false;
    std::string _location;
    std::deque<Event> _events;
    std::unique_ptr<LoopbackReturnListener> _return;
    std::string _originalReturn;
    bool _answerInFragment = false;
    uint64_t _request = 0;
    TimerId _pageTimer = 0;
    TimerId _returnTimer = 0;
    uint64_t _hook = 0;
    uint64_t _load = 0;  // numbers the loads, so a late answer of an earlier one is dropped
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
