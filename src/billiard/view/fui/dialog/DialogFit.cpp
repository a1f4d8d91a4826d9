#include "billiard/view/fui/dialog/DialogFit.h"

#include <algorithm>

#include "common/utils/ScreenUtils.h"

namespace billiard {

void DialogFit::toScreen(platform::DisplayObject& view, float designWidth, float designHeight, float factor) {
    const float screenW = static_cast<float>(common::ScreenUtils::realScreenWidth());
    const float screenH = static_cast<float>(common::ScreenUtils::realScreenHeight());
    const float w = designWidth * factor, h = designHeight * factor;
    float s = 1;
    if (screenW > 0 && w > screenW - 2 * MARGIN) s = std::min(s, (screenW - 2 * MARGIN) / w);
    if (screenH > 0 && h > screenH - 2 * MARGIN) s = std::min(s, (screenH - 2 * MARGIN) / h);
    view.setScale(s);
}

}  // namespace billiard
