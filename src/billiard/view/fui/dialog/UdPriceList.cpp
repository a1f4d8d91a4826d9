/*
 * Shows a picture and an amount over two price buttons, with positions worked out by hand in
 * design units. The constructor gives the picture a first texture but neither scale nor place;
 * setIcon does both, so it belongs to setting up the dialog and not only to changing the picture.
 */
#include "billiard/view/fui/dialog/UdPriceList.h"

#include <algorithm>

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdPriceList::UdPriceList() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genLayoutGroup();
    _content->setWidth(static_cast<float>(WIDTH) * f);
    _icon = FUIUtils::genImage("iconCoin0000");
    _icon->setName("icon");
    _content->addChild(_icon);
    json v = {{"x", 0}, {"y", 96}, {"wi", WIDTH}};
    _valueLab = FUIUtils::genLabel(&v, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _valueLab->setName("valueLab");
    _content->addChild(_valueLab);
    // The icon is a sibling lying over the button, not its child, so it must not be touchable or
    // it would take the taps on that spot. It sits 8 units right of and 10 below the button's
    // corner.
    auto button = [&](double x, const char* name, const char* iconName) {
        json b = {{"x", x}, {"y", 138}};
        auto bt = FUIUtils::genButton(&b, 140, 44);
        bt->setName(name);
        _content->addChild(bt);
        auto ic = FUIUtils::genImage(iconName);
        ic->setScale(0.45f * f);
        ic->setTouchable(false);
        ic->setPosition(static_cast<float>(x + 8) * f, 148 * f);
        _content->addChild(ic);
        return bt;
    };
    _diamondBt = button(30, "diamondBt", "iconDiamond0000");
    // 360 - 170 = 190, so this button ends at 330 and mirrors the first one, which spans 30 to
    // 170.
    _goldBt = button(WIDTH - 170, "goldBt", "iconCoin0000");
    setContent(_content);
    DialogFit::toScreen(*this, static_cast<float>(WIDTH), static_cast<float>(HEIGHT), f);
}

// A name that yields no texture leaves the current picture as it is. Otherwise the longer side is
// scaled to 72 units, up or down, keeping the proportions: with f = 1 a 144 x 96 texture gets
// scale 0.5, is shown 72 x 48 and starts at x 144. The 1.0f in the maximum prevents a division by
// zero for an empty texture. From y 14 the picture ends at 86 at most, clear of the label at 96.
void UdPriceList::setIcon(const std::string& texture) {
    const float f = static_cast<float>(_sFactor);
    auto fresh = FUIUtils::genImage(texture);
    if (!fresh->texture()) return;
    _icon->setTexture(fresh->texture());
    const float w = fresh->texture()->width(), h = fresh->texture()->height();
    const float s = 72 * f / std::max({w, h, 1.0f});
    _icon->setScale(s);
    _icon->setPosition((static_cast<float>(WIDTH) * f - w * s) / 2, 14 * f);
}

}  // namespace billiard
