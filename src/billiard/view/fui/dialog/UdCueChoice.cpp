/*
 * Stacks a boxed cue list over a row with two balances and the shop button, all placed by hand
 * from the list's left edge. The dialog opens in its waiting state, with the list hidden and the
 * spinner in view; the code that fills the list has to swap the two through the getters. The
 * default constructor delegates with an empty row environment.
 */
#include "billiard/view/fui/dialog/UdCueChoice.h"

#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdCueChoice::UdCueChoice() : UdCueChoice(CueShopItem::Env{}) {}

UdCueChoice::UdCueChoice(CueShopItem::Env rowEnv) {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genLayoutGroup();
    _content->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT - 60) * f);

    // (460 - 400) / 2 = 30; the list, the diamonds and the right edge of the shop button are all
    // derived from this value.
    const float listX = static_cast<float>((WIDTH - LIST_WIDTH) / 2);
    json lb = {{"x", listX}, {"y", 4}};
    _listBg = std::make_unique<TextBgCont>(LIST_WIDTH, LIST_HEIGHT, &lb);
    _content->addChild(_listBg->view());
    _items = std::make_shared<ItemsCueShopItem>(false, std::move(rowEnv));
    _items->setPosition((listX + static_cast<float>((LIST_WIDTH - CueShopItem::WIDTH) / 2)) * f, 9 * f);
    _items->setVisible(false);
    _content->addChild(_items);

    json wc = {{"x", WIDTH / 2 - 16}, {"y", LIST_HEIGHT / 2 - 16}};
    _spinner = WaitComp::getWaitMc(&wc);
    _content->addChild(_spinner);

    // The row starts at 363 + 16 = 379. The values are 34 high beside a 44 high button, so they
    // drop by 5 to share its middle. Across, diamonds take 30 to 155, coins 167 to 292 and the
    // shop button 311 to 430, flush with the list's right edge.
    const float rowY = static_cast<float>(LIST_HEIGHT + 16) * f;
    _diamonds = std::make_shared<UserValComp>(UserValComp::DIAMOND, true, VAL_WIDTH, VAL_HEIGHT);
    _diamonds->setPosition(listX * f, rowY + 5 * f);
    _content->addChild(_diamonds);
    _coins = std::make_shared<UserValComp>(UserValComp::COIN, true, VAL_WIDTH, VAL_HEIGHT);
    _coins->setPosition((listX + static_cast<float>(VAL_WIDTH) + 12) * f, rowY + 5 * f);
    _content->addChild(_coins);
    _shopBt = FUIUtils::genButton(nullptr, SHOP_WIDTH, SHOP_HEIGHT);
    _shopBt->setPosition((listX + static_cast<float>(LIST_WIDTH - SHOP_WIDTH)) * f, rowY);
    _content->addChild(_shopBt);

    setContent(_content);
    DialogFit::toScreen(*this, static_cast<float>(WIDTH), static_cast<float>(HEIGHT), f);
}

}  // namespace billiard
