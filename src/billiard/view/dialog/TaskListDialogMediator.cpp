/*
 * Pages through a chain of tasks and compares each with the player's current one. show picks a
 * chain, showChain loads it into _chain and _current, and showTask draws one position; the step
 * buttons only move that position. Task ids are taken to run from 1 in chain order, so a task's
 * position is its id less one.
 */
#include "billiard/view/dialog/TaskListDialogMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

std::shared_ptr<TaskListDialogMediator> TaskListDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TaskListDialogMediator>(NAME);
}

std::shared_ptr<TaskListDialogMediator> TaskListDialogMediator::create() {
    std::shared_ptr<TaskListDialogMediator> m(new TaskListDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TaskListDialogMediator::TaskListDialogMediator()
    : AbstractDialogMediator(NAME, "DialogTaskList", S::dialogTitleTask()),
      _view(std::make_shared<UdTaskList>()) {
    _dialogSpr = _view;
}

void TaskListDialogMediator::viewInited() {
    _view->tabBar()->setLabels({S::taskTypeNameNormal(), S::taskTypeNameDaily()});
    _view->infoTitle()->setText(S::taskInfoTxt());
    _view->award()->award1Txt()->setText(S::taskInfoAward());
    _view->award()->award2Txt()->setText(S::exps() + ":");
    _view->completeTitle()->setText(S::taskCompleteInfo());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<TaskListDialogMediator>(self.lock()); };
    _view->tabBar()->addEventListener(platform::UIControl::CHANGE, [me](platform::DisplayEvent&) {
        auto s = me();
        // showChain sets the tab itself; without this test, a change event from that would call
        // showChain again.
        if (!s || s->_selecting) return;
        s->showChain(s->_view->tabBar()->selectedIndex() == 1 ? 2 : 1);
    });
    _view->leftBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->stepLeft();
    });
    _view->rightBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->stepRight();
    });
}

void TaskListDialogMediator::show() {
    AbstractDialogMediator::show();
    auto* tasks = TaskProxy::proxy();
    // The normal chain is open while its current task has a target type above zero. Without a task
    // model, chain 2 is chosen and showChain draws the empty state.
    const bool normalOpen = tasks && tasks->currNormalTask()->targetType > 0;
    showChain(normalOpen ? 1 : 2);
}

void TaskListDialogMediator::showChain(int type) {
    // Anything other than 2 counts as chain 1, so the tab index is 0 or 1.
    _type = type == 2 ? 2 : 1;
    _selecting = true;
    _view->tabBar()->setSelectedIndex(_type - 1);
    _selecting = false;
    auto* tasks = TaskProxy::proxy();
    _chain = tasks ? tasks->getTaskListByType(_type) : std::vector<TaskInfoVoPtr>{};
    _current = tasks ? tasks->getCurrTaskByType(_type) : nullptr;
    // Falls back to the model's own current task when the lookup by type finds none.
    if (!_current && tasks) _current = _type == 1 ? tasks->currNormalTask() : tasks->currDailyTask();
    // A chain holding only the end marker gives 0 real tasks and an empty one gives -1; both end
    // up here.
    if (realTasks() < 1 || !_current) {
        // No real task configured: nothing to show and nothing to page through.
        _position = -1;
        _view->idTxt()->setText("");
        _view->detailTxt()->setText(S::taskValNone());
        _view->award()->clearAwardIcon();
        _view->award()->awardVal1Txt()->setText("");
        _view->award()->awardVal2Txt()->setText("");
        _view->completeTxt()->setText("");
        _view->leftBt()->setVisible(false);
        _view->rightBt()->setVisible(false);
        return;
    }
    // On the end marker the last real task is shown, as done.
    int id = std::clamp(_current->id, 1, realTasks());
    // With five rows, four are real. A current id of 5 is clamped to 4 and shown at position 3,
    // and since 4 is below 5 it appears as done.
    showTask(id - 1);
}

void TaskListDialogMediator::showTask(int position) {
    if (realTasks() < 1) return;
    // Clamping keeps the index within the real tasks, so the end marker is not reached. The early
    // return matters, as std::clamp needs a low bound no greater than the high one.
    _position = std::clamp(position, 0, realTasks() - 1);
    const TaskInfoVo& t = *_chain[static_cast<size_t>(_position)];
    // Ids order the chain: a lower id than the current task's is done and a higher one is still to
    // come. With the current id at 3, task 2 is done and task 4 is later.
    const bool current = _current && t.id == _current->id;
    const bool done = _current && t.id < _current->id;
    _view->detailTxt()->setText(TaskProxy::getTaskDetail(t));
    _view->idTxt()->setText(std::to_string(t.id));
    _view->award()->setAward1Icon(t.award1Type);
    _view->award()->awardVal1Txt()->setText(t.award1Type > 0 ? std::to_string(t.award1Val) : "");
    _view->award()->awardVal2Txt()->setText("+" + std::to_string(t.addExp));
    if (done) {
        _view->completeTxt()->setText(S::taskCompleteValComplete());
    } else if (current) {
        // The progress comes from _current, the target from the chain's row.
        _view->completeTxt()->setText(std::to_string(_current->completeVal) + " / " +
                                      std::to_string(t.targetVal));
    } else {
        _view->completeTxt()->setText("0 / " + std::to_string(t.targetVal));
    }
    const float alpha = current ? OPACITY_CURRENT : done ? OPACITY_DONE : OPACITY_LATER;
    _view->infoBlock()->setAlpha(alpha);
    _view->awardBlock()->setAlpha(alpha);
    _view->progressBlock()->setAlpha(alpha);
    // The arrows vanish at the ends: with four real tasks, id 1 hides the left one and id 4 the
    // right one.
    _view->leftBt()->setVisible(t.id > 1);
    _view->rightBt()->setVisible(t.id < realTasks());
}

void TaskListDialogMediator::stepLeft() {
    // Does nothing at the first task, nor at -1, when the chain is empty.
    if (_position > 0) showTask(_position - 1);
}

void TaskListDialogMediator::stepRight() {
    // The first test rules out -1, which would otherwise step to 0. With four real tasks, position
    // 3 is the last, since 4 is not below 4.
    if (_position >= 0 && _position + 1 < realTasks()) showTask(_position + 1);
}

}  // namespace billiard
