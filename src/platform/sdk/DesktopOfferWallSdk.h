#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Timers.h"
#include "platform/sdk/OfferWallSdk.h"

namespace platform {

class HttpClient;
class LoopbackReturnListener;
class MainLoop;
class UrlOpener;

// The desktop form of the offer-wall SDK, against the wall service's stand-in: connecting posts
// the SDK key and gets a session, a placement's content is asked for by name, and showing opens
// the wall page in the user's browser with a one-shot loopback return address, which the page's
// close link follows; that return (or five minutes without one) is the dismissal.
class DesktopOfferWallSdk final : public OfferWallSdk {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    static constexpr int64_t kReturnWaitMs = 5 * 60 * 1000;
    static constexpr size_t kMaxAnswerBytes = 16 * 1024;
    static constexpr size_t kMaxSessionBytes = 64;

    struct Services {
        MainLoop& loop;
        HttpClient& http;
        UrlOpener& opener;
        std::string wallBase;  // http://localhost:8094
        LogSink log;           // none: standard error
    };

    explicit DesktopOfferWallSdk(Services services);
    ~DesktopOfferWallSdk() override;
    DesktopOfferWallSdk(const DesktopOfferWallSdk&) = delete;
    DesktopOfferWallSdk& operator=(const DesktopOfferWallSdk&) = delete;

    void connect(const std::string& sdkKey, const nlohmann::json& options, ConnectListener listener) override;
    bool isConnected() const override { return !_session.empty(); }
    void setUserId(const std::string& userId) override { _userId = userId; }
    PlacementId createPlacement(const std::string& name, PlacementListener listener) override;
    void requestContent(PlacementId placement) override;
    bool isContentReady(PlacementId placement) const override;
    void showContent(PlacementId placement) override;

    // The return listener's port while a wall is shown, else 0 (for tests).
    int returnPort() const;

  private:
    struct Placement {
        std::string name;
        PlacementListener listener;
        bool ready = false;
    };
    void log(const std::string& line) const;
    void later(std::function<void()> fn);
    void tick();
    void dismissed();

    Services _s;
    bool _logging = false;
    std::string _session;
    std::string _userId;
    std::map<PlacementId, Placement> _placements;
    PlacementId _next = 1;
    PlacementId _shown = 0;
    std::unique_ptr<LoopbackReturnListener> _return;
    TimerId _returnTimer = 0;
    uint64_t _hook = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
