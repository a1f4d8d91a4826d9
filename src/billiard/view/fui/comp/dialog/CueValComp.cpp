/*
 * Draws a rating as a row of empty pips with a filled pip on top of each; setVal only switches the
 * filled ones on or off, so nothing is rebuilt when the value changes.
 */
#include "billiard/view/fui/comp/dialog/CueValComp.h"

#include <algorithm>

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"

namespace billiard {

using common::FUIUtils;

CueValComp::CueValComp(const std::string& title) {
    const float f = static_cast<float>(FUIUtils::factor());
    _title = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_LEFT_TINY));
    _title->setText(title + ":");
    _title->setWidth(static_cast<float>(TITLE_WIDTH) * f);
    addChild(_title);
    const float s = static_cast<float>(PIP_SCALE) * f;
    float x = static_cast<float>(TITLE_WIDTH) * f;
    for (int i = 0; i < PIPS; ++i) {
        auto empty = common::ImagePool::getImageByTextureName(EMPTY_PIP);
        auto full = common::ImagePool::getImageByTextureName(FULL_PIP);
        // The filled image is added second at the same position, so it covers the empty one when
        // visible.
        for (const auto& img : {empty, full}) {
            img->setScale(s);
            img->setPosition(x, 2 * f);
            addChild(img);
        }
        full->setVisible(false);
        // The step follows the texture width: 20 wide at factor 1 gives (20 + 1) * 0.6 = 12.6 per
        // pip. A missing texture counts as 20.
        const float w = empty->texture() ? static_cast<float>(empty->texture()->width()) : 20.0f;
        x += (w + 1) * s;
        _full.push_back(full);
    }
}

void CueValComp::setVal(int v) {
    _val = std::clamp(v, 0, PIPS);
    for (int i = 0; i < PIPS; ++i) _full[static_cast<size_t>(i)]->setVisible(i < _val);
}

}  // namespace billiard
