#pragma once

#include <memory>
#include <string>

#include "billiard/utils/NotYetAvailable.h"
#include "platform/mvc/Command.h"

namespace billiard {

// Stands under a notification whose command class is not built yet: it does nothing but say so
// (once a run per class).
class NotYetAvailableCommand : public platform::mvc::SimpleCommand {
  public:
    NotYetAvailableCommand(std::string className, std::shared_ptr<NotYetAvailable> log)
        : _className(std::move(className)), _log(std::move(log)) {}
    void execute(const platform::mvc::Notification& note) override;
    static platform::mvc::CommandFactory factory(std::string className, std::shared_ptr<NotYetAvailable> log);

  private:
    std::string _className;
    std::shared_ptr<NotYetAvailable> _log;
};

}  // namespace billiard
