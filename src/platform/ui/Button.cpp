/*
 * Setters only store a value and invalidate; layoutContent later picks the skin, works out the
 * size and places the label. Touches go through onTouch to setState, which invalidates when the
 * state changes, and a release inside the bounds goes on to trigger. The skin holder is added
 * before the label, so the label draws on top, and it is emptied and refilled at each layout.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/display/NineSliceImage.h"
#include "platform/display/Touch.h"

namespace platform {

namespace {
// Natural size of a skin: a nine-slice keeps the size it was given, anything else its bounds.
Rect2D skinSize(const DisplayObjectPtr& s) {
    if (!s) return {};
    // Measured in the skin's own coordinates, so a scale put on it by an earlier layout does not
    // feed into the next measurement.
    return s->getBounds(s.get());
}
}  // namespace

Button::Button() : _field(std::make_shared<TextField>()), _skinHolder(std::make_shared<DisplayContainer>()) {
    setTouchGroup(true);
    _skinHolder->setTouchable(true);
    addChild(_skinHolder);
    _field->setTouchable(false);
    addChild(_field);
    _labelFormat.color = 0xFFFFFF;
    _labelFormat.size = 20;
    _labelFormat.align = "center";
    addEventListener(DisplayEvent::TOUCH, [this](DisplayEvent& e) {
        if (auto* t = dynamic_cast<TouchEvent*>(&e)) onTouch(*t);
    });
}

// The slot is the field to replace, passed by reference; Check hands in its icon fields too, so a
// new icon also causes a layout.
void Button::setSkin(DisplayObjectPtr& slot, DisplayObjectPtr s) {
    slot = std::move(s);
    invalidate();
}

void Button::setLabel(const std::string& text) {
    _label = text;
    invalidate();
}

void Button::setLabelFormat(const TextFormat& f) {
    _labelFormat = f;
    invalidate();
}

void Button::setDisabledLabelFormat(const TextFormat& f) {
    _disabledLabelFormat = f;
    _hasDisabledFormat = true;
    invalidate();
}

void Button::setEnabled(bool v) {
    // The base flag must change first: setState reads isEnabled() and would turn Up back into
    // Disabled while the old value stood.
    UIControl::setEnabled(v);
    setState(v ? State::Up : State::Disabled);
}

void Button::setState(State s) {
    if (!isEnabled()) s = State::Disabled;
    if (_state == s) return;
    _state = s;
    invalidate();
}

void Button::trigger() {
    if (!isEnabled()) return;
    // The subclass hook runs before the event, so listeners already see its effect, such as a
    // Radio that has become selected.
    onTriggered();
    dispatchEventWith(TRIGGERED);
}

void Button::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    const Touch* t = e.getTouch(this);
    if (!t) {
        // Losing the touch ends a hover only; a Down state is left as it is.
        if (_state == State::Hover) setState(State::Up);
        return;
    }
    Point2D p = t->getLocation(this);
    Rect2D b = getBounds(this);
    bool inside = b.contains(p.x, p.y);
    switch (t->phase) {
        case TouchPhase::Began:
            setState(State::Down);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Dragging off shows Up and dragging back shows Down again, as long as the touch
            // lasts.
            setState(inside ? State::Down : State::Up);
            break;
        case TouchPhase::Ended:
            // The state is reset before trigger runs, so a handler that disables the button keeps
            // its Disabled state.
            setState(State::Up);
            if (inside) trigger();
            break;
        case TouchPhase::Hover:
            setState(State::Hover);
            break;
    }
}

DisplayObjectPtr Button::currentSkin() const {
    switch (_state) {
        case State::Down:
            return _down ? _down : _up;
        case State::Hover:
            return _hover ? _hover : _up;
        case State::Disabled:
            return _disabled ? _disabled : _up;
        default:
            return _up;
    }
}

void Button::placeLabel(float x, float y, float w, float h) {
    TextFormat f = !isEnabled() && _hasDisabledFormat ? _disabledLabelFormat : _labelFormat;
    _field->setFormat(f);
    _field->setText(_label);
    _field->setVisible(!_label.empty());
    _field->setWidth(std::max(0.f, w));
    _field->setHeight(0);
    float th = _field->textHeight();
    // Centres the text by its measured height: h 60 and th 24 move it down by 18. Text taller than
    // the box starts at y instead of rising above it.
    _field->setPosition(x, y + std::max(0.f, (h - th) / 2));
}

void Button::layoutContent() {
    DisplayObjectPtr skin = currentSkin();
    _skinHolder->removeChildren();
    // The default skin sets the natural size whichever state is showing, so state skins of other
    // sizes don't make the button jump. The current skin counts only when there is no default.
    Rect2D natural = skinSize(_up ? _up : skin);
    _field->setFormat(_labelFormat);
    _field->setText(_label);
    _field->setWidth(0);
    float lw = _label.empty() ? 0 : _field->textWidth() + paddingLeft + paddingRight;
    float lh = _label.empty() ? 0 : _field->textHeight();
    float w = isSet(_explicitW) ? _explicitW : std::max(natural.width, lw);
    float h = isSet(_explicitH) ? _explicitH : std::max(natural.height, lh);
    if (skin) {
        _skinHolder->addChild(skin);
        if (auto* n = dynamic_cast<NineSliceImage*>(skin.get())) {
            n->setSize(w, h);
        } else if (isSet(_explicitW) || isSet(_explicitH)) {
            // A plain skin is scaled to fit: one 50 wide in a button 100 wide gets scaleX 2. The
            // checks for zero avoid dividing by an empty size.
            Rect2D own = skinSize(skin);
            if (own.width > 0) skin->setScaleX(w / own.width);
            if (own.height > 0) skin->setScaleY(h / own.height);
        }
    }
    // Without a skin of its own a disabled button is drawn faded.
    _skinHolder->setAlpha(_state == State::Disabled && !_disabled ? 0.5f : 1.f);
    setActualSize(w, h);
    placeLabel(paddingLeft, 0, w - paddingLeft - paddingRight, h);
    // Alpha is written in both cases because the field outlives the layout and would otherwise
    // stay faded after enabling.
    if (_state == State::Disabled && !_hasDisabledFormat)
        _field->setAlpha(0.6f);
    else
        _field->setAlpha(1.f);
}

}  // namespace platform
