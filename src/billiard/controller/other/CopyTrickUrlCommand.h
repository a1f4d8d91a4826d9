#pragma once

#include <functional>
#include <optional>
#include <string>

#include "billiard/model/data/server/TrickListVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "COPY_TRICK_URL" with a trick: sends "COPY_TEXT_TO_CLIPBOARD" with the game's name, the trick
// rooms' name, the trick's title and its open link; nothing for a trick without a server id.
class CopyTrickUrlCommand : public platform::mvc::SimpleCommand {
  public:
    struct Services {
        std::function<std::string()> trickOpenUrlPrefix;
        std::function<void(const std::string& name, std::any body)> send;
        static Services game();
    };

    CopyTrickUrlCommand();
    explicit CopyTrickUrlCommand(Services services);
    void execute(const platform::mvc::Notification& note) override;
    // The copied text; none for a trick id of 0 or less.
    static std::optional<std::string> copyText(const TrickServerInfoVo& trick, const std::string& urlPrefix);

  private:
    Services _svc;
};

}  // namespace billiard
