/*
 * Lays out two award rows and swaps the icon in each. The constructor builds both rows with one
 * lambda, and the row index, 0 or 1, then selects the container, image and texture name in the
 * parallel arrays. An award type passes through shopItemTypeOf and textureOf before setIcon
 * creates an image for it.
 */
#include "billiard/view/dialog/TaskAwardComp.h"

#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double ROW_H = 40, FIELD_W = 200, ICON_SCALE = 0.6;
}

TaskAwardComp::TaskAwardComp(double width) {
    const float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genAnchorLayoutGroup();
    _view->setName("taskAwardComp");
    _view->setSize(static_cast<float>(width) * f, static_cast<float>(ROW_H * 2 + 10) * f);
    auto row = [&](int i, std::shared_ptr<platform::Label>& label, std::shared_ptr<platform::Label>& value,
                   std::unique_ptr<TextBgCont>& field) {
        // Row 0 starts at 0 and row 1 at 50, one row height plus the gap of 10. The labels sit 8
        // lower, at 8 and 58.
        const double top = i * (ROW_H + 10);
        json lp = {{"l", 0}, {"t", top + 8}};
        label = FUIUtils::genLabel(&lp, std::string("LABEL_REGULAR_LEFT"));
        _view->addChild(label);
        json fp = {{"r", 0}, {"t", top}};
        field = std::make_unique<TextBgCont>(FIELD_W, ROW_H, &fp);
        json cp = {{"l", 10}, {"v", 0}};
        _iconCont[i] = FUIUtils::genHorizontalLayoutGroup(&cp, 6);
        field->addView(_iconCont[i]);
        json vp = {{"r", 12}, {"v", 0}};
        value = FUIUtils::genLabel(&vp, std::string("LABEL_REGULAR_RIGHT"));
        field->addView(value);
        _view->addChild(field->view());
    };
    row(0, _award1Txt, _awardVal1Txt, _field1);
    row(1, _award2Txt, _awardVal2Txt, _field2);
    _award1Txt->setName("award1Txt");
    _award2Txt->setName("award2Txt");
    _awardVal1Txt->setName("awardVal1Txt");
    _awardVal2Txt->setName("awardVal2Txt");
}

int TaskAwardComp::shopItemTypeOf(int awardType) {
    // 10, 11 and 12 become 4, 5 and 6, while 9 and 13 stay as they are.
    return awardType >= 10 && awardType <= 12 ? awardType - 6 : awardType;
}

std::string TaskAwardComp::textureOf(int awardType) {
    const int shop = shopItemTypeOf(awardType);
    const auto& names = BaseThemes::SHOP_ITEM_TYPE_TEXTURE_NAMES;
    // Types count from 1 and the names from 0. Zero, negative numbers and types past the end give
    // an empty name, which means no icon.
    if (shop < 1 || shop > static_cast<int>(names.size())) return {};
    return names[static_cast<size_t>(shop - 1)];
}

void TaskAwardComp::setIcon(int row, int awardType) {
    // The old image leaves its container before the pointer is dropped, so icons do not pile up in
    // a row.
    if (_icons[row]) {
        _iconCont[row]->removeChild(_icons[row].get());
        _icons[row].reset();
    }
    _iconNames[row] = textureOf(awardType);
    if (_iconNames[row].empty()) return;
    _icons[row] = FUIUtils::genImage(_iconNames[row]);
    // If no image could be made, the row stays empty but iconName still returns the texture name.
    if (!_icons[row]) return;
    _icons[row]->setScale(static_cast<float>(ICON_SCALE));
    _iconCont[row]->addChild(_icons[row]);
}

void TaskAwardComp::clearAwardIcon() {
    // Type 0 has no texture, so setIcon only removes what is there.
    setIcon(0, 0);
    setIcon(1, 0);
}

}  // namespace billiard
