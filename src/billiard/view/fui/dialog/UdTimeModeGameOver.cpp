/*
 * Builds the time mode's result view from a grid of captions with values, a line of best results
 * and three rows inherited from the base class. The rows are only positioned and attached here, so
 * they must exist once the base constructor is done. Texts are left to the owner, who addresses
 * the grid by Cell.
 */
#include "billiard/view/fui/dialog/UdTimeModeGameOver.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTimeModeGameOver::UdTimeModeGameOver() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    json c = {{"y", 5}};
    _content = FUIUtils::genAnchorLayoutGroup(&c);
    _content->setWidth(WIDTH * f);

    json fb = {{"h", 0}, {"t", 5}};
    _figures = std::make_unique<TextBgCont>(420, 190, &fb);
    json grid = {{"x", 10}, {"y", 10}};
    auto rows = FUIUtils::genVerticalLayoutGroup(&grid, 20, "left");
    for (int r = 0; r < 3; ++r) {
        json rp;
        auto row = FUIUtils::genHorizontalLayoutGroup(&rp, 20, "top");
        for (int k = 0; k < 2; ++k) {
            // Row by row, in the order of Cell: r = 1, k = 1 gives 3, which is IN_POCKET.
            const int cell = r * 2 + k;
            json cp;
            auto column = FUIUtils::genVerticalLayoutGroup(&cp, 2, "left");
            // A fixed width keeps the second column aligned whatever the texts: 10 + 190 + 20 +
            // 190 = 410, which leaves 10 at the right of the 420 wide box.
            column->setWidth(190 * f);
            json iw = {{"wi", 180}};
            _infos[cell] = FUIUtils::genLabel(&iw, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
            json vw = {{"wi", 170}};
            _vals[cell] = FUIUtils::genLabel(&vw, std::string(StyleNames::LABEL_REGULAR_LEFT));
            column->addChild(_infos[cell]);
            column->addChild(_vals[cell]);
            row->addChild(column);
        }
        rows->addChild(row);
    }
    _figures->addView(rows);
    _content->addChild(_figures->view());

    json bb = {{"h", 0}, {"t", 200}};
    _best = std::make_unique<TextBgCont>(420, 40, &bb);
    json br = {{"x", 5}, {"y", 8}};
    auto bestRow = FUIUtils::genHorizontalLayoutGroup(&br, 3, "middle");
    // The four labels and three gaps need 120 + 80 + 120 + 80 + 9 = 409, so a wider label here
    // would overrun the row.
    bestRow->setWidth(410 * f);
    auto label = [](const char* style, float width) {
        json w = {{"wi", width}};
        return FUIUtils::genLabel(&w, std::string(style));
    };
    _hsInfoTxt = label(StyleNames::LABEL_REGULAR_RIGHT_BOLD, 120);
    _hsValTxt = label(StyleNames::LABEL_REGULAR_LEFT, 80);
    _htInfoTxt = label(StyleNames::LABEL_REGULAR_RIGHT_BOLD, 120);
    _htValTxt = label(StyleNames::LABEL_REGULAR_LEFT, 80);
    for (auto& l : {_hsInfoTxt, _hsValTxt, _htInfoTxt, _htValTxt}) bestRow->addChild(l);
    _best->addView(bestRow);
    _content->addChild(_best->view());

    // Added after both boxes, so it lies over the upper edge of the figures instead of behind it.
    json ns = {{"x", 50}, {"y", -4}};
    _nsInfoTxt = FUIUtils::genLabel(&ns, std::string(StyleNames::LABEL_RED_LARGE_CENTER));
    _nsInfoTxt->setVisible(false);
    _content->addChild(_nsInfoTxt);

    // These offsets are multiplied by f here, unlike the ones in json. The first row starts 10
    // below the best box, which ends at 240.
    _row1->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, 250 * f, {}, {}, 0));
    _row2->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, 310 * f, {}, {}, 0));
    _row3->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, 360 * f, {}, {}, 0));
    for (auto& row : {_row1, _row2, _row3}) _content->addChild(row);
    setContent(_content);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

}  // namespace billiard
