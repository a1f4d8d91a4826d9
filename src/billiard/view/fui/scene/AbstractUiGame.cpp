#include "billiard/view/fui/scene/AbstractUiGame.h"

#include <numbers>

#include "common/utils/ScreenUtils.h"

namespace billiard {

using common::ScreenUtils;

void AbstractUiGame::setGameCont(platform::DisplayObject& cont) {
    const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
    cont.setScaleY(-1);
    if (ScreenUtils::isPad()) {
        cont.setPosition(static_cast<float>(ScreenUtils::scene3DSkipX() / F),
                         static_cast<float>(T - ScreenUtils::scene3DSkipY() / F));
    } else {
        cont.setRotation(static_cast<float>(-std::numbers::pi / 2));
        cont.setPosition(static_cast<float>(ScreenUtils::realScreenWidth() - ScreenUtils::scene3DSkipY() / F),
                         static_cast<float>(T - ScreenUtils::scene3DSkipX() / F));
    }
}

}  // namespace billiard
