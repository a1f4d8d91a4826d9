#pragma once

#include <array>
#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/comp/dialog/ReviewItemComp.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The my-reviews dialog: the recorded / shared tabs, seven review rows, the page arrows and
// label, and the award and keep hint. The spinner over the list takes no touches.
class UdMyReviewList : public AbstractDialogUi {
  public:
    static constexpr int ITEM_COUNT = 7;
    UdMyReviewList();
    ~UdMyReviewList() override;

    platform::TabBar* tabBar() const { return _tabBar.get(); }
    ReviewItemComp* items(int i) const { return _items[size_t(i)].get(); }
    ArrowButton* leftBt() const { return _leftBt.get(); }
    ArrowButton* rightBt() const { return _rightBt.get(); }
    platform::Label* pageInfoTxt() const { return _pageInfoTxt.get(); }
    platform::Label* tipsLab() const { return _tipsLab.get(); }
    platform::Label* emptyLab() const { return _emptyLab.get(); }

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::shared_ptr<platform::NineSliceImage> _listBg;
    std::array<std::unique_ptr<ReviewItemComp>, ITEM_COUNT> _items;
    std::shared_ptr<ArrowButton> _leftBt, _rightBt;
    std::shared_ptr<platform::Label> _pageInfoTxt, _tipsLab, _emptyLab;
};

}  // namespace billiard
