#pragma once

#include <memory>

#include "billiard/view/dialog/TaskAwardComp.h"
#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The task list: the chain tabs, the task's text and id, its award and experience, its progress
// and the arrows that page through the chain.
class UdTaskList : public AbstractDialogUi {
  public:
    UdTaskList();
    ~UdTaskList() override;
    platform::TabBar* tabBar() const { return _tabBar.get(); }
    platform::Label* infoTitle() const { return _infoTitle.get(); }
    platform::Label* idTxt() const { return _idTxt.get(); }
    platform::Label* detailTxt() const { return _detailTxt.get(); }
    TaskAwardComp* award() const { return _award.get(); }
    platform::Label* completeTitle() const { return _completeTitle.get(); }
    platform::Label* completeTxt() const { return _completeTxt.get(); }
    ArrowButton* leftBt() const { return _leftBt.get(); }
    ArrowButton* rightBt() const { return _rightBt.get(); }
    // The blocks drawn at the shown task's opacity.
    platform::DisplayObject* infoBlock() const { return _infoBlock.get(); }
    platform::DisplayObject* awardBlock() const { return _award->view().get(); }
    platform::DisplayObject* progressBlock() const { return _progressBlock.get(); }

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::shared_ptr<platform::LayoutGroup> _infoBlock, _progressBlock;
    std::shared_ptr<platform::Label> _infoTitle, _idTxt, _detailTxt, _completeTitle, _completeTxt;
    std::unique_ptr<TextBgCont> _detailBox, _completeBox;
    std::unique_ptr<TaskAwardComp> _award;
    std::shared_ptr<ArrowButton> _leftBt, _rightBt;
};

}  // namespace billiard
