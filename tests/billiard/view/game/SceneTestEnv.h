/*
 * Builds the normal match scene for a test and puts recording callbacks in place of the services
 * it would reach outside the game. A test calls enter() with a screen, then sends notifications or
 * moves time with frames16(), and reads the views or the recorded counts and lists. The callbacks
 * hold a pointer to the fixture and the scene uses its juggler, clock and icon pool, so TearDown()
 * has to drop the scene before those members go.
 */
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/TC.h"
#include "billiard/controller/game/start/LocalGameCommands.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/display/FrameClock.h"
#include "platform/display/Texture.h"
#include "platform/ui/Theme.h"

namespace billiard::testing {

// The normal match scene on a screen of the PC, pad or phone edition with the built atlases, the
// shipped layouts and the theme, over the match environment and the table on recording views. The
// scene's mediator is registered before the table, as the scene manager does; everything the
// scene reaches outside the game is recorded.
class SceneTestEnv : public TableTestEnv {
  protected:
    ConfigTables tables;  // this test's texts and settings
    enum class Screen { Pc, Pad16x10, Phone };

    // Undoes enter() from the outside in. The scene leaves while the base environment is still up,
    // and the process-wide settings are cleared afterwards so that the next test does not meet
    // pointers into this fixture.
    void TearDown() override {
        // Stays null in a test that did not call enter(), so there is nothing to clear or
        // unregister.
        if (scene) {
            scene->clear();
            facade().removeMediator(NormalGameMainMediator::NAME);
        }
        // Drops the fixture's own reference too; the facade's went with the removal above.
        scene.reset();
        TableTestEnv::TearDown();
        common::FuiTrace::setSink({});
        common::TimerUtils::releaseAll();
        // The juggler is a member of this fixture and dies with it, so the global pointer to it
        // must be cleared first.
        common::TweenUtils::setJuggler(nullptr);
        // The current theme is unset before the object is destroyed, so that no dangling pointer
        // stays behind.
        platform::Theme::setCurrent(nullptr);
        theme.reset();
        store.reset();
    }

    // A file that cannot be opened gives an empty string and no error.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The screen, the texts, the art, then the scene on the table; the scene has entered.
    void enter(Screen screen, const std::string& lang = "en") {
        // Set before any view is built, so that animations started during construction already run
        // on the test's juggler.
        common::TweenUtils::setJuggler(&juggler);
        pc = screen == Screen::Pc;
        if (pc)
            common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
        else if (screen == Screen::Pad16x10)
            common::ScreenUtils::initScreen(1280, 800, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
        else
            common::ScreenUtils::initScreen(540, 960, 240, common::ScreenUtils::CLIENT_OS_ANDROID);
        CC::setIsPcVer(pc);
        CC::setLANG(lang);
        // Read back from the screen utilities, so initScreen() has to come first; the stage then
        // follows the chosen edition.
        CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        LangCfgLoader::initLangCfg(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml"));
        // Swallows trace lines; TearDown() puts the empty sink back.
        common::FuiTrace::setSink([](const std::string&) {});
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        theme = std::make_unique<BaseThemes>();
        tables.tc = {};

        UiNormalGame::Env view;
        view.base.cues.clock = &frames;
        view.base.cues.timers = &loop.timers();
        view.base.angle.juggler = &juggler;
        // Errors from the angle view, the seats and the scene land in the same list, so a test can
        // check them together.
        view.base.angle.logError = [this](const std::string& l) { errors.push_back(l); };
        view.seats = UserSeatInfo::Services::game();
        view.seats->timers = &loop.timers();
        view.seats->juggler = &juggler;
        view.seats->balls = &icons;
        // There is no pop-up layer here, and the seats are told so with a null pointer.
        view.seats->popUps = [] { return nullptr; };
        view.seats->logError = [this](const std::string& l) { errors.push_back(l); };
        view.aims = Aims::Services{};
        // Four aiming tools of type 0 are in stock and none of any other type, which gives a test
        // both a usable and an empty kind.
        view.aims->stock = [](int type) { return type == 0 ? 4 : 0; };
        view.aims->useAimTool = [](int) {};
        view.aims->showShopDialog = [](int, int) {};

        AbstractGameMainMediator::Services base;
        base.table = [this] { return table.get(); };
        base.mute = [this] { return muted; };
        // Flips the same flag that the mute callback reads, so the scene sees its own change at
        // the next query.
        base.changeMute = [this] { muted = !muted; };
        base.ctrUserRing = [this] { return ring; };
        base.isShowDialog = [this] { return dialogOpen; };
        base.isLocalMulitRoom = [](const std::string& room) { return room == std::to_string(MULTIPLE_ROOM); };
        // Answers at once, inside the call, with a small grey picture: 4 by 3 pixels at 4 bytes
        // each make 48 bytes.
        base.readBackBuffer = [](std::function<void(std::shared_ptr<platform::PixelImage>)> done) {
            auto img = std::make_shared<platform::PixelImage>();
            img->width = 4;
            img->height = 3;
            img->rgba.assign(4 * 3 * 4, 0x80);
            done(img);
        };
        base.showFeedbackDialog = [this](std::shared_ptr<platform::PixelImage> img) {
            feedback.push_back(img);
        };
        base.showGameOverDialog = [this](const DialogGameOverVo& vo) { resultDialogs.push_back(vo); };
        base.showHelpDialog = [this] { ++helps; };
        base.showCueoiceDialog = [this](bool own) { cueChoices.push_back(own); };
        base.showGiveUpDialog = [this](const std::string& text) { giveUps.push_back(text); };
        base.juggler = &juggler;
        base.logError = [this](const std::string& l) { errors.push_back(l); };

        NormalGameMainMediator::Services own;
        own.socketIsGameOver = [this] { return socketOver; };
        own.setStateToWaitSync = [this] { ++waitSyncs; };
        own.reEnterOnlineRoom = [this](bool dialog, const std::string& type) {
            // The two arguments are folded into one string: a re-entry with a dialog is stored as
            // "dialog " followed by the type, one without as the type alone.
            reEntries.push_back((dialog ? "dialog " : "") + type);
        };
        own.isShowOnlineGameOverDialog = [this] { return resultShown; };
        own.showChatDialog = [this] { ++chats; };

        // The rules' commands; the scene takes the stand-in's place, and hears before the table.
        registerMatchCommands(facade());
        registerStartCommands(facade());
        table = std::make_shared<TableMediator>(
            billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), loop, layer, aims, &sounds);
        // The service structs are moved into the scene and must not be used after this line.
        scene = std::make_shared<NormalGameMainMediator>(std::move(view), std::move(base), std::move(own));
        // Registered before the table and made ready in between, so that for a notification both
        // take, the scene's handler runs ahead of the table's.
        facade().registerMediator(scene);
        scene->ready();
        facade().registerMediator(table);
        listen();
    }

    UiNormalGame& ui() const { return scene->uiNormalGame(); }
    AngleView& angle() const { return *ui().angleView(); }
    PowView& pow() const { return *ui().powView(); }
    // Any index other than 1 gives the second bar. The cast is to a reference, so a bar of another
    // type throws instead of returning null.
    AbstractCueCtrBar& bar(int i) const {
        return dynamic_cast<AbstractCueCtrBar&>(i == 1 ? *ui().cueCtr1() : *ui().cueCtr2());
    }
    // Timers fire and the 2D animations run in 16 ms frames.
    void frames16(std::int64_t ms) {
        // Time is rounded up to whole frames: 7000 ms takes 438 frames, which is 7008 ms. Within a
        // frame the timers fire first, so an animation they start already advances in that frame.
        for (std::int64_t t = 0; t < ms; t += 16) {
            loop.advance(16, 16);
            juggler.advance(16);
            frames.advance(16);
        }
    }
    // The event is returned after it has been sent, so a test can see what the handlers did to it.
    std::shared_ptr<BackKeyEvent> backKey() {
        auto ev = std::make_shared<BackKeyEvent>();
        facade().sendNotification(F::KEY_DOWN_ANDROID_BACK, ev);
        return ev;
    }

    bool pc = true;
    platform::Juggler juggler;
    platform::FrameClock frames;
    std::unique_ptr<common::A> store;
    std::unique_ptr<BaseThemes> theme;
    // Icons are blank textures of the right size, a square with twice the radius as its side, so
    // no ball has to be rendered.
    Ball2DViewPool icons{[](int radius, int, int) {
                             return std::make_shared<platform::Texture>(
                                 std::make_shared<platform::TextureSource>(2 * radius, 2 * radius));
                         },
                         [](const std::string&) {}};
    std::shared_ptr<NormalGameMainMediator> scene;

    bool muted = false, ring = false, dialogOpen = false, socketOver = false, resultShown = false;
    int waitSyncs = 0, helps = 0, chats = 0;
    std::vector<std::string> reEntries, giveUps, errors;
    std::vector<std::shared_ptr<platform::PixelImage>> feedback;
    std::vector<DialogGameOverVo> resultDialogs;
    std::vector<bool> cueChoices;
};

}  // namespace billiard::testing
