// Offscreen pictures of the lobby on its local and online tabs, on the PC and phone screens in
// both languages, with the player's data filled in as the lobby shows it after a log-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "../../../../platform/gfx/SharedGl.h"
#include "../LobbyRooms.h"
#include "../comp/CompEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "common/utils/StringUtils.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/PixelImage.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"

using namespace billiard;

namespace {

// One picture to take. The tab is an index into the tab bar: 0 is local and 2 online.
struct Shot {
    CompEnv::Screen screen;
    const char* lang;
    int tab;
};

struct Rgb {
    int r, g, b;
};
// Drops the alpha and keeps the channels as signed ints, so the tests can compare sums such as r +
// 30 without wrapping. 0x05090C gives 5, 9, 12.
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Draws a whole lobby into a PNG and reads the file back, so geometry from the display tree can be
// compared with the colours really drawn. The GL objects are shared by the suite; the environment,
// lobby and window are made anew for each test.
class LobbyScreens : public ::testing::TestWithParam<Shot> {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }
    void SetUp() override {
        // A machine without a GL context skips these tests instead of failing them, and gives the
        // reason.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<CompEnv>(GetParam().screen, GetParam().lang);
        // The debug text is shared state; clearing it means the check at the end of the test sees
        // messages from this run alone.
        DebugMediator::clearDebugTxt();
    }
    // The window holds the lobby as a child, so it is let go first, then the lobby, and the
    // environment and text engine after them. This also runs after a skip, when lobby and env are
    // still empty, and resetting an empty pointer does nothing.
    void TearDown() override {
        window.reset();
        lobby.reset();
        env.reset();
        platform::TextEngine::setCurrent(nullptr);
    }
    bool pc() const { return GetParam().screen == CompEnv::PC_1280x720; }
    bool zh() const { return std::string(GetParam().lang) == "zh-CN"; }
    // Names the picture, not the test, so the dash of the language may stay:
    // lobby_online_540x960_zh-CN.
    std::string name() const {
        return std::string("lobby_") + (GetParam().tab == 0 ? "local" : "online") + "_" +
               (pc() ? "1280x720" : "540x960") + "_" + GetParam().lang;
    }
    // Bounds in the window's space. The window is what gets captured, so these numbers serve
    // directly as pixel positions in the image.
    platform::Rect2D at(const platform::DisplayObject* o) const { return o->getBounds(window.get()); }
    Rgb pixel(float x, float y) const { return rgb(image.pixel(static_cast<int>(x), static_cast<int>(y))); }
    // Stops at the first pixel that passes. The right and bottom edges are left out, and an empty
    // box gives false, so a label without size fails its colour check.
    template <class Test>
    bool any(platform::Rect2D r, Test test) const {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x)
                if (test(pixel(static_cast<float>(x), static_cast<float>(y)))) return true;
        return false;
    }
    // No pixel can be both light and gold, as light needs blue above 170 and gold needs it below
    // 110.
    static bool light(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }
    static bool gold(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 110; }
    // Boxes have to cross by more than half a pixel to count, so neighbours that share an edge or
    // differ by rounding are kept apart.
    static bool overlap(platform::Rect2D a, platform::Rect2D b) {
        return a.x < b.right() - 0.5f && b.x < a.right() - 0.5f && a.y < b.bottom() - 0.5f &&
               b.y < a.bottom() - 0.5f;
    }

    // Borrowed from the shared GL object for the whole suite; the fixture does not delete them.
    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;
    std::unique_ptr<CompEnv> env;
    LobbyCalls calls;
    std::shared_ptr<UiLobby> lobby;
    std::shared_ptr<platform::Sprite> window = std::make_shared<platform::Sprite>();
    platform::PixelImage image;
};

}  // namespace

TEST_P(LobbyScreens, LobbyWithTheRoomsTheWidgetsAndThePlayersData) {
    // Figures by room type. For 100601 the second number, 9999, is looked for at the end as the
    // win count on the third local tile, and the high score 1860 on the sixth.
    calls.records["100101"] = {12, 5};
    calls.records["100501"] = {27, 31};
    calls.records["100601"] = {12000, 9999};
    calls.records["100801"] = {4, 2};
    calls.highScore = 1860;
    calls.coins = 12480;
    calls.now = 500000;
    // Levels from the shipped table, as the badges read them in the game.
    ConfigProxy config;
    auto levels = std::make_shared<pugi::xml_document>();
    // Copies the config element into a document of its own, which the proxy is then given;
    // initConfig has to come after that.
    levels->append_copy(LobbyRooms::config().child("config"));
    config.setConfigXML(levels);
    config.initConfig();
    lobby = std::make_shared<UiLobby>(LobbyRooms::shipped(), calls.services());
    // The window can be wider than the lobby's area, so the lobby is moved to where the area
    // starts. The edge checks below count from the same areaX.
    lobby->setX(static_cast<float>(env->areaX));
    window->addChild(lobby);

    // The player as the lobby's refresh writes it.
    auto self = std::make_shared<UserInfoVo>();
    self->userId = "7";
    self->username = zh() ? "\xE5\xB0\x8F\xE6\x98\x8E" : "Alex Morgan";
    self->exp = 120;
    UserInfoHelper::showUserinfoWithPhoto(self, *lobby->userInfo());
    UserInfoHelper::showUserinfoWithPhoto(self, *lobby->coinVal());
    // Set after the helper has filled the widgets, so these fixed values are the ones drawn.
    lobby->userInfo()->expBar()->setValue(0.45f);
    lobby->coinVal()->coinLab()->setText(common::StringUtils::formatInt(12480));
    lobby->coinVal()->diamondLab()->setText(common::StringUtils::formatInt(35));
    lobby->coinVal()->heartLab()->setText("5");
    lobby->userInfo()->aims()->setAimCount(Aims::GOLDEN, 3);
    lobby->showAddDiamondsBt(true);
    auto award = std::make_shared<DailyAwardVo>();
    // The wait is in seconds and the clock in milliseconds: from 400000 to 500000 is 100 s, and
    // 3600 - 100 = 3500 s is the 0:58:20 expected below.
    award->betweenTime = 3600;
    award->getThisTime = 400000;
    lobby->setDailyAwardVo(award);
    lobby->showRoomsByType(GetParam().tab);
    // Controls settle their sizes first, then the groups place them. Placing can change a
    // control's size again, hence the second validation before the tree is drawn.
    platform::UIControl::validateTree(*window);
    platform::LayoutGroup::refreshTree(*window);
    platform::UIControl::validateTree(*window);

    std::string path = platform::Screenshot::captureTree(*renderer, *window, env->windowWidth,
                                                         env->windowHeight, name(), 0x05090C);
    ASSERT_FALSE(path.empty());
    image = platform::PixelImage::loadPng(path);
    // One image pixel has to match one window unit, or each position sampled below would be off.
    ASSERT_EQ(image.width, env->windowWidth);

    const float areaX = static_cast<float>(env->areaX);
    const float areaW = static_cast<float>(common::ScreenUtils::realScreenWidth());
    const float areaH = static_cast<float>(common::ScreenUtils::showScreenHeight());
    auto* list = lobby->roomList();
    const auto& tiles = list->tiles(GetParam().tab);

    // Every widget lies on the screen, clear of the others.
    std::vector<std::pair<const char*, platform::Rect2D>> boxes = {
        {"currency bar", at(lobby->coinVal())},
        {"award box", at(lobby->awardInfo())},
        {"player box", at(lobby->userInfo())},
        {"logo", at(lobby->logo())},
        {"room list", at(list->tabBar()).united(at(list->listBackground()))},
        {"main buttons", at(lobby->mainButtons())},
        {"option buttons", at(lobby->optionsButtons())}};
    // Half a pixel of slack absorbs rounding at the edges. The least width of 10 catches a widget
    // that came out empty, which would pass the edge checks.
    for (auto& [what, b] : boxes) {
        EXPECT_GE(b.x, areaX - 0.5f) << what;
        EXPECT_LE(b.right(), areaX + areaW + 0.5f) << what;
        EXPECT_GE(b.y, -0.5f) << what;
        EXPECT_LE(b.bottom(), areaH + 0.5f) << what;
        EXPECT_GT(b.width, 10.f) << what;
    }
    for (size_t i = 1; i < boxes.size(); ++i)  // the currency bar spans the top; the rest keep apart
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i].second, boxes[j].second))
                << boxes[i].first << " / " << boxes[j].first;
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i].second.y, at(lobby->coinVal()).bottom() - 1) << boxes[i].first;

    // The tiles of the tab: gold rims around felt, the room texts in light letters, nothing cut.
    ASSERT_EQ(tiles.size(), GetParam().tab == 0 ? 6u : 8u);
    auto listBox = at(list->roomArea());
    for (auto& t : tiles) {
        ASSERT_TRUE(t->visible());
        auto b = at(t.get());
        EXPECT_GE(b.x, listBox.x - 0.5f);
        EXPECT_LE(b.right(), listBox.right() + 0.5f);
        EXPECT_GE(b.y, listBox.y - 0.5f);
        EXPECT_LE(b.bottom(), listBox.bottom() + 0.5f);
        // Sampled in the middle, 8 pixels above the lower edge; green has to lead red by more than
        // 30 to count as felt.
        Rgb felt = pixel(b.x + b.width * 0.5f, b.bottom() - 8);
        EXPECT_GT(felt.g, felt.r + 30) << t->roomVo()->roomType;
        // Searches a strip 3 pixels wide on the left edge, from 30% to 70% of the height, so the
        // corners are left out. On a tile 100 high that is rows 30 to 69.
        EXPECT_TRUE(any({b.x, b.y + b.height * 0.3f, 3, b.height * 0.4f}, gold)) << t->roomVo()->roomType;
        for (const char* lab : {"labTitle", "labBet1", "labBet2", "labWin"}) {
            auto* l = t->comps()->getLab(lab);
            // Tiles differ in which labels they have, so a missing, hidden or blank one is passed
            // over rather than failed.
            if (!l || !l->visible() || l->text().empty()) continue;
            auto lb = at(l);
            EXPECT_LE(lb.right(), b.right() + 0.5f) << lab << " of " << t->roomVo()->roomType;
            // Names that start with labBet are bets and drawn in gold; the title and the win text
            // are light.
            if (std::string(lab).rfind("labBet", 0) == 0) {
                EXPECT_TRUE(any(lb, gold)) << lab << " of " << t->roomVo()->roomType;
            } else {
                EXPECT_TRUE(any(lb, light))
                    << lab << " of " << t->roomVo()->roomType << " " << lb.x << "," << lb.y << " " << lb.width
                    << "x" << lb.height << " '" << l->text() << "'";
            }
        }
    }
    // The selected tab in blue, the others grey.
    auto* bar = list->tabBar();
    for (int i = 0; i < 3; ++i) {
        auto tb = at(bar->tabAt(i));
        // Blue must lead red by more than 60 on the selected tab and by less than 40 on the
        // others, so a shade in between fails either way.
        Rgb c = pixel(tb.x + tb.width * 0.5f, tb.y + tb.height * 0.8f);
        if (i == GetParam().tab) {
            EXPECT_GT(c.b, c.r + 60) << "tab " << i;
        } else {
            EXPECT_LT(c.b, c.r + 40) << "tab " << i;
        }
    }
    // The currency bar with its gold line, the coins in gold; the player's name in light letters;
    // the countdown running.
    EXPECT_TRUE(any(at(lobby->coinVal()->coinLab()), gold));
    EXPECT_TRUE(any(at(lobby->userInfo()->usernameLab()), light));
    EXPECT_EQ(lobby->awardInfo()->timeLabel()->text(), "0:58:20");
    EXPECT_TRUE(any(at(lobby->awardInfo()->timeLabel()), light));
    EXPECT_TRUE(any(at(lobby->logo()), gold));
    if (GetParam().tab == 0) {
        EXPECT_EQ(tiles[2]->comps()->getLab("labWinCount")->text(), "9999");
        EXPECT_EQ(tiles[5]->comps()->getLab("labLost")->text(), "1860");
    }
    // Layout errors are written to the debug text, so an empty one means the lobby was built
    // without any.
    EXPECT_EQ(DebugMediator::debugTxt(), "");
    std::cout << "screenshot: " << path << "\n";
}

// Two screens, two languages and two tabs give eight pictures; tab 1 is not captured.
INSTANTIATE_TEST_SUITE_P(
    Screens, LobbyScreens,
    ::testing::Values(Shot{CompEnv::PC_1280x720, "en", 0}, Shot{CompEnv::PC_1280x720, "en", 2},
                      Shot{CompEnv::PC_1280x720, "zh-CN", 0}, Shot{CompEnv::PC_1280x720, "zh-CN", 2},
                      Shot{CompEnv::PHONE_540x960, "en", 0}, Shot{CompEnv::PHONE_540x960, "en", 2},
                      Shot{CompEnv::PHONE_540x960, "zh-CN", 0}, Shot{CompEnv::PHONE_540x960, "zh-CN", 2}),
    [](const auto& i) {
        std::string n = std::string(i.param.screen == CompEnv::PC_1280x720 ? "Pc" : "Phone") + "_" +
                        i.param.lang + (i.param.tab == 0 ? "_Local" : "_Online");
        for (auto& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });
