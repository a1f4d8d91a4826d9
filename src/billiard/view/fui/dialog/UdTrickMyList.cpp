/*
 * Builds the my-tricks view: a top line of tabs and create button, then the rows from the
 * inherited buildRows(), whose returned height sizes the body and the dialog.
 */
#include "billiard/view/fui/dialog/UdTrickMyList.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTrickMyList::UdTrickMyList() {
    const float f = static_cast<float>(_sFactor);
    auto body = FUIUtils::genAnchorLayoutGroup();
    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize(static_cast<float>(TrickRoomItemComp::WIDTH - 150) * f, static_cast<float>(TAB_H) * f);
    json tab = {{"l", (WIDTH - TrickRoomItemComp::WIDTH) / 2}, {"t", PAD}};
    FUIUtils::setProperties(_tabBar.get(), &tab);
    body->addChild(_tabBar);
    json cb = {{"r", (WIDTH - TrickRoomItemComp::WIDTH) / 2}, {"t", PAD}};
    _createBt = FUIUtils::genButton(&cb, 130, TAB_H);
    _createBt->setName("createBt");
    body->addChild(_createBt);
    // The tag's right edge lies 130 - 24 = 106 in from the button's, so it covers the button's
    // left 24 units and starts 8 higher. It is untouchable so that taps there reach the button.
    json lv = {{"r", (WIDTH - TrickRoomItemComp::WIDTH) / 2 + 130 - 24}, {"t", PAD - 8}};
    _lvlSpr = std::make_shared<NewTagComp>(&lv);
    _lvlSpr->setName("lvlSpr");
    _lvlSpr->setTouchable(false);
    body->addChild(_lvlSpr);
    const double bodyH = buildRows(*body, ROWS, WIDTH, PAD + TAB_H + PAD);
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(bodyH) * f);
    setBgWH(WIDTH, TITLE_H + bodyH);
    setContent(body);
}

}  // namespace billiard
