// Offscreen pictures of both seat panels with their trays, fouls, turn clock, turn marker and a
// chat bubble, and the aim-tool strip, on the PC and phone screens in both languages.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../../../../platform/gfx/SharedGl.h"
#include "../CompEnv.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/configs/TC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/view/fui/comp/common/Aims.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"
#include "billiard/view/fui/comp/game/ChatButton.h"
#include "billiard/view/fui/comp/game/UserSeatInfo.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/PixelImage.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"

using namespace billiard;

namespace {

struct Shot {
    CompEnv::Screen screen;
    const char* lang;
};

struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

class SeatScreens : public ::testing::TestWithParam<Shot> {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }
    void SetUp() override {
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<CompEnv>(GetParam().screen, GetParam().lang);
    }
    void TearDown() override {
        window.reset();  // the panels stop their animations on the clock that goes next
        env.reset();
        platform::TextEngine::setCurrent(nullptr);
    }
    std::string name() const {
        const bool pc = GetParam().screen == CompEnv::PC_1280x720;
        return std::string("seats_") + (pc ? "1280x720" : "540x960") + "_" + GetParam().lang;
    }
    // Bounds of an object in the window.
    platform::Rect2D at(const platform::DisplayObject* o) const { return o->getBounds(window.get()); }
    std::uint32_t pixel(int x, int y) const { return image.pixel(x, y); }
    // Whether some pixel of an area passes the test.
    template <class Test>
    bool any(platform::Rect2D r, Test test) const {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x)
                if (test(rgb(pixel(x, y)))) return true;
        return false;
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;
    std::unique_ptr<CompEnv> env;
    std::shared_ptr<platform::Sprite> window = std::make_shared<platform::Sprite>();
    platform::PixelImage image;
};

UserInfoVoPtr player(const std::string& id, const std::string& name, int exp) {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = id;
    u->username = name;
    u->exp = exp;
    return u;
}

}  // namespace

TEST_P(SeatScreens, SeatPanelsWithTraysFoulsClockAndTheAimStrip) {
    const bool pc = GetParam().screen == CompEnv::PC_1280x720;
    const bool zh = std::string(GetParam().lang) == "zh-CN";
    const float f = static_cast<float>(env->f());
    const float areaW = static_cast<float>(common::ScreenUtils::realScreenWidth());

    // The table's cloth behind the panels, as the game scene shows them.
    auto area = std::make_shared<platform::Sprite>();
    area->setX(static_cast<float>(env->areaX));
    auto cloth = std::make_shared<platform::Quad>(areaW, static_cast<float>(env->windowHeight), 0x1E5A34);
    area->addChild(cloth);
    window->addChild(area);

    UserSeatInfo::Services svc;
    svc.timers = &env->loop->timers();
    svc.juggler = &env->juggler;
    svc.gameInProgress = [] { return true; };
    svc.isLocalVsFriend = [] { return false; };
    svc.popUps = [] { return nullptr; };
    std::vector<std::string> errors;
    svc.logError = [&](const std::string& l) { errors.push_back(l); };
    Ball2DViewPool pool;
    svc.balls = &pool;
    auto seat1 = std::make_shared<UserSeatInfo>(1, svc);
    auto seat2 = std::make_shared<UserSeatInfo>(2, svc);
    seat1->setPosition(6 * f, 6 * f);
    seat2->setPosition(areaW - seat2->width() - 6 * f, 6 * f);
    area->addChild(seat1);
    area->addChild(seat2);

    // Levels from a configuration, so the badges read as they do in a match.
    ConfigProxy config;
    auto levels = std::make_shared<pugi::xml_document>();
    std::string err;
    ASSERT_TRUE(ConfigProxy::parseConfigText("<config><userLevel level=\"0,100,1000,2500\"/></config>",
                                             "config", *levels, &err))
        << err;
    config.setConfigXML(levels);
    config.initConfig();
    ConfigTables::current().tc = {};  // this configuration has no chat bubble times
    seat1->initUserInfo(player("7", zh ? "\xE5\xB0\x8F\xE6\x98\x8E" : "Player One", 120));
    seat2->initUserInfo(player(
        "1", zh ? "\xE7\x94\xB5\xE8\x84\x91\xE9\xAB\x98\xE6\x89\x8B\xE4\xB8\x80\xE5\x8F\xB7" : "Computer",
        3000));
    for (int n = 1; n <= 8; ++n) seat1->addBall(BallData(n, 12), false);
    for (int n : {9, 12, 14}) seat2->addBall(BallData(n, 12), true);
    seat2->updateFoul({1, 1});
    seat1->showCountDown(12);
    seat1->seatQiao()->showQiao();
    seat2->seatQiao()->hideQiao();
    seat2->showChatMsg(zh ? "\xE5\xA5\xBD\xE7\x90\x83\xEF\xBC\x81" : "Nice shot!");

    Aims::Services aimSvc;
    aimSvc.stock = [](int t) { return t == 0 ? 100 : 3; };
    auto aims = std::make_shared<Aims>((pc ? 0.85 : 0.78) * f, aimSvc);
    aims->updateAimCount();
    aims->setPosition(12 * f, (pc ? 140 : 110) * f);
    area->addChild(aims);
    nlohmann::json chatProps = {{"x", 80}, {"y", pc ? 140 : 110}, {"sx", pc ? 1 : 0.8}, {"sy", pc ? 1 : 0.8}};
    auto chat = std::make_shared<ChatButton>(&chatProps);
    area->addChild(chat);

    env->advance(3016);  // the clock at "09", the icons grown, the bubble shown
    EXPECT_EQ(seat1->countDownLab()->text(), "09");
    platform::UIControl::validateTree(*window);
    std::string path = platform::Screenshot::captureTree(*renderer, *window, env->windowWidth,
                                                         env->windowHeight, name(), 0x0A1A24);
    ASSERT_FALSE(path.empty());
    image = platform::PixelImage::loadPng(path);
    ASSERT_EQ(image.width, env->windowWidth);

    // Seat backgrounds: blue on the left, red on the right.
    auto bg1 = at(seat1->comps()->getDispObj("imgSeat1")), bg2 = at(seat2->comps()->getDispObj("imgSeat2"));
    Rgb c1 =
        rgb(pixel(static_cast<int>(bg1.x + bg1.width * 0.55f), static_cast<int>(bg1.y + bg1.height * 0.8f)));
    Rgb c2 =
        rgb(pixel(static_cast<int>(bg2.x + bg2.width * 0.45f), static_cast<int>(bg2.y + bg2.height * 0.8f)));
    EXPECT_GT(c1.b, c1.r + 20);
    EXPECT_GT(c2.r, c2.b + 20);
    // The default picture at the outer end of each seat.
    EXPECT_LT(at(seat1->userPic()).x, bg1.x + bg1.width / 3);
    EXPECT_GT(at(seat2->userPic()).right(), bg2.right() - bg2.width / 3);
    EXPECT_TRUE(any(at(seat1->userPic()), [](Rgb c) { return c.r > 180 && c.g > 190 && c.b > 190; }));
    // The clock's red digits on its dark dial, and the foul count in red on its white disc.
    EXPECT_TRUE(any(at(seat1->countDownLab()), [](Rgb c) { return c.r > 200 && c.g < 80 && c.b < 80; }));
    EXPECT_TRUE(any(at(seat2->foulLab()), [](Rgb c) { return c.r > 170 && c.g < 90 && c.b < 90; }));
    EXPECT_FALSE(seat2->countDownGroup()->visible());
    EXPECT_EQ(seat1->lvlLab()->text(), S::levelPrefix() + "2");
    EXPECT_EQ(seat2->lvlLab()->text(), S::levelPrefix() + "4");
    // The level badge text and, on pads, the names in light text.
    // (light strokes over the orange badge, whose blue stays low)
    EXPECT_TRUE(any(at(seat1->lvlLab()), [](Rgb c) { return c.r > 200 && c.g > 170 && c.b > 140; }));
    if (pc) {
        EXPECT_TRUE(any(at(seat1->usernameLab()), [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }));
        EXPECT_TRUE(any(at(seat2->usernameLab()), [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }));
    }
    // Trays: ball 1 yellow, ball 2 blue and the 8-ball dark at full strength; seat 2's icons
    // dimmed over the cloth.
    auto centre = [&](const Ball2DViewPtr& icon, float dy) {
        auto b = at(icon.get());
        return rgb(pixel(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height * dy)));
    };
    Rgb one = centre(seat1->trayIcons()[0], 0.8f), two = centre(seat1->trayIcons()[1], 0.8f),
        eight = centre(seat1->trayIcons()[7], 0.8f);
    EXPECT_GT(one.r, 180);
    EXPECT_GT(one.g, 140);
    EXPECT_LT(one.b, 100);
    EXPECT_GT(two.b, two.r + 40);
    EXPECT_LT(eight.r + eight.g + eight.b, 250);
    EXPECT_LT(at(seat1->trayIcons()[0].get()).right(), at(seat1->trayIcons()[1].get()).x + 1);
    EXPECT_NEAR(at(seat1->trayIcons()[0].get()).width, 48 * 0.68f * f * (pc ? 1 : 0.44f / 0.68f), 1.5f);
    Rgb nine = centre(seat2->trayIcons()[0], 0.5f);
    EXPECT_GT(nine.g, 60);  // the cloth shows through the dimmed yellow 9
    // The turn marker on seat 1 only.
    EXPECT_TRUE(seat1->seatQiao()->isShown());
    EXPECT_TRUE(any(at(seat1->seatQiao()), [](Rgb c) { return c.r > 220 && c.g > 160 && c.b < 110; }));
    EXPECT_EQ(seat2->seatQiao()->holder()->numChildren(), 0);
    // The chat bubble of seat 2, light, to the left of its point, with dark text.
    ASSERT_NE(seat2->chatBubble(), nullptr);
    auto bubble = at(seat2->chatBubble());
    EXPECT_LE(bubble.right(), at(seat2->chatPosi()).x + 1);
    EXPECT_TRUE(any(at(seat2->chatLab()), [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }));
    EXPECT_TRUE(any(bubble, [](Rgb c) { return c.r > 240 && c.g > 230 && c.b > 190; }));
    // The golden tool with "99+" on its badge.
    EXPECT_EQ(aims->countLab(0)->text(), "99+");
    EXPECT_TRUE(any(at(aims->button(0)), [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 80; }));
    EXPECT_TRUE(any(at(aims->countLab(0)), [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }));
    // Nothing of the panels leaves the screen.
    for (auto* o : {static_cast<platform::DisplayObject*>(seat1.get()),
                    static_cast<platform::DisplayObject*>(seat2.get())}) {
        auto b = at(o);
        EXPECT_GE(b.x, static_cast<float>(env->areaX) - 0.5f);
        EXPECT_LE(b.right(), static_cast<float>(env->areaX) + areaW + 0.5f);
    }
    // Seats and strip sit clear of each other.
    EXPECT_LT(at(seat1.get()).right(), at(seat2.get()).x);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::cout << "screenshot: " << path << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SeatScreens,
    ::testing::Values(Shot{CompEnv::PC_1280x720, "en"}, Shot{CompEnv::PC_1280x720, "zh-CN"},
                      Shot{CompEnv::PHONE_540x960, "en"}, Shot{CompEnv::PHONE_540x960, "zh-CN"}),
    [](const auto& i) {
        std::string n =
            std::string(i.param.screen == CompEnv::PC_1280x720 ? "Pc" : "Phone") + "_" + i.param.lang;
        for (auto& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });
