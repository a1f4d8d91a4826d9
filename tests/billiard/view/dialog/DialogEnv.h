/*
 * Sets up the application core for dialog tests: a main loop on a virtual clock, a tween juggler,
 * English texts, a theme and the main mediator registered with the facade. Tests act by sending
 * notifications and read the results from a NoteProbe or the mediators. The facade, current loop,
 * juggler and theme are reached through static state, so TearDown has to take out what SetUp put
 * in, or the next test would meet it. Timers and tweens move when advance() is called.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"
#include "platform/tween/Juggler.h"

// Records every notification of the names it is given, in order.
class NoteProbe : public platform::mvc::Mediator {
  public:
    // The mediator name is fixed, so two probes in one facade would share it; give one probe all
    // the names instead.
    NoteProbe(std::vector<std::string> names) : Mediator("NoteProbe"), _names(std::move(names)) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& n) override {
        // Both lists grow together, so entry i of one belongs to entry i of the other. Clear both
        // if bodies are read by index afterwards.
        seen.push_back(n.name());
        bodies.push_back(n.body());
    }
    size_t countOf(const std::string& n) const {
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), n));
    }
    std::vector<std::string> seen;
    std::vector<std::any> bodies;

  private:
    std::vector<std::string> _names;
};

// The main mediator on a 1280 x 720 screen with a virtual clock, English texts, no art.
class DialogEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        common::FuiTrace::setSink([](const std::string&) {});
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        common::TweenUtils::setJuggler(&juggler);
        // Screen, platform and language are set before the theme and the main view are built,
        // since frame sizes follow the scale factor.
        common::ScreenUtils::initScreen(1280, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
        billiard::CC::setIsPcVer(true);
        billiard::CC::setLANG("en");
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_en.xml");
        std::stringstream ss;
        // If the file can't be opened, nothing is copied and the loader gets an empty string.
        ss << in.rdbuf();
        billiard::LangCfgLoader::initLangCfg(ss.str());
        theme = std::make_unique<billiard::BaseThemes>();
        billiard::DebugMediator::clearDebugTxt();
        main = std::make_shared<billiard::MainMediator>(std::make_shared<billiard::Gpu2DMain>());
        facade().registerMediator(main);
    }
    void TearDown() override {
        // The factories are static, so those set by one test would otherwise reach the next.
        billiard::MainMediator::sceneFactories().clear();
        billiard::MainMediator::tableMediatorFactory = {};
        facade().clear();
        main.reset();
        common::TimerUtils::releaseAll();
        // The juggler and the loop are members and die after this method, so the static pointers
        // to them are reset here.
        common::TweenUtils::setJuggler(nullptr);
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
        common::FuiTrace::setSink({});
    }
    static billiard::VarevedGameFacade& facade() { return billiard::VarevedGameFacade::getInstance(); }
    // A new main mediator, still in the loading scene as at start-up.
    void mainAtLoading() {
        // Both mediators use the same name, so the old one is removed before the new one is
        // registered.
        facade().removeMediator(billiard::MainMediator::NAME);
        main = std::make_shared<billiard::MainMediator>(std::make_shared<billiard::Gpu2DMain>());
        facade().registerMediator(main);
    }
    static void send(const std::string& n, std::any body = {}) {
        facade().sendNotification(n, std::move(body));
    }
    std::shared_ptr<NoteProbe> probe(std::vector<std::string> names) {
        auto p = std::make_shared<NoteProbe>(std::move(names));
        facade().registerMediator(p);
        return p;
    }
    // Timers fire and tweens run in 10 ms frames.
    void advance(int64_t ms) {
        // Time is rounded up to whole frames: advance(25) runs three, 30 ms in all. The clock
        // moves before the timers run, so a timer due at the end of a frame fires within it.
        for (int64_t t = 0; t < ms; t += 10) {
            clock->advance(10);
            loop->timers().runDue();
            juggler.advance(10);
        }
    }
    static bool logged(const std::string& part) {
        return billiard::DebugMediator::debugTxt().find(part) != std::string::npos;
    }

    common::NativeClicks clicks;  // this test's keyed native clicks
    // Declared before the loop that runs on it; members are destroyed in reverse order.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::unique_ptr<platform::MainLoop> loop;
    platform::Juggler juggler;
    std::unique_ptr<billiard::BaseThemes> theme;
    std::shared_ptr<billiard::MainMediator> main;
};
