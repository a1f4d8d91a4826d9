/*
 * Picks a device row for a screen and publishes its values. initMobileDatas asks the client hooks
 * for the OS code, classify sorts the sides and runs the iOS or Android rules to get a row key,
 * and findRow supplies the ball radius, scales and class postfixes that go to GlobeConfigUtils.
 * The client hooks, the internet probe and the launch-link parser are process-wide slots, and
 * setting one replaces what it held. The client hooks must be in place before initMobileDatas
 * runs, as it reads them once per call.
 */
#include "common/utils/MobileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/utils/CategoryLogger.h"
#include "common/utils/GlobeConfigUtils.h"

namespace common {

namespace {
MobileUtils::CheckInternetFn& checkInternetImpl() {
    static MobileUtils::CheckInternetFn fn;
    return fn;
}
MobileUtils::ClientHooks& clientHooks() {
    static MobileUtils::ClientHooks hooks;
    return hooks;
}
}  // namespace

void MobileUtils::setClientHooks(ClientHooks hooks) {
    clientHooks() = std::move(hooks);
}

void MobileUtils::setCheckInternet(CheckInternetFn fn) {
    checkInternetImpl() = std::move(fn);
}

namespace {
MobileUtils::ProcessOpenParamsFn& processOpenParamsImpl() {
    static MobileUtils::ProcessOpenParamsFn fn;
    return fn;
}
}  // namespace

void MobileUtils::setProcessOpenParams(ProcessOpenParamsFn fn) {
    processOpenParamsImpl() = std::move(fn);
}

std::any MobileUtils::processOpenParams(std::function<void()> callBackFunc) {
    auto& fn = processOpenParamsImpl();
    return fn ? fn(std::move(callBackFunc)) : std::any();
}

void MobileUtils::checkInternet(std::function<void(bool)> cbFunc, int64_t timeOut) {
    if (auto& fn = checkInternetImpl()) {
        fn(std::move(cbFunc), timeOut);
    } else if (cbFunc) {
        // This answer comes before checkInternet returns, so the caller must be ready for its
        // callback inside the call.
        cbFunc(false);
    }
}

const std::array<MobileUtils::DeviceRow, 22>& MobileUtils::deviceTable() {
    // Values follow the field order of DeviceRow. A key may borrow another key's classes:
    // Phone1080 uses the Phone540 ones at full scale 2. In each row tableScale is ballRadius / 12,
    // as in 7 / 12 = 0.583333. The array size must match the number of rows, since a shorter list
    // would leave null keys for findRow to compare.
    static const std::array<DeviceRow, 22> table{{
        {"Pad800", 12, 1, 1, 1, "Pad800", nullptr},
        {"Pad960", 12, 1, 2, 1, "Pad960", nullptr},
        {"Pad1024", 15, 1.25, 1, 1, "Pad1024", nullptr},
        {"Pad1280", 15, 1.25, 1, 1, "Pad1280", "Pad1024"},
        {"Pad2048", 15, 1.25, 2, 1, "Pad1024", nullptr},
        {"Phone320", 7, 0.583333, 1, 1, "Phone320", nullptr},
        {"Phone480", 11, 0.91666, 1, 1.5, "Phone480", nullptr},
        {"Phone540", 12, 1, 1, 1.68, "Phone540", nullptr},
        {"Phone600", 14, 1.16666, 1, 1.875, "Phone600", "Phone640"},
        {"Phone600W", 14, 1.16666, 1, 1.875, "Phone600W", "Phone640"},
        {"Phone640", 14, 1.16666, 1, 2, "Phone640", nullptr},
        {"Phone640W", 14, 1.16666, 1, 2, "Phone640W", "Phone640"},
        {"Phone720", 17, 1.416667, 1, 2.25, "Phone720", nullptr},
        {"Phone750", 17, 1.416667, 1, 2.25, "Phone750", nullptr},
        {"Phone768", 18, 1.5, 1, 2.25, "Phone768", nullptr},
        {"Phone800", 18, 1.5, 1, 2.25, "Phone800", "Phone768"},
        {"Phone1080", 12, 1, 2, 1.68, "Phone540", nullptr},
        {"Phone1125", 25, 2.083333, 1, 3.36, "Phone1125", nullptr},
        {"Phone1242", 25, 2.083333, 1.104, 3.36, "Phone1125", nullptr},
        {"Phone1440", 14, 1.16666, 2, 1.875, "Phone600W", "Phone640"},
        {"Phone1440W", 17, 1.416667, 2, 2.25, "Phone720", nullptr},
        {"Phone1600", 18, 1.5, 2, 2.25, "Phone800", "Phone768"},
    }};
    return table;
}

// A key used by a new rule needs a row here too, because initMobileDatas uses the result without a
// null test.
const MobileUtils::DeviceRow* MobileUtils::findRow(const std::string& key) {
    for (const DeviceRow& row : deviceTable())
        if (key == row.key) return &row;
    return nullptr;
}

namespace {

MobileUtils::RuleResult rule(const char* key, double fullScale = -1) {
    MobileUtils::RuleResult r;
    r.cfgKey = key;
    // The key's prefix alone sets the pad flag, which later decides the stage's orientation, so a
    // pad row's key has to begin with "Pad".
    r.isPad = std::strncmp(key, "Pad", 3) == 0;
    r.fullScale = fullScale;
    return r;
}

}  // namespace

MobileUtils::RuleResult MobileUtils::checkAtAndroid(int minSize, int maxSize, double dpi) {
    const double ratio = static_cast<double>(minSize) / maxSize;
    // The first matching side ends the chain; a failed inner test falls to the ratio fallback.
    bool matched = true;
    switch (minSize) {
        case 320:
        case 360:
            return rule("Phone320");
        case 480:
            return rule("Phone480");
        case 540:
            if (maxSize != 540) return rule("Phone540");
            break;
        case 600:
            if (maxSize > 900) return rule("Phone600");
            break;
        case 640:
            return rule("Phone640");
        case 720:
            return maxSize == 1024 ? rule("Phone600W") : rule("Phone720");
        case 768:
            if (maxSize > 1024) return rule("Phone768");
            if (maxSize == 1024) return rule("Pad1024");
            break;
        case 800:
            // Density tells a tablet from a phone with the same pixels: 800 x 1280 is Pad1280 up
            // to 213 dpi and Phone800 above. Other low-density sizes go on to the ratio.
            if (dpi <= 213 && maxSize == 1280) return rule("Pad1280");
            if (dpi > 213) return rule("Phone800");
            break;
        case 1080:
            return rule("Phone1080");
        case 1152:
            // The Phone768 row is reused for a screen 1.5 times as wide: 1152 / 768.
            return rule("Phone768", 1.5);
        case 1200:
            if (dpi > 240) return rule("Phone600", 2);
            if (maxSize == 1920) return rule("Pad960");
            break;
        case 1440:
            return maxSize <= 2048 ? rule("Phone1440") : rule("Phone1440W");
        case 1536:
            if (maxSize == 2048) return rule("Pad2048");
            if (maxSize > 2048) return rule("Phone768", 2);
            break;
        case 1600:
            return rule("Phone1600");
        default:
            matched = false;
    }
    // The long side counts only when the short side had no case. 1536 x 1920 therefore skips the
    // Pad960 case below, and its ratio of 0.8 gives Pad1024 at 1920 / 1024 = 1.875.
    if (!matched) {
        switch (maxSize) {
            case 1024:
                if (minSize > 600) return rule("Pad1024");
                break;
            case 1280:
                if (dpi != 213) return rule("Pad1280");
                break;
            case 1920:
                return rule("Pad960");
            case 2048:
                return rule("Pad2048");
            default:
                break;
        }
    }
    // Pads scale by the long side and phones by the short one: 1000 x 2000 has ratio 0.5 and gives
    // Phone540 at about 1.85. A 0 x 0 screen has a NaN ratio, fails this test and ends as Phone540
    // at scale 0.
    if (ratio >= 0.7) return rule("Pad1024", maxSize / 1024.0);
    return rule("Phone540", minSize / 540.0);
}

MobileUtils::RuleResult MobileUtils::checkAtIos(int minSize, int maxSize) {
    // The long side alone picks the row here; the short side matters only to the fallback.
    switch (maxSize) {
        case _WIDTH_IPAD:
        case _WIDTH_IPAD3:
            return rule("Pad1024");
        case _WIDTH_IPHONE3:
            return rule("Phone320");
        case _WIDTH_IPHONE4:
            return rule("Phone640");
        case _WIDTH_IPHONE5:
            return rule("Phone640W");
        case _WIDTH_IPHONE6:
            return rule("Phone750");
        case _WIDTH_IPHONE6P_ZOOM:
            return rule("Phone1125");
        case _WIDTH_IPHONE6P_STD:
            return rule("Phone1242");
        default:
            break;
    }
    const double ratio = static_cast<double>(minSize) / maxSize;
    if (ratio >= 0.7) return rule("Pad1024", maxSize / 1024.0);
    // For example, 1170 x 2532 has no case and a ratio of about 0.46, so it becomes Phone640W at
    // 1170 / 640 = 1.828125.
    return rule("Phone640W", minSize / 640.0);
}

MobileUtils::MobileDatas MobileUtils::classify(double screenX, double screenY, double dpi,
                                               const std::string& osCode, bool isIosVer) {
    MobileDatas d;
    // Integer parts; sizes no screen has (NaN, negative, beyond a million) are pinned first so the
    // cast stays defined, and the fallbacks then classify them like any other screen.
    auto side = [](double v) { return v > 0 ? static_cast<int>(std::trunc(std::min(v, 1e6))) : 0; };
    // Sorting the sides makes the result the same whichever way the device is held.
    const int maxSize = side(std::max(screenX, screenY));
    const int minSize = side(std::min(screenX, screenY));
    d.rule = osCode == CLIENT_OS_IOS ? checkAtIos(minSize, maxSize) : checkAtAndroid(minSize, maxSize, dpi);
    d.row = findRow(d.rule.cfgKey);
    d.isPad = d.rule.isPad;
    // Pads get a landscape stage and phones a portrait one: a phone reported as 1280 x 720 gets a
    // stage 720 wide and 1280 high.
    d.stageWidth = d.isPad ? maxSize : minSize;
    d.stageHeight = d.isPad ? minSize : maxSize;
    // A rule's own scale wins, even 0. Phone1080 brings none and takes the row's 2.
    d.fullScale = d.rule.fullScale >= 0 ? d.rule.fullScale : (d.row ? d.row->fullScale : 1);
    d.classPostfixNormal = d.isPad ? "Pad" : "Phone";
    // Gives 11 for an iOS pad, 12 for an iOS phone, and 21 or 22 for the other edition.
    d.deviceType = (isIosVer ? 1 : 2) * 10 + (d.isPad ? 1 : 2);
    return d;
}

void MobileUtils::initMobileDatas(double screenX, double screenY, double dpi, const std::string&) {
    // The edition's OS code selects the rules; the OS text is not consulted.
    const ClientHooks& hooks = clientHooks();
    const std::string os = hooks.osCode ? hooks.osCode() : std::string();
    const bool isIosVer = hooks.isIosVer && hooks.isIosVer();
    const MobileDatas d = classify(screenX, screenY, dpi, os, isIosVer);
    const DeviceRow& row = *d.row;  // every rule names a row of the table
    // Filled before the hook below runs, so stageClassified can already read the new device class.
    GlobeConfigUtils::initMobileSet(
        d.isPad, d.fullScale, row.ballRadius, row.tableScale, row.classPostfix,
        row.secondClassPostfix ? std::optional<std::string>(row.secondClassPostfix) : std::nullopt,
        d.classPostfixNormal, 0, 0, row.otherScale);
    if (hooks.stageClassified) {
        // The hook gets a reference to a local, so it must copy what it keeps; d.row points into
        // the static table and stays valid.
        hooks.stageClassified(d);
    } else {
        CategoryLogger::shared().error("initMobileDatas: no client settings installed; the stage size",
                                       d.stageWidth, "x", d.stageHeight, "is not stored");
    }
}

}  // namespace common
