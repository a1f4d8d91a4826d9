/*
 * Builds the panel in the constructor, then lets stage events drive the rest. Being added creates
 * the web view, lays everything out and loads the address, while being removed detaches and
 * disposes the web view. Page events switch the wait indicator and pass each reported location to
 * the owner's callback, and the return button only calls onClose, leaving the removal to the
 * owner. Listeners hold a weak reference to _alive and do nothing once it has expired.
 */
#include "billiard/view/compoment/WebViewCompment.h"

#include <algorithm>

#include "billiard/configs/CC.h"
#include "common/utils/GlobeConfigUtils.h"
#include "platform/display/DisplayEvent.h"
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"

namespace billiard {

namespace {
constexpr float kBarHeight = 60;
constexpr float kBarWidth = 540;
constexpr float kPageInset = 10;
constexpr uint32_t kBarColor = 0x1F2A36;

// A turning square: the wait indicator, built in code like the rest of the panel.
std::shared_ptr<platform::Sprite> makeSpinner() {
    auto s = std::make_shared<platform::Sprite>();
    auto q = std::make_shared<platform::Quad>(24, 24, 0xF5C242);
    // The pivot is the middle of the 24 by 24 square, so it turns in place instead of swinging
    // round a corner.
    q->setPivot(12, 12);
    s->addChild(q);
    platform::Quad* raw = q.get();
    // Raw pointers are enough because the sprite owns both the listener and the square. Capturing
    // the sprite's shared pointer here would make it own itself and never be freed.
    s->addEventListener(platform::DisplayEvent::ENTER_FRAME, [raw, s = s.get()](platform::DisplayEvent&) {
        if (s->visible()) raw->setRotation(raw->rotation() + 0.1f);
    });
    return s;
}
}  // namespace

// The child names are lookup keys for the constructor and layout(), which cast the results without
// checking them. A renamed child, or one of another type, must be changed there too.
platform::DisplayContainerPtr WebViewCompment::buildLoginSpr(const std::string& returnLabel) {
    auto panel = std::make_shared<platform::Sprite>();
    panel->setName(PANEL_CLASS);
    auto bg = std::make_shared<platform::Sprite>();
    bg->setName("bgCtr");
    panel->addChild(bg);

    auto bar = std::make_shared<platform::Sprite>();
    bar->setName("buttomSpr");
    auto barBg = std::make_shared<platform::Quad>(kBarWidth, kBarHeight, kBarColor);
    bar->addChild(barBg);
    platform::TextFormat f;
    f.size = 15;
    f.color = 0xFFFFFF;
    f.wordWrap = true;
    // Starting at 48 and 370 wide, the text ends at 418, which leaves 12 units before the return
    // button at 540 - 110 = 430.
    auto info = std::make_shared<platform::TextField>(370, kBarHeight - 8, "", f);
    info->setName("infoTxt");
    info->setPosition(48, 6);
    bar->addChild(info);
    auto wait = makeSpinner();
    wait->setName("waitMc");
    wait->setPosition(22, kBarHeight / 2);
    wait->setVisible(false);
    bar->addChild(wait);
    auto ret = std::make_shared<platform::Button>();
    ret->setName("returnBt");
    ret->setDefaultSkin(std::make_shared<platform::Quad>(100, 40, 0x3C8DDE));
    ret->setDownSkin(std::make_shared<platform::Quad>(100, 40, 0x2C6DAE));
    platform::TextFormat bf;
    bf.size = 16;
    bf.color = 0xFFFFFF;
    bf.align = "center";
    bf.bold = true;
    ret->setLabelFormat(bf);
    ret->setLabel(returnLabel.empty() ? "Return" : returnLabel);
    ret->setSize(100, 40);
    ret->setPosition(kBarWidth - 110, (kBarHeight - 40) / 2);
    bar->addChild(ret);
    panel->addChild(bar);
    return panel;
}

WebViewCompment::WebViewCompment(const std::string& panelClass, std::string address, std::string infoText,
                                 std::string errorText, LocationFn onLocation, CloseFn onClose, Env env)
    : _address(std::move(address)),
      _infoText(std::move(infoText)),
      _errorText(std::move(errorText)),
      _onLocation(std::move(onLocation)),
      _onClose(std::move(onClose)),
      _env(std::move(env)) {
    // Another class name is only logged, and the same panel is built whatever was asked for.
    if (panelClass != PANEL_CLASS && _env.logError)
        _env.logError("WebViewCompment: no panel class " + panelClass + "; the log-in panel is used");
    _panel = buildLoginSpr(_env.returnLabel);
    auto* bar = static_cast<platform::DisplayContainer*>(_panel->getChildByName("buttomSpr"));
    _info = static_cast<platform::TextField*>(bar->getChildByName("infoTxt"));
    _wait = bar->getChildByName("waitMc");
    _return = static_cast<platform::Button*>(bar->getChildByName("returnBt"));
    _info->setText(_infoText);
    // view() hands out shared ownership of the panel, so the panel and its listeners can outlive
    // this object. The weak reference tells them when it is gone.
    std::weak_ptr<bool> alive = _alive;
    _panel->addEventListener(platform::DisplayEvent::ADDED_TO_STAGE, [this, alive](platform::DisplayEvent&) {
        if (!alive.expired()) onAdded();
    });
    _panel->addEventListener(platform::DisplayEvent::REMOVED_FROM_STAGE,
                             [this, alive](platform::DisplayEvent&) {
                                 if (!alive.expired()) onRemoved();
                             });
    _return->addEventListener(platform::UIControl::TRIGGERED, [this, alive](platform::DisplayEvent&) {
        if (!alive.expired() && _onClose) _onClose();
    });
}

WebViewCompment::~WebViewCompment() {
    // Listeners go first, so a panel that someone else still holds no longer calls into this
    // object.
    _panel->removeEventListeners();
    _return->removeEventListeners(platform::UIControl::TRIGGERED);
    dropWebView();
}

void WebViewCompment::showWait(bool visible) {
    _wait->setVisible(visible);
}

void WebViewCompment::layout() {
    const auto [sw, sh] =
        _env.stageSize ? _env.stageSize() : std::pair<double, double>{CC::STAGE_WIDTH(), CC::STAGE_HEIGHT()};
    double scale = _env.scale ? _env.scale() : common::GlobeConfigUtils::otherScale();
    // Written as a negated test so that NaN falls back to 1 along with zero and negative scales.
    if (!(scale > 0)) scale = 1;
    const float s = static_cast<float>(scale);
    const float barH = kBarHeight * s;
    const float pageW = static_cast<float>(sw), pageH = std::max(0.f, static_cast<float>(sh) - barH);
    auto* bg = static_cast<platform::DisplayContainer*>(_panel->getChildByName("bgCtr"));
    // The backdrop is rebuilt at the current size, so the old one must go or the half-transparent
    // layers would add up.
    bg->removeChildren();
    auto white = std::make_shared<platform::Quad>(pageW, pageH, 0xFFFFFF);
    white->setAlpha(0.5f);
    bg->addChild(white);
    auto* bar = _panel->getChildByName("buttomSpr");
    bar->setScale(s);
    bar->setPosition((pageW - kBarWidth * s) / 2, pageH + (barH - kBarHeight * s) / 2);
    if (_web) {
        platform::WebViewPort port;
        port.x = kPageInset * s;
        port.y = kPageInset * s;
        port.width = std::max(0.f, pageW - 2 * kPageInset * s);
        port.height = std::max(0.f, pageH - 2 * kPageInset * s);
        _web->setViewPort(port);
    }
}

void WebViewCompment::onAdded() {
    // Only the first arrival on a stage counts. Adding the panel again later neither makes a
    // second web view nor reloads the page.
    if (_started || _done) return;
    _started = true;
    if (_env.webViews) _web = _env.webViews();
    // Runs after the web view is made, because layout() sets the view port only when there is one.
    // It also runs without one, so the bar and its return button are still placed.
    layout();
    if (!_web) {
        if (_env.logError) _env.logError("WebViewCompment: no web view on this platform");
        _info->setText(_errorText);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    platform::WebView::Listener l;
    // The indicator goes on when a location starts to change and off at either complete or error,
    // so both endings have to clear it.
    l.locationChanging = [this, alive](const std::string&) {
        if (!alive.expired()) showWait(true);
    };
    l.complete = [this, alive] {
        if (!alive.expired()) showWait(false);
    };
    l.error = [this, alive](const std::string&) {
        if (alive.expired()) return;
        showWait(false);
        _info->setText(_errorText);
    };
    l.locationChange = [this, alive](const std::string& location) {
        if (!alive.expired() && _onLocation) _onLocation(location);
    };
    // The listener is in place before loading starts, so that no event of the first page is
    // missed.
    _web->setListener(std::move(l));
    _web->attachToStage();
    _web->assignFocus();
    _web->loadUrl(_address);
}

void WebViewCompment::onRemoved() {
    // Marks the panel as used up, which makes onAdded() ignore a later return to the stage.
    _done = true;
    dropWebView();
}

void WebViewCompment::dropWebView() {
    if (!_web) return;
    // The listener stays: this may run inside one of its calls, and a disposed view sends nothing.
    _web->detachFromStage();
    _web->dispose();
    // The view object itself goes with this panel: the removal may run inside its own event.
}

}  // namespace billiard
