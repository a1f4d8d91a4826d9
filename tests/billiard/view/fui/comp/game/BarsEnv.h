/*
 * Supplies the fixture that the cue control tests run in. Building a BarsEnv installs its main
 * loop, juggler, theme, probe and fake game behind static accessors, and destroying it takes them
 * out again, so two of them must not be alive at once. A test lays balls, sends touches to the
 * stage, moves virtual time with advance() and then reads from the probe which notifications came
 * out. Nothing here waits on real time: timers and tweens move when advance() is called.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/math/Vector2D.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/mvc/Mediator.h"
#include "platform/tween/Juggler.h"

namespace bars_test {

using common::Vector2D;

// Records the notifications of the names it is given, in order, with their bodies.
class NoteProbe : public platform::mvc::Mediator {
  public:
    explicit NoteProbe(std::vector<std::string> names)
        : Mediator("BarsNoteProbe"), _names(std::move(names)) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& n) override {
        seen.push_back(n.name());
        bodies.push_back(n.body());
    }
    size_t countOf(const std::string& n) const {
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), n));
    }
    // The body of the last notification of that name, as T (null when none or of another type).
    template <class T>
    const T* last(const std::string& n) const {
        // The index is tested before it is decremented, so three notes are visited as 2, 1, 0 and
        // an empty list ends at once without wrapping. The pointer form of any_cast gives null on
        // a type mismatch instead of throwing. The result points into bodies, so it is good only
        // until the next notification or clear().
        for (size_t i = seen.size(); i-- > 0;)
            if (seen[i] == n) return std::any_cast<T>(&bodies[i]);
        return nullptr;
    }
    // Both lists are emptied together because last() pairs a name with its body by index.
    void clear() {
        seen.clear();
        bodies.clear();
    }
    std::vector<std::string> seen;
    std::vector<std::any> bodies;

  private:
    std::vector<std::string> _names;
};

// A game whose rule answers the test sets.
class FakeGame : public billiard::AbstractGameDataProxy {
  public:
    FakeGame() : AbstractGameDataProxy("BarsFakeGame") {}
    bool closed = false;
    int shooterType = 0;
    int pocketed[2] = {0, 0};
    // The spin limit handed out by maxSpin(); a test may lower it before opening the spin dialog.
    int spin = 10;
    bool hitting = false;
    int getCurrPlayerBallType() const override { return shooterType; }
    bool isClose8Ball() const override { return closed; }
    int getInPocketBallsLenght(int role) const override {
        // The role check keeps the index inside the two-element array; another role counts as
        // having no balls pocketed.
        return role == 0 || role == 1 ? pocketed[role] : 0;
    }
    int maxSpin() const override { return spin; }
};

// A screen and edition, the English or Chinese texts, the built atlases, the theme, a virtual
// clock driving timers and tweens, a stage of the screen's size, a probe on the facade and a game.
struct BarsEnv {
    enum class Screen { Pad, Pad2x, Phone, Pc };

    // Declared before loop, which is built on it, so it is also destroyed after it.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::unique_ptr<platform::MainLoop> loop;
    // Held by value and registered by address, so the environment has to stay where it was built;
    // tests that need to pass it around hold it by pointer.
    platform::Juggler juggler;
    std::unique_ptr<common::A> store;
    std::unique_ptr<billiard::BaseThemes> theme;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<NoteProbe> probe;
    std::unique_ptr<FakeGame> game;
    // Pixels per design unit for the chosen screen; tests multiply design distances by it.
    double s = 1;

    // A file that can't be opened gives an empty string, with no error raised here.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    explicit BarsEnv(Screen screen, const std::string& lang = "en") {
        // Swallows trace output while the environment lives; the destructor puts an empty sink
        // back.
        common::FuiTrace::setSink([](const std::string&) {});
        billiard::DebugMediator::clearDebugTxt();
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        common::TweenUtils::setJuggler(&juggler);
        switch (screen) {
            case Screen::Pad:  // a 1024 x 768 tablet
                common::ScreenUtils::initScreen(1024, 768, 132, common::ScreenUtils::CLIENT_OS_IOS);
                break;
            case Screen::Pad2x:  // a 2048 x 1536 tablet, drawn at twice the design size
                common::ScreenUtils::initScreen(2048, 1536, 264, common::ScreenUtils::CLIENT_OS_IOS);
                break;
            case Screen::Phone:  // a 540 x 960 phone
                common::ScreenUtils::initScreen(540, 960, 240, common::ScreenUtils::CLIENT_OS_ANDROID);
                break;
            case Screen::Pc:  // the PC window's 960 x 720 area
                common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
                break;
        }
        // Read after the switch, since the factor follows from the screen that initScreen has just
        // set.
        s = common::ScreenUtils::gpu2dScaleFactor();
        billiard::CC::setIsPcVer(screen == Screen::Pc);
        billiard::CC::setLANG(lang);
        // The language code is part of the file name: "zh-CN" reads lang_zh-CN.xml.
        billiard::LangCfgLoader::initLangCfg(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml"));
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        theme = std::make_unique<billiard::BaseThemes>();
        stage =
            std::make_shared<platform::Stage>(static_cast<float>(common::ScreenUtils::realScreenWidth()),
                                              static_cast<float>(common::ScreenUtils::realScreenHeight()));
        // These names are the probe's declared interests. A test that wants to count another
        // notification has to add its name here.
        probe = std::make_shared<NoteProbe>(std::vector<std::string>{
            billiard::VarevedGameFacade::UPDATE_CUE_POWER_AND_VIEW,
            billiard::VarevedGameFacade::SET_HIT_BALL_VO, billiard::VarevedGameFacade::START_HITTING_BALL,
            billiard::VarevedGameFacade::UPDATE_CUE_ROTATION_BY_OPPONENT,
            billiard::VarevedGameFacade::SHOW_HIT_BALL_TIPS, billiard::VarevedGameFacade::SHOW_TOP_TIPS,
            billiard::VarevedGameFacade::UPDATE_CUE_VELOCITY_WITH_POSITION,
            billiard::VarevedGameFacade::UPDATE_GUIDE_ANDLE_BY_MOVE,
            billiard::VarevedGameFacade::UPDATE_GUIDE_ANGLE, billiard::VarevedGameFacade::UNSHOW_ALL_DIALOG,
            billiard::VarevedGameFacade::UNSHOW_DIALOG});
        billiard::VarevedGameFacade::getInstance().registerMediator(probe);
        game = std::make_unique<FakeGame>();
        // The proxy is registered as a raw pointer; this object keeps ownership, and the
        // destructor clears the registration before game is freed.
        billiard::AbstractGameDataProxy::setCurrProxy(game.get());
    }
    // The body runs before the members are destroyed, so the static pointers to the loop, the
    // juggler and the game are withdrawn while those objects still exist. Keep that order when
    // adding another registration.
    ~BarsEnv() {
        billiard::AbstractGameDataProxy::clearCurrProxy();
        billiard::VarevedGameFacade::getInstance().clear();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        common::TimerUtils::releaseAll();
        common::TweenUtils::setJuggler(nullptr);
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
        common::FuiTrace::setSink({});
    }

    // Moves the clock: timers fire and tweens advance in 16 ms frames.
    void advance(int64_t ms) {
        // The last step is cut to what remains: 40 ms runs as 16, 16 and 8. In each step the clock
        // moves first, so due timers see the new time, and tweens follow the timers. Zero or a
        // negative time does nothing.
        for (int64_t t = 0; t < ms; t += 16) {
            int64_t d = std::min<int64_t>(16, ms - t);
            clock->advance(d);
            loop->timers().runDue();
            juggler.advance(d);
        }
    }

    // The global centre of an object's bounds.
    static platform::Point2D centreOf(const platform::DisplayObject& o) {
        // A null target space asks for bounds in global coordinates, the ones that stage touches
        // use.
        platform::Rect2D b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // The table: a cue ball aiming along (1, 0) and object balls at the given places.
    struct BallAt {
        int number;
        double x, y;
        // Defaulted so that a test can write {number, x, y} for a ball in play and add a state
        // only for other cases.
        int state = billiard::BallData::nSTATE_IN_PLAY;
    };
    // Ball 0 is the cue ball. It goes first in the set and is also passed separately, so the table
    // knows which one is struck. Its velocity of (1, 0) carries the aim.
    void layBalls(double cueX, double cueY, const std::vector<BallAt>& balls) {
        std::vector<billiard::BallPtr> set;
        auto cue = billiard::gameTable().getBallData(0, 12);
        cue->setPosition(cueX, cueY);
        cue->setState(billiard::BallData::nSTATE_IN_PLAY);
        cue->setVelocity(1, 0);
        set.push_back(cue);
        for (const BallAt& b : balls) {
            auto ball = billiard::gameTable().getBallData(b.number, 12);
            ball->setPosition(b.x, b.y);
            ball->setState(b.state);
            set.push_back(ball);
        }
        billiard::gameTable().setBalls(set, cue);
    }

    // A stand-in cue picture: a stick 480 long hanging down from its tip at the origin.
    static std::shared_ptr<platform::Sprite> stickSprite(const std::string& pId) {
        // Each part is shifted left by half its width, so the stick is centred on x = 0: 12 wide
        // at -6, 10 at -5, 16 at -8. The butt covers y 320 to 480, which gives the full length of
        // 480. The tip is added last so that it lies over the shaft.
        auto s = std::make_shared<platform::Sprite>();
        s->setName(pId);
        auto shaft = std::make_shared<platform::Quad>(12, 470, 0xE2C48F);
        shaft->setX(-6);
        auto tip = std::make_shared<platform::Quad>(10, 10, 0x3070D0);
        tip->setX(-5);
        auto butt = std::make_shared<platform::Quad>(16, 160, 0x3A2210);
        butt->setPosition(-8, 320);
        s->addChild(shaft);
        s->addChild(butt);
        s->addChild(tip);
        return s;
    }
};

}  // namespace bars_test
