/*
 * Shows a tip clip while the pointer rests over a main clip. The constructor hides the tip, writes
 * its text and turns touch events into pointerEntered and pointerLeft calls. These keep _over,
 * which showTips tests together with _enabled once the delay has run. Without a tip clip the
 * constructor returns before adding the listener, and the object stays inert.
 */
#include "common/component/Tips.h"

#include "common/fui/utils/DisplayObjectUtils.h"
#include "platform/display/Touch.h"

namespace common {

Tips::Tips(platform::DisplayContainer* main, const std::string& text, platform::DisplayContainer* tip,
           bool enabled, int delay)
    : _main(main), _tip(tip), _enabled(enabled), _delay(delay) {
    if (!_tip && _main) _tip = dynamic_cast<platform::DisplayContainer*>(_main->getChildByName("tipsSp"));
    if (!_tip) return;
    _tip->setVisible(false);
    setTIpsTxt(text);
    if (_main) {
        // Hover events tell entering (a hover touch of the clip) from leaving (none).
        _touchId = _main->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
            auto* t = dynamic_cast<platform::TouchEvent*>(&e);
            if (!t) return;
            bool over = t->getTouch(_main, platform::TouchPhase::Hover) != nullptr;
            if (over && !_over) pointerEntered();
            // The second lookup names no phase, so a press that replaces the hover touch does not
            // count as leaving.
            if (!over && _over && !t->getTouch(_main)) pointerLeft();
        });
    }
}

void Tips::setTIpsTxt(const std::string& text) {
    if (!_tip) return;
    auto* field = dynamic_cast<platform::TextField*>(_tip->getChildByName("tipsTxt"));
    if (field) DisplayObjectUtils::setTextFieldAutoWidth(field, text);
    if (auto* bg = _tip->getChildByName("bgSp"); bg && field) bg->setWidth(field->boxWidth() + 5);
    // An empty text also disables the tip. A later text does not enable it again; that takes
    // setEnable(true).
    if (text.empty()) {
        unShowTips();
        _enabled = false;
    }
}

void Tips::setEnable(bool v) {
    _enabled = v;
    if (!v) unShowTips();
}

void Tips::showTips() {
    if (_tip && _over && _enabled) _tip->setVisible(true);
}

void Tips::unShowTips() {
    if (_tip) _tip->setVisible(false);
}

void Tips::pointerEntered() {
    _over = true;
    if (_delay <= 0) {
        showTips();
        return;
    }
    TimerUtils::delay(_delay, [this] { showTips(); });
}

void Tips::pointerLeft() {
    _over = false;
    unShowTips();
}

void Tips::destory() {
    // Clearing the fields makes a second call, such as the one from the destructor, do nothing.
    if (_main && _touchId) _main->removeEventListener(_touchId);
    _touchId = 0;
    _main = nullptr;
    if (_tip) _tip->setVisible(true);
    _tip = nullptr;
}

}  // namespace common
