/*
 * Turns a trick into a ready share post and passes it on as START_SHARE_TXT. execute unwraps the
 * notification body and share fills the feed, reaching the models only through the function slots
 * in _svc. The default constructor takes those slots from game(), the other one from its caller.
 * The feed is the configuration's own record, not a copy, so each share rewrites the same object.
 */
#include "billiard/controller/other/ShareTrickinfoCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

// Each lambda looks its proxy up when it is called, so the command can be built before the models
// are registered. A missing proxy yields null, false or an empty string, which share copes with.
ShareTrickinfoCommand::Services ShareTrickinfoCommand::Services::game() {
    Services s;
    s.feedConfig = [](int32_t id) -> std::shared_ptr<PostFeedVo> {
        auto* c = ConfigProxy::proxy();
        return c ? c->getFeedConfigById(id) : nullptr;
    };
    s.selfUserId = [] {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    };
    s.isTrickFinish = [](int32_t id) {
        auto* t = TrickListProxy::proxy();
        return t && t->isTrickFinish(id);
    };
    s.trickOpenUrlPrefix = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s.send = [](const std::string& name, std::any body) {
        F::getInstance().sendNotification(name, std::move(body));
    };
    s.logError = [](const std::string& line) { DebugMediator::error(line); };
    return s;
}

ShareTrickinfoCommand::ShareTrickinfoCommand() : ShareTrickinfoCommand(Services::game()) {}
ShareTrickinfoCommand::ShareTrickinfoCommand(Services services) : _svc(std::move(services)) {}

void ShareTrickinfoCommand::execute(const platform::mvc::Notification& note) {
    // Two checks are needed: one for the body pointer and one for the trick pointer it leads to.
    const auto* trick = note.bodyAs<TrickServerInfoVoPtr>();
    if (!trick || !*trick) {
        if (_svc.logError) _svc.logError("ShareTrickinfoCommand: nothing shared without a trick");
        return;
    }
    share(**trick);
}

bool ShareTrickinfoCommand::share(const TrickServerInfoVo& trick) {
    auto feed = _svc.feedConfig ? _svc.feedConfig(TRICK_SHARE_FEED_ID) : nullptr;
    if (!feed) {
        if (_svc.logError) _svc.logError("ShareTrickinfoCommand: no feed 4 configured, nothing shared");
        return false;
    }
    // Name and description are built from the Origion values, not from the current fields. The
    // record keeps the previous share's text, which would otherwise pile up with every further
    // share.
    feed->name = feed->nameOrigion.value_or(S::feedName4());
    const std::string self = _svc.selfUserId ? _svc.selfUserId() : std::string();
    std::string text;
    // Without a known player the id is empty and must not match a trick whose userId is empty too.
    if (!self.empty() && trick.userId == self)
        text = S::shareTrickMe();
    else if (_svc.isTrickFinish && _svc.isTrickFinish(trick.id))
        text = S::shareTrickFinish();
    else
        text = S::shareTrickUnfinish();
    // The title goes in before the description is appended, so a "{val}" in the configured
    // description stays untouched.
    text = common::StringUtils::replaceFirst(text, "{val}", trick.trickTitle);
    feed->description = text + feed->descriptionOrigion.value_or(S::feedDescription4());
    // Nothing is put between prefix and id, so the prefix must bring its own separator: "…?t=" and
    // trick 57 give "…?t=57".
    const std::string link =
        (_svc.trickOpenUrlPrefix ? _svc.trickOpenUrlPrefix() : std::string()) + std::to_string(trick.id);
    feed->link = link;
    feed->wblink = link;
    if (_svc.send) _svc.send(F::START_SHARE_TXT, feed);
    return true;
}

}  // namespace billiard
