/*
 * Fills a layout with currency counts and runs the earn button's wait. A tap goes through earn,
 * which marks the wait, shows the spinner, starts a timer and only then asks for the offer wall.
 * The wait ends in clearWaitOffer, reached when the request is refused or the timer runs out.
 * _waiting, _waitTimer and the spinner describe that one wait and are changed together.
 */
#include "billiard/view/fui/comp/lobby/CoinsVal.h"

#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

CoinsVal::CoinsVal(LobbyServicesPtr services) : _services(std::move(services)) {
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("CoinsVal");
    auto tree = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(LAYOUT));
    if (!tree) DebugMediator::error("CoinsVal: the layout " + std::string(LAYOUT) + " could not be built");
    initUiKitComps(tree, "CoinsVal");
    // Without a layout the bar has no children and no button is wired.
    if (!_sprite) return;
    addChild(_sprite);
    auto on = [this](const char* name, std::function<void()> fn) {
        if (auto* b = _comps->getButton(name))
            b->addEventListener(platform::UIControl::TRIGGERED, [fn](platform::DisplayEvent&) { fn(); });
    };
    on("butAddDiamonds", [this] {
        if (_services->showShopDialog) _services->showShopDialog(1, 11);
    });
    on("butAddCoins", [this] {
        if (_services->showShopDialog) _services->showShopDialog(2, 12);
    });
    on("butEarn", [this] { earn(); });
    if (auto* earnButton = _comps->getButton("butEarn"))
        earnButton->setLabel(S::btEarn());  // the player's language
    showEarnWait(false);
    showEarnBt(false);
}

CoinsVal::~CoinsVal() {
    common::TimerUtils::releaseTimer(_waitTimer);
}

// Stretches the background over the full width but keeps the first group in a centred column. For
// width 1000 and a column of 800 the group starts at x 100; a column that is unknown or wider than
// the bar becomes the full width, starting at 0.
void CoinsVal::setBgWidth(float width) {
    if (auto* bg = _comps->getDispObj("imgBg")) {
        bg->setX(0);
        bg->setWidth(width);
    }
    float column = static_cast<float>(common::ScreenUtils::gpu2d43Width());
    if (column <= 0 || column > width) column = width;
    if (auto* first = _comps->getLayoutGroup("grpFirst")) {
        first->setWidth(column);
        first->setX((width - column) / 2);
    }
    if (auto* second = _comps->getLayoutGroup("grpSecond")) {
        // Validated first so that the width and y read below are those of the finished layout.
        second->validate();
        float margin = second->y();  // as far from the right edge as from the top
        second->setX(width - second->width() - margin);
    }
}

void CoinsVal::setVal(const char* name, int32_t value) {
    if (auto* l = _comps->getLab(name)) l->setText(std::to_string(value));
}
void CoinsVal::setDiamondsVal(int32_t value) {
    setVal("labDiamonds", value);
}
void CoinsVal::setCoinVal(int32_t value) {
    setVal("labCoins", value);
}
void CoinsVal::setHeartsVal(int32_t value) {
    setVal("labHearts", value);
}

void CoinsVal::showEarnBt(bool visible) {
    _comps->setCompVisible("butEarn", visible);
}

void CoinsVal::showEarnWait(bool visible) {
    auto* holder = _comps->getDispCont("grpWait");
    // The spinner is made on the first show and reused after that, so the constructor's call with
    // false creates nothing.
    if (visible && !_spinner && holder) {
        _spinner = std::make_shared<WaitComp>();
        _spinner->setScale(0.6f);
        holder->addChild(_spinner);
    }
    if (_spinner) _spinner->setVisible(visible);
}

void CoinsVal::earn() {
    // Taps during a wait are dropped, so there is one request and one timer at a time.
    if (_waiting) return;
    // The wait starts before the wall is asked for: a wall that fails at once reports back
    // inside the call, and that report must find the wait to end.
    _waiting = true;
    showEarnWait(true);
    // The destructor releases the timer, so it never outlives the bar.
    _waitTimer = common::TimerUtils::delay(static_cast<double>(_services->offerWallWaitMs), [this] {
        // The timer has fired, so its handle is dropped before clearWaitOffer would release it.
        _waitTimer.reset();
        if (!_waiting) return;
        DebugMediator::info("CoinsVal: the offer wall did not report back; the earn button works again");
        clearWaitOffer();
    });
    bool asked = false;
    bool pc = _services->isPcVer && _services->isPcVer();
    if (pc) {
        asked = _services->showWebOfferWall && _services->showWebOfferWall();
    } else {
        asked = _services->showOfferWall && _services->showOfferWall(OFFER_WALL_PLACEMENT);
    }
    // A missing callback counts as a refusal, so the button works again at once instead of after
    // the timeout.
    if (!asked) clearWaitOffer();
}

// May run twice for one request, as when a wall reports failure inside the call and then returns
// false; the second run finds an empty timer handle and a hidden spinner.
void CoinsVal::clearWaitOffer() {
    _waiting = false;
    common::TimerUtils::releaseTimer(_waitTimer);
    _waitTimer.reset();
    showEarnWait(false);
}

}  // namespace billiard
