#pragma once

#include <string>

#include "billiard/controller/init/StartupContext.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "zh-CN" when the system language begins with "zh-" (the system's "zh_CN.UTF-8" reads as
// "zh-CN"), else the default "en" stays.
class SetLanguageCommand : public platform::mvc::SimpleCommand {
  public:
    explicit SetLanguageCommand(StartupContextPtr ctx) : _ctx(std::move(ctx)) {}
    void execute(const platform::mvc::Notification& note) override;
    // The game's language for a system language.
    static std::string languageFor(const std::string& systemLanguage);

  private:
    StartupContextPtr _ctx;
};

}  // namespace billiard
