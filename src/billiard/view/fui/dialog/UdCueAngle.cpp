/*
 * Builds a frame with no visible background around an AngleView, which does the actual work and
 * receives the environment passed in. The default constructor delegates with an empty environment.
 */
#include "billiard/view/fui/dialog/UdCueAngle.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdCueAngle::UdCueAngle() : UdCueAngle(AngleView::Env{}) {}

UdCueAngle::UdCueAngle(AngleView::Env angleEnv) {
    setBgWH(WIDTH, HEIGHT);
    hideBg();
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genAnchorLayoutGroup();
    _content->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    _angleView = std::make_shared<AngleView>(true, true, std::move(angleEnv));
    _angleView->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    _content->addChild(_angleView);
    // The bottom anchor puts the button between y 612 and 650 of the 800. It is stored in the
    // inherited _exit0Bt, not in a member of this class.
    json close = {{"h", 0}, {"b", CLOSE_BOTTOM}};
    _exit0Bt = FUIUtils::genButton(&close, CLOSE_WIDTH, CLOSE_HEIGHT, true);
    _exit0Bt->setName("exit0Bt");
    _content->addChild(_exit0Bt);
    setContent(_content);
    // No title row: the content starts at the frame's top.
    contentCont()->setY(0);
}

}  // namespace billiard
