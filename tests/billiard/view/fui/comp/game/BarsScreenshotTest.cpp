/*
 * Draws the cue controls and the spin dialog through a real GL renderer, saves each picture as a
 * PNG and checks the colours of chosen pixels. Each test builds the scene inside an area sprite,
 * with one power slot held in mid-drag, then captures the stage and samples points worked out from
 * the widgets' own bounds. The tests run for the PC and the phone in English and Chinese, and are
 * skipped where there is no GL context.
 */
#include <filesystem>

#include "../../../../../platform/gfx/SharedGl.h"
#include "BarsEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/NullAimsView.h"
#include "billiard/game/NullGameMainView.h"
#include "billiard/game/TableMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/CueAngleDialogMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/fui/comp/game/AngleView.h"
#include "billiard/view/fui/comp/game/CueCtrBarMobile.h"
#include "billiard/view/fui/comp/game/CueCtrBarPc.h"
#include "billiard/view/fui/comp/game/PowView.h"
#include "platform/draw/BitmapData.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"

using namespace billiard;
using bars_test::BarsEnv;

namespace {

// One run of the suite: the edition, which decides the screen and the kind of bar, and the
// language of the texts.
struct Shot {
    bool pc;
    const char* lang;
};

// The shift binds tighter than the mask, so the channel is moved down first. The felt 0x0D5C3B
// gives red 13, green 92 and blue 59.
uint32_t red(uint32_t argb) {
    return argb >> 16 & 0xFF;
}
uint32_t green(uint32_t argb) {
    return argb >> 8 & 0xFF;
}
uint32_t blue(uint32_t argb) {
    return argb & 0xFF;
}
// The plain mean of the channels, rounded down: the felt gives 164 / 3 = 54.
int brightness(uint32_t argb) {
    return static_cast<int>(red(argb) + green(argb) + blue(argb)) / 3;
}

// The game scene's cue controls on a table-green screen: the bars (two side bars on the phone,
// the bottom bar on the PC), the spin selector with some spin and the power gauge, a drag of a
// power slot held at power 60 with the limit at 120.
class BarsScreens : public ::testing::TestWithParam<Shot> {
  protected:
    // The GL objects are fetched once for the suite and borrowed; nothing here frees them.
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }
    void SetUp() override {
        // Skipping leaves env and area null, and TearDown() still runs, which is why it tests area
        // first.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<BarsEnv>(GetParam().pc ? BarsEnv::Screen::Pc : BarsEnv::Screen::Phone,
                                        GetParam().lang);
        areaW = static_cast<float>(common::ScreenUtils::realScreenWidth());
        areaH = static_cast<float>(common::ScreenUtils::realScreenHeight());
        windowW = GetParam().pc ? 1280 : 540;
        windowH = GetParam().pc ? 720 : 960;
        // Centres the game area in the window: a 960-wide area in a 1280 window starts at x = 160,
        // and on the phone both are 540 wide, so it starts at 0.
        areaX = (windowW - areaW) / 2;
        // BarsEnv sized the stage to the game area; the capture needs the whole window, side
        // margins included.
        env->stage->setStageSize(static_cast<float>(windowW), static_cast<float>(windowH));
        area = std::make_shared<platform::Sprite>();
        area->setX(areaX);
        env->stage->addChild(area);
    }
    void TearDown() override {
        if (area) area->removeFromParent();
        bars.clear();
        env.reset();
    }
    // Size and language in the name keep the four runs from overwriting each other's pictures, as
    // in cue_bars_540x960_zh-CN.
    std::string name(const std::string& what) const {
        return what + "_" + (GetParam().pc ? "1280x720" : "540x960") + "_" + GetParam().lang;
    }

    // The scene's widgets, placed as the normal match scene places them.
    void buildScene() {
        const float s = static_cast<float>(env->s);
        auto felt = std::make_shared<platform::Quad>(areaW, areaH, 0x0D5C3B);
        area->addChild(felt);
        // These callbacks take the place of the input layer, so the bars work without a table.
        // ctrUserRing answers true, which is why the test expects the toggle to show ring mode.
        AbstractCueCtrBar::Env be;
        be.getCueSprite = &BarsEnv::stickSprite;
        be.setCueCtrBarFirstTouchId = [](int) {};
        be.ctrUserRing = [] { return true; };
        be.usetUseMobileCtr = [] { return true; };
        if (GetParam().pc) {
            auto bar = std::make_shared<CueCtrBarPc>(be);
            area->addChild(bar);
            bars.push_back(bar);
        } else {
            auto flags = std::make_shared<CueCtrBarMobile::SharedFlags>();
            auto left = std::make_shared<CueCtrBarMobile>(flags, be);
            auto right = std::make_shared<CueCtrBarMobile>(flags, be);
            right->setRight(true);
            // The skip is in design units and is scaled to pixels here.
            const float top = static_cast<float>(CueCtrBarMobile::PHONE_SKIP_TOP_NORMAL) * s;
            left->setY(top);
            right->setPosition(areaW - right->explicitWidth(), top);
            area->addChild(left);
            area->addChild(right);
            bars.push_back(left);
            bars.push_back(right);
        }
        // Both editions get the same cue and a limit of 120, so the later drag to 60 stands at
        // half of it.
        for (auto& b : bars) {
            b->setCueType("cue0");
            b->setMaxPow(120);
            b->addEvts();
        }
        auto group = std::make_shared<platform::Sprite>();
        angle = std::make_shared<AngleView>(true, false);
        angle->setScale(1.05f);
        angle->setPosition(50, 42);
        pow = std::make_shared<PowView>();
        pow->setPosition(150, 8);
        group->addChild(angle);
        group->addChild(pow);
        group->setScale((common::ScreenUtils::isPad() ? 0.95f : 0.56f) * s * (GetParam().pc ? 1.f : 2.f));
        // Puts the group's local x of 110 on the middle of the area; the scale has to be set first
        // because it is read here.
        group->setPosition(areaW / 2 - 110 * group->scaleX(), 8 * s);
        area->addChild(group);
        angle->setCuePer(7);
        angle->setValueWithXY(14, -9);
        pow->setMaxPow(120);
        pow->setPow(60);
        // A drag of the (first) power slot held at 60.
        platform::UIControl::validateTree(*env->stage);
        auto& slotBar = *bars.front();
        platform::Point2D p = BarsEnv::centreOf(slotBar.powSlot());
        // This touch is not ended, so the slot is still held when the picture is taken.
        env->stage->touchBegan(1, p.x, p.y);
        // The PC slot is pulled sideways and the phone slot downwards. The distance is scaled by
        // s, so 60 design units give power 60 on either screen.
        if (GetParam().pc)
            env->stage->touchMoved(1, p.x + 60 * s, p.y);
        else
            env->stage->touchMoved(1, p.x, p.y + 60 * s);
        EXPECT_EQ(slotBar.power(), 60);
    }

    platform::BitmapData capture(const platform::DisplayObject& root, const std::string& what) {
        // Brings the layout up to date with changes made since the scene was built.
        platform::UIControl::validateTree(*env->stage);
        std::string path =
            platform::Screenshot::captureTree(*renderer, root, windowW, windowH, name(what), 0x000000);
        // These checks don't stop the function, since a fatal assertion can't be used in one that
        // returns a value. Callers assert that the image isn't empty.
        EXPECT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::exists(path));
        // The picture is read back from the file, so the pixels tested are those a person sees
        // when opening it.
        return platform::BitmapData::fromPngFile(path);
    }
    // Coordinates are cut to whole pixels, not rounded: 12.9 reads column 12.
    static uint32_t px(const platform::BitmapData& img, platform::Point2D p) {
        return img.getPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;
    std::unique_ptr<BarsEnv> env;
    std::shared_ptr<platform::Sprite> area;
    // One bar on the PC, two on the phone with the left one first; the drag uses the front one.
    std::vector<std::shared_ptr<AbstractCueCtrBar>> bars;
    std::shared_ptr<AngleView> angle;
    std::shared_ptr<PowView> pow;
    // The window is the whole captured picture; the area below is the part that the game fills,
    // starting at areaX.
    int windowW = 0, windowH = 0;
    float areaW = 0, areaH = 0, areaX = 0;
};

INSTANTIATE_TEST_SUITE_P(Editions, BarsScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen in "zh-CN" rules out using the code itself. The four runs
                             // become PcEn, PcZh, PhoneEn and PhoneZh.
                             return std::string(i.param.pc ? "Pc" : "Phone") +
                                    (i.param.lang[0] == 'e' ? "En" : "Zh");
                         });

}  // namespace

TEST_P(BarsScreens, CueBarsWithSpinAndPower) {
    buildScene();
    platform::BitmapData img = capture(*env->stage, "cue_bars");
    ASSERT_FALSE(img.empty());
    const float s = static_cast<float>(env->s);
    for (auto& bar : bars) {
        // The bar's background is dark; the slot's well darker still.
        platform::Rect2D b = bar->getBounds(nullptr);
        platform::Point2D bgPoint = GetParam().pc
                                        ? platform::Point2D{b.x + 300 * s, b.y + 3 * s}
                                        : platform::Point2D{b.x + b.width / 2, b.y + 330 * s * 1.2f};
        EXPECT_LT(brightness(px(img, bgPoint)), 70) << "bar background";
        // Picks a point just outside the bar on its inner side: above the PC's bottom bar, left of
        // the phone's right bar (x above 0), right of its left bar. The felt's green of 92 passes
        // the limit of 60.
        platform::Point2D beside = GetParam().pc  ? platform::Point2D{b.x + b.width / 2, b.y - 10}
                                   : bar->x() > 0 ? platform::Point2D{b.x - 6, b.y + b.height / 2}
                                                  : platform::Point2D{b.x + b.width + 6, b.y + b.height / 2};
        EXPECT_GT(green(px(img, beside)), 60) << "the felt beside the bar";
        // The ring toggle shows ring mode: orange between its rings.
        uint32_t mode = px(img, bar->changeCtrModeBt()->localToGlobal({12, 21}));
        EXPECT_GT(red(mode), 150);
        EXPECT_GT(red(mode), blue(mode) + 60);
        // The arrows are blue.
        uint32_t arrow = px(img, {BarsEnv::centreOf(bar->rightArrow()).x + 8 * s,
                                  BarsEnv::centreOf(bar->rightArrow()).y + 8 * s});
        EXPECT_GT(blue(arrow), red(arrow) + 40);
    }
    // The held slot's cue has moved along by 60 x s; the other (mobile) slot's sits at the start.
    {
        auto& bar = *bars.front();
        platform::Rect2D cue = bar.cueSprite()->getBounds(nullptr);
        // Samples 60 x s in from the tip end. In stickSprite() the shaft has red 226, the tip 48
        // and the butt 58, so only the shaft can pass the limit of 150.
        platform::Point2D onShaft = GetParam().pc ? platform::Point2D{cue.x + 60 * s, cue.y + cue.height / 2}
                                                  : platform::Point2D{cue.x + cue.width / 2, cue.y + 60 * s};
        uint32_t shaft = px(img, onShaft);
        EXPECT_GT(red(shaft), 150) << "the cue's shaft shows in the slot";
        platform::Rect2D slot = bar.powSlot().getBounds(nullptr);
        // Above (or left of) the moved tip only the dark well shows.
        platform::Point2D beforeTip = GetParam().pc
                                          ? platform::Point2D{slot.x + 20 * s, slot.y + 21 * s}
                                          : platform::Point2D{slot.x + slot.width / 2, slot.y + 12 * s};
        EXPECT_LT(brightness(px(img, beforeTip)), 60) << "the slot's well before the moved cue";
    }
    // The power gauge: the arc shows green at its start, the band red-dark at its end.
    {
        const platform::Sprite& root = pow->root();
        // Maps a fraction of the half circle to a point on the gauge, centred at (61, 0) with
        // radius 47. Fraction 0 gives (14, 0) on the left, 0.5 gives (61, 47) at the bottom and 1
        // gives (108, 0) on the right.
        auto dial = [&](double fraction) {
            const double a = std::numbers::pi * fraction;
            return root.localToGlobal(
                {static_cast<float>(61 - 47 * std::cos(a)), static_cast<float>(47 * std::sin(a))});
        };
        // With power 60 and a limit of 120, 0.1 should fall in the filled arc, 0.6 in the empty
        // stretch after it and 0.95 in the band past the limit.
        uint32_t start = px(img, dial(0.1)), band = px(img, dial(0.95)), between = px(img, dial(0.6));
        EXPECT_GT(green(start), red(start)) << "low power is green";
        EXPECT_GT(green(start), 150);
        EXPECT_GT(red(band), green(band) + 20) << "the band over the power beyond the limit";
        EXPECT_LT(brightness(between), 60) << "the dial between the power and the limit";
    }
    // The spin marker (a red ring) where the spin is; the shaded rim darker than the ball inside.
    {
        platform::Point2D c = angle->ballCentre();
        // An offset from the ball's centre, so the two are added before converting to global
        // coordinates.
        common::Vector2D m = angle->markerPosition();
        bool anyRed = false;
        // The marker is a ring, so its exact centre need not be red; one red pixel in the 7 x 7
        // block around it is enough.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                platform::Point2D g = angle->localToGlobal(
                    {static_cast<float>(c.x + m.x + dx), static_cast<float>(c.y + m.y + dy)});
                uint32_t v = px(img, g);
                anyRed = anyRed || (red(v) > 180 && green(v) < 110);
            }
        EXPECT_TRUE(anyRed) << "the marker";
        // The inner point lies about 17 units from the ball's centre and the rim point about 34,
        // both in the view's own units.
        uint32_t inner = px(img, angle->localToGlobal({c.x - 12, c.y + 12}));
        uint32_t rim = px(img, angle->localToGlobal({c.x - 31, c.y + 14}));
        EXPECT_GT(brightness(inner), 170);
        EXPECT_LT(brightness(rim), brightness(inner) - 10);
    }
}

TEST_P(BarsScreens, SpinDialogOverTheScene) {
    buildScene();
    auto root = std::make_shared<Gpu2DMain>();
    auto mm = std::make_shared<MainMediator>(root);
    VarevedGameFacade::getInstance().registerMediator(mm);
    // The main layer stands where the area does; the scene moves into its game layer.
    area->removeFromParent();
    // The root now carries the offset. Keeping it on the area as well would shift a PC scene by
    // 160 twice, to 320.
    area->setX(0);
    mm->layer("_layerGame")->addChild(area);
    root->setX(areaX);
    env->stage->addChild(root);
    NullGameMainView ballLayer(env->loop->timers());
    NullAimsView aims;
    auto table = std::make_shared<TableMediator>(
        billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), *env->loop, ballLayer, aims);
    VarevedGameFacade::getInstance().registerMediator(table);
    // The spin point is a fraction of the ball's radius, so the dialog should draw its marker at
    // 0.3 R right and 0.2 R up.
    table->hitBallVo().guideBallPoint = {0.3, -0.2};
    env->game->spin = 7;
    CueAngleDialogMediator::wireDialog();
    DialogUtils::showCueAngleDialog();
    auto d = CueAngleDialogMediator::mediator();
    // Fatal, because everything below goes through d and its view.
    ASSERT_TRUE(d && d->isShow());
    platform::BitmapData img = capture(*env->stage, "spin_dialog");
    ASSERT_FALSE(img.empty());
    AngleView* a = d->view()->angleVIew();
    platform::Point2D c = a->ballCentre();
    const float R = static_cast<float>(a->radius());
    // The dialog's ball is centred on the screen (the area's middle).
    platform::Point2D gc = a->localToGlobal(c);
    // On the PC this is 160 + 480 = 640, the middle of the 1280 window; on the phone it is 270.
    EXPECT_NEAR(gc.x, areaX + areaW / 2, 2);
    EXPECT_NEAR(gc.y, areaH / 2, 2);
    // The marker at (0.3 R, -0.2 R): red.
    bool anyRed = false;
    // Searches a 9 x 9 block, again because the marker need not be red at its very centre.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            uint32_t v = px(img, a->localToGlobal({c.x + 0.3f * R + dx, c.y - 0.2f * R + dy}));
            anyRed = anyRed || (red(v) > 180 && green(v) < 110);
        }
    EXPECT_TRUE(anyRed) << "the marker on the shot's spin point";
    // The ball is light inside the reach and shaded in the rim beyond 0.7.
    uint32_t inner = px(img, a->localToGlobal({c.x - 0.4f * R, c.y + 0.3f * R}));
    uint32_t rim = px(img, a->localToGlobal({c.x - 0.75f * R, c.y + 0.5f * R}));
    EXPECT_GT(brightness(inner), 150);
    EXPECT_LT(brightness(rim), brightness(inner) - 8);
    // The close button: red with its label in light text.
    platform::Rect2D close = d->view()->exit0Bt()->getBounds(nullptr);
    // Six pixels in from the left edge, to sample the button's face away from its label.
    uint32_t face = px(img, {close.x + 6, close.y + close.height / 2});
    EXPECT_GT(red(face), green(face) + 40);
    // Counts light pixels along the button's middle row, leaving out 4 at each end so that the
    // border can't count as text. At least three are needed, a low bar that suits labels in both
    // languages.
    int light = 0;
    for (float x = close.x + 4; x < close.x + close.width - 4; x += 1)
        if (brightness(px(img, {x, close.y + close.height / 2})) > 200) ++light;
    EXPECT_GT(light, 2) << "the label is drawn";
    // Behind the dialog the scene is dimmed, not hidden: the felt still shows green.
    uint32_t felt = px(img, {areaX + areaW / 2, areaH - 120});
    // Dimming lowers the channels but keeps their order, so comparing green with red works where a
    // fixed level might not.
    EXPECT_GT(green(felt), red(felt));
    d->unShowNow();
    root->removeFromParent();
    // The mediator was built on two views local to this test, so it leaves the facade while both
    // still exist.
    VarevedGameFacade::getInstance().removeMediator(TableMediator::NAME);
}
