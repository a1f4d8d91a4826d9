/*
 * Adapts the inventory's cue component to the interface the shop tab uses, by forwarding each call
 * to one shared component that is also the view.
 */
#pragma once

#include <memory>

#include "billiard/view/fui/comp/dialog/ItemsCueShopItem.h"
#include "billiard/view/fui/dialog/ShopCueRows.h"

namespace billiard {

// The cue inventory's rows in shop mode as the shop's cue tab.
class ShopInventoryCueRows : public ShopCueRows {
  public:
    ShopInventoryCueRows() : _rows(std::make_shared<ItemsCueShopItem>(true)) {}
    explicit ShopInventoryCueRows(CueShopItem::Env env)
        : _rows(std::make_shared<ItemsCueShopItem>(true, env)) {}

    platform::DisplayObjectPtr view() override { return _rows; }
    void setCues(const std::vector<std::shared_ptr<CueShopItemVo>>& cues) override {
        // The data is handed over before init, so that init runs with the new cues already in
        // place.
        _rows->setDatas(cues);
        _rows->init();
    }
    void cueBought(const std::string& cueId) override { _rows->setBuyedInShop(cueId); }
    void cueFixed(const std::string& cueId) override { _rows->setFixedInShop(cueId); }
    // The pointer is not owning; the component stays owned by this adapter and by holders of
    // view().
    ItemsCueShopItem* rows() const { return _rows.get(); }

  private:
    std::shared_ptr<ItemsCueShopItem> _rows;
};

}  // namespace billiard
