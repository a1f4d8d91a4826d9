#pragma once

#include "billiard/controller/init/AppEntry.h"

namespace billiard {

// The entry object of the PC edition: the PC flag, and the window's largest centred 4:3 area
// classified as a 4:3 pad (client type 3), the root placed over that area; then the shared part.
class PcMain : public AppEntry {
  public:
    static constexpr int64_t INIT_DELAY_MS = 10;
    static constexpr double DPI = 96;
    PcMain(StartupContextPtr ctx, EntryPlatform platform);
    ~PcMain() override;
    // The game area of a window: its largest 4:3 part, centred.
    struct Area {
        double x = 0, width = 0, height = 0;
    };
    static Area gameArea(double windowW, double windowH);

  private:
    void init();
    platform::TimerId _initTimer = 0;
};

}  // namespace billiard
