/*
 * Turns arrow presses and holds into value changes and events. Each arrow is wired by listen(): a
 * trigger goes to press(), a touch to holdBegan() and holdEnded(), and while a hold lasts a timer
 * repeats the step. These paths store the direction in _currBt and then call the virtual step(),
 * which AcrossComp replaces to move two values instead of one. Stepping needs _change, but the
 * events go out without it, so an owner may keep the value itself.
 */
#include "billiard/view/fui/LeftRightButtonsComp.h"

#include <sstream>

#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
// Writes "lt" into the caller's own object when there is one, replacing any earlier value.
// Otherwise local is used, which must outlive the returned reference.
json& ancObj(json* props, json& local) {
    json& o = props ? *props : local;
    if (!o.is_object()) o = json::object();
    o["lt"] = "anc";
    return o;
}
// Default stream format keeps six significant digits and drops trailing zeros, so 5.0 reads "5"
// and 0.1 + 0.2 reads "0.3".
std::string numText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

LeftRightButtonsComp::LeftRightButtonsComp(json* props, double gap, double arrowScale, bool turned,
                                           bool withLabel, const std::string& labelStyle) {
    json local;
    FUIUtils::setLayougGroupProperties(this, &ancObj(props, local));
    json in;
    auto inner =
        turned ? FUIUtils::genVerticalLayoutGroup(&in, gap) : FUIUtils::genHorizontalLayoutGroup(&in, gap);
    _first = std::make_shared<ArrowButton>(turned ? UP : LEFT);
    _second = std::make_shared<ArrowButton>(turned ? DOWN : RIGHT);
    json sc = {{"sx", arrowScale}, {"sy", arrowScale}};
    for (auto& b : {_first, _second}) {
        FUIUtils::setProperties(b.get(), &sc);
        inner->addChild(b);
        listen(b.get());
    }
    addChild(inner);
    if (withLabel) {
        json l = {{"h", 0}, {"v", 0}};
        _label = FUIUtils::genLabel(&l, labelStyle);
        addChild(_label);
        showVal();
    }
}

// The bool is not read; it selects this overload, which adds no arrows, so that AcrossComp can
// place its own four.
LeftRightButtonsComp::LeftRightButtonsComp(json* props, bool) {
    json local;
    FUIUtils::setLayougGroupProperties(this, &ancObj(props, local));
}

// The timer's callback holds this, so it must not outlive the component.
LeftRightButtonsComp::~LeftRightButtonsComp() {
    common::TimerUtils::releaseTimer(_repeat);
}

void LeftRightButtonsComp::listen(ArrowButton* b) {
    std::string d = b->direct();
    b->addEventListener(platform::UIControl::TRIGGERED, [this, d](platform::DisplayEvent&) { press(d); });
    b->addEventListener(platform::DisplayEvent::TOUCH, [this, b, d](platform::DisplayEvent& e) {
        auto* t = dynamic_cast<platform::TouchEvent*>(&e);
        if (!t) return;
        if (t->getTouch(b, platform::TouchPhase::Began)) holdBegan(d);
        if (t->getTouch(b, platform::TouchPhase::Ended)) holdEnded();
    });
}

// The payload is a std::string or an empty any, so listeners must test for a value before casting.
void LeftRightButtonsComp::announce(const char* type, std::optional<std::string> d) {
    dispatchEventWith(type, false, d ? std::any(*d) : std::any());
}

// Steps first, so that listeners of both events already read the new value.
void LeftRightButtonsComp::press(const std::string& d) {
    _currBt = d;
    step();
    announce(CHANGE, d);
    announce(common::Gpu2DUtils::EVT_NAME_CHANGING_END, d);
}

void LeftRightButtonsComp::holdBegan(const std::string& d) {
    if (!_hold) return;
    _currBt = d;
    // Drops a timer left from an earlier touch, so two never step at once.
    common::TimerUtils::releaseTimer(_repeat);
    _repeat = common::TimerUtils::getTimerByCount(
        static_cast<uint32_t>(_timerStepVal), 0, [this](const std::vector<std::any>&) {
            _changing = true;
            step();
            announce(common::Gpu2DUtils::EVT_NAME_CHANGING, std::nullopt);
        });
}

void LeftRightButtonsComp::holdEnded() {
    if (!_repeat) return;
    common::TimerUtils::releaseTimer(_repeat);
    _repeat.reset();
    // _changing is set by the first timer tick; a tap shorter than one interval therefore ends
    // here and leaves the events to press().
    if (!_changing) return;
    _changing = false;
    common::TimerUtils::delay(50,
                              [this] { announce(common::Gpu2DUtils::EVT_NAME_CHANGING_END, std::nullopt); });
}

// Clearing the direction makes step() load the first entry without moving. This switches stepping
// on but sends no event.
void LeftRightButtonsComp::setValArray(std::vector<double> list) {
    _list = std::move(list);
    _idx = 0;
    _currBt.clear();
    _change = true;
    step();
}

// An index outside the list is ignored without an event: with three entries, 0 to 2 are accepted.
void LeftRightButtonsComp::setValIdx(int idx) {
    if (!_list || idx < 0 || idx >= static_cast<int>(_list->size())) return;
    _idx = idx;
    _currBt.clear();
    _change = true;
    step();
    announce(CHANGE, std::nullopt);
}

// With a list the index wraps at both ends: of three entries, left from 0 gives 2 and right from 2
// gives 0. Without one, or with an empty one, the value moves by xStep and has no limits.
void LeftRightButtonsComp::step() {
    if (!_change) return;
    int n = _list ? static_cast<int>(_list->size()) : 0;
    if (_currBt == LEFT) {
        if (_list && n > 0) {
            _idx = _idx - 1 < 0 ? n - 1 : _idx - 1;
        } else {
            _xVal -= xStep;
        }
    } else if (_currBt == RIGHT) {
        if (_list && n > 0) {
            _idx = _idx + 1 >= n ? 0 : _idx + 1;
        } else {
            _xVal += xStep;
        }
    }
    if (_list && n > 0) _xVal = (*_list)[static_cast<size_t>(_idx)];
    showVal();
}

void LeftRightButtonsComp::showVal() {
    if (_label) _label->setText(numText(_xVal));
}

AcrossComp::AcrossComp(json* props) : LeftRightButtonsComp(props, true) {
    struct Place {
        const char* d;
        float x, y;
        std::shared_ptr<ArrowButton>* slot;
    };
    // Offsets form a cross around the point (46, 46), which stays free.
    Place places[] = {
        {UP, 46, 0, &_up}, {DOWN, 46, 92, &_down}, {LEFT, 0, 46, &_left}, {RIGHT, 92, 46, &_right}};
    for (auto& p : places) {
        *p.slot = std::make_shared<ArrowButton>(p.d);
        (*p.slot)->setPosition(p.x, p.y);
        addChild(*p.slot);
        listen(p.slot->get());
    }
    // The base constructor asked for the "anc" layout, so it is removed here.
    setLayout(nullptr);  // the arrows keep their own places
    _first = _up;
    _second = _down;
}

// Any text other than up, down or left yields the right arrow.
ArrowButton* AcrossComp::arrow(const std::string& d) const {
    return d == UP ? _up.get() : d == DOWN ? _down.get() : d == LEFT ? _left.get() : _right.get();
}

// Up and right add, down and left subtract, unless reversed. Swap changes the axis but reversal
// stays with the arrow: with _swap and _revY set, up takes xStep from x. Since yStep starts at 0,
// y stays put until its owner sets it.
void AcrossComp::step() {
    if (!_change) return;
    bool vertical = _currBt == UP || _currBt == DOWN;
    if (!vertical && _currBt != LEFT && _currBt != RIGHT) return;
    bool onY = vertical != _swap;
    bool add = _currBt == UP ? !_revY : _currBt == DOWN ? _revY : _currBt == LEFT ? _revX : !_revX;
    if (onY) {
        _yVal += add ? yStep : -yStep;
    } else {
        _xVal += add ? xStep : -xStep;
    }
}

}  // namespace billiard
