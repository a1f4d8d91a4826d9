/*
 * Stacks a stretched text-field background and an anchor-layout container of equal size in one
 * view. Children go into the container, so they lie above the background.
 */
#include "billiard/view/fui/TextBgCont.h"

#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;

TextBgCont::TextBgCont(double w, double h, nlohmann::json* props) {
    float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genLayoutGroup(props);
    FUIUtils::setProperties(_view.get(), props);
    // Without a theme instance the skin is cut straight from the texture.
    auto bg = BaseThemes::instance() ? BaseThemes::instance()->getTextFieldBg()
                                     : BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    // Width and height arrive in design units and are scaled here, as for the container.
    bg->setSize(static_cast<float>(w) * f, static_cast<float>(h) * f);
    _view->addChild(bg);
    _cont = FUIUtils::genAnchorLayoutGroup();
    _cont->setSize(static_cast<float>(w) * f, static_cast<float>(h) * f);
    _view->addChild(_cont);
}

void TextBgCont::addView(platform::DisplayObjectPtr child) {
    _cont->addChild(std::move(child));
}

}  // namespace billiard
