/*
 * Turns the watched notifications into entries of the start-up trace. Loading percentages go to
 * their own list and leave no note; the others are noted with their name, a detail read from the
 * body and the time. The ready and first-scene notifications also set named moments.
 */
#include "billiard/controller/init/StartupObserver.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

std::vector<std::string> StartupObserver::listNotificationInterests() const {
    return {F::UPDATE_LOADING_PRECENT, F::APP_READY,    F::MOBILE_LOGIN,     F::UPDATE_XML,
            F::CHECK_LOCAL_GAME_DATA,  F::CHANGE_SCENE, F::LOGIN_VO_SUCCESS, F::LOGIN_CANCEL};
}

void StartupObserver::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    // Without a loop every entry is stamped 0.
    const int64_t now = _ctx->loop ? _ctx->loop->nowMs() : 0;
    StartupTrace& t = _ctx->trace;
    if (n == F::UPDATE_LOADING_PRECENT) {
        if (auto* u = note.bodyAs<uint32_t>())
            t.percent(*u);
        else if (auto* i = note.bodyAs<int>(); i && *i > 0)
            t.percent(static_cast<uint32_t>(*i));
        return;
    }
    std::string detail;
    if (n == F::MOBILE_LOGIN) {
        if (auto* vo = note.bodyAs<ClinetLoginVo>()) detail = "type " + std::to_string(vo->loginType);
    } else if (n == F::CHANGE_SCENE) {
        if (auto* s = note.bodyAs<std::string>()) detail = *s;
        if (auto* s = note.bodyAs<const char*>()) detail = *s;
        // Later scene changes are still noted below but no longer touch the first scene.
        if (!detail.empty() && t.firstScene().empty()) {
            t.firstScene(detail);
            t.mark("firstScene", now);
        }
    } else if (n == F::CHECK_LOCAL_GAME_DATA) {
        if (auto* id = note.bodyAs<int>()) detail = std::to_string(*id);
    }
    if (n == F::APP_READY) t.mark("ready", now);
    t.note(n, detail, now);
}

}  // namespace billiard
