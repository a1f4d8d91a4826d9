#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/game/GAActionVo.h"
#include "platform/mvc/Proxy.h"
#include "platform/sdk/AnalyticsTracker.h"

namespace billiard {

// Screen views and events for the analytics service. Without a tracker (no service, a service
// that is not supported, no tracker id) every report is dropped; a failing send is logged and
// never reaches the sender.
class AnalyticsPorxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AnalyticsPorxy";
    static constexpr const char* GA_CAT_IOS_PAD = "IOS_PAD";
    static constexpr const char* GA_CAT_IOS_PHONE = "IOS_PHONE";
    static constexpr const char* GA_CAT_ANDROID_PAD = "ANDROID_PAD";
    static constexpr const char* GA_CAT_ANDROID_PHONE = "ANDROID_PHONE";

    struct Env {
        platform::AnalyticsTracker* service = nullptr;
        std::optional<std::string> trackerId;  // ConfigProxy.gaTrackerId
        std::string appVersion;                // CC.clientFullVerStr
        bool debug = false;                    // CC.SHOW_DEBUG_INFO
        bool isIos = false;
        bool isPad = false;
        std::function<void(const std::string&)> logError;
    };

    AnalyticsPorxy();
    // Opens the tracker at once (initGAT).
    explicit AnalyticsPorxy(Env env);
    ~AnalyticsPorxy() override;
    // The one registered (the last one made and still alive), or null.
    static AnalyticsPorxy* proxy();

    void initGAT();
    bool hasTracker() const { return static_cast<bool>(_tracker); }
    void trackerPage(const std::string& page);
    void trackerAction(const GAActionVo& vo);
    // The category of every event from this device.
    static const char* category(bool isIos, bool isPad);

  private:
    void failed(const std::string& what, const std::exception& e);

    Env _env;
    std::shared_ptr<platform::AnalyticsTracker::Tracker> _tracker;
};

}  // namespace billiard
