/*
 * Extends the finished 8-ball view: the base constructor has already placed the rows for its own
 * height, and this one enlarges the frame, slips a five-line box under the players and calls
 * placeRows again with the lower top and the new height.
 */
#include "billiard/view/fui/dialog/UdMultipleGameOver.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdMultipleGameOver::UdMultipleGameOver() {
    setBgWH(WIDTH, HEIGHT);
    json box = {{"h", 0}, {"t", BOX_TOP}};
    _box = std::make_unique<TextBgCont>(BOX_WIDTH, BOX_HEIGHT, &box);
    // Captions end just left of the middle, values start just right of it.
    const float mid = BOX_WIDTH / 2;
    // Row tops run 8, 35, 62, 89, 116, so the last line ends at 143 of the box's 148. Adding a row
    // needs a taller box.
    for (int r = 0; r < ROWS; ++r) {
        const bool bold = r == BET || r == TOTAL;
        const float top = 8 + r * ROW_HEIGHT;
        // The right inset is measured from the box's right edge, so 226 ends the caption at 440 -
        // 226 = 214; values start at 226, a gap of 12.
        json cap = {{"r", mid + 6}, {"t", top}};
        _captions[r] = FUIUtils::genLabel(
            &cap, std::string(bold ? StyleNames::LABEL_REGULAR_RIGHT_BOLD : StyleNames::LABEL_REGULAR_RIGHT));
        _box->addView(_captions[r]);
        json val = {{"l", mid + 6}, {"t", top}};
        // The bet's slot in _values stays null; value() returns the label of _betVal for that row
        // instead.
        if (r == BET) {
            _betVal = std::make_shared<UserValComp>(UserValComp::COIN, false, 0, 32, &val);
            _box->addView(_betVal);
        } else {
            _values[r] = FUIUtils::genLabel(&val, std::string(StyleNames::LABEL_REGULAR_LEFT));
            _box->addView(_values[r]);
        }
    }
    _root->addChild(_box->view());
    placeRows(BOX_TOP + BOX_HEIGHT + 7, HEIGHT);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, static_cast<float>(_sFactor));
}

}  // namespace billiard
