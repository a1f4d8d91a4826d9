/*
 * Extends the other-player view with account buttons at the bottom of the body. The base
 * constructor builds the panel, statistics, cover and spinner first, reserving extra height; this
 * class then adds its buttons to the same _body.
 */
#include "billiard/view/dialog/UdUserDetailMy.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
// Button height 50 plus the bottom margin of 14.
constexpr double BUTTONS_H = 64;
}

UdUserDetailMy::UdUserDetailMy() : UdUserDetailMy(std::make_shared<UserInfoSelfDialog>()) {}

// The base copies the pointer before _self takes it by move, so userInfo() and selfInfo() reach
// the same panel.
UdUserDetailMy::UdUserDetailMy(std::shared_ptr<UserInfoSelfDialog> panel)
    : UdUserDetailOther(panel, UserInfoSelfDialog::SELF_HEIGHT, BUTTONS_H), _self(std::move(panel)) {
    json row = {{"h", 0}, {"b", 14}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&row, 30);
    _mergeBt = FUIUtils::genButton(nullptr, 160, 50);
    _mergeBt->setName("mergeBt");
    json red;
    _logoutBt = FUIUtils::genButton(&red, 160, 50, true);
    _logoutBt->setName("logoutBt");
    buttons->addChild(_mergeBt);
    buttons->addChild(_logoutBt);
    _body->addChild(buttons);
    // Shares its place with the row above, so the log-in button must not show together with the
    // other two.
    json login = {{"h", 0}, {"b", 14}};
    _loginBt = FUIUtils::genButton(&login, 200, 50);
    _loginBt->setName("loginBt");
    _body->addChild(_loginBt);
    // The spinner and its cover stay on top of the buttons.
    if (_waitDisable) _body->addChild(_waitDisable);
    if (_waitComp) _body->addChild(_waitComp);
}

UdUserDetailMy::~UdUserDetailMy() = default;

}  // namespace billiard
