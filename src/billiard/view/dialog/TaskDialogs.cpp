/*
 * Registers the factories that create three task and award dialogs, and adds a data step for the
 * finished-task dialog. That step converts the opener's loosely typed arguments to task pointers
 * before handing them over.
 */
#include "billiard/view/dialog/TaskDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TaskInfoAtGameOverDialogMediator.h"
#include "billiard/view/dialog/TaskListDialogMediator.h"

namespace billiard {

namespace {
// A missing, empty or null argument quietly means no task. A TaskInfoVo passed by value is cloned,
// and any other type is reported and treated as none. The pointer form of any_cast returns null on
// a mismatch instead of throwing.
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
    auto list = DialogUtils::hookOf<TaskListDialogMediator>([] { return TaskListDialogMediator::create(); });
    DialogUtils::wire(TaskListDialogMediator::NAME, std::move(list));

    auto finished = DialogUtils::hookOf<TaskInfoAtGameOverDialogMediator>(
        [] { return TaskInfoAtGameOverDialogMediator::create(); });
    finished.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        // Argument 0 is the normal task and argument 1 the daily one. The cast relies on this hook
        // being wired only under this dialog's own name.
        static_cast<TaskInfoAtGameOverDialogMediator&>(d).setDataTask(taskOf(data, 0), taskOf(data, 1));
    };
    DialogUtils::wire(TaskInfoAtGameOverDialogMediator::NAME, std::move(finished));

    // The lambda keeps its own shared pointer to the services, so they last as long as the hook
    // does.
    auto award =
        DialogUtils::hookOf<AwardDialogMediator>([awards] { return AwardDialogMediator::create(awards); });
    DialogUtils::wire(AwardDialogMediator::NAME, std::move(award));
}

void TaskDialogs::unwire() {
    // This list must match the names registered in wire, or a hook would stay behind.
    for (const char* cls :
         {TaskListDialogMediator::NAME, TaskInfoAtGameOverDialogMediator::NAME, AwardDialogMediator::NAME})
        DialogUtils::unwire(cls);
}

}  // namespace billiard
