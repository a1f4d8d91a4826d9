// The offscreen window, stage, themes and facade the match dialogs' screenshot tests share: one GL
// context for the program, the dialogs wired as the app wires them, pixel checks of what they show.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../../../../platform/gfx/SharedGl.h"
#include "Pixels.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/MatchDialogs.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Theme.h"

namespace billiard::dialogscreens {

using namespace ::pixels;
using F = VarevedGameFacade;

// One run of a screen test: which device layout and which language. The language is also part of
// the language file's name and of the screenshot's name, so it has to match a file in assets/xml.
struct Shot {
    bool pad;  // a 1280 x 720 PC window (its 960 x 720 game area) or a 540 x 960 Android phone
    const char* lang;
};

// A file that can't be opened gives an empty string and no error.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline UserInfoVoPtr user(const std::string& id, const std::string& name, int exp, int coin = 0) {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = id;
    u->username = name;
    u->exp = exp;
    u->coin = coin;
    return u;
}

class DialogScreensEnv : public ::testing::TestWithParam<Shot> {
  protected:
    // Copies borrowed pointers to the shared GL objects before the first test of each suite.
    // Nothing here frees them. If no context could be made, ctx stays null and reason says why.
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }

    void SetUp() override {
        // Leaves only this function. A derived SetUp has to test IsSkipped() itself, and TearDown
        // still runs, with the members below unset.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        // Set before the stage and the assets are built, so lines traced while they load are
        // caught too. The sink holds this, so TearDown has to remove it.
        common::FuiTrace::setSink([this](const std::string& line) { traces.push_back(line); });
        // The loop runs on the virtual clock, so its time doesn't depend on how fast the machine
        // draws.
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        common::TweenUtils::setJuggler(&juggler);
        const bool pad = GetParam().pad;
        if (pad) {
            windowW = 1280;
            windowH = 720;
            // Gives 160: the 960 wide game area stands in the middle of the window, from x 160 to
            // 1120.
            areaX = (1280 - 960) / 2;
            common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
        } else {
            windowW = 540;
            windowH = 960;
            areaX = 0;
            common::ScreenUtils::initScreen(540, 960, 240, common::ScreenUtils::CLIENT_OS_ANDROID);
        }
        // The calls that follow set the stage size from ScreenUtils, so initScreen has to have run
        // before them.
        CC::setIsPcVer(pad);
        CC::setLANG(GetParam().lang);
        CC::setClientVerStr("1.24.1_160423");
        CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        LangCfgLoader::initLangCfg(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + GetParam().lang + ".xml"));
        // Textures come from the build tree and layouts from the source tree, so the assets have
        // to be built before these tests run.
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        theme = std::make_unique<BaseThemes>();
        main = std::make_shared<MainMediator>(std::make_shared<Gpu2DMain>());
        F::getInstance().registerMediator(main);
        // Comes last, when the stage is up. The services hold this, and they read the fixture's
        // members when they are called, not when they are wired.
        MatchDialogs::wire(services());
    }

    void TearDown() override {
        // Undoes SetUp roughly backwards: the facade lets go of its mediators and proxies first,
        // while the stage, the theme and the loop still exist.
        F::getInstance().clear();
        main.reset();
        // Runs while the loop is still the current one.
        common::TimerUtils::releaseAll();
        // The juggler and the loop belong to this fixture, so the global pointers to them are
        // cleared before they are destroyed.
        common::TweenUtils::setJuggler(nullptr);
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
        theme.reset();
        store.reset();
        loop.reset();
        common::FuiTrace::setSink({});
        // Any line traced or logged during the test fails it, even if every other check passed.
        // This comes after the clean-up, so lines traced while the stage is taken down count as
        // well.
        for (const auto& t : traces) ADD_FAILURE() << "trace line: " << t;
    }

    // Stands in for the game's data behind the match dialogs. Most answers are fixed; those that
    // read members can be changed by a test, as long as it does so before it opens the dialog.
    std::shared_ptr<MatchDialogServices> services() {
        auto s = std::make_shared<MatchDialogServices>();
        s->edition = [] {
            return GetParam().pad ? MatchDialogServices::Edition::Pc : MatchDialogServices::Edition::Android;
        };
        s->isPad = [] { return GetParam().pad; };
        s->self = [this] { return self; };
        s->opponent = [this] { return oppo; };
        s->isLogin = [] { return true; };
        s->selfCoins = [this] { return self->coin; };
        s->selfHearts = [] { return 4; };
        s->isSocialUser = [] { return true; };
        s->vsFriendOpenUrl = [] { return std::string("http://127.0.0.1:8080/Pool/open.jsp?v"); };
        s->onlineVsFriendRoom = [] { return MatchDialogServices::Room{"108003", 25}; };
        // The room id is ignored, so each room gets the same multiplier table.
        s->multipleConfig = [](const std::string&) {
            return std::optional<MultipleModeVo>(
                MultipleModeVo{"100501", {1, 2, 3, 4, 5, 6, 8}, {1, 2, 3, 5}, 1, 5});
        };
        // The parts add up to 7, the total that the multiple mode result test expects.
        s->multipleParts = [] { return MatchDialogServices::MultipleParts{4, 2, 1}; };
        // The id is joined to the text keys: 3 looks up feedName3 and feedDescription3.
        s->feedConfig = [](int32_t id) {
            auto f = std::make_shared<PostFeedVo>();
            f->id = std::to_string(id);
            f->nameOrigion = S::getByName("feedName" + f->id);
            f->descriptionOrigion = S::getByName("feedDescription" + f->id);
            return f;
        };
        s->timeModeRules = [] {
            return MatchDialogServices::TimeModeRules{100, 5, 50, 100, 30, 1, 2, 1, 4, 0.5, 25};
        };
        s->timeModeHighScore = [this] { return highScore; };
        s->timeModeHighTime = [this] { return highTime; };
        // The time of 185 seconds is shown as 3:05, and 15 of 24 is 62.5 percent, which matches
        // the 63% that the result test expects.
        s->timeModeResult = [] { return MatchDialogServices::TimeModeResult{1850, 185, 24, 17, 15, 5}; };
        s->logError = [this](const std::string& line) { traces.push_back(line); };
        return s;
    }

    // Gives each layout and language its own picture, such as dialog_start_friend_540x960_en, so
    // the runs don't overwrite each other.
    std::string name(const std::string& what) const {
        return what + "_" + (GetParam().pad ? "1280x720" : "540x960") + "_" + GetParam().lang;
    }

    // The lobby's background as the start dialogs stand over it; the table for the results.
    void backdrop(bool table) {
        auto* layer = main->layer("_layerLobby");
        const float w = static_cast<float>(common::ScreenUtils::realScreenWidth());
        const float h = static_cast<float>(common::ScreenUtils::realScreenHeight());
        auto bg = common::FUIUtils::genImage(table ? "bgGameMain" : "bgLobby");
        bg->setWidth(w);
        bg->setHeight(h);
        layer->addChild(bg);
        if (!table) return;
        auto t = common::FUIUtils::genImage("imgTable000");
        // With no texture there is no size to scale by, so the table is left out and only the
        // background is drawn.
        if (!t->texture()) return;
        const float s =
            std::min(w / t->texture()->width(), h / t->texture()->height()) * (GetParam().pad ? 0.95f : 1.0f);
        // One scale for both axes keeps the table's shape. On the PC it fills 95 percent of the
        // tighter direction, which leaves a margin.
        t->setScale(s);
        if (!GetParam().pad) {
            // The phone shows the table a quarter turn round, as the game scene does.
            t->setRotation(1.5707963f);
            // After the quarter turn the texture's height runs across the screen, so the sides are
            // swapped. A 1000 x 500 texture on 540 x 960 gets min(540/500, 960/1000) = 0.96.
            t->setScale(std::min(w / t->texture()->height(), h / t->texture()->width()));
            t->setPosition((w + t->height()) / 2, (h - t->width()) / 2);
            // The turn swings the picture to the left of its origin, so x is the right edge of the
            // table. In the 1000 x 500 case it is 480 wide and x is 540 - 30 = 510, which leaves
            // 30 pixels on each side.
            t->setPosition(w - (w - t->texture()->height() * t->scaleX()) / 2,
                           (h - t->texture()->width() * t->scaleX()) / 2);
        } else {
            t->setPosition((w - t->texture()->width() * s) / 2, (h - t->texture()->height() * s) / 2);
        }
        layer->addChild(t);
    }

    // The window as the game shows it, read back from its saved file.
    platform::PixelImage capture(const std::string& what) {
        // The stage is put under a window sized parent for the picture only, so that on the PC it
        // can be moved right by areaX.
        auto root = main->view();
        auto window = std::make_shared<platform::Sprite>();
        window->addChild(root);
        root->setX(static_cast<float>(areaX));
        // Moves the tweens on by hand, since no loop is running, and has to come before the layout
        // and the drawing. Otherwise a dialog could be caught half faded.
        juggler.advance(1000);  // fades in
        platform::UIControl::validateTree(*window);
        const std::string path =
            platform::Screenshot::captureTree(*renderer, *window, windowW, windowH, name(what), 0x0A1A24);
        // Takes the stage out again and puts it back at x 0, so a test can go on using it.
        window->removeChild(root.get());
        root->setX(0);
        // These checks don't end the test, so callers test for an empty picture before they look
        // at pixels.
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        platform::PixelImage img = platform::PixelImage::loadPng(path);
        EXPECT_EQ(img.width, windowW);
        EXPECT_EQ(img.height, windowH);
        return img;
    }

    // Bounds are measured inside the stage and then moved by areaX: an object at x 100 is looked
    // for at x 260 on the PC. Call it after capture(), which has laid out the controls.
    Box box(const platform::DisplayObject& o) const { return boxOf(o, *main->view(), areaX); }

    // Drawn text inside a label's box.
    void expectText(const platform::PixelImage& img, const platform::DisplayObject* label, int least,
                    const char* what) {
        // Returns from this helper only; the test itself carries on with its next check.
        ASSERT_NE(label, nullptr) << what;
        EXPECT_TRUE(label->visible()) << what;
        // Counts pixels that stand out from their row, so a label that is visible but has no drawn
        // text fails. The limits are low floors, not exact counts, because the ink differs by
        // language and size.
        EXPECT_GT(inkPixels(img, box(*label)), least) << what;
    }

    // Both players' panels: frame, default picture and name drawn.
    void expectPanel(const platform::PixelImage& img, UserInfoDialog* panel, const char* what) {
        ASSERT_NE(panel, nullptr) << what;
        const Box b = box(*panel);
        EXPECT_GT(colourCount(img, b), 40u) << what << ": the panel is a flat patch";
        expectText(img, panel->usernameLab(), 30, what);
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    common::NativeClicks clicks;  // this test's keyed native clicks
    std::unique_ptr<platform::MainLoop> loop;
    platform::Juggler juggler;
    std::unique_ptr<common::A> store;
    std::unique_ptr<BaseThemes> theme;
    std::shared_ptr<MainMediator> main;
    int windowW = 0, windowH = 0, areaX = 0;
    UserInfoVoPtr self = user("100123", "Alice", 40, 5100);
    // The id matters: a result whose winner is "1" is a win for this player.
    UserInfoVoPtr oppo = user("1", "Computer", 12, 8000);
    // Read through the services when a dialog asks, so a test can set them first.
    int highScore = 1250, highTime = 95;
    std::vector<std::string> traces;
};

}  // namespace billiard::dialogscreens
