/*
 * Records analytics calls as text lines instead of sending them. The service and the trackers it
 * hands out write to the same list, so the order of calls across trackers is kept.
 */
#include "platform/sdk/RecordingAnalyticsTracker.h"

#include <stdexcept>

namespace platform {

// Holds its owner by reference, so a tracker must not be used after the RecordingAnalyticsTracker
// that made it is gone.
class RecordingAnalyticsTracker::Recording final : public AnalyticsTracker::Tracker {
  public:
    explicit Recording(RecordingAnalyticsTracker& owner) : _owner(owner) {}
    void setAppVersion(const std::string& version) override {
        _owner.calls.push_back("appVersion " + version);
    }
    void sendView(const std::string& name) override {
        // Thrown before the line is added, so a refused send leaves no trace in calls.
        // setAppVersion ignores failSends.
        if (_owner.failSends) throw std::runtime_error("view refused");
        _owner.calls.push_back("view " + name);
    }
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value) override {
        if (_owner.failSends) throw std::runtime_error("event refused");
        _owner.calls.push_back("event " + category + " " + action + " " + label + " " +
                               std::to_string(value));
    }

  private:
    RecordingAnalyticsTracker& _owner;
};

void RecordingAnalyticsTracker::setDebug(bool debug) {
    calls.push_back(std::string("setDebug ") + (debug ? "1" : "0"));
}

std::shared_ptr<AnalyticsTracker::Tracker> RecordingAnalyticsTracker::getTracker(
    const std::string& trackerId) {
    calls.push_back("getTracker " + trackerId);
    // A new tracker for each call, even for the same id; the id appears only in the line above.
    return std::make_shared<Recording>(*this);
}

// rfind at position 0 tests only the start of the line. The space in the prefix makes the whole
// first word count, so set-up lines such as "appVersion 1.0" are left out.
std::vector<std::string> RecordingAnalyticsTracker::sends() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind("view ", 0) == 0 || c.rfind("event ", 0) == 0) out.push_back(c);
    return out;
}

}  // namespace platform
