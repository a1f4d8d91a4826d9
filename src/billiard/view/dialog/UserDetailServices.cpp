/*
 * Builds the callbacks through which the player detail dialogs reach the player model, the log-in
 * setting and the top tips. PlayerProxy is looked up at call time, so one registered after game()
 * is still found.
 */
#include "billiard/view/dialog/UserDetailServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/TopTipsVo.h"

namespace billiard {

std::shared_ptr<UserDetailServices> UserDetailServices::game() {
    auto s = std::make_shared<UserDetailServices>();
    s->getUserDetail = [](const std::string& id) {
        if (auto* p = PlayerProxy::proxy()) {
            p->getUserDetail(id);
        } else {
            // With no proxy nobody would answer, so the failure note is sent here and the waiting
            // dialog can end its wait.
            VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::GET_USER_DETAIL_FAILT);
        }
    };
    s->self = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->self() : nullptr;
    };
    s->supportLogin = [] { return SC::supportLogin(); };
    s->checkMerge = [] {
        if (auto* p = PlayerProxy::proxy()) p->checkMerge(false);
    };
    s->showMergeDialog = [] {
        if (auto* p = PlayerProxy::proxy()) p->showMergeDialog();
    };
    s->isMaxHeart = [] {
        auto* p = PlayerProxy::proxy();
        // No proxy counts as full hearts, so no recovery is awaited; the time left is then -1.
        return !p || p->isMaxHeart();
    };
    s->heartRecoverLeftMs = [] {
        auto* p = PlayerProxy::proxy();
        return p ? p->getHeartRecoverLeftTime() : int64_t(-1);
    };
    s->showTopTips = [](const std::string& text) {
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::SHOW_TOP_TIPS, TopTipsVo(text));
    };
    return s;
}

}  // namespace billiard
