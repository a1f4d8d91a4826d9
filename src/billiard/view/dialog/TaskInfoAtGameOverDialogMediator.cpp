/*
 * Shows the normal and daily tasks finished in a game, switching between them by tab when there
 * are both. setDataTask stores the two pointers and must run before show, which picks the first
 * one to display. The tab listener and show both draw through showTask.
 */
#include "billiard/view/dialog/TaskInfoAtGameOverDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/TaskProxy.h"

namespace billiard {

std::shared_ptr<TaskInfoAtGameOverDialogMediator> TaskInfoAtGameOverDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TaskInfoAtGameOverDialogMediator>(NAME);
}

std::shared_ptr<TaskInfoAtGameOverDialogMediator> TaskInfoAtGameOverDialogMediator::create() {
    std::shared_ptr<TaskInfoAtGameOverDialogMediator> m(new TaskInfoAtGameOverDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TaskInfoAtGameOverDialogMediator::TaskInfoAtGameOverDialogMediator()
    : AbstractDialogMediator(NAME, "DialogTaskAtGameOver", S::dialogTitleTaskFinish()),
      _view(std::make_shared<UdTaskAtGameOver>()) {
    _dialogSpr = _view;
}

void TaskInfoAtGameOverDialogMediator::viewInited() {
    // The label order fixes the indexes: 0 is normal and 1 is daily, as the listener below
    // expects.
    _view->tabBar()->setLabels({S::taskTypeNameNormal(), S::taskTypeNameDaily()});
    _view->award()->award1Txt()->setText("");
    _view->award()->award2Txt()->setText(S::exps() + ":");
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->tabBar()->addEventListener(platform::UIControl::CHANGE, [self](platform::DisplayEvent&) {
        auto s = std::static_pointer_cast<TaskInfoAtGameOverDialogMediator>(self.lock());
        // _selecting is set while show moves the tab itself, so only a change from outside show
        // draws from here.
        if (!s || s->_selecting) return;
        s->showTask(s->_view->tabBar()->selectedIndex() == 1 ? s->_daily : s->_normal);
    });
}

void TaskInfoAtGameOverDialogMediator::setDataTask(TaskInfoVoPtr normalTask, TaskInfoVoPtr dailyTask) {
    _normal = std::move(normalTask);
    _daily = std::move(dailyTask);
}

void TaskInfoAtGameOverDialogMediator::show() {
    AbstractDialogMediator::show();
    const bool both = _normal && _daily;
    _view->tabBar()->setVisible(both);
    _selecting = true;
    // Goes back to the first tab, which may differ from the one left selected at the last opening.
    _view->tabBar()->setSelectedIndex(0);
    _selecting = false;
    // With only a daily task the index is still 0, but the tab bar is hidden and the daily task is
    // drawn directly.
    showTask(_normal ? _normal : _daily);
}

std::string TaskInfoAtGameOverDialogMediator::finishText(const TaskInfoVo& task) {
    // Every type other than 1 is named as daily.
    return S::taskFinishTips() + (task.type == 1 ? S::taskTypeNameNormal() : S::taskTypeNameDaily()) + " :" +
           TaskProxy::getTaskDetail(task);
}

void TaskInfoAtGameOverDialogMediator::showTask(const TaskInfoVoPtr& task) {
    // A null task blanks the texts and the icon, so nothing from an earlier opening remains.
    if (!task) {
        _view->finishTxt()->setText("");
        _view->award()->clearAwardIcon();
        _view->award()->awardVal1Txt()->setText("");
        _view->award()->awardVal2Txt()->setText("");
        return;
    }
    _view->finishTxt()->setText(finishText(*task));
    _view->award()->setAward1Icon(task->award1Type);
    // An award type of 0 or below leaves the value blank instead of showing a number without an
    // award.
    _view->award()->awardVal1Txt()->setText(task->award1Type > 0 ? std::to_string(task->award1Val) : "");
    _view->award()->awardVal2Txt()->setText("+" + std::to_string(task->addExp));
}

}  // namespace billiard
