/*
 * Lays two half-transparent quads of equal size under a centred label and shows exactly one of
 * them. setIsFinish makes the switch and leaves the label's text alone, so the caller must change
 * both together.
 */
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

TrickFinishTagComp::TrickFinishTagComp(json* layout) {
    setLayout(std::make_shared<platform::AnchorLayout>());
    const float f = static_cast<float>(FUIUtils::factor());
    const float w = static_cast<float>(WIDTH) * f, h = static_cast<float>(HEIGHT) * f;
    _red = std::make_shared<platform::Quad>(w, h, COLOR_UNFINISHED);
    _red->setAlpha(0.5f);
    _green = std::make_shared<platform::Quad>(w, h, COLOR_FINISHED);
    _green->setAlpha(0.5f);
    addChild(_red);
    addChild(_green);
    json l = {{"h", 0}, {"v", 0}};
    _lab = FUIUtils::genLabel(&l, std::string(StyleNames::LABEL_CENTER_TINY));
    _lab->setTouchable(false);
    addChild(_lab);
    setSize(w, h);
    // Needed before the tag is shown, since both quads would otherwise be visible at once.
    setIsFinish(false);
    // Applied last, after the tag has its children and its own size.
    if (layout) FUIUtils::setLayougGroupProperties(this, layout);
}

void TrickFinishTagComp::setIsFinish(bool finished) {
    _finished = finished;
    _green->setVisible(finished);
    _red->setVisible(!finished);
}

}  // namespace billiard
