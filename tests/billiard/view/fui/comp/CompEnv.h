#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/TC.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Theme.h"

// The screen, language texts, built atlases with the shipped layouts and the theme that the game
// widgets are made in, on a virtual clock whose timers and animations tests move by hand.
struct CompEnv {
    enum Screen { PC_1280x720, PHONE_540x960, PHONE_720x1280 };

    billiard::ConfigTables tables;  // first: everything below writes this run's texts and settings
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::unique_ptr<platform::MainLoop> loop;
    platform::Juggler juggler;
    std::unique_ptr<common::A> store;
    std::unique_ptr<billiard::BaseThemes> theme;
    // The window, and where the laid-out area sits in it.
    int windowWidth = 0, windowHeight = 0, areaX = 0;
    std::vector<std::string> trace;

    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    explicit CompEnv(Screen screen = PC_1280x720, const std::string& lang = "en") {
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        common::TweenUtils::setJuggler(&juggler);
        const bool pc = screen == PC_1280x720;
        if (pc) {
            // The desktop window keeps its largest centred 4:3 area as the pad screen.
            windowWidth = 1280, windowHeight = 720, areaX = 160;
            common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
        } else {
            windowWidth = screen == PHONE_540x960 ? 540 : 720;
            windowHeight = screen == PHONE_540x960 ? 960 : 1280;
            common::ScreenUtils::initScreen(windowWidth, windowHeight, 320,
                                            common::ScreenUtils::CLIENT_OS_ANDROID);
        }
        billiard::CC::setIsPcVer(pc);
        billiard::CC::setLANG(lang);
        billiard::CC::setClientVerStr("1.24.1_160423");
        billiard::CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        billiard::CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        billiard::LangCfgLoader::initLangCfg(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml"));
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        theme = std::make_unique<billiard::BaseThemes>();
        common::FuiTrace::setSink([this](const std::string& l) { trace.push_back(l); });
        tables.tc = {};
    }
    ~CompEnv() {
        common::FuiTrace::setSink({});
        billiard::VarevedGameFacade::getInstance().clear();
        common::TimerUtils::releaseAll();
        common::TweenUtils::setJuggler(nullptr);
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
    }
    double f() const { return common::ScreenUtils::gpu2dScaleFactor(); }
    // Moves the clock: timers fire and animations advance in 16 ms frames.
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 16) {
            int64_t d = std::min<int64_t>(16, ms - t);
            clock->advance(d);
            loop->timers().runDue();
            juggler.advance(d);
        }
    }
};
