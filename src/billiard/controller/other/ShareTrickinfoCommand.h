#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/server/TrickListVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "TRICK_SHARE_INFO" with a trick: fills the configured feed 4 with the trick's share text and
// open link and sends "START_SHARE_TXT" with it.
class ShareTrickinfoCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int32_t TRICK_SHARE_FEED_ID = 4;

    struct Services {
        // The configuration's shared feed record, or null.
        std::function<std::shared_ptr<PostFeedVo>(int32_t id)> feedConfig;
        std::function<std::string()> selfUserId;
        std::function<bool(int32_t id)> isTrickFinish;
        std::function<std::string()> trickOpenUrlPrefix;
        std::function<void(const std::string& name, std::any body)> send;
        std::function<void(const std::string&)> logError;
        static Services game();
    };

    ShareTrickinfoCommand();
    explicit ShareTrickinfoCommand(Services services);
    void execute(const platform::mvc::Notification& note) override;
    // Fills the feed for the trick; false when there is no feed or no trick.
    bool share(const TrickServerInfoVo& trick);

  private:
    Services _svc;
};

}  // namespace billiard
