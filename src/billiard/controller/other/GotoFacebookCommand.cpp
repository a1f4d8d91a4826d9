/*
 * Forwards the request to the host page, then unregisters its own notification, so one
 * registration serves one request.
 */
#include "billiard/controller/other/GotoFacebookCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/utils/ExternalUtils.h"
#include "platform/mvc/Facade.h"

namespace billiard {

void GotoFacebookCommand::execute(const platform::mvc::Notification&) {
    ExternalUtils::gotoFacebook();
    if (platform::mvc::Facade* f = facade()) f->removeCommand(VarevedGameFacade::GOTO_FACEBOOK);
}

}  // namespace billiard
