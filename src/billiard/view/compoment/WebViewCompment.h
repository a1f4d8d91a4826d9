#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/sdk/WebView.h"

namespace platform {
class Button;
}

namespace billiard {

// A web page over the whole screen with a bottom bar (info text, wait indicator, return button),
// for the social networks' web log-ins and invites. The panel ("LoginSpr": "bgCtr" for the
// backdrop, "buttomSpr" holding "infoTxt", "waitMc" and "returnBt") is built in code. When it
// first reaches a stage it lays itself out, makes its web view and loads the address; when it
// leaves the stage the web view is dropped. A panel is used once.
class WebViewCompment {
  public:
    static constexpr const char* PANEL_CLASS = "LoginSpr";
    using LocationFn = std::function<void(const std::string& location)>;
    using CloseFn = std::function<void()>;

    struct Env {
        platform::WebViewFactory webViews;
        // Stage width and height in stage units; the game's stage size when not set.
        std::function<std::pair<double, double>()> stageSize;
        // The device scale; the game's when not set.
        std::function<double()> scale;
        std::function<void(const std::string&)> logError;
        std::string returnLabel;  // the return button's text
    };

    WebViewCompment(const std::string& panelClass, std::string address, std::string infoText,
                    std::string errorText, LocationFn onLocation, CloseFn onClose, Env env);
    ~WebViewCompment();
    WebViewCompment(const WebViewCompment&) = delete;
    WebViewCompment& operator=(const WebViewCompment&) = delete;

    void showWait(bool visible);
    const platform::DisplayContainerPtr& view() const { return _panel; }
    platform::WebView* webView() const { return _web.get(); }
    platform::TextField* infoTxt() const { return _info; }
    platform::DisplayObject* waitMc() const { return _wait; }
    platform::Button* returnBt() const { return _return; }

    // The panel as the asset library would give it: the named children, no layout yet.
    static platform::DisplayContainerPtr buildLoginSpr(const std::string& returnLabel);

  private:
    void onAdded();
    void onRemoved();
    void layout();
    void dropWebView();

    std::string _address, _infoText, _errorText;
    LocationFn _onLocation;
    CloseFn _onClose;
    Env _env;
    platform::DisplayContainerPtr _panel;
    // Children of the panel, which owns them.
    platform::TextField* _info = nullptr;
    platform::DisplayObject* _wait = nullptr;
    platform::Button* _return = nullptr;
    std::shared_ptr<platform::WebView> _web;
    bool _started = false;
    bool _done = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
