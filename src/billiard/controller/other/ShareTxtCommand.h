#pragma once

#include <functional>

#include "platform/mvc/Command.h"

namespace billiard {

// "START_SHARE_TXT" (a PostFeedVo): a Facebook or Weibo player's share goes to the network's
// feed ("FEED_START_SHOW"); anybody else's to the platform share sheet ("START_ANDROID_SHARE",
// "START_IOS_SHARE"); the PC edition has no share sheet and shares nothing then.
class ShareTxtCommand : public platform::mvc::SimpleCommand {
  public:
    enum class Platform { Android, Ios, Pc };
    struct Env {
        std::function<bool()> feedAccount;  // own account source 1 or 4
        std::function<Platform()> platform;
    };
    static Env defaultEnv(Env env);
    static Env defaultEnv() { return defaultEnv(Env()); }

    ShareTxtCommand() : _env(defaultEnv()) {}
    explicit ShareTxtCommand(Env env) : _env(defaultEnv(std::move(env))) {}
    void execute(const platform::mvc::Notification& note) override;

  private:
    Env _env;
};

}  // namespace billiard
