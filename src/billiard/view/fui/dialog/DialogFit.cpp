/*
 * Scales dialogs, labels and label columns down until they fit the space they have, and never
 * enlarges them past 1. A dialog goes through two calls: anchoredContent sizes the frame and
 * returns an empty group to fill, then setFittedContent installs that group and scales the whole
 * dialog. Both need the same design size.
 */
#include "billiard/view/fui/dialog/DialogFit.h"

#include <algorithm>
#include <utility>

#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

void DialogFit::toScreen(platform::DisplayObject& view, float designWidth, float designHeight, float factor) {
    const float screenW = static_cast<float>(common::ScreenUtils::realScreenWidth());
    const float screenH = static_cast<float>(common::ScreenUtils::realScreenHeight());
    const float w = designWidth * factor, h = designHeight * factor;
    float s = 1;
    // A screen size of 0 or less skips that axis. With w = 800 and a screen 616 wide, the scale is
    // (616 - 16) / 800 = 0.75; the height can only lower it further.
    if (screenW > 0 && w > screenW - 2 * MARGIN) s = std::min(s, (screenW - 2 * MARGIN) / w);
    if (screenH > 0 && h > screenH - 2 * MARGIN) s = std::min(s, (screenH - 2 * MARGIN) / h);
    view.setScale(s);
}

void DialogFit::labelToWidth(platform::Label& label, float maxWidth) {
    // Back to full size first, so that an earlier fit does not affect the new measurement.
    label.setScale(1);
    label.validate();
    const float w = label.actualWidth();
    label.setScale(w > maxWidth && w > 0 ? std::max(SMALLEST_TEXT, maxWidth / w) : 1.0f);
}

void DialogFit::columnToBox(platform::LayoutGroup& column, const std::vector<platform::Label*>& wrapped,
                            float width, float height) {
    // Tries 1, 0.95 and so on down to 0.55; the small slack keeps float rounding from losing the
    // last step. If no step fits, the smallest scale stays.
    for (float s = 1; s >= SMALLEST_TEXT - 1e-4f; s -= 0.05f) {
        // At scale 0.8 a width of 400 becomes 500 for wrapping, which is drawn as 400 again.
        for (platform::Label* l : wrapped) l->setWidth(width / s);
        platform::UIControl::validateTree(column);
        column.setScale(s);
        if (column.actualHeight() * s <= height) return;
    }
}

std::shared_ptr<platform::LayoutGroup> DialogFit::anchoredContent(AbstractDialogUi& dialog, float designWidth,
                                                                  float designHeight) {
    dialog.setBgWH(designWidth, designHeight);
    const float f = static_cast<float>(dialog.sFactor());
    auto content = common::FUIUtils::genAnchorLayoutGroup();
    content->setSize(designWidth * f, (designHeight - TITLE_BAR_HEIGHT) * f);
    return content;
}

void DialogFit::setFittedContent(AbstractDialogUi& dialog, platform::DisplayObjectPtr content,
                                 float designWidth, float designHeight) {
    dialog.setContent(std::move(content));
    toScreen(dialog, designWidth, designHeight, static_cast<float>(dialog.sFactor()));
}

}  // namespace billiard
