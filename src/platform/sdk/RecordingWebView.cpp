/*
 * Lets a test play a page's events into a web view's listener and inspect the view after its owner
 * has dropped it. The factory makes a RecordingWebView, keeps one shared reference in views and
 * hands the owner a Handle that forwards to the same object. Disposing the view or destroying the
 * Handle silences the play functions.
 */
#include "platform/sdk/RecordingWebView.h"

namespace platform {

// The handlers are copied before they run: one may drop the view and its listener.
void RecordingWebView::playLocationChanging(const std::string& address) {
    if (disposed || released) return;
    if (auto fn = _listener.locationChanging) fn(address);
}

void RecordingWebView::playLocationChange(const std::string& address) {
    if (disposed || released) return;
    // Stored before the handler runs, so location() called from inside it returns the new address.
    // playLocationChanging leaves the stored address alone.
    _location = address;
    if (auto fn = _listener.locationChange) fn(address);
}

void RecordingWebView::playComplete() {
    if (disposed || released) return;
    if (auto fn = _listener.complete) fn();
}

void RecordingWebView::playError(const std::string& message) {
    if (disposed || released) return;
    if (auto fn = _listener.error) fn(message);
}

namespace {

// What the owner holds: every call goes to the kept view.
class Handle final : public WebView {
  public:
    explicit Handle(std::shared_ptr<RecordingWebView> view) : _view(std::move(view)) {}
    // Only marks the view: the reference in RecordingWebViews can keep it alive for the test.
    ~Handle() override { _view->released = true; }
    void setListener(Listener listener) override { _view->setListener(std::move(listener)); }
    void setViewPort(const WebViewPort& port) override { _view->setViewPort(port); }
    WebViewPort viewPort() const override { return _view->viewPort(); }
    void attachToStage() override { _view->attachToStage(); }
    void detachFromStage() override { _view->detachFromStage(); }
    bool onStage() const override { return _view->onStage(); }
    void assignFocus() override { _view->assignFocus(); }
    void loadUrl(const std::string& address) override { _view->loadUrl(address); }
    std::string location() const override { return _view->location(); }
    void dispose() override { _view->dispose(); }

  private:
    std::shared_ptr<RecordingWebView> _view;
};

}  // namespace

WebViewFactory RecordingWebViews::factory() {
    // The factory captures this, so the RecordingWebViews object must outlive every call of it.
    return [this]() -> std::unique_ptr<WebView> {
        auto view = std::make_shared<RecordingWebView>();
        views.push_back(view);
        return std::make_unique<Handle>(view);
    };
}

}  // namespace platform
