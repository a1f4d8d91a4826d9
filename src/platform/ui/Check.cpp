/*
 * Icon and label form a row, and the control's whole bounds respond to touch. This layout replaces
 * the one in Button, so the state skins and placeLabel take no part in it.
 */
#include "platform/ui/Check.h"

#include <algorithm>

namespace platform {

void Check::layoutContent() {
    if (!_iconHolder) {
        _iconHolder = std::make_shared<DisplayContainer>();
        addChildAt(_iconHolder, 0);
    }
    _iconHolder->removeChildren();
    // Without a selected icon, the off icon serves both states.
    DisplayObjectPtr icon = isSelected() && _iconOn ? _iconOn : _iconOff;
    float iw = 0, ih = 0;
    if (icon) {
        _iconHolder->addChild(icon);
        icon->setPosition(0, 0);
        iw = icon->width(), ih = icon->height();
    }
    _field->setFormat(labelFormat());
    _field->setText(label());
    _field->setWidth(0);
    _field->setHeight(0);
    _field->setVisible(!label().empty());
    float tw = label().empty() ? 0 : _field->textWidth(), th = label().empty() ? 0 : _field->textHeight();
    float h = std::max(ih, th);
    if (icon) icon->setY((h - ih) / 2);
    // The gap counts only when both parts exist: an icon 20 wide with gap 5 puts the label at 25.
    float lx = icon && !label().empty() ? iw + gap : iw;
    _field->setPosition(lx, (h - th) / 2);
    setActualSize(isSet(_explicitW) ? _explicitW : lx + tw, isSet(_explicitH) ? _explicitH : h);
}

DisplayObject* Check::hitTest(Point2D local) {
    if (!visible() || !touchable() || !passesMask(local)) return nullptr;
    // Answering for the full bounds covers the empty space between icon and label; points outside
    // still get the inherited test.
    if (localBounds().contains(local.x, local.y)) return this;
    return ToggleButton::hitTest(local);
}

}  // namespace platform
