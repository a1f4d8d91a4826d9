#pragma once

#include <memory>

#include "billiard/model/data/server/TaskInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdTaskAtGameOver.h"

namespace billiard {

// The tasks a game just finished, one tab each when both chains finished one. While it is shown
// it counts as a game-over dialog.
class TaskInfoAtGameOverDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TaskInfoAtGameOverDialogMediator";

    static std::shared_ptr<TaskInfoAtGameOverDialogMediator> mediator();
    static std::shared_ptr<TaskInfoAtGameOverDialogMediator> create();

    void setDataTask(TaskInfoVoPtr normalTask, TaskInfoVoPtr dailyTask);
    void show() override;
    void showTask(const TaskInfoVoPtr& task);
    // The finished text of a task.
    static std::string finishText(const TaskInfoVo& task);
    UdTaskAtGameOver* view() const { return _view.get(); }

  protected:
    TaskInfoAtGameOverDialogMediator();
    void viewInited() override;

  private:
    std::shared_ptr<UdTaskAtGameOver> _view;
    TaskInfoVoPtr _normal, _daily;
    bool _selecting = false;
};

}  // namespace billiard
