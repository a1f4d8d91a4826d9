#pragma once

#include <string>

#include "billiard/controller/init/AppEntry.h"
#include "platform/device/DeviceOrientation.h"

namespace billiard {

// The entry object of the Android edition (OS code "1"). On a device with a turning screen it
// classifies the screen from the device's resolution and DPI 100 ms after it is made, and keeps
// pads in landscape and phones in portrait; in a desktop run (no turning screen) it classifies
// the stage's size at DPI 160 after 10 ms, with no orientation handling. Then the shared part:
// root scale, error report, facade start-up, keys.
class MobileAndroid : public AppEntry {
  public:
    static constexpr int64_t DEVICE_DELAY_MS = 100;
    static constexpr int64_t DESKTOP_DELAY_MS = 10;
    static constexpr int64_t ORIENTATION_CHECK_MS = 1000;
    static constexpr int64_t BANNER_SHOW_DELAY_MS = 1500;

    MobileAndroid(StartupContextPtr ctx, EntryPlatform platform);
    ~MobileAndroid() override;

    // The pads' orientation fix for a stage orientation (public for the turning screen's tests).
    void orientationFix(platform::StageOrientation orientation);
    // The stage is about to turn: only to rotated left or right.
    bool onOrientationChanging(platform::StageOrientation after);
    // The stage orientation a fix sets for a requested one.
    static platform::StageOrientation fixedOrientation(platform::StageOrientation requested);
    bool orientationCheckRunning() const;

  private:
    void deviceInit();
    void desktopInit();
    void commonPart(bool withOrientation);
    platform::TimerId _initTimer = 0;
    platform::TimerId _orientationCheck = 0;
    platform::TimerId _bannerDelay = 0;
    std::optional<platform::StageOrientation> _orientationMemory;
};

}  // namespace billiard
