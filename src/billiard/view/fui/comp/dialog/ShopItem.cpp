/*
 * Builds one shop cell and fills it from an item. The constructor creates the children once, with
 * the diamond icon and the discount badge hidden. setData() then swaps the icon's texture, sets
 * the amount and asks buyLabel() for the button text, passing in the edition and currency
 * settings. buyLabel() and priceNumber() are static and work from their arguments alone. The badge
 * is separate state, changed by showOff() and hideOff().
 */
#include "billiard/view/fui/comp/dialog/ShopItem.h"

#include <cmath>
#include <cstdio>

#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

ShopItem::ShopItem() {
    const float f = static_cast<float>(FUIUtils::factor());
    auto bg = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    bg->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    addChild(bg);
    _icon = FUIUtils::genImage("iconCoin0000");
    _icon->setName("icon");
    _icon->setTouchable(false);
    addChild(_icon);
    json v = {{"x", 0}, {"y", 78}, {"wi", WIDTH}};
    _valueLab = FUIUtils::genLabel(&v, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _valueLab->setName("valueLab");
    addChild(_valueLab);
    json b = {{"x", 10}, {"y", 104}};
    _buyBt = FUIUtils::genButton(&b, WIDTH - 20, 38);
    _buyBt->setName("buyBt");
    addChild(_buyBt);
    _buyIcon = FUIUtils::genImage("iconDiamond0000");
    _buyIcon->setName("buyIcon");
    _buyIcon->setScale(0.45f * f);
    _buyIcon->setTouchable(false);
    _buyIcon->setPosition(16 * f, 113 * f);
    _buyIcon->setVisible(false);
    addChild(_buyIcon);

    // The badge is 66 wide, so starting at 124 - 70 = 54 it ends at 120, 4 units from the right
    // edge and 4 from the top.
    json o = {{"x", WIDTH - 70}, {"y", 4}};
    _offTag = FUIUtils::genLayoutGroup(&o);
    _offTag->setName("offTag");
    _offTag->setTouchable(false);
    auto red = std::make_shared<platform::Quad>(66 * f, 24 * f, 0xD8322A);
    _offTag->addChild(red);
    json ol = {{"x", 0}, {"y", 3}, {"wi", 66}};
    _offLab = FUIUtils::genLabel(&ol, std::string(StyleNames::LABEL_CENTER_TINY));
    _offLab->setName("offLab");
    _offTag->addChild(_offLab);
    _offTag->setVisible(false);
    addChild(_offTag);
}

std::optional<double> ShopItem::priceNumber(const std::string& text) {
    size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos) return std::nullopt;
    size_t end = start;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    try {
        // The run starts with a digit, so stod finds a number; one too large for a double throws
        // and gives none.
        return std::stod(text.substr(start, end - start));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ShopItem::buyLabel(const ShopItemVo& item, const std::optional<std::string>& payVal, bool isPc,
                               const std::string& currency, double exchange, const std::string& buyText) {
    if (item.type == 1) {
        const std::string price = payVal ? *payVal : item.price;
        if (!isPc) return price;
        auto number = priceNumber(price);
        if (!number) return price;
        if (!currency.empty() && exchange > 0 && std::isfinite(exchange)) {
            char buf[48];
            // Rounds half up to two decimals. With 1.99 and a factor of 1.5 the product is 298.5
            // hundredths, which becomes 299 and prints 2.99. The 1e-9 catches a product that
            // binary arithmetic leaves just under the half.
            std::snprintf(buf, sizeof buf, "%.2f", std::floor(*number * exchange * 100 + 0.5 + 1e-9) / 100);
            return currency + " " + buf;
        }
        // priceNumber() succeeded, so a digit exists and the search cannot fail: "$1.99" becomes
        // "USD1.99".
        return "USD" + price.substr(price.find_first_of("0123456789"));
    }
    // setData() repeats this test to show the diamond icon; change both together.
    if (item.priceG == 0 && item.priceS == 0) return common::StringUtils::formatInt(item.priceD);
    return buyText;
}

void ShopItem::setData(std::shared_ptr<ShopItemVo> item, const std::optional<std::string>& payVal) {
    _item = std::move(item);
    // With a null item the cell keeps its former look, while data() returns null.
    if (!_item) return;
    const float f = static_cast<float>(FUIUtils::factor());
    const auto& icons = BaseThemes::SHOP_ITEM_TYPE_TEXTURE_NAMES;
    const int t = _item->type;
    // Types count from 1, so type 1 takes icons[0]. Testing t >= 1 first keeps a negative type
    // from wrapping in the cast.
    const std::string tex = t >= 1 && static_cast<size_t>(t) <= icons.size() && !icons[size_t(t - 1)].empty()
                                ? icons[size_t(t - 1)]
                                : "iconCoin0000";
    auto fresh = FUIUtils::genImage(tex);
    if (fresh->texture()) {
        _icon->setTexture(fresh->texture());
        const float side = 64 * f;
        // The longer side becomes 64 units: at factor 1 a 128 x 96 texture gets scale 0.5 and x =
        // (124 - 64) / 2 = 30.
        const float s = side / std::max(fresh->texture()->width(), fresh->texture()->height());
        _icon->setScale(s);
        _icon->setPosition((static_cast<float>(WIDTH) * f - fresh->texture()->width() * s) / 2, 10 * f);
    }
    _valueLab->setText(common::StringUtils::formatInt(_item->value));
    const bool diamondPrice = t != 1 && _item->priceG == 0 && _item->priceS == 0;
    _buyIcon->setVisible(diamondPrice);
    _buyBt->setLabel(buyLabel(*_item, payVal, CC::IS_PC_VER(), CC::FACEBOOK_CURRENCY(),
                              CC::FACEBOOK_EXCHANGE(), S::btBuy()));
}

// setData() does not touch the badge, so a cell given another item keeps it until hideOff().
void ShopItem::showOff(int percent) {
    _offLab->setText(std::to_string(percent) + "% OFF");
    _offTag->setVisible(true);
}

void ShopItem::hideOff() {
    _offTag->setVisible(false);
}

}  // namespace billiard
