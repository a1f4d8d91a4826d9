/*
 * Starts the game in a PC window: a short timer leads to init(), which fits a 4:3 area into the
 * window, sets it as screen and stage size, and starts the facade.
 */
#include "billiard/controller/init/PcMain.h"

#include <algorithm>

#include "billiard/configs/CC.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

PcMain::PcMain(StartupContextPtr ctx, EntryPlatform platform)
    : AppEntry(std::move(ctx), std::move(platform)) {
    CC::setIsPcVer(true);
    _initTimer = timers().setTimeout(INIT_DELAY_MS, [this] { init(); });
}

PcMain::~PcMain() {
    timers().cancel(_initTimer);
}

PcMain::Area PcMain::gameArea(double windowW, double windowH) {
    Area a;
    // A 1280 by 720 window gives 960 by 720 at x 160; 600 by 800 gives 600 by 450 at x 0. The
    // minimum of 1 avoids an empty area.
    a.width = std::max(1.0, std::min(windowW, windowH * 4.0 / 3.0));
    a.height = a.width * 3 / 4;
    a.x = std::max(0.0, (windowW - a.width) / 2);
    return a;
}

void PcMain::init() {
    auto [w, h] = _platform.stageSize ? _platform.stageSize() : std::pair<double, double>{1280, 720};
    const Area area = gameArea(w, h);
    common::ScreenUtils::initScreen(area.width, area.height, DPI, common::ScreenUtils::CLIENT_OS_PC);
    CC::setSTAGE_WIDTH(area.width);
    CC::setSTAGE_HEIGHT(area.height);
    setX(static_cast<float>(area.x));
    startFacade();
}

}  // namespace billiard
