/*
 * Shows the stock of each aim tool on a button and turns a tap into using the tool or opening the
 * shop. Stock, game and shop are reached through the Services functions, which may be left empty.
 * The strip starts disabled, so its owner has to call setEnable before taps count. Using a tool
 * does not refresh the badges; that takes a call to updateAimCount.
 */
#include "billiard/view/fui/comp/common/Aims.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Touch.h"

namespace billiard {

using common::FUIUtils;

namespace {
const char* const kPictures[3] = {"imgAimGolden0000", "imgAimSilver0000", "imgAimBronze0000"};
}

// The proxies are looked up on each call, not when the services are built, so a strip can be made
// before they exist. A missing one means a stock of 0 or no action.
Aims::Services Aims::Services::game() {
    Services s;
    s.stock = [](int type) {
        auto* tools = AimToolsProxy::proxy();
        return tools ? tools->getAimToolsCountByType(type) : 0;
    };
    s.useAimTool = [](int type) {
        if (auto* game = AbstractGameDataProxy::proxy()) game->useAimTool(type);
    };
    s.showShopDialog = [](int itemType, int position) {
        if (auto& show = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).showShopDialog)
            show(itemType, position);
    };
    return s;
}

Aims::Aims(double scale) : Aims(scale, Services::game()) {}

Aims::Aims(double scale, Services services) : _scale(scale), _svc(std::move(services)) {
    setName("aims");
    // The type numbers also index the buttons, the labels and kPictures, so they must stay 0 to 2
    // in the same order as the pictures.
    for (int t = GOLDEN; t <= BRONZE; ++t) _buttons[static_cast<size_t>(t)] = makeButton(t);
    nlohmann::json row;
    _row = FUIUtils::genHorizontalLayoutGroup(&row, 0);
    _row->addChild(_buttons[GOLDEN]);
    addChild(_row);
    _buttons[SILVER]->setVisible(false);
    _buttons[BRONZE]->setVisible(false);
    setEnable(false);
}

std::shared_ptr<platform::LayoutGroup> Aims::makeButton(int type) {
    // The scale already includes the screen factor, so the offsets and picture scales below use it
    // alone; applying the factor again would enlarge them twice.
    const float s = static_cast<float>(_scale);
    auto bt = FUIUtils::genAnchorLayoutGroup();
    bt->setName(std::string("aim") + std::to_string(type));
    auto pic = common::ImagePool::getImageByTextureName(kPictures[type]);
    pic->setScale(s);
    bt->addChild(pic);

    auto badge = FUIUtils::genAnchorLayoutGroup();
    badge->setPosition(22 * s, 24 * s);
    auto bg = common::ImagePool::getImageByTextureName("bgAimCount0000");
    bg->setScale(0.75f * s);
    badge->addChild(bg);
    auto lab = FUIUtils::genLabelWithStyleName("LABEL_CENTER_TINY_DARK_NUMBER");
    // A placeholder that stays until setAimCount or updateAimCount writes the real count.
    lab->setText("99");
    lab->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    badge->addChild(lab);
    bt->addChild(badge);
    _labels[static_cast<size_t>(type)] = lab;

    // The button is captured as a raw pointer because a shared one would make the button own
    // itself through its listener and never be freed. The strip is captured raw too, so it has to
    // outlive touches on its buttons.
    bt->addEventListener(platform::DisplayEvent::TOUCH,
                         [this, type, raw = bt.get()](platform::DisplayEvent& e) {
                             auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
                             if (touch && common::Gpu2DUtils::checkMouseClick(*touch, raw)) tap(type);
                         });
    return bt;
}

platform::LayoutGroup* Aims::button(int type) const {
    return type >= GOLDEN && type <= BRONZE ? _buttons[static_cast<size_t>(type)].get() : nullptr;
}

platform::Label* Aims::countLab(int type) const {
    // The null for an unknown type is what lets setAimCount ignore it.
    return type >= GOLDEN && type <= BRONZE ? _labels[static_cast<size_t>(type)].get() : nullptr;
}

std::string Aims::countText(int count) {
    if (count < 0) return "0";
    // The cap keeps the text within three characters: 99 shows "99", 100 shows "99+" and -3 shows
    // "0".
    if (count > 99) return "99+";
    return std::to_string(count);
}

void Aims::setAimCount(int type, int count) {
    if (auto* lab = countLab(type)) lab->setText(countText(count));
}

void Aims::updateAimCount() {
    // Without a stock function each badge shows 0.
    for (int t = GOLDEN; t <= BRONZE; ++t) setAimCount(t, _svc.stock ? _svc.stock(t) : 0);
}

void Aims::setEnable(bool enabled) {
    _enabled = enabled;
    setTouchable(enabled);
}

void Aims::tap(int type) {
    // Disabled strips take no touches; a tap that still arrives (a test, a stray event) does nothing.
    if (!_enabled || type < GOLDEN || type > BRONZE) return;
    // Stock is asked for again at the tap instead of being read from the badge, which may be stale
    // or capped. Zero or less leads to the shop, and so does a missing stock function.
    const int stock = _svc.stock ? _svc.stock(type) : 0;
    if (stock <= 0) {
        if (_svc.showShopDialog) _svc.showShopDialog(SHOP_AIM_TOOLS_TAB, SHOP_POSITION);
        return;
    }
    if (_svc.useAimTool) _svc.useAimTool(type);
}

}  // namespace billiard
