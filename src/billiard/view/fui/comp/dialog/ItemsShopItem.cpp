/*
 * Lays out a fixed grid of shop cells and names each by its index, leaving their content to
 * whoever reads itemsVec.
 */
#include "billiard/view/fui/comp/dialog/ItemsShopItem.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;

ItemsShopItem::ItemsShopItem() {
    setName("itemsShopItem");
    const float f = static_cast<float>(FUIUtils::factor());
    for (int i = 0; i < COUNT; ++i) {
        auto cell = std::make_shared<ShopItem>();
        cell->setName("shopItem" + std::to_string(i));
        // Remainder and whole division give column and row: cell 4 lands in column 1, row 1.
        cell->setPosition(static_cast<float>((i % COLUMNS) * (ShopItem::WIDTH + GAP)) * f,
                          static_cast<float>((i / COLUMNS) * (ShopItem::HEIGHT + GAP)) * f);
        addChild(cell);
        _itemsVec.push_back(std::move(cell));
    }
}

}  // namespace billiard
