/*
 * Builds the table of functions through which the leaderboard and rate dialogs reach models, other
 * dialogs and the notification bus. Each proxy is looked up when its function is called, not when
 * the table is made, so the table may be built before the proxies are registered. Where a proxy is
 * absent, the functions that use one give null, no value or zero, or do nothing. Actions such as
 * sharing, inviting and opening a page leave as facade notifications.
 */
#include "billiard/view/dialog/RankDialogServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"

namespace billiard {

using F = VarevedGameFacade;

std::shared_ptr<RankDialogServices> RankDialogServices::game() {
    auto s = std::make_shared<RankDialogServices>();
    // This may return null, and the dialogs test for it at each use.
    s->model = [] { return RankDatasProxy::proxy(); };
    s->self = []() -> UserInfoVoPtr {
        auto* p = PlayerProxy::proxy();
        return p ? p->self() : nullptr;
    };
    // No value means there is no player model or no stored list, while an empty vector means a
    // stored list without friends. The list dialog relies on the difference: it asks for a sync in
    // the first case and shows a tip in the second.
    s->buddys = []() -> std::optional<std::vector<BuddyVo>> {
        auto* p = PlayerProxy::proxy();
        if (!p) return std::nullopt;
        auto list = p->getBuddys();
        if (!list) return std::nullopt;
        std::vector<BuddyVo> out;
        for (const auto& b : *list) {
            if (const auto* vo = std::any_cast<BuddyVo>(&b.vo)) {
                out.push_back(*vo);
            } else {
                // An entry whose payload is not a BuddyVo still counts as a friend and is passed
                // on with its user id alone.
                BuddyVo v;
                v.userId = b.userId;
                out.push_back(v);
            }
        }
        return out;
    };
    s->syncBuddys = [] {
        if (auto* p = PlayerProxy::proxy()) p->syncBuddys();
    };
    s->supportLogin = [] { return SC::supportLogin(); };
    s->showTopTips = [](const std::string& text) {
        F::getInstance().sendNotification(F::SHOW_TOP_TIPS, TopTipsVo(text));
    };
    s->showUserDetail = [](UserInfoVoPtr user, bool own) { DialogUtils::showUserDetail(user, own); };
    s->showRankOneDialog = [](int32_t type) { DialogUtils::showRankOneDialog(type); };
    // On null the list dialog logs the lack and shares nothing.
    s->feedConfig = [](int32_t id) -> std::shared_ptr<PostFeedVo> {
        auto* c = ConfigProxy::proxy();
        return c ? c->getFeedConfigById(id) : nullptr;
    };
    s->shareFeed = [](std::shared_ptr<PostFeedVo> feed) {
        F::getInstance().sendNotification(F::START_SHARE_TXT, feed);
    };
    s->inviteFriends = [] { F::getInstance().sendNotification(F::START_INVITE_FRIEND); };
    s->showUserImg = [](const std::string& id, const std::string& url, platform::DisplayContainer& c) {
        UserInfoHelper::showUserImg(id, url, c);
    };
    s->getRateTimes = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->getRateTimes() : 0;
    };
    s->naverRate = [] {
        if (auto* c = ConfigProxy::proxy()) c->naverRate();
    };
    s->rateUrl = []() -> std::optional<std::string> {
        auto* c = ConfigProxy::proxy();
        return c ? c->rateUrl() : std::nullopt;
    };
    s->openUrl = [](const std::string& url) { F::getInstance().sendNotification(F::OPEN_TO_LOCATION, url); };
    // The first field of the tracking record stays empty; "rate" is fixed, and the caller supplies
    // only label and value.
    s->trackRate = [](const std::string& label, int32_t value) {
        F::getInstance().sendNotification(F::TRACKER_ACTION, GAActionVo{"", "rate", label, value});
    };
    s->logError = [](const std::string& line) { DebugMediator::error(line); };
    return s;
}

}  // namespace billiard
