/*
 * Draws a value as a fill skin over a background skin. Setters only store and invalidate;
 * layoutContent later derives the sizes from ratio() and places both skins in an inner holder.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>

#include "platform/display/NineSliceImage.h"

namespace platform {

namespace {
void sizeSkin(DisplayObject& s, float w, float h) {
    if (auto* n = dynamic_cast<NineSliceImage*>(&s)) {
        n->setSize(w, h);
    } else {
        s.setWidth(w);
        s.setHeight(h);
    }
}
}  // namespace

void ProgressBar::setMinimum(float v) {
    _min = v;
    invalidate();
}
void ProgressBar::setMaximum(float v) {
    _max = v;
    invalidate();
}
void ProgressBar::setValue(float v) {
    _value = v;
    invalidate();
}

float ProgressBar::ratio() const {
    // An empty or reversed range counts as no progress, which also avoids dividing by zero.
    if (_max <= _min) return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.f, 1.f);
}

void ProgressBar::setBackgroundSkin(DisplayObjectPtr s) {
    _bg = std::move(s);
    invalidate();
}
void ProgressBar::setFillSkin(DisplayObjectPtr s) {
    _fill = std::move(s);
    invalidate();
}

void ProgressBar::layoutContent() {
    if (!_holder) {
        _holder = std::make_shared<DisplayContainer>();
        addChild(_holder);
    }
    // Emptying the holder drops replaced skins, and adding the background first keeps it beneath
    // the fill.
    _holder->removeChildren();
    Rect2D nb = _bg ? _bg->getBounds(_bg.get()) : Rect2D{0, 0, 200, 20};
    float w = isSet(_explicitW) ? _explicitW : nb.width, h = isSet(_explicitH) ? _explicitH : nb.height;
    if (_bg) {
        _holder->addChild(_bg);
        sizeSkin(*_bg, w, h);
    }
    if (_fill) {
        _holder->addChild(_fill);
        float inner = w - 2 * paddingX;
        float fw = inner * ratio();
        // A nine-slice cannot be narrower than its two end caps; below that it is hidden.
        float minW = 0;
        if (auto* n = dynamic_cast<NineSliceImage*>(_fill.get())) {
            minW = n->texture() ? n->texture()->width() - n->grid().width : 0;
        }
        // The limit is half the width of the caps. A texture 30 wide with a grid 10 wide has caps
        // of 20, so a fill narrower than 10 is hidden.
        _fill->setVisible(fw > 0 && fw >= minW * 0.5f);
        _fill->setPosition(paddingX, paddingY);
        sizeSkin(*_fill, std::max(fw, minW * 0.5f), h - 2 * paddingY);
    }
    setActualSize(w, h);
}

}  // namespace platform
