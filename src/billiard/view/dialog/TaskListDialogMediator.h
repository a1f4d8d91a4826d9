#pragma once

#include <memory>
#include <vector>

#include "billiard/model/data/server/TaskInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdTaskList.h"

namespace billiard {

class TaskProxy;

// The task list: pages through the normal or the daily chain and shows where the player stands.
// It opens on the normal chain unless that chain has reached its end marker. The end marker is
// never shown.
class TaskListDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TaskListDialogMediator";
    static constexpr float OPACITY_CURRENT = 1.0f, OPACITY_DONE = 0.8f, OPACITY_LATER = 0.5f;

    static std::shared_ptr<TaskListDialogMediator> mediator();
    static std::shared_ptr<TaskListDialogMediator> create();

    void show() override;
    // Chain 1 or 2 from the task model, on its current task.
    void showChain(int type);
    void stepLeft();
    void stepRight();

    int shownType() const { return _type; }
    // Index from 0 of the task shown; -1 when the chain has no real task.
    int position() const { return _position; }
    UdTaskList* view() const { return _view.get(); }

  protected:
    TaskListDialogMediator();
    void viewInited() override;

  private:
    void showTask(int position);
    // Rows the list shows: every row but the end marker.
    int realTasks() const { return static_cast<int>(_chain.size()) - 1; }

    std::shared_ptr<UdTaskList> _view;
    int _type = 1;
    std::vector<TaskInfoVoPtr> _chain;
    TaskInfoVoPtr _current;
    int _position = -1;
    bool _selecting = false;
};

}  // namespace billiard
