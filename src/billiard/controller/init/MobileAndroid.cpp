/*
 * Brings the game up on Android and holds pads in landscape. The constructor only arms a timer,
 * whose callback classifies the screen, sets the orientation rules and then calls startFacade().
 * On pads, a turn to either side leads to orientationFix(), which sets the stage, restarts a
 * periodic check of the device and hides the banner ad for a moment.
 */
#include "billiard/controller/init/MobileAndroid.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/MobileUtils.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

using platform::StageOrientation;
using F = VarevedGameFacade;

MobileAndroid::MobileAndroid(StartupContextPtr ctx, EntryPlatform platform)
    : AppEntry(std::move(ctx), std::move(platform)) {
    SC::setCLIENT_OS_VERSION("1");
    CC::setIsPcVer(false);
    if (_platform.orientation) {
        _initTimer = timers().setTimeout(DEVICE_DELAY_MS, [this] { deviceInit(); });
    } else {
        _initTimer = timers().setTimeout(DESKTOP_DELAY_MS, [this] { desktopInit(); });
    }
}

// The timer callbacks and the turning handler hold a bare this, so all of them are withdrawn
// before the object goes.
MobileAndroid::~MobileAndroid() {
    timers().cancel(_initTimer);
    timers().cancel(_orientationCheck);
    timers().cancel(_bannerDelay);
    if (_platform.orientation) _platform.orientation->setChangingHandler(nullptr);
}

void MobileAndroid::deviceInit() {
    common::MobileUtils::initMobileDatas(_platform.screenX, _platform.screenY, _platform.dpi,
                                         _platform.osName);
    common::ScreenUtils::initScreen(_platform.screenX, _platform.screenY, _platform.dpi,
                                    common::ScreenUtils::CLIENT_OS_ANDROID);
    commonPart(true);
}

void MobileAndroid::desktopInit() {
    // The sides are passed in swapped order, height first: a stage of 960 by 640 is classified as
    // 640 by 960. Without a stageSize function both sides are 0.
    auto [w, h] = _platform.stageSize ? _platform.stageSize() : std::pair<double, double>{0, 0};
    common::MobileUtils::initMobileDatas(h, w, 160, _platform.osName);
    common::ScreenUtils::initScreen(h, w, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    commonPart(false);
}

void MobileAndroid::commonPart(bool withOrientation) {
    if (withOrientation && _platform.orientation) {
        auto* o = _platform.orientation;
        if (common::GlobeConfigUtils::isPad()) {
            o->setAspectRatio(true);
            o->setAutoOrients(true);
            o->setChangingHandler([this](StageOrientation after) { return onOrientationChanging(after); });
            // Runs one fix at once, so the stage is set and the device check started without
            // waiting for a first turn.
            orientationFix(o->stageOrientation());
        } else {
            o->setAspectRatio(false);
            o->setAutoOrients(false);
        }
    }
    // Comes last so that the facade starts with the screen classified and the orientation rules in
    // place.
    startFacade();
}

// Left and right are exchanged, upside down becomes RotatedLeft, and the default or unknown
// position becomes RotatedRight. The result is therefore always one of the two landscape
// positions.
StageOrientation MobileAndroid::fixedOrientation(StageOrientation requested) {
    switch (requested) {
        case StageOrientation::RotatedLeft:
            return StageOrientation::RotatedRight;
        case StageOrientation::RotatedRight:
            return StageOrientation::RotatedLeft;
        case StageOrientation::UpsideDown:
            return StageOrientation::RotatedLeft;
        case StageOrientation::Default:
        case StageOrientation::Unknown:
            break;
    }
    return StageOrientation::RotatedRight;
}

void MobileAndroid::orientationFix(StageOrientation orientation) {
    auto* o = _platform.orientation;
    if (!o) return;
    o->setStageOrientation(fixedOrientation(orientation));
    // One check, started again by each fix, follows the device when it lies on either side.
    timers().cancel(_orientationCheck);
    // Forgetting the last reading makes the first tick after a fix act even if the device has not
    // moved.
    _orientationMemory.reset();
    _orientationCheck = timers().setInterval(ORIENTATION_CHECK_MS, [this] {
        auto* dev = _platform.orientation;
        if (!dev) return;
        const StageOrientation now = dev->deviceOrientation();
        // Only a changed reading counts. The readings left, left, default, left set the stage on
        // the first and fourth tick; the default one is merely remembered.
        if (_orientationMemory && *_orientationMemory == now) return;
        if (now == StageOrientation::RotatedLeft || now == StageOrientation::RotatedRight)
            dev->setStageOrientation(now);
        _orientationMemory = now;
    });
    VarevedGameFacade::getInstance().sendNotification(F::HIDE_BANNER_AD);
    // Each fix restarts the wait: a second fix 1000 ms after the first brings the banner back 2500
    // ms after the first, not 1500.
    timers().cancel(_bannerDelay);
    _bannerDelay = timers().setTimeout(BANNER_SHOW_DELAY_MS, [this] {
        _bannerDelay = 0;
        VarevedGameFacade::getInstance().sendNotification(F::SHOW_BANNER_AD);
    });
}

bool MobileAndroid::onOrientationChanging(StageOrientation after) {
    if (after != StageOrientation::RotatedLeft && after != StageOrientation::RotatedRight) return false;
    orientationFix(after);
    return true;
}

bool MobileAndroid::orientationCheckRunning() const {
    // timers() is not a const method, hence the cast; the query itself goes only to isActive().
    return _orientationCheck != 0 && const_cast<MobileAndroid*>(this)->timers().isActive(_orientationCheck);
}

}  // namespace billiard
