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
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/fui/utils/UIElementFactory.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/tween/Juggler.h"

// A screen, a language, a virtual clock, the built atlases with the shipped layouts, and the
// theme: what every view of the game is built in.
struct UiEnv {
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::unique_ptr<platform::MainLoop> loop;
    platform::Juggler juggler;
    std::unique_ptr<common::A> store;
    std::unique_ptr<billiard::BaseThemes> theme;

    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The window the views are shown in, and where their laid-out area sits in it.
    int windowWidth = 0, windowHeight = 0, areaX = 0;

    // pad: a 1280 x 720 PC screen; otherwise a 720 x 1280 Android phone. asInGame: classify the
    // PC window as the desktop edition does, its largest centred 4:3 area (960 x 720) as the pad.
    UiEnv(bool pad, const std::string& lang, bool withStore = true, bool asInGame = false) {
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        common::TweenUtils::setJuggler(&juggler);
        if (pad) {
            windowWidth = 1280;
            windowHeight = 720;
            double areaW = asInGame ? std::min(1280.0, 720.0 * 4 / 3) : 1280.0;
            double areaH = asInGame ? areaW * 3 / 4 : 720.0;
            areaX = static_cast<int>((windowWidth - areaW) / 2);
            common::ScreenUtils::initScreen(areaW, areaH, 96, common::ScreenUtils::CLIENT_OS_PC);
        } else {
            windowWidth = 720;
            windowHeight = 1280;
            common::ScreenUtils::initScreen(720, 1280, 320, common::ScreenUtils::CLIENT_OS_ANDROID);
        }
        billiard::CC::setIsPcVer(pad);
        billiard::CC::setLANG(lang);
        billiard::CC::setClientVerStr("1.24.1_160423");
        billiard::CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        billiard::CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        billiard::LangCfgLoader::initLangCfg(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml"));
        if (withStore) {
            store = std::make_unique<common::A>(
                std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                         std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
            store->startLoad();
        }
        theme = std::make_unique<billiard::BaseThemes>();
    }
    ~UiEnv() {
        billiard::VarevedGameFacade::getInstance().clear();
        common::TimerUtils::releaseAll();
        common::TweenUtils::setJuggler(nullptr);
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
    }
    // Moves the clock: timers fire and tweens advance in 16 ms frames.
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 16) {
            int64_t d = std::min<int64_t>(16, ms - t);
            clock->advance(d);
            loop->timers().runDue();
            juggler.advance(d);
        }
    }
};
