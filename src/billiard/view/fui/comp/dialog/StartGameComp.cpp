/*
 * Assembles the players box entirely in its constructor: two UserInfoDialog panels that share one
 * error logger, and a picture centred between them. Later changes go through the panels' own
 * methods.
 */
#include "billiard/view/fui/comp/dialog/StartGameComp.h"

#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;

StartGameComp::StartGameComp(std::function<void(const std::string&)> logError) {
    setName("startGameComp");
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(WIDTH * f, UserInfoDialog::HEIGHT * f);
    auto panel = [&](bool left) -> UserInfoDialogPtr {
        auto p = std::make_shared<UserInfoDialog>(logError);
        if (!p->built()) return nullptr;  // its box stays out; the error line is logged
        p->setName(left ? "self" : "oppo");
        // Each panel is anchored to its own side. With a width of 185 they cover 10 to 195 and 285
        // to 470 of the 480 units, leaving 90 for the picture.
        p->setLayoutData(left ? FUIUtils::genAnchorLayoutOtherData(SIDE_GAP * f, 0)
                              : FUIUtils::genAnchorLayoutOtherData({}, 0, SIDE_GAP * f));
        p->reset();
        addChild(p);
        return p;
    };
    _self = panel(true);
    _oppo = panel(false);
    _vs = FUIUtils::genImage("imgVS0000");
    _vs->setScale(f);
    _vs->setTouchable(false);
    nlohmann::json vs = {{FUIUtils::HORIZONTAL_CENTER, 0}, {FUIUtils::TOP, VS_TOP}};
    auto holder = FUIUtils::genLayoutGroup(&vs);
    holder->setTouchable(false);
    holder->addChild(_vs);
    addChild(holder);
}

}  // namespace billiard
