/*
 * Answers what a build of a given store type supports and switches the throttle flag. While the
 * client's OS code is absent the client counts as not Android, so every support test passes.
 */
#include "billiard/configs/SC.h"

#include <algorithm>
#include <cstring>

namespace billiard {

namespace {

// Comparing against a std::string tests the characters, not the pointers.
template <size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& storeType) {
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return storeType == s; });
}

bool isAndroid() {
    const auto& os = SC::CLIENT_OS_VERSION();
    return os && *os == SC::_CLIENT_TYPE_ANDROID;
}

}  // namespace

void SC::setCLIENT_OS_VERSION(std::optional<std::string> value) {
    table().clientOsVersion = std::move(value);
}

bool SC::supportLoginFor(const std::string& storeType) {
    return !(isAndroid() && listed(DISABLE_LOGIN, storeType));
}
bool SC::supportAdmobFor(const std::string& storeType) {
    return !(isAndroid() && listed(WITH_OUT_ADMOB, storeType));
}
bool SC::supportTapjoyFor(const std::string& storeType) {
    return !(isAndroid() && listed(WITH_OUT_TAPJOY, storeType));
}
bool SC::canBuyDiamondFor(const std::string& storeType) {
    // An allow-list, unlike the three tests above: on Android "12" fails here because it is not
    // listed.
    return !isAndroid() || listed(CAN_BUY_DIAMOND_ANDROID_STORE_TYPES, storeType);
}

bool SC::supportLogin() {
    return supportLoginFor(ANDROID_STORE_TYPE);
}
bool SC::supportAdmob() {
    return supportAdmobFor(ANDROID_STORE_TYPE);
}

void SC::setInThrottle(bool flag) {
    table().inThrottle = flag;
    // Sent after the store, so a receiver that reads inThrottle() sees the new value; sent even
    // when the flag did not change.
    if (_notifier) _notifier("THROTTLE_CHANGE");
}

}  // namespace billiard
