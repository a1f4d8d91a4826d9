/*
 * Fills the place of a command that does not exist yet: the factory binds a class name and a
 * shared log, and execution only reports that name.
 */
#include "billiard/controller/init/NotYetAvailableCommand.h"

namespace billiard {

void NotYetAvailableCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    if (_log) _log->note(_className);
}

platform::mvc::CommandFactory NotYetAvailableCommand::factory(std::string className,
                                                              std::shared_ptr<NotYetAvailable> log) {
    return [className = std::move(className), log = std::move(log)] {
        // Name and log are copied, not moved, because the factory may be called repeatedly.
        return std::unique_ptr<platform::mvc::Command>(
            std::make_unique<NotYetAvailableCommand>(className, log));
    };
}

}  // namespace billiard
