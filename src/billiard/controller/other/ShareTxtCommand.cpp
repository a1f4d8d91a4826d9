/*
 * Routes a finished share post to one outlet: the social feed when the account has one, otherwise
 * the share sheet of the running platform. Both decisions are asked of _env for each share, so a
 * change of account takes effect at the next one.
 */
#include "billiard/controller/other/ShareTxtCommand.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

// Fills only the slots the caller left unset. Both constructors pass through here, which is why
// execute calls the slots without testing them.
ShareTxtCommand::Env ShareTxtCommand::defaultEnv(Env env) {
    if (!env.feedAccount)
        env.feedAccount = [] {
            auto* p = PlayerProxy::proxy();
            return p && (p->isFacebookUser() || p->isWeiboUser());
        };
    if (!env.platform)
        env.platform = [] {
            // PC is tested first; whatever is neither PC nor iOS counts as Android.
            if (CC::IS_PC_VER()) return Platform::Pc;
            return CC::IS_IOS_VER() ? Platform::Ios : Platform::Android;
        };
    return env;
}

void ShareTxtCommand::execute(const platform::mvc::Notification& note) {
    std::shared_ptr<PostFeedVo> feed;
    if (auto* p = note.bodyAs<std::shared_ptr<PostFeedVo>>()) feed = *p;
    // A post sent by value is copied into a shared one, so receivers get the same body type either
    // way.
    if (auto* v = note.bodyAs<PostFeedVo>()) feed = std::make_shared<PostFeedVo>(*v);
    if (!feed) return;
    if (_env.feedAccount()) {
        sendNotification(F::FEED_START_SHOW, feed);
        return;
    }
    switch (_env.platform()) {
        case Platform::Android:
            sendNotification(F::START_ANDROID_SHARE, feed);
            break;
        case Platform::Ios:
            sendNotification(F::START_IOS_SHARE, feed);
            break;
        case Platform::Pc:
            DebugMediator::info("ShareTxtCommand: no share sheet on the PC edition for this account");
            break;
    }
}

}  // namespace billiard
