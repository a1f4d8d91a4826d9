/*
 * Fills the set of functions through which the trick dialogs reach the models, the server calls
 * and the other dialogs. Proxies are looked up inside the functions, at call time, so the set can
 * be built before the models exist. Most entries turn a null proxy into a neutral answer such as
 * false, 0 or an empty string, which spares the dialogs their own checks. The others pass their
 * arguments on to the facade, DialogUtils, Remoting or a utility class.
 */
#include "billiard/view/dialog/TrickDialogServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<TrickDialogServices> TrickDialogServices::game() {
    auto s = std::make_shared<TrickDialogServices>();
    // Hands the proxy out as it is, null included, so the caller has to check it.
    s->model = [] { return TrickListProxy::proxy(); };
    s->isLogin = [] {
        auto* c = ConfigProxy::proxy();
        return c && c->isLogin();
    };
    s->isPcVer = [] { return CC::IS_PC_VER(); };
    s->isTrickEditor = [] {
        auto* p = PlayerProxy::proxy();
        return p && p->isTrickEditor();
    };
    s->selfUserId = [] {
        auto* p = PlayerProxy::proxy();
        // Two things can be absent here, the proxy and the player in it; both end in an empty id.
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    };
    s->exp = [] {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->exp : 0;
    };
    s->expMinPublishTrick = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->expMinPublishTrick() : 0;
    };
    s->levelByExp = [](int32_t exp) {
        auto* c = ConfigProxy::proxy();
        // Without a config the level is 1, not 0 as in the number entries above.
        return c ? c->getUserLevelByExp(exp) : 1;
    };
    s->isSupportTrickshotRoom = [] {
        auto* r = RoomsConfigProxy::proxy();
        return r && r->isSupportTrickshotRoom(true, false);
    };
    s->showTopTips = [](const std::string& text) {
        F::getInstance().sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(text));
    };
    s->showPlayTrick = [](TrickServerInfoVoPtr record, int32_t id) {
        // A null record travels as an empty any. The detail dialog's setData takes that as "no
        // record" and logs nothing, while a value of a foreign type is logged there.
        DialogUtils::showPlayTrick(record ? std::any(record) : std::any(), id);
    };
    s->showTrickPublishSuccessDialog = [](TrickServerInfoVoPtr record) {
        DialogUtils::showTrickPublishSuccessDialog(record);
    };
    s->showStartEditTrickshotDialog = [] { DialogUtils::showStartEditTrickshotDialog(); };
    s->showCreateOffer = [] {
        // Its create button sends "TRICK_SHOW_START_CREATE_DIALOG" and closes; close only closes.
        NoteVo note(F::TRICK_SHOW_START_CREATE_DIALOG);
        DialogUtils::showSystemInfo(S::sysInfoCreateTrick(), true, true, std::nullopt, false, S::btClose(),
                                    S::vfBtCreate(), note, true, true);
    };
    s->getTrickServerInfoById = [](int32_t id, std::function<void(const RemoteValue&)> r,
                                   std::function<void(const RemotingFaultValue&)> f) {
        Remoting::getTrickServerInfoById1109(id, std::move(r), std::move(f));
    };
    s->trickRowToRecord = [](const RemoteValue& v) -> TrickServerInfoVoPtr {
        // The parse result is moved into a shared record that several dialogs can hold; a result
        // without a value becomes null, so callers have to test it.
        auto r = GameDataUtils::trickTransferStringListToVo(v);
        return r ? std::make_shared<TrickServerInfoVo>(std::move(*r)) : nullptr;
    };
    s->trickOpenUrlPrefix = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s->addNativeClick = [](const std::string& key, platform::DisplayObject* target,
                           std::function<void()> fn) {
        // The wrapper drops the event's argument list and ignores an empty fn. The key ties this
        // call to removeNativeClick: the same one must be given there to end the check.
        common::Gpu2DUtils::addCheckNativeStageMouseClick(key, target, [fn](const std::vector<std::any>&) {
            if (fn) fn();
        });
    };
    s->removeNativeClick = [](const std::string& key) {
        common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(key);
    };
    s->delay = [](double ms, std::function<void()> fn) { common::TimerUtils::delay(ms, std::move(fn)); };
    s->send = [](const std::string& name, std::any body) {
        F::getInstance().sendNotification(name, std::move(body));
    };
    s->logError = [](const std::string& line) { DebugMediator::error(line); };
    return s;
}

}  // namespace billiard
