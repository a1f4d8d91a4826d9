#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/WebView.h"

namespace platform {

// Test double of a web view: records what it was asked to do and lets a test play the page's
// events. Unlike the desktop view it sends them at once, when the test calls the play functions.
class RecordingWebView final : public WebView {
  public:
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void setViewPort(const WebViewPort& port) override { _port = port; }
    WebViewPort viewPort() const override { return _port; }
    void attachToStage() override { _onStage = true; }
    void detachFromStage() override { _onStage = false; }
    bool onStage() const override { return _onStage; }
    void assignFocus() override { ++focusCount; }
    void loadUrl(const std::string& address) override { loaded.push_back(address); }
    std::string location() const override { return _location; }
    void dispose() override { disposed = true; }

    // The page's events; nothing is sent once the view is disposed or its owner let it go.
    void playLocationChanging(const std::string& address);
    void playLocationChange(const std::string& address);
    void playComplete();
    void playError(const std::string& message);

    std::vector<std::string> loaded;
    int focusCount = 0;
    bool disposed = false;
    // Set when the owner dropped the view it was given (see RecordingWebViews).
    bool released = false;

  private:
    Listener _listener;
    WebViewPort _port;
    bool _onStage = false;
    std::string _location;
};

// A web-view factory for tests: every view it makes is kept here, so a test can play its events
// and look at it after its owner has let it go.
class RecordingWebViews {
  public:
    WebViewFactory factory();
    std::vector<std::shared_ptr<RecordingWebView>> views;
    // The newest view, or null.
    RecordingWebView* last() const { return views.empty() ? nullptr : views.back().get(); }
};

}  // namespace platform
