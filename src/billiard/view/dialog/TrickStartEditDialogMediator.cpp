/*
 * Runs the create-trick dialog: it resets the form, keeps the options panel in step with the type
 * radios, and on Create packs the choices into a new trick record. The view holds the choices and
 * the mediator keeps no copy, so newTrick reads whatever the form shows at that moment. The clock,
 * the random source and the tips text come through Env, and each may be left empty.
 */
#include "billiard/view/dialog/TrickStartEditDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickStartEditDialogMediator> TrickStartEditDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickStartEditDialogMediator>(NAME);
}

std::shared_ptr<TrickStartEditDialogMediator> TrickStartEditDialogMediator::create(Env env) {
    std::shared_ptr<TrickStartEditDialogMediator> m(new TrickStartEditDialogMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TrickStartEditDialogMediator::TrickStartEditDialogMediator(Env env)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::trickStartEditTitle()), _env(std::move(env)) {
    _view = std::make_shared<UdTrickStartEdit>();
    _dialogSpr = _view;
    hideBannerAd(true);
}

void TrickStartEditDialogMediator::viewInited() {
    _view->typeTitleTxt()->setText(S::trickTypeTitle());
    _view->typeRadio(0)->setLabel(S::trickTypeOneBall());
    _view->typeRadio(1)->setLabel(S::trickTypeAllBalls());
    _view->typeRadio(2)->setLabel(S::trickTypeRedBalls());
    _view->createBt()->setLabel(S::vfBtCreate());
    _view->exit1Bt()->setLabel(S::btQuit());
    _view->tipsTxt()->setText(S::trickFinishTips0() + "\n" +
                              (_env.finishTips ? _env.finishTips() : std::string()));
    _view->fitTips();
    // The view is owned by this mediator and stores these handlers, so a strong pointer would make
    // a cycle. weak_from_this needs an existing shared_ptr, which is why create wraps the object
    // before calling setUp.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->typeGroup().onChange = [self] {
        if (auto s = std::static_pointer_cast<TrickStartEditDialogMediator>(self.lock())) s->onTypeChange();
    };
    _view->createBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<TrickStartEditDialogMediator>(self.lock()))
            s->onCreateBtClick();
    });
}

// Maps the radio index to the trick type: index 0 gives 1 and index 2 gives 3. With no radio
// selected (index -1) or an index past the table it falls back to type 1.
int TrickStartEditDialogMediator::selectedType() const {
    int i = _view->typeGroup().selectedIndex();
    return i >= 0 && i < 3 ? _TRICK_TYPE_DATAS[i] : 1;
}

void TrickStartEditDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    TrickOptionsComp* o = _view->options();
    // The type is pushed to the options explicitly below, so they are right whether or not this
    // call fires onChange.
    _view->typeGroup().setSelectedIndex(0);
    o->setGuideType(1);
    o->setShotType(1);
    o->setTrickType(selectedType());
    o->setTrickTypeOption();
    o->setChecks(false, false, false);
    o->setTrickType(1);
    o->setTrickTypeOption();
}

void TrickStartEditDialogMediator::onTypeChange() {
    TrickOptionsComp* o = _view->options();
    o->setTrickType(selectedType());
    o->setTrickTypeOption();
}

std::shared_ptr<TrickConfigVo> TrickStartEditDialogMediator::newTrick() const {
    auto vo = std::make_shared<TrickConfigVo>();
    vo->trickType = selectedType();
    vo->shotLimit = 1;
    vo->balls.clear();
    vo->options = _view->options()->getOptionObj().toJson();
    const int64_t ms = _env.msClock ? _env.msClock() : platform::MainLoop::instance().nowMs();
    const double r = _env.random ? _env.random() : randomUnit();
    // The hash covers the options, the time and a random number, so two tricks with the same
    // options still get different hashes. Each call makes a new one, so a record taken earlier
    // will not match the one Create sends.
    vo->hash = Md5::hex(vo->options + std::to_string(ms) + numberText(r));
    vo->id = -1;
    vo->state = 0;
    return vo;
}

void TrickStartEditDialogMediator::onCreateBtClick() {
    auto vo = newTrick();
    // The record is built and sent while the dialog is still up; unShow comes last.
    send(F::START_EDIT_TRICK, vo);
    unShow();
}

}  // namespace billiard
