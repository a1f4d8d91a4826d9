#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "billiard/view/fui/dialog/ShopCueRows.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Plain cue rows for the shop's cue tab: three cues a page with arrows, each with its picture,
// properties, price and a buy button (a repair button once bought and repairable).
class ShopCueList : public ShopCueRows {
  public:
    static constexpr int PAGE = 3;
    static constexpr double WIDTH = 392, HEIGHT = 310, ROW_HEIGHT = 92;
    // onBuy gets the cue to buy (type 7) or to repair (type 8).
    explicit ShopCueList(std::function<void(std::shared_ptr<CueShopItemVo>)> onBuy);

    platform::DisplayObjectPtr view() override { return _view; }
    void setCues(const std::vector<std::shared_ptr<CueShopItemVo>>& cues) override;
    void cueBought(const std::string& cueId) override;
    void cueFixed(const std::string& cueId) override;

    int page() const { return _page; }
    int pageCount() const;
    void showPage(int page);
    platform::Button* rowButton(int row) const { return _rows[size_t(row)].bt.get(); }
    platform::Label* rowName(int row) const { return _rows[size_t(row)].name.get(); }
    platform::Button* prevBt() const { return _prev.get(); }
    platform::Button* nextBt() const { return _next.get(); }

  private:
    struct Row {
        std::shared_ptr<platform::LayoutGroup> group;
        std::shared_ptr<platform::Label> name, props, price;
        std::shared_ptr<platform::Button> bt;
    };
    void onRow(int row);

    std::function<void(std::shared_ptr<CueShopItemVo>)> _onBuy;
    std::shared_ptr<platform::LayoutGroup> _view;
    std::vector<Row> _rows;
    std::shared_ptr<platform::Button> _prev, _next;
    std::shared_ptr<platform::Label> _pageLab;
    std::vector<std::shared_ptr<CueShopItemVo>> _cues;
    std::set<std::string> _bought;
    int _page = 0;
};

}  // namespace billiard
