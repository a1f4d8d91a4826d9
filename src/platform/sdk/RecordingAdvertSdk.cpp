/*
 * Stands in for the advert service by turning calls into text lines in one shared list, with
 * arguments after the name and booleans as 1 or 0. Nothing is shown or loaded; events reach the
 * listener only when a test fires them.
 */
#include "platform/sdk/RecordingAdvertSdk.h"

#include <algorithm>

namespace platform {

void RecordingAdvertSdk::setVerbose(bool verbose) {
    calls.push_back(std::string("setVerbose ") + (verbose ? "1" : "0"));
}

void RecordingAdvertSdk::setTestMode(bool test) {
    calls.push_back(std::string("setTestMode ") + (test ? "1" : "0"));
}

void RecordingAdvertSdk::setBannerAdUnitId(const std::string& unitId) {
    calls.push_back("setBannerAdUnitId " + unitId);
}

void RecordingAdvertSdk::createBanner(int sizeCode, int positionCode, bool show) {
    calls.push_back("createBanner " + std::to_string(sizeCode) + " " + std::to_string(positionCode) + " " +
                    (show ? "1" : "0"));
}

void RecordingAdvertSdk::createInterstitial(const std::string& unitId, bool show) {
    calls.push_back("createInterstitial " + unitId + " " + (show ? "1" : "0"));
}

// Does nothing without a listener, and leaves no line in calls.
void RecordingAdvertSdk::fire(AdvertEvent event, const std::string& detail) {
    if (_listener) _listener(event, detail);
}

// Compares whole lines: "createBanner" alone does not match "createBanner 5 8 0".
size_t RecordingAdvertSdk::count(const std::string& line) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

}  // namespace platform
