#pragma once

#include <memory>

#include "billiard/view/dialog/TaskAwardComp.h"
#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The finished-task dialog: a tab per finished task, the finished text and its award.
class UdTaskAtGameOver : public AbstractDialogUi {
  public:
    UdTaskAtGameOver();
    ~UdTaskAtGameOver() override;
    platform::TabBar* tabBar() const { return _tabBar.get(); }
    platform::Label* finishTxt() const { return _finishTxt.get(); }
    TaskAwardComp* award() const { return _award.get(); }

  private:
    std::shared_ptr<platform::TabBar> _tabBar;
    std::unique_ptr<TextBgCont> _box;
    std::shared_ptr<platform::Label> _finishTxt;
    std::unique_ptr<TaskAwardComp> _award;
};

}  // namespace billiard
