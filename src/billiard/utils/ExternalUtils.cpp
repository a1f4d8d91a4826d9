#include "billiard/utils/ExternalUtils.h"

#include <exception>
#include <string>

#include "billiard/model/ModelLog.h"
#include "platform/sdk/HostPage.h"

namespace billiard {

namespace {

platform::HostPage* g_page = nullptr;

// The callers rely on no answer, and a failing page must not take the game down with it.
void callPage(const char* function) {
    if (!g_page) return;
    try {
        g_page->call(function, nlohmann::json::array());
    } catch (const std::exception& e) {
        ModelLog::error(std::string("host page call ") + function + " failed: " + e.what());
    }
}

}  // namespace

void ExternalUtils::setHostPage(platform::HostPage* page) {
    g_page = page;
}

platform::HostPage* ExternalUtils::hostPage() {
    return g_page;
}

void ExternalUtils::backToV1CauseError() {
    callPage("backToV1CauseError");
}

void ExternalUtils::backToV1CauseSoftware() {
    callPage("backToV1CauseSoftware");
}

void ExternalUtils::backToV1CauseSlow() {
    callPage("backToV1CauseSlow");
}

}  // namespace billiard
