#include "billiard/view/dialog/TrickDialogs.h"

#include "billiard/configs/CC.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/view/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"

namespace billiard {

namespace {
template <class M>
DialogUtils::DialogHook hookOf(std::function<std::shared_ptr<M>()> make) {
    DialogUtils::DialogHook hook;
    hook.instance = [make]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = M::mediator();
        return m ? m : make();
    };
    hook.existing = []() -> std::shared_ptr<AbstractDialogMediator> { return M::mediator(); };
    return hook;
}

// The trick record of an opener: the shared record itself or a copy of a plain one.
std::shared_ptr<TrickServerInfoVo> trickRecordOf(const std::any& a) {
    if (const auto* p = std::any_cast<std::shared_ptr<TrickServerInfoVo>>(&a)) return *p;
    if (const auto* v = std::any_cast<TrickServerInfoVo>(&a)) return std::make_shared<TrickServerInfoVo>(*v);
    return nullptr;
}
}  // namespace

TrickDialogs::Services TrickDialogs::appServices() {
    Services s;
    s.option.logError = [](const std::string& line) { DebugMediator::error(line); };
    s.option.updateOption = [](const TrickOptionValues&) {
        DebugMediator::error("TrickOptionDialogMediator: no trick is being edited");
    };
    s.finish.openUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s.finish.shareTips = []() -> std::optional<std::string> {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->trickPublishSuccessShareTips() : std::nullopt;
    };
    s.finish.isPc = [] { return CC::IS_PC_VER(); };
    s.finish.showMyTricks = [] { DialogUtils::showMyTrichshotDialog(); };
    return s;
}

void TrickDialogs::wire(Services s) {
    auto option = hookOf<TrickOptionDialogMediator>(
        [env = s.option] { return TrickOptionDialogMediator::create(env); });
    option.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<TrickOptionDialogMediator*>(&d);
        if (!m || data.size() < 2) return;
        const auto* text = std::any_cast<std::string>(&data[0]);
        const auto* type = std::any_cast<int>(&data[1]);
        m->setData(text ? *text : std::string(), type ? *type : 1);
    };
    DialogUtils::wire(TrickOptionDialogMediator::NAME, std::move(option));

    auto finish = hookOf<TrickPublishFinishDialogMediator>(
        [env = s.finish] { return TrickPublishFinishDialogMediator::create(env); });
    finish.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<TrickPublishFinishDialogMediator*>(&d);
        if (!m) return;
        auto vo = data.empty() ? nullptr : trickRecordOf(data.front());
        if (!vo) DebugMediator::error("showTrickPublishSuccessDialog: no trick record given");
        m->setData(std::move(vo));
    };
    DialogUtils::wire(TrickPublishFinishDialogMediator::NAME, std::move(finish));

    DialogUtils::wire(TrickQuitEditDialogMediator::NAME, hookOf<TrickQuitEditDialogMediator>([] {
                          return TrickQuitEditDialogMediator::create();
                      }));
}

void TrickDialogs::resetForTests() {
    TrickOptionDialogMediator::resetForTests();
    TrickPublishFinishDialogMediator::resetForTests();
    TrickQuitEditDialogMediator::resetForTests();
    for (const char* name : {TrickOptionDialogMediator::NAME, TrickPublishFinishDialogMediator::NAME,
                             TrickQuitEditDialogMediator::NAME})
        DialogUtils::unwire(name);
}

}  // namespace billiard
