/*
 * Creates the loading screen's mediator from the display root in the notification; a body of
 * another type gives a null root, and without a facade nothing is registered.
 */
#include "billiard/controller/init/InitLoadViewCommand.h"

#include <memory>

#include "billiard/view/LoadingMediator.h"
#include "platform/mvc/Facade.h"

namespace billiard {

void InitLoadViewCommand::execute(const platform::mvc::Notification& note) {
    platform::DisplayContainer* root = note.bodyOr<platform::DisplayContainer*>(nullptr);
    if (facade()) facade()->registerMediator(std::make_shared<LoadingMediator>(root, _pictures));
}

}  // namespace billiard
