#pragma once

#include <memory>
#include <vector>

#include "billiard/view/dialog/RankTypeItem.h"
#include "billiard/view/fui/AbstractDialogUi.h"

namespace billiard {

// The leaderboard overview: one row per shown board, in their order.
class UdRankAll : public AbstractDialogUi {
  public:
    // Data: the row's type (int32_t).
    static constexpr const char* EVT_ITEM_CLICK = "EVT_ITEM_CLICK";
    UdRankAll();
    ~UdRankAll() override;
    const std::vector<std::unique_ptr<RankTypeItem>>& items() const { return _items; }

  private:
    std::vector<std::unique_ptr<RankTypeItem>> _items;
};

}  // namespace billiard
