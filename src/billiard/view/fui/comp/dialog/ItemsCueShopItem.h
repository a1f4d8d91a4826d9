#pragma once

#include <memory>
#include <string>
#include <vector>

#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/comp/dialog/CueShopItem.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Three cue rows of one mode, one under the other, and the left and right arrows under them:
// steps through a list of cue records three at a time.
class ItemsCueShopItem : public platform::LayoutGroup {
  public:
    static constexpr int PAGE = 3;
    static constexpr double ROW_GAP = 6;

    explicit ItemsCueShopItem(bool inShop);
    ItemsCueShopItem(bool inShop, CueShopItem::Env env);

    void setDatas(std::vector<CueShopItemVoPtr> records);
    // Shows the first page.
    void init();
    void setFixedInShop(const std::string& id);
    void setSelectedInShop(const std::string& id);
    void setBuyedInShop(const std::string& id);
    void releaseAllCueObjs();

    void prevPage();
    void nextPage();

    CueShopItem* item1() const { return _items[0].get(); }
    CueShopItem* item2() const { return _items[1].get(); }
    CueShopItem* item3() const { return _items[2].get(); }
    CueShopItem* item(int i) const { return _items[static_cast<size_t>(i)].get(); }
    ArrowButton* leftBt() const { return _left.get(); }
    ArrowButton* rightBt() const { return _right.get(); }
    int firstIndex() const { return _first; }
    const std::vector<CueShopItemVoPtr>& datas() const { return _datas; }

  private:
    void showPage();
    CueDatasProxy* cues() const;

    bool _inShop;
    CueShopItem::Env _env;
    std::vector<std::shared_ptr<CueShopItem>> _items;
    std::shared_ptr<ArrowButton> _left, _right;
    std::vector<CueShopItemVoPtr> _datas;
    int _first = 0;
};

}  // namespace billiard
