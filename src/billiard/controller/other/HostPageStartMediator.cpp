#include "billiard/controller/other/HostPageStartMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/utils/ExternalUtils.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

std::vector<std::string> HostPageStartMediator::listNotificationInterests() const {
    return {F::LOGIN_SUCCESS, F::LOGIN_CANCEL};
}

void HostPageStartMediator::handleNotification(const platform::mvc::Notification& note) {
    (void)note;
    auto* f = facade();
    if (f && f->hasMediator(NAME)) f->removeMediator(NAME);  // the mediator lives on in this call
    ExternalUtils::checkLoginState();
}

}  // namespace billiard
