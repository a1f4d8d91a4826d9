/*
 * Logs in with the Facebook token of the host page. execute takes the token and the data of the
 * opening link, makes one server call, and ends either in LOGIN_VO_SUCCESS or in fallBack, which
 * both the answer without a user and the fault reach. Without a token it stops before the link is
 * read, so the link stays pending for another log-in.
 */
#include "billiard/controller/other/CanvasWebLoginCommand.h"

#include <any>
#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ProcessOpenParamsVo.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/utils/DebugMediator.h"
#include "common/utils/MobileUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;

// A refused or failed page log-in: the player goes on as the device's guest when no log-in holds.
void fallBack() {
    // The refused token would choose the next log-in again.
    if (auto* tokens = AccessTokenProxy::proxy()) tokens->clearFacebookAccessToken();
    // A player who is already logged in keeps that session and loses only the stored token; a
    // guest log-in here would replace it.
    auto* config = ConfigProxy::proxy();
    if (config && config->isLogin()) return;
    VarevedGameFacade::getInstance().sendNotification(F::MOBILE_LOGIN,
                                                      ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_DEVICE));
}
}  // namespace

void CanvasWebLoginCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    const auto token = _env.facebookToken ? _env.facebookToken() : std::nullopt;
    if (!token || token->empty()) {
        DebugMediator::error("CanvasWebLoginCommand: no Facebook token to log in with");
        return;
    }
    // The link that opened the game goes with this log-in once, as with the others.
    Remoting::Texts requestIds;
    std::string entryCode;
    std::any parsed = common::MobileUtils::processOpenParams([] {});
    if (auto* p = std::any_cast<ProcessOpenParamsVo>(&parsed); p && p->openAppParamsVo) {
        const auto& vo = *p->openAppParamsVo;
        // Type 1 passes all ids on as invites. Type 2 carries a room code and counts only with
        // exactly one id: {"a1"} gives the entry code "a1", while {"a1", "b2"} leaves it empty.
        if (vo.requestIds && vo.requestType == 1) requestIds = *vo.requestIds;
        if (vo.requestIds && vo.requestType == 2 && vo.requestIds->size() == 1)
            entryCode = vo.requestIds->front();
    }
    // Cleared only after the ids were copied out above, and before the call, so a later log-in
    // does not send the same link again.
    CC::clearMOBILE_OPEN_PARAMS();
    Remoting::facebookCanvasLogin1301(
        *token, requestIds, entryCode, false,
        [](const RemoteValue& answer) {
            auto vo = LoginVo::fromAmf(answer);
            if (!vo || !vo->userinfoVo) {
                DebugMediator::error(
                    "CanvasWebLoginCommand: the lobby server took no user for the page's token");
                fallBack();
                return;
            }
            // Set before the notification, so whoever handles LOGIN_VO_SUCCESS already finds the
            // log-in type in place.
            if (auto* config = ConfigProxy::proxy())
                config->setMobileLoginType(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_WEB);
            VarevedGameFacade::getInstance().sendNotification(F::LOGIN_VO_SUCCESS, vo);
        },
        [](const RemotingFaultValue& fault) {
            // The fault text passes through redact before it is logged, since this call carried an
            // access token.
            DebugMediator::error("CanvasWebLoginCommand onFault", DebugMediator::redact(fault.text()));
            fallBack();
        });
}

}  // namespace billiard
