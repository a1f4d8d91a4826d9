/*
 * Stacks a player panel over the rank statistics and lays a hidden cover and spinner on top. Both
 * constructors set _userInfo and then call build(), which sizes the dialog from the heights it is
 * given. A subclass can pass a different panel and reserve extra height, then add its own children
 * to _body.
 */
#include "billiard/view/dialog/UdUserDetailOther.h"

#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 480, TITLE_H = 70, GAP = 8;
}

UdUserDetailOther::UdUserDetailOther() : _userInfo(std::make_shared<UserInfoOppoDialog>()) {
    build(UserInfoOppoDialog::HEIGHT, 0);
}

UdUserDetailOther::UdUserDetailOther(std::shared_ptr<UserInfoOppoDialog> panel, double panelHeight,
                                     double extraHeight)
    : _userInfo(std::move(panel)) {
    build(panelHeight, extraHeight);
}

UdUserDetailOther::~UdUserDetailOther() = default;

// Needs _userInfo to be set already. Heights are in design units and are multiplied by _sFactor
// only where setSize() or the Quad takes them.
void UdUserDetailOther::build(double panelH, double extraH) {
    const float f = static_cast<float>(_sFactor);
    // The extra height lies below the statistics, above a closing margin of 16; with no extra rows
    // it is 0.
    const double bodyH = GAP + panelH + GAP + UserInfoRankInfoComp::HEIGHT + extraH + GAP * 2;
    setBgWH(DIALOG_W, TITLE_H + bodyH);
    _body = FUIUtils::genAnchorLayoutGroup();
    _body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    json panel = {{"h", 0}, {"t", GAP}};
    FUIUtils::setProperties(_userInfo.get(), &panel);
    _body->addChild(_userInfo);
    _rankInfo = std::make_shared<UserInfoRankInfoComp>();
    // With a panel 200 high the statistics start at 216 and the spinner at 276, which is 60 into
    // them.
    json rank = {{"h", 0}, {"t", GAP * 2 + panelH}};
    FUIUtils::setProperties(_rankInfo.get(), &rank);
    _body->addChild(_rankInfo);

    // The cover over the content takes the touches while the spinner shows.
    auto cover =
        std::make_shared<platform::Quad>(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    cover->setName("waitDisable");
    // Invisible to the eye by alpha; the visible flag is what switches it on and off.
    cover->setAlpha(0);
    cover->setVisible(false);
    _waitDisable = cover;
    _body->addChild(cover);
    json wc = {{"h", 0}, {"t", GAP * 2 + panelH + 60}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _waitComp->setVisible(false);
    // Added after the cover, so the spinner stays above it.
    _body->addChild(_waitComp);
    setContent(_body);
}

}  // namespace billiard
