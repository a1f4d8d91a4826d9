#pragma once

#include <memory>
#include <vector>

#include "billiard/model/data/server/TrickListVo.h"
#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/comp/common/TrickRoomItemComp.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// What the two trick list dialogs share: a box of trick rows, the empty-page label, the page label
// with its arrows and a wait indicator. A tapped row dispatches "triggered" with its record.
class UdTrickRows : public AbstractDialogUi {
  public:
    static constexpr double ROW_GAP = 6, PAD = 12, BOTTOM_H = 56;

    // The rows' display switches, passed to every row before it is filled.
    struct Switches {
        bool rate = true, author = true, count = true, finish = true, type = false;
    };

    int rows() const { return static_cast<int>(_items.size()); }
    TrickRoomItemComp* item(int i) const { return _items[static_cast<size_t>(i)].get(); }
    platform::LayoutGroup* itemsLg() const { return _itemsLg.get(); }
    platform::Label* emptyLab() const { return _emptyLab.get(); }
    platform::Label* pageInfoTxt() const { return _pageInfoTxt.get(); }
    ArrowButton* leftBt() const { return _leftBt.get(); }
    ArrowButton* rightBt() const { return _rightBt.get(); }

    void setSwitches(const Switches& s) { _switches = s; }
    const Switches& switches() const { return _switches; }
    // Fills the rows from the records (null entries are skipped); none or null hides every row and
    // shows the empty-page label.
    void showItems(const std::optional<std::vector<TrickServerInfoVoPtr>>& records);

  protected:
    // Builds the rows box at `top` of a body `width` wide; returns the body's height.
    double buildRows(platform::LayoutGroup& body, int rowCount, double width, double top);

    std::vector<std::shared_ptr<TrickRoomItemComp>> _items;
    std::shared_ptr<platform::LayoutGroup> _itemsLg;
    std::shared_ptr<platform::Label> _emptyLab, _pageInfoTxt;
    std::shared_ptr<ArrowButton> _leftBt, _rightBt;
    Switches _switches;
};

}  // namespace billiard
