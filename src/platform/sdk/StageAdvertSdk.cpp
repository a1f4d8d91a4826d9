/*
 * Draws placeholder adverts on a separate stage and reports their life through one listener.
 * Creating a banner or an interstitial clears the previous one, starts a load timer, and on its
 * expiry asks online() whether the load succeeds or fails. A loaded banner is laid out at once and
 * shown if wanted, while an interstitial is built only when shown and is used up when closed. The
 * two keep separate states and timers; zero-delay timers are listed in _pending so that the
 * destructor can cancel them.
 */
#include "platform/sdk/StageAdvertSdk.h"

#include <algorithm>

#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"

namespace platform {

namespace {

constexpr uint32_t kFrame = 0x4285F4;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x202124;
constexpr uint32_t kCover = 0x303134;
constexpr float kCloseDp = 36;

std::shared_ptr<TextField> label(float w, float h, const std::string& text, float size, uint32_t color,
                                 bool bold) {
    TextFormat f;
    f.size = size;
    f.color = color;
    f.align = "center";
    f.bold = bold;
    auto t = std::make_shared<TextField>(w, h, text, f);
    // Labels take no touches, so a tap on the text counts for the panel or button beneath it.
    t->setTouchable(false);
    return t;
}

// A framed rectangle of w x h with its frame inside.
void addFramed(DisplayContainer& into, float w, float h, float frame) {
    auto outer = std::make_shared<Quad>(w, h, kFrame);
    into.addChild(outer);
    // The frame is taken off both sides, and the clamp keeps a rectangle smaller than its frame
    // from getting a negative size.
    auto inner = std::make_shared<Quad>(std::max(0.f, w - 2 * frame), std::max(0.f, h - 2 * frame), kPaper);
    inner->setPosition(frame, frame);
    into.addChild(inner);
}

// True only for a touch that ended on the target without being cancelled; any event that is not a
// touch event gives false.
bool endedOn(DisplayEvent& e, const DisplayObject* target) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    if (!te) return false;
    const Touch* t = te->getTouch(target, TouchPhase::Ended);
    return t && !t->cancelled;
}

}  // namespace

StageAdvertSdk::StageAdvertSdk(Services services)
    : _s(std::move(services)), _stage(std::make_shared<Stage>(_s.stageWidth, _s.stageHeight)) {
    // layoutBanner divides the stage size by the density, so zero or less is replaced by 1.
    if (_s.pixelsPerDp <= 0) _s.pixelsPerDp = 1;
}

StageAdvertSdk::~StageAdvertSdk() {
    *_alive = false;
    // The load callbacks hold a bare this with no check of their own, so they must be cancelled
    // before the object goes.
    _s.timers.cancel(_bannerTimer);
    _s.timers.cancel(_interstitialTimer);
    for (TimerId id : _pending) _s.timers.cancel(id);
}

std::pair<float, float> StageAdvertSdk::bannerSizeDp(int sizeCode, float screenWidthDp,
                                                     float screenHeightDp) {
    // A smart banner on a screen 640 dp tall is 50 dp high, and on one 800 dp tall it is 90 dp.
    if (sizeCode == SIZE_SMART_BANNER) {
        // The network's rule: the screen's width, and a height by the screen's height.
        const float h = screenHeightDp <= 400 ? 32.f : (screenHeightDp <= 720 ? 50.f : 90.f);
        return {screenWidthDp, h};
    }
    return {320.f, 50.f};
}

void StageAdvertSdk::note(const std::string& line) {
    if (_verbose && _s.log) _s.log("adverts: " + line);
}

void StageAdvertSdk::emit(AdvertEvent event, const std::string& detail) {
    note(std::string(advertEventName(event)) + (detail.empty() ? "" : " " + detail));
    if (_listener) _listener(event, detail);
}

void StageAdvertSdk::later(AdvertEvent event, const std::string& detail) {
    std::weak_ptr<bool> alive = _alive;
    // The timer's id is known only once setTimeout returns, so the callback reads it through this
    // shared cell to strike itself off _pending.
    auto id = std::make_shared<TimerId>(0);
    *id = _s.timers.setTimeout(0, [this, alive, event, detail, id] {
        if (!alive.lock()) return;
        std::erase(_pending, *id);
        emit(event, detail);
    });
    _pending.push_back(*id);
}

void StageAdvertSdk::createBanner(int sizeCode, int positionCode, bool show) {
    (void)positionCode;  // the placeholders only know the bottom centre
    // Must come first: it cancels an earlier load and also resets _bannerWanted, which is set
    // again below.
    removeAllBanners();
    _bannerSize = sizeCode;
    _bannerWanted = show;
    _banner = State::Loading;
    _bannerTimer = _s.timers.setTimeout(_s.loadDelayMs, [this] {
        _bannerTimer = 0;
        if (!_s.online || !_s.online()) {
            _banner = State::Failed;
            emit(AdvertEvent::BannerFailedToLoad, "network error");
            return;
        }
        // State and view are in place before the event goes out, so a listener that asks for
        // bannerVisible() or bannerRect() gets the finished banner.
        _banner = State::Loaded;
        layoutBanner();
        emit(AdvertEvent::BannerLoaded);
    });
}

void StageAdvertSdk::layoutBanner() {
    if (_bannerView) _stage->removeChild(_bannerView.get());
    const float k = _s.pixelsPerDp;
    auto [wDp, hDp] = bannerSizeDp(_bannerSize, _s.stageWidth / k, _s.stageHeight / k);
    // At density 2 on a stage 1080 wide, the standard banner is 640 x 100 pixels and starts at x =
    // 220. A wider one is cut to the stage.
    const float w = std::min(wDp * k, _s.stageWidth), h = hDp * k;
    _bannerW = w;
    _bannerH = h;
    _bannerView = std::make_shared<DisplayContainer>();
    _bannerView->setName("advertBanner");
    addFramed(*_bannerView, w, h, std::max(1.f, k));
    const std::string kind = _bannerSize == SIZE_SMART_BANNER ? "smart banner" : "320x50 banner";
    auto text = label(w, h, "Test Ad \xC2\xB7 " + kind, std::max(9.f, h * 0.36f), kInk, true);
    text->setY((h - text->textHeight()) / 2);
    _bannerView->addChild(text);
    _bannerView->setPosition((_s.stageWidth - w) / 2, _s.stageHeight - h);
    // Show and hide calls made while the banner was loading changed only _bannerWanted; they take
    // effect here.
    _bannerView->setVisible(_bannerWanted);
    _stage->addChildAt(_bannerView, 0);  // under an interstitial
}

bool StageAdvertSdk::bannerVisible() const {
    return _banner == State::Loaded && _bannerWanted && _bannerView;
}

Rect2D StageAdvertSdk::bannerRect() const {
    // A hidden banner still has its rectangle; only one that is not laid out gives an empty one.
    if (!_bannerView) return {};
    return {_bannerView->x(), _bannerView->y(), _bannerW, _bannerH};
}

void StageAdvertSdk::showAllBanners() {
    _bannerWanted = true;
    if (_bannerView) _bannerView->setVisible(true);
}

void StageAdvertSdk::hideAllBanners() {
    _bannerWanted = false;
    if (_bannerView) _bannerView->setVisible(false);
}

void StageAdvertSdk::removeAllBanners() {
    _s.timers.cancel(_bannerTimer);
    _bannerTimer = 0;
    if (_bannerView) _stage->removeChild(_bannerView.get());
    _bannerView.reset();
    _banner = State::None;
    _bannerWanted = false;
}

void StageAdvertSdk::createInterstitial(const std::string& unitId, bool show) {
    removeInterstitial();
    _interstitialUnit = unitId;
    _interstitial = State::Loading;
    _interstitialTimer = _s.timers.setTimeout(_s.loadDelayMs, [this, show] {
        _interstitialTimer = 0;
        if (!_s.online || !_s.online()) {
            _interstitial = State::Failed;
            emit(AdvertEvent::InterstitialFailedToLoad, "network error");
            return;
        }
        _interstitial = State::Loaded;
        emit(AdvertEvent::InterstitialLoaded);
        // The listener has just run and may have shown or removed the interstitial itself;
        // showInterstitial checks the state again and then does nothing.
        if (show) showInterstitial();
    });
}

void StageAdvertSdk::showInterstitial() {
    // The state stays Loaded while the interstitial is on the stage, so the second test is what
    // refuses a repeated show.
    if (_interstitial != State::Loaded || _interstitialShown) return;
    buildInterstitial();
    _interstitialShown = true;
    later(AdvertEvent::InterstitialAdOpened);
}

Rect2D StageAdvertSdk::closeButtonRect() const {
    // At density 2 the side is 72 and the margin 16, so on a stage 1080 wide the button starts at
    // x = 992.
    const float k = _s.pixelsPerDp, side = kCloseDp * k, margin = 8 * k;
    return {_s.stageWidth - side - margin, margin, side, side};
}

void StageAdvertSdk::buildInterstitial() {
    const float k = _s.pixelsPerDp, w = _s.stageWidth, h = _s.stageHeight;
    _interstitialView = std::make_shared<DisplayContainer>();
    _interstitialView->setName("advertInterstitial");
    _interstitialView->addChild(std::make_shared<Quad>(w, h, kCover));

    // The advert itself: a tap on it leaves for the advertiser.
    const float pw = std::min(w - 32 * k, 480 * k), ph = std::min(h - 120 * k, 320 * k);
    auto panel = std::make_shared<DisplayContainer>();
    panel->setName("advertInterstitialBody");
    addFramed(*panel, pw, ph, 2 * k);
    auto title = label(pw, 0, "Test Ad", 36 * k, kInk, true);
    title->setY(ph * 0.3f);
    panel->addChild(title);
    auto sub = label(pw, 0, "Interstitial", 18 * k, kInk, false);
    sub->setY(ph * 0.3f + 48 * k);
    panel->addChild(sub);
    // At density 2 on a 1080 x 1920 stage the panel is 960 x 640, the dp limits being the smaller
    // values, and sits at (60, 640).
    panel->setPosition((w - pw) / 2, (h - ph) / 2);
    // The listener belongs to the panel, so capturing the shared pointer in it would form a cycle
    // and keep the panel alive.
    DisplayObject* panelPtr = panel.get();
    panel->addEventListener(DisplayEvent::TOUCH, [this, panelPtr](DisplayEvent& e) {
        if (endedOn(e, panelPtr)) emit(AdvertEvent::InterstitialLeftApplication);
    });
    _interstitialView->addChild(panel);

    const Rect2D c = closeButtonRect();
    auto close = std::make_shared<DisplayContainer>();
    close->setName("advertInterstitialClose");
    close->addChild(std::make_shared<Quad>(c.width, c.height, 0x000000));
    auto cross = label(c.width, 0, "\xC3\x97", c.height * 0.7f, 0xFFFFFF, true);
    cross->setY((c.height - cross->textHeight()) / 2);
    close->addChild(cross);
    close->setPosition(c.x, c.y);
    DisplayObject* closePtr = close.get();
    close->addEventListener(DisplayEvent::TOUCH, [this, closePtr](DisplayEvent& e) {
        if (endedOn(e, closePtr)) closeInterstitial();
    });
    // Added after the panel, so the button lies on top where the two overlap.
    _interstitialView->addChild(close);
    _stage->addChild(_interstitialView);
}

void StageAdvertSdk::closeInterstitial() {
    if (!_interstitialShown) return;
    // Removed from the main loop, not inside the touch that closed it.
    std::weak_ptr<bool> alive = _alive;
    // This copy keeps the view alive until the timer removes it, and ties the removal to this view
    // even if another interstitial has been built by then.
    auto view = _interstitialView;
    auto id = std::make_shared<TimerId>(0);
    *id = _s.timers.setTimeout(0, [this, alive, view, id] {
        if (!alive.lock()) return;
        std::erase(_pending, *id);
        _stage->removeChild(view.get());
    });
    _pending.push_back(*id);
    // Everything is reset before the closed event, so a listener may create the next interstitial
    // from inside it.
    _interstitialView.reset();
    _interstitialShown = false;
    _interstitial = State::None;  // an interstitial shows once
    emit(AdvertEvent::InterstitialAdClosed);
}

// Takes the view off at once and sends no closed event, unlike closeInterstitial; a load still
// running is cancelled and reports nothing.
void StageAdvertSdk::removeInterstitial() {
    _s.timers.cancel(_interstitialTimer);
    _interstitialTimer = 0;
    if (_interstitialView) _stage->removeChild(_interstitialView.get());
    _interstitialView.reset();
    _interstitialShown = false;
    _interstitial = State::None;
}

}  // namespace platform
