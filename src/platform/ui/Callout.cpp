/*
 * The bubble is assembled in a holder that each layout empties and refills with background, arrow
 * and content, in that order, so the content draws on top. placeAt needs the finished size, so it
 * validates first, then puts the bubble beside the origin and pushes it back inside the screen.
 */
#include "platform/ui/Callout.h"

#include <algorithm>

#include "platform/display/NineSliceImage.h"

namespace platform {

namespace {
// The result indexes the arrow array; "top" and any unknown text give 0.
int sideOf(const std::string& p) {
    return p == "right" ? 1 : p == "bottom" ? 2 : p == "left" ? 3 : 0;
}
}  // namespace

void Callout::setContent(DisplayObjectPtr c) {
    _content = std::move(c);
    invalidate();
}
void Callout::setBackgroundSkin(DisplayObjectPtr s) {
    _bg = std::move(s);
    invalidate();
}
void Callout::setArrowSkin(int side, DisplayObjectPtr s) {
    if (side < 0 || side > 3) return;
    _arrows[side] = std::move(s);
    invalidate();
}

void Callout::layoutContent() {
    if (!_holder) {
        _holder = std::make_shared<DisplayContainer>();
        addChild(_holder);
    }
    _holder->removeChildren();
    // A control must finish its own layout before its bounds are read, or the bubble would wrap an
    // outdated size.
    if (auto* u = dynamic_cast<UIControl*>(_content.get())) u->validate();
    Rect2D cb = _content ? _content->getBounds(_content.get()) : Rect2D{};
    // The bounds are in the content's own space, so its scale is applied here: width 100 at scaleX
    // 2 with padding 8 gives 216.
    float bw = cb.width * (_content ? _content->scaleX() : 1) + 2 * padding;
    float bh = cb.height * (_content ? _content->scaleY() : 1) + 2 * padding;
    int side = sideOf(arrowPosition);
    DisplayObjectPtr arrow = _arrows[side];
    float aw = arrow ? arrow->width() : 0, ah = arrow ? arrow->height() : 0;
    float bx = 0, by = 0;
    // A top or left arrow pushes the body away from the origin to make room: height 20 with
    // overlap 4 moves it down 16. Right and bottom arrows extend the total size further down
    // instead.
    if (side == 0) by = ah - arrowOverlap;
    if (side == 3) bx = aw - arrowOverlap;
    if (_bg) {
        _holder->addChild(_bg);
        if (auto* n = dynamic_cast<NineSliceImage*>(_bg.get())) {
            n->setSize(bw, bh);
        } else {
            _bg->setWidth(bw);
            _bg->setHeight(bh);
        }
        _bg->setPosition(bx, by);
    }
    if (arrow) {
        _holder->addChild(arrow);
        if (side == 0) arrow->setPosition(bx + (bw - aw) / 2 + arrowOffset, 0);
        if (side == 2) arrow->setPosition(bx + (bw - aw) / 2 + arrowOffset, by + bh - arrowOverlap);
        if (side == 3) arrow->setPosition(0, by + (bh - ah) / 2 + arrowOffset);
        if (side == 1) arrow->setPosition(bx + bw - arrowOverlap, by + (bh - ah) / 2 + arrowOffset);
    }
    if (_content) {
        _holder->addChild(_content);
        _content->setPosition(bx + padding, by + padding);
    }
    float w = bx + bw + (side == 1 ? aw - arrowOverlap : 0);
    float h = by + bh + (side == 2 ? ah - arrowOverlap : 0);
    setActualSize(w, h);
}

void Callout::placeAt(Rect2D o, float sw, float sh) {
    validate();
    float w = actualWidth(), h = actualHeight();
    int side = sideOf(arrowPosition);
    float x = 0, y = 0;
    if (side == 0) x = o.x + (o.width - w) / 2, y = o.bottom();
    if (side == 2) x = o.x + (o.width - w) / 2, y = o.y - h;
    if (side == 3) x = o.right(), y = o.y + (o.height - h) / 2;
    if (side == 1) x = o.x - w, y = o.y + (o.height - h) / 2;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. A bubble too large for the screen starts at stagePadding.
    x = std::clamp(x, stagePadding, std::max(stagePadding, sw - stagePadding - w));
    y = std::clamp(y, stagePadding, std::max(stagePadding, sh - stagePadding - h));
    setPosition(x, y);
}

}  // namespace platform
