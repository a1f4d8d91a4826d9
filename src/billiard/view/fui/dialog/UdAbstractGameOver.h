#pragma once

#include <memory>
#include <string>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/UserValComp.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The result dialogs' common parts: the row of play-again, share and quit; the row of
// watch-review (only while it is offered), show-table, leaderboard and tasks; the hearts and coins
// values; the watch-review hint. The concrete views place the three rows.
class UdAbstractGameOver : public AbstractDialogUi {
  public:
    static constexpr float BUTTON_WIDTH = 132, BUTTON_HEIGHT = 44, ICON_BUTTON_WIDTH = 64, ROW_GAP = 8;

    UdAbstractGameOver();
    ~UdAbstractGameOver() override;

    // A hint bubble below the watch-review button; a shown one is closed first.
    void showWatchReviewTips(const std::string& text);
    void closeWatchReviewTips();
    // Inserts the watch-review button first in its row, or takes it out.
    void setWatchReviewBtVisible(bool visible);
    bool watchReviewBtVisible() const;

    platform::Button* rePlayBt() const { return _rePlayBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* watchReviewBt() const { return _watchReviewBt.get(); }
    platform::Button* showTableBt() const { return _showTableBt.get(); }
    platform::Button* rankBt() const { return _rankBt.get(); }
    platform::Button* taskBt() const { return _taskBt.get(); }
    UserValComp* heartVal() const { return _heartVal.get(); }
    UserValComp* coinVal() const { return _coinVal.get(); }
    platform::Callout* watchReviewTips() const { return _tips.get(); }
    platform::Label* watchReviewTipsLab() const { return _tipsLab.get(); }

  protected:
    // A green button of the row with an icon over it.
    static std::shared_ptr<platform::Button> iconButton(const std::string& name, const std::string& icon);

    std::shared_ptr<platform::LayoutGroup> _row1, _row2, _row3;
    std::shared_ptr<platform::Button> _rePlayBt, _shareBt, _watchReviewBt, _showTableBt, _rankBt, _taskBt;
    std::shared_ptr<UserValComp> _heartVal, _coinVal;
    std::shared_ptr<platform::Label> _tipsLab;
    std::shared_ptr<platform::Callout> _tips;
    platform::TweenPtr _tipsFade;
};

}  // namespace billiard
