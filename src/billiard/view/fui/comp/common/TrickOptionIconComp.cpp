/*
 * Turns a rule code into a letter on a badge and, if asked for, a text beside it. setData drives
 * both labels through two static lookups that need no instance. The codes are listed in each
 * lookup, so a new rule must be added to letterOf and infoOf alike.
 */
#include "billiard/view/fui/comp/common/TrickOptionIconComp.h"

#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

TrickOptionIconComp::TrickOptionIconComp(double scaleVal, bool withInfoLab) {
    setName("TrickOptionIconComp");
    auto row = std::make_shared<platform::HorizontalLayout>();
    row->gap = 3;
    row->verticalAlign = "middle";
    setLayout(row);

    json anc;
    auto badge = FUIUtils::genAnchorLayoutGroup(&anc);
    json img = {{FUIUtils::SCALE_X, scaleVal}, {FUIUtils::SCALE_Y, scaleVal}};
    badge->addChild(FUIUtils::genImage(BG_TEXTURE, &img));
    json centre = {{FUIUtils::HORIZONTAL_CENTER, 0}, {FUIUtils::VERTICAL_CENTER, 0}};
    _letter = FUIUtils::genLabel(&centre);
    // Without a theme the letter keeps the label's default format. With one, a scale of 0.9 gives
    // size 13, cut down from 13.5.
    if (auto* theme = BaseThemes::instance()) {
        platform::TextFormat f = theme->genFontTextFormat(theme->boldFontName(), letterDesignSize(scaleVal),
                                                          BaseThemes::COLOR_YELLOW_TEXT, "center");
        f.bold = true;
        _letter->setTextFormat(f);
    }
    // Added after the picture so that the letter lies over it.
    badge->addChild(_letter);
    addChild(badge);

    // Without this label _info stays null, which setData checks and callers of infoLab must check
    // too.
    if (withInfoLab) {
        _info = FUIUtils::genLabelWithStyleName("LABEL_REGULAR_LEFT");
        addChild(_info);
    }
}

std::string TrickOptionIconComp::letterOf(const std::string& code) {
    // The match is exact and case-sensitive, so "ST2" counts as unknown.
    if (code == "st2") return "T";
    if (code == "sio") return "S";
    if (code == "pio") return "P";
    if (code == "ynm") return "Y";
    if (code == "st3") return "N";
    return {};
}

std::string TrickOptionIconComp::infoOf(const std::string& code) {
    if (code == "st2") return S::tsGomeOver14();
    if (code == "sio") return S::tsGomeOver15();
    if (code == "pio") return S::tsGomeOver16();
    if (code == "ynm") return S::tsGomeOver17();
    if (code == "st3") return S::tsGomeOver18();
    return {};
}

void TrickOptionIconComp::setData(const std::string& code) {
    _code = code;
    // An unknown code writes empty text, which clears what an earlier code left, while code()
    // still returns the unknown code.
    _letter->setText(letterOf(code));
    if (_info) _info->setText(infoOf(code));
}

}  // namespace billiard
