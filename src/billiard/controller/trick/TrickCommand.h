#pragma once

#include "billiard/controller/trick/TrickCommandServices.h"
#include "platform/mvc/Command.h"

namespace billiard {

// Base of the trick commands: they hold their services and nothing else.
class TrickCommand : public platform::mvc::SimpleCommand {
  public:
    explicit TrickCommand(TrickCommandServicesPtr services = nullptr)
        : _svc(services ? std::move(services) : TrickCommandServices::game()) {}

  protected:
    TrickCommandServicesPtr _svc;
};

}  // namespace billiard
