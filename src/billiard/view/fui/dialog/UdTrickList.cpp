/*
 * Builds the trick list's view: the inherited buildRows() fills the body and returns the height
 * that sizes both the body and the dialog.
 */
#include "billiard/view/fui/dialog/UdTrickList.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;

UdTrickList::UdTrickList() {
    const float f = static_cast<float>(_sFactor);
    auto body = FUIUtils::genAnchorLayoutGroup();
    const double bodyH = buildRows(*body, ROWS, WIDTH, PAD);
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(bodyH) * f);
    setBgWH(WIDTH, TITLE_H + bodyH);
    setContent(body);
}

}  // namespace billiard
