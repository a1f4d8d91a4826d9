/*
 * Computes and stores the client's settings: platform checks, version numbers and texts, stage
 * size, shop names and launch arguments. Most state lives in the Table that table() returns, while
 * the notifier is shared by the whole class. Two setters must run early: the pad flag before
 * resetStageSize, and the open reason before the open arguments.
 */
#include "billiard/configs/CC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"

namespace billiard {

bool CC::IS_IOS_VER() {
    const auto& os = SC::CLIENT_OS_VERSION();
    // An unset OS code gives false here and in the Android check, so both can be false together.
    return os && *os == SC::_CLIENT_TYPE_IOS;
}

bool CC::IS_ANDROID_VER() {
    const auto& os = SC::CLIENT_OS_VERSION();
    return os && *os == SC::_CLIENT_TYPE_ANDROID;
}

namespace {

// Leading decimal digits of a part, as a whole number; a part without digits counts 0. Absurd
// parts saturate at 1e9 so that the weighted sum of three parts stays inside 64 bits.
int64_t partValue(const std::string& s, size_t begin, size_t end) {
    constexpr int64_t kCap = 1000000000LL;
    size_t i = begin;
    bool neg = false;
    if (i < end && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int64_t v = 0;
    // Stops at the first other character, so "24b" counts 24. Capping at each digit keeps v * 10
    // far from overflow.
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min(kCap, v * 10 + (s[i] - '0'));
    return neg ? -v : v;
}

}  // namespace

// "1.24.1" gives 1,240,100,000. Ordering holds while the second and third parts stay below 100,
// since 1.100.0 equals 2.0.0. Parts after the third are ignored.
int64_t CC::versionNumber(const std::string& version) {
    static constexpr int64_t kWeights[3] = {1000000000LL, 10000000LL, 100000LL};
    int64_t total = 0;
    size_t begin = 0;
    for (int part = 0; part < 3; ++part) {
        if (begin > version.size()) break;  // a missing part counts 0
        size_t end = version.find('.', begin);
        if (end == std::string::npos) end = version.size();
        total += partValue(version, begin, end) * kWeights[part];
        begin = end + 1;
    }
    return total;
}

int32_t CC::versionWireValue(int64_t versionNumber) {
    // Keeps the low 32 bits: 2.14.75 is 2,147,500,000 and becomes -2,147,467,296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(versionNumber)));
}

std::string CC::composeFullVerStr(const std::string& osCode, const std::string& middleField,
                                  int engineVersion, const std::string& verConfig, const std::string& verLang,
                                  const std::string& lang, const std::string& lastField,
                                  bool androidTrailer) {
    std::string out = std::string(SC::VERSION_STR) + "_" + osCode + "." + middleField + "." +
                      std::to_string(engineVersion) + "_" + verConfig + "." + verLang + ":" + lang + "." +
                      lastField;
    if (androidTrailer) out += std::string("_") + SC::ANDROID_STORE_TYPE;
    return out;
}

// On a phone, 1136.2 by 640.7 is stored as width 640 and height 1136; on a pad the two swap.
void CC::resetStageSize(double width, double height) {
    const double larger = std::trunc(std::max(width, height));
    const double smaller = std::trunc(std::min(width, height));
    table().stageWidth = table().stageIsPad ? larger : smaller;
    table().stageHeight = table().stageIsPad ? smaller : larger;
}

void CC::initSHOP_ITEM_NAMES() {
    // Names already built stay as they are, even if the language changes later.
    if (!table().shopItemNames.empty()) return;
    // Cue and cue repair share one name.
    table().shopItemNames = {S::shopDiamond(),  S::shopGCoin(),    S::shopSCoin(),
                             S::shopGAimTool(), S::shopSAimTool(), S::shopBAimTool(),
                             S::shopCue(),      S::shopCue(),      S::heartName()};
}

void CC::setMOBILE_OPEN_PARAMS(std::optional<std::vector<std::string>> value) {
    // Stored before the notification, so a handler can read the new arguments. Storing a reason
    // sends nothing by itself.
    table().mobileOpenParams = std::move(value);
    if (table().mobileOpenParams && !table().mobileOpenParams->empty() && table().mobileOpenReason &&
        _notifier)
        _notifier("OPEN_APP_BY_OTHER_APP");
}

void CC::clearMOBILE_OPEN_PARAMS() {
    table().mobileOpenReason.reset();
    table().mobileOpenParams.reset();
}

std::string CC::PC_LOAD_PARAM_AT(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char day[48];
    // tm_year counts from 1900 and tm_mon from 0, so year 124 prints as 24 and month 0 as 01.
    std::snprintf(day, sizeof day, "%02d-%02d-%02d", (local.tm_year + 1900) % 100, local.tm_mon + 1,
                  local.tm_mday);
    return std::string("?") + SC::VERSION_STR + "_" + SC::PC_BUILD_VER + "_" + day;
}

std::string CC::PC_LOAD_PARAM() {
    return PC_LOAD_PARAM_AT(std::time(nullptr));
}

}  // namespace billiard
