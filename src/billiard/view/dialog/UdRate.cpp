/*
 * Lays out a text frame with a row of three buttons below it, and hands the finished body to
 * setContent(). The constructor builds the whole tree once; afterwards setNaverVisible() can
 * change the row between two and three buttons.
 */
#include "billiard/view/dialog/UdRate.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 480, TITLE_H = 70, BOX_W = 448, BOX_H = 150, BUTTON_W = 132, BUTTON_H = 52;
// Margins, box and buttons stacked: 16 + 150 + 16 + 52 + 22 = 256, so the dialog is 326 high with
// its title.
constexpr double BODY_H = 16 + BOX_H + 16 + BUTTON_H + 22;
}  // namespace

UdRate::UdRate() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(DIALOG_W, TITLE_H + BODY_H);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(BODY_H) * f);
    json bx = {{"h", 0}, {"t", 16}};
    TextBgCont box(BOX_W, BOX_H, &bx);
    json tl = {{"l", 16}, {"v", 0}, {"wi", BOX_W - 32}};
    _tips = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    _tips->setName("tipsLab");
    box.addView(_tips);
    body->addChild(box.view());

    json row = {{"h", 0}, {"b", 22}};
    _buttons = FUIUtils::genHorizontalLayoutGroup(&row, 10);
    _rateBt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H);
    _rateBt->setName("rateBt");
    _naverBt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H, true);
    _naverBt->setName("naverBt");
    _laterBt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H, true);
    _laterBt->setName("laterBt");
    for (auto& b : {_rateBt, _naverBt, _laterBt}) _buttons->addChild(b);
    body->addChild(_buttons);
    setContent(body);
}

UdRate::~UdRate() = default;

void UdRate::setNaverVisible(bool v) {
    _naverBt->setVisible(v);
    // A hidden button keeps no room in the row.
    if (v && !_naverBt->parent()) {
        // Index 1 puts the button back between rateBt and laterBt. The parent check keeps a
        // repeated call from adding it twice.
        _buttons->addChildAt(_naverBt, 1);
    } else if (!v && _naverBt->parent()) {
        // The _naverBt member still owns the button, so it survives leaving the row.
        _naverBt->removeFromParent();
    }
    _buttons->invalidate();
}

}  // namespace billiard
