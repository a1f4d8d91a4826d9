/*
 * Declares the mediator that runs QQ log-ins and shares, with everything it needs from the game
 * passed in as Services. One request's state lives in the room, the feed and the busy flag, which
 * the extension's status callback reads later.
 */
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/RoomVo.h"
#include "extensions/sso/QQAne.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// QQ: log-in and shares through its extension. It stores the open id and key and hands over to
// the lobby log-in with "MOBILE_LOGIN".
class QQMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "QQMediator";

    // The callbacks may be left empty: each is tested before it is called. Without isQQUser no
    // feed is shared and a log-in success leads to a lobby log-in.
    struct Services {
        extensions::SsoAne::Options ane;
        bool isIos = false;
        bool showDebugInfo = false;
        std::function<std::string()> appId;  // the setting; empty in the shipped files
        std::function<std::string()> loginSuccessText;
        std::function<bool()> isQQUser;  // own user id begins "500"
        std::function<void(const std::string& openId, const std::string& openKey, double expireTime)>
            setQqMobileKey;
        std::function<void(const std::string& text)> showWaitMessage;
        std::function<double()> nowMs;
        std::function<void(const std::string&)> logInfo, logError;
    };

    explicit QQMediator(Services services);
    ~QQMediator() override;
    // The mediator constructed last, or null once that one is destroyed.
    static QQMediator* mediator();

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    bool inSharingOrLogining() const { return _inSharingOrLogining; }
    extensions::QQAne& qq() { return *_qq; }

  private:
    void log(const std::string& line) const;
    void logErr(const std::string& line) const;
    void startAuth();
    void onStatus(const std::string& code, const std::string& level);
    void share(const PostFeedVo& feed);

    Services _s;
    std::unique_ptr<extensions::QQAne> _qq;
    RoomVoPtr _room;
    // The feed shared last, kept after the share so that a log-in can resume it and a success
    // status can name its id.
    std::optional<PostFeedVo> _feed;
    bool _inSharingOrLogining = false;
    // Declared last and so destroyed first: the listener's weak copy has expired before _qq goes,
    // and a status raised during its destruction is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
