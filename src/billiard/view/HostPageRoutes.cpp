/*
 * Turns notifications into calls to the page that hosts the PC edition, and turns the end of a
 * feed post into sync records. MainMediator::handleNotification passes each note to handle() first
 * and goes on with its own branches when the answer is false. Refused or malformed notes still
 * answer true, so they end here. The end of a post runs through feedFinished(), which stores the
 * records with the player and then announces the result with FEED_FINISH_SHOW. The code keeps no
 * state of its own; proxies are looked up on each use and may be null.
 */
#include "billiard/view/HostPageRoutes.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/data/client/HostPageCallVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "platform/mvc/Notification.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

bool loggedInFacebook() {
    auto* config = ConfigProxy::proxy();
    auto* player = PlayerProxy::proxy();
    return config && config->isLogin() && player && player->isFacebookUser();
}

// Invites go through the page for a Facebook player; anybody else is told what it takes.
void invite(const std::function<void()>& open) {
    if (!CC::IS_PC_VER()) return;
    if (loggedInFacebook()) {
        open();
    } else if (SC::supportLogin()) {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsSendInviteNeedFacebook()));
    }
}

// The body may hold a shared pointer or the record itself. The returned pointer belongs to the
// notification, so it must not be kept after the note is gone.
const PostFeedVo* feedOf(const platform::mvc::Notification& note) {
    if (auto* p = note.bodyAs<std::shared_ptr<PostFeedVo>>()) return p->get();
    return note.bodyAs<PostFeedVo>();
}

// Sends FEED_FINISH_SHOW once on each path: 1 after the records are handed over, 0 when the body
// is missing or its id is refused.
void feedFinished(const ServerFeedVo* vo) {
    if (!vo) {
        send(F::FEED_FINISH_SHOW, 0);
        return;
    }
    int feedId = 0;
    try {
        feedId = std::stoi(vo->id);
    } catch (const std::exception&) {
        // Text that is not a number, or one too big for an int, becomes 0 and is refused by the
        // range check below.
        feedId = 0;
    }
    // Ids 1 to 99 keep the record types within 401 to 499; feed 7 gives 407.
    if (feedId < 1 || feedId > 99) {
        DebugMediator::error("FEED_CALL_BACK with a bad feed id", vo->id);
        send(F::FEED_FINISH_SHOW, 0);
        return;
    }
    auto record = std::make_shared<SyncDatasVo>();
    record->dataType = HostPageRoutes::FEED_SYNC_TYPE_BASE + feedId;
    record->datas = RemoteValue(vo->postId);
    record->initHash();
    // A post can finish a share task: its records go in the same batch as the post's.
    std::vector<SyncDatasVoPtr> list{record};
    // Without a task proxy the list keeps just the post's own record.
    if (auto* tasks = TaskProxy::proxy()) list = tasks->shareFeedRecords(record);
    if (auto* player = PlayerProxy::proxy()) player->addSyncDatas(list);
    send(F::FEED_FINISH_SHOW, 1);
}

}  // namespace

std::vector<std::string> HostPageRoutes::interests() {
    return {F::CALL_HOST_PAGE,       F::START_INVITE_FRIEND, F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK,
            F::GET_FACEBOOK_FRIENDS, F::FEED_START_SHOW,     F::FEED_CALL_BACK};
}

// A true result stops the caller's own handling of the note, even when nothing could be done with
// it.
bool HostPageRoutes::handle(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::CALL_HOST_PAGE) {
        auto* vo = note.bodyAs<HostPageCallVo>();
        if (!vo) {
            DebugMediator::error("CALL_HOST_PAGE without a HostPageCallVo");
            return true;
        }
        ExternalUtils::callByName(vo->funcName, vo->params.value_or(std::vector<std::string>{}));
    } else if (n == F::START_INVITE_FRIEND) {
        invite([] { ExternalUtils::openInviteDialog(); });
    } else if (n == F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK) {
        std::string id;
        // Without a string body the dialog is opened with an empty id.
        if (auto* s = note.bodyAs<std::string>()) id = *s;
        invite([id] { ExternalUtils::openStartGameInviteDialog(id); });
    } else if (n == F::GET_FACEBOOK_FRIENDS) {
        auto* player = PlayerProxy::proxy();
        auto self = player ? player->self() : nullptr;
        // Unlike an invite, a request from a player without a Facebook id is dropped with no tip.
        if (CC::IS_PC_VER() && self && PlayerProxy::isFacebook(self->userId))
            ExternalUtils::getFacebookFriends();
    } else if (n == F::FEED_START_SHOW) {
        if (!CC::IS_PC_VER()) return true;
        const PostFeedVo* f = feedOf(note);
        if (!f) {
            DebugMediator::error("FEED_START_SHOW without a feed record");
            return true;
        }
        ExternalUtils::postFeed(f->id, f->name, f->link, f->description, f->picUrl, f->caption.value_or(""),
                                f->actions);
    } else if (n == F::FEED_CALL_BACK) {
        // There is no PC check on this branch: a post can end on other editions too, and its
        // records still have to be stored.
        feedFinished(note.bodyAs<ServerFeedVo>());
    } else if (n == F::SHOW_MOBILE_LOGIN_DIALOG && CC::IS_PC_VER() && ExternalUtils::hostPage()) {
        // The PC edition logs in through its page: its answer logs in or asks the person to.
        ExternalUtils::checkLoginState();
    } else {
        // The mobile login note also ends here when the edition is not PC or no host page exists;
        // MainMediator then opens its own login choice dialog.
        return false;
    }
    return true;
}

}  // namespace billiard
