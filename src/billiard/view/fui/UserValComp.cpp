/*
 * Builds two small display pieces over the same nine-slice background: an icon with a number, and
 * a label. Widths and heights arrive in design units and are multiplied by the factor here before
 * they reach the display objects. The type given at construction fixes the icon and the label
 * style, and setVal later replaces only the text.
 */
#include "billiard/view/fui/UserValComp.h"

#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

const char* UserValComp::iconOf(int t) {
    static const char* icons[] = {"iconDiamond0000",  "iconCoin0000",     "iconHeart0000",
                                  "imgAimGolden0000", "imgAimSilver0000", "imgAimBronze0000"};
    // A type outside 0 to 5 takes the first icon, so 6 or -1 gives iconDiamond0000 and the array
    // is not read out of range. A new type needs an array entry and a wider bound.
    return t >= 0 && t <= 5 ? icons[t] : icons[0];
}

const char* UserValComp::styleOf(int t) {
    // HEART and the aim types share the diamond style, since COIN alone is told apart.
    return t == COIN ? "LABEL_LEFT_REGULAR_COIN" : "LABEL_LEFT_REGULAR_DIAMOND";
}

UserValComp::UserValComp(int type, bool withBg, double bgW, double bgH, json* props) {
    float f = static_cast<float>(FUIUtils::factor());
    json in;
    auto inner = FUIUtils::genHorizontalLayoutGroup(&in, 1, "middle");
    _icon = FUIUtils::genImage(iconOf(type));
    _icon->setScale(0.55f * f);
    inner->addChild(_icon);
    _label = FUIUtils::genLabel(nullptr, std::string(styleOf(type)));
    _label->setText("0");
    inner->addChild(_label);
    if (withBg) {
        auto bg = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
        bg->setSize(static_cast<float>(bgW) * f, static_cast<float>(bgH) * f);
        // Added before the row so that it lies behind the icon and the number.
        addChild(bg);
        inner->setPosition(2 * f, 2 * f);
    }
    addChild(inner);
    FUIUtils::setLayougGroupProperties(this, props);
}

void UserValComp::setVal(int32_t v) {
    _label->setText(common::StringUtils::formatInt(v));
}

WithBgLabel::WithBgLabel(const std::string& style, double bgW, double bgH, json* props, double side,
                         double top, bool clipped) {
    float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genAnchorLayoutGroup();
    auto bg = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    bg->setSize(static_cast<float>(bgW) * f, static_cast<float>(bgH) * f);
    _view->addChild(bg);
    // The label is narrower than the background by the side margin: bgW 100 with side 16 gives 84.
    json l = {{"h", 0}, {"t", top}, {"wi", bgW - side}};
    _label = FUIUtils::genLabel(&l, style);
    _view->addChild(_label);
    if (clipped) {
        // The mask is 2 units smaller than the background each way, 98 by 30 for 100 by 32, times
        // the factor.
        _view->setMask(std::make_shared<platform::Quad>(static_cast<float>(bgW - 2) * f,
                                                        static_cast<float>(bgH - 2) * f));
    }
    FUIUtils::setProperties(_view.get(), props);
}

}  // namespace billiard
