/*
 * Builds the log-in choice dialog: a box with a text and three network buttons, a box with a text
 * and the guest button, and a check box at the bottom. Sizes are design units, scaled by _sFactor
 * where a display object is sized or placed directly. After hiding or showing one of the network
 * buttons, the caller must run relayoutButtons.
 */
#include "billiard/view/dialog/UdChoiceLogin.h"

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Texture.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 480, BOX_W = 448, SOCIAL_H = 200, GUEST_H = 100, BUTTON_W = 196, BUTTON_H = 52;
constexpr double ICON = 30;
// Both tables and the _items, _buttons and _icons arrays share one index, and the header's getters
// rely on this order: 0 Facebook, 1 Weibo, 2 QQ.
const char* const ICONS[3] = {"iconFacebook", "iconWeibo0000", "iconQQ0000"};
const char* const NAMES[3] = {"facebookBt", "weiboBt", "qqBt"};
}  // namespace

UdChoiceLogin::UdChoiceLogin() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(DIALOG_W, 70 + 16 + SOCIAL_H + 12 + GUEST_H + 70);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f,
                  static_cast<float>(16 + SOCIAL_H + 12 + GUEST_H + 70) * f);

    json sb = {{"h", 0}, {"t", 16}};
    _socialBox = std::make_unique<TextBgCont>(BOX_W, SOCIAL_H, &sb);
    // The 40 units taken off are the left margin 16, the button's right margin 14 and a gap of 10.
    // The text is thus 212 wide and ends at 228, and the button starts at 238.
    json st = {{"l", 16}, {"v", 0}, {"wi", BOX_W - BUTTON_W - 40}};
    _socialTxt = FUIUtils::genLabel(&st, std::string("LABEL_ML_REGULAR_LEFT"));
    _socialTxt->setName("socialTxt");
    _socialBox->addView(_socialTxt);
    json col = {{"r", 14}, {"v", 0}};
    _buttonColumn = FUIUtils::genVerticalLayoutGroup(&col, 8);
    for (int i = 0; i < 3; ++i) {
        // Button and icon share a group, so hiding the group hides both.
        _items[i] = FUIUtils::genLayoutGroup();
        _buttons[i] = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H);
        _buttons[i]->setName(NAMES[i]);
        _items[i]->addChild(_buttons[i]);
        _icons[i] = common::ImagePool::getImageByTextureName(ICONS[i]);
        // Without a texture there is no width to divide by, and the scale is left alone. A texture
        // 60 wide gets 0.5 * f and shows 30 design units wide.
        if (_icons[i]->texture())
            _icons[i]->setScale(static_cast<float>(ICON) * f / _icons[i]->texture()->width());
        _icons[i]->setPosition(10 * f, static_cast<float>((BUTTON_H - ICON) / 2) * f);
        // The icon lies over the button and must let taps through to it.
        _icons[i]->setTouchable(false);
        _items[i]->addChild(_icons[i]);
        _buttonColumn->addChild(_items[i]);
    }
    _socialBox->addView(_buttonColumn);
    body->addChild(_socialBox->view());

    json gb = {{"h", 0}, {"t", 16 + SOCIAL_H + 12}};
    _guestBox = std::make_unique<TextBgCont>(BOX_W, GUEST_H, &gb);
    json gt = {{"l", 16}, {"v", 0}, {"wi", BOX_W - BUTTON_W - 40}};
    _guestTxt = FUIUtils::genLabel(&gt, std::string("LABEL_ML_REGULAR_LEFT"));
    _guestTxt->setName("guestTxt");
    _guestBox->addView(_guestTxt);
    json gbt = {{"r", 14}, {"v", 0}};
    _guestBt = FUIUtils::genButton(&gbt, BUTTON_W, BUTTON_H);
    _guestBt->setName("guestBt");
    _guestBox->addView(_guestBt);
    body->addChild(_guestBox->view());

    json ck = {{"l", 24}, {"b", 18}};
    _check = std::make_shared<platform::Check>();
    _check->setName("chkDAMA");
    FUIUtils::setProperties(_check.get(), &ck);
    body->addChild(_check);
    setContent(body);
}

UdChoiceLogin::~UdChoiceLogin() = default;

// Invalidates the column so that it lays out its items again.
void UdChoiceLogin::relayoutButtons() {
    _buttonColumn->invalidate();
}

}  // namespace billiard
