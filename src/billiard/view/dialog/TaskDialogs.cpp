#include "billiard/view/dialog/TaskDialogs.h"

#include "billiard/view/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TaskInfoAtGameOverDialogMediator.h"
#include "billiard/view/dialog/TaskListDialogMediator.h"

namespace billiard {

namespace {
TaskInfoVoPtr taskOf(const std::vector<std::any>& data, size_t i) {
    if (i >= data.size() || !data[i].has_value()) return nullptr;
    if (const auto* p = std::any_cast<TaskInfoVoPtr>(&data[i])) return *p;
    if (const auto* v = std::any_cast<TaskInfoVo>(&data[i])) return v->clone();
    if (std::any_cast<std::nullptr_t>(&data[i])) return nullptr;
    DebugMediator::error("TaskDialogs: the finished-task dialog was handed something that is not a task");
    return nullptr;
}
}  // namespace

void TaskDialogs::wire(std::shared_ptr<AwardDialogMediator::Services> awards) {
    DialogUtils::DialogHook list;
    list.instance = []() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = TaskListDialogMediator::mediator();
        return m ? m : TaskListDialogMediator::create();
    };
    list.existing = []() -> std::shared_ptr<AbstractDialogMediator> {
        return TaskListDialogMediator::mediator();
    };
    DialogUtils::wire(TaskListDialogMediator::NAME, std::move(list));

    DialogUtils::DialogHook finished;
    finished.instance = []() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = TaskInfoAtGameOverDialogMediator::mediator();
        return m ? m : TaskInfoAtGameOverDialogMediator::create();
    };
    finished.existing = []() -> std::shared_ptr<AbstractDialogMediator> {
        return TaskInfoAtGameOverDialogMediator::mediator();
    };
    finished.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        static_cast<TaskInfoAtGameOverDialogMediator&>(d).setDataTask(taskOf(data, 0), taskOf(data, 1));
    };
    DialogUtils::wire(TaskInfoAtGameOverDialogMediator::NAME, std::move(finished));

    DialogUtils::DialogHook award;
    award.instance = [awards]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = AwardDialogMediator::mediator();
        return m ? m : AwardDialogMediator::create(awards);
    };
    award.existing = []() -> std::shared_ptr<AbstractDialogMediator> {
        return AwardDialogMediator::mediator();
    };
    DialogUtils::wire(AwardDialogMediator::NAME, std::move(award));
}

void TaskDialogs::unwire() {
    for (const char* cls :
         {TaskListDialogMediator::NAME, TaskInfoAtGameOverDialogMediator::NAME, AwardDialogMediator::NAME})
        DialogUtils::unwire(cls);
}

void TaskDialogs::resetForTests() {
    unwire();
    TaskListDialogMediator::resetForTests();
    TaskInfoAtGameOverDialogMediator::resetForTests();
    AwardDialogMediator::resetForTests();
}

}  // namespace billiard
