#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The analytics service: screen views and events, sent through a tracker opened for a tracker id.
// A failing send throws std::exception; callers catch it.
class AnalyticsTracker {
  public:
    class Tracker {
      public:
        virtual ~Tracker() = default;
        virtual void setAppVersion(const std::string& version) = 0;
        virtual void sendView(const std::string& name) = 0;
        virtual void sendEvent(const std::string& category, const std::string& action,
                               const std::string& label, int64_t value) = 0;
    };

    virtual ~AnalyticsTracker() = default;
    virtual bool isSupported() const = 0;
    virtual void setDebug(bool debug) = 0;
    // The tracker of that id; the service keeps it alive as long as the caller holds it.
    virtual std::shared_ptr<Tracker> getTracker(const std::string& trackerId) = 0;
};

}  // namespace platform
