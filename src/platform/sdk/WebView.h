#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The rectangle a web view covers, in stage pixels.
struct WebViewPort {
    double x = 0, y = 0, width = 0, height = 0;
};

// A web page shown over the stage: it loads an address and reports each change of location when
// it starts and when it is done, the end of a load and load errors. Events arrive later, from the
// main loop, never inside the call that caused them; none arrives after dispose().
class WebView {
  public:
    struct Listener {
        std::function<void(const std::string& location)> locationChanging;
        std::function<void(const std::string& location)> locationChange;
        std::function<void()> complete;
        std::function<void(const std::string& message)> error;
    };

    virtual ~WebView() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void setViewPort(const WebViewPort& port) = 0;
    virtual WebViewPort viewPort() const = 0;
    virtual void attachToStage() = 0;
    virtual void detachFromStage() = 0;
    virtual bool onStage() const = 0;
    virtual void assignFocus() = 0;
    // Starts loading address; an earlier load still running is dropped.
    virtual void loadUrl(const std::string& address) = 0;
    // The address of the last completed change of location, empty before the first.
    virtual std::string location() const = 0;
    // Stops everything; the view sends no further event.
    virtual void dispose() = 0;
};

using WebViewFactory = std::function<std::unique_ptr<WebView>()>;

}  // namespace platform
