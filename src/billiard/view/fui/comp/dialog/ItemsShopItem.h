#pragma once

#include <array>
#include <memory>
#include <vector>

#include "billiard/view/fui/comp/dialog/ShopItem.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The shop grid: six cells in two rows of three, in reading order.
class ItemsShopItem : public platform::LayoutGroup {
  public:
    static constexpr int COUNT = 6, COLUMNS = 3;
    static constexpr double GAP = 10;
    static constexpr double WIDTH = ShopItem::WIDTH * COLUMNS + GAP * (COLUMNS - 1);
    static constexpr double HEIGHT = ShopItem::HEIGHT * 2 + GAP;

    ItemsShopItem();
    const std::vector<std::shared_ptr<ShopItem>>& itemsVec() const { return _itemsVec; }

  private:
    std::vector<std::shared_ptr<ShopItem>> _itemsVec;
};

}  // namespace billiard
