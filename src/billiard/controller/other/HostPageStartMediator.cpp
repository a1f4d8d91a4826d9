/*
 * Waits for the first log-in result, success or cancel alike, then removes itself and runs the
 * start function from a timer.
 */
#include "billiard/controller/other/HostPageStartMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "common/utils/TimerUtils.h"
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
    // Taken out of the member first, so the delayed call holds its own copy and does not need this
    // mediator to exist.
    auto start = std::move(_start);
    auto* f = facade();
    if (f && f->hasMediator(NAME)) f->removeMediator(NAME);  // the mediator lives on in this call
    if (start) common::TimerUtils::delay(0, [start] { start(); });
}

}  // namespace billiard
