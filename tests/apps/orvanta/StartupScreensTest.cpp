/*
 * Renders the start-up in both editions, its loading screens in two system languages as well, and
 * judges the result by the pixels of the frame. Each test advances its own AppRun to a given
 * point, saves a screenshot and samples the frame. The places to sample come from the loading
 * screen's display list through boundsOf or, for the table, from the image size and the layout
 * metrics. Colours are compared with margins, not as exact values, and without the built art the
 * tests are skipped.
 */
#include <gtest/gtest.h>

#include <set>

#include "AppTestEnv.h"
#include "billiard/controller/init/PcMain.h"
#include "billiard/view/LoadingMediator.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Stage.h"

using namespace billiard;
using orvanta::Edition;

namespace {

struct Screen {
    Edition edition;
    const char* lang;  // the system language
    const char* tag;
};

const Screen kScreens[] = {{Edition::Pc, "en-GB", "pc_en"},
                           {Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"},
                           {Edition::Phone, "en-GB", "phone_en"},
                           {Edition::Phone, "zh_CN.UTF-8", "phone_zh-CN"}};

// Bounds of a part of the loading screen in stage coordinates, which the tests use directly as
// frame pixels. The name is looked up on the clip first and then inside progressSp. With no
// loading screen or no such child the rectangle is empty, so callers check its size before
// sampling.
platform::Rect2D boundsOf(AppRun& run, const char* child) {
    auto loading = run.loading();
    if (!loading) return {};
    auto* clip = loading->clip().get();
    auto* found = clip->getChildByName(child);
    if (!found)
        if (auto* bar = dynamic_cast<platform::DisplayContainer*>(clip->getChildByName("progressSp")))
            found = bar->getChildByName(child);
    return found ? found->getBounds(&run.app->nativeStage()) : platform::Rect2D{};
}

// Counts distinct colours on a grid of every seventh pixel. The mask drops the low four bits of
// each channel, so slight shading counts once: 0x123456 and 0x1F3F5F both become 0x103050. A blank
// frame gives 1.
size_t colours(const platform::PixelImage& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) seen.insert(img.pixel(x, y) & 0xF0F0F0);
    return seen.size();
}

// The loading screen caught past half way: the picture, a bar filled past its middle and not to
// its end.
TEST(StartupScreens, TheLoadingScreenPastHalfWay) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.tag);
        AppRun run(std::string("screen-loading-") + s.tag);
        run.options.edition = s.edition;
        run.options.systemLanguage = s.lang;
        ASSERT_TRUE(run.start()) << run.why;
        // back() needs a value to read, so the first loop waits for one to be shown before the
        // second waits for more than 50. Each gives up after 2000 steps of 16 ms, 32 s of game
        // time.
        for (int i = 0; i < 2000 && run.app->trace().shownPercents().empty(); ++i) run.app->advance(16);
        for (int i = 0; i < 2000 && run.app->trace().shownPercents().back() <= 50; ++i) run.app->advance(16);
        ASSERT_GT(run.app->trace().shownPercents().back(), 50u);
        ASSERT_TRUE(run.loading());
        const uint32_t percent = run.loading()->percent();
        ASSERT_LT(percent, 100u);
        const std::string path = run.app->screenshot(std::string("startup_loading_") + s.tag);
        EXPECT_FALSE(path.empty());
        platform::PixelImage img = run.app->frame();
        ASSERT_GT(img.width, 0);
        EXPECT_GT(colours(img), 20u) << "a picture, not a blank frame";
        const platform::Rect2D bar = boundsOf(run, "bg");
        ASSERT_GT(bar.width, 10);
        const int y = static_cast<int>(bar.y + bar.height / 2);
        // For a bar 200 wide at x = 100 the two samples lie at 110 and 294, and the one past half
        // at 190.
        const uint32_t filled = img.pixel(static_cast<int>(bar.x + bar.width * 0.05f), y);
        const uint32_t empty = img.pixel(static_cast<int>(bar.x + bar.width * 0.97f), y);
        EXPECT_GT(greenOf(filled), greenOf(empty) + 30) << "the fill is drawn up to " << percent << " %";
        // The percentage is above 50 here, so 45 % of the width has to be filled already.
        const uint32_t pastHalf = img.pixel(static_cast<int>(bar.x + bar.width * 0.45f), y);
        EXPECT_GT(greenOf(pastHalf), greenOf(empty) + 30);
    }
}

// A start-up that cannot load its library stops on the loading screen with the failure text.
TEST(StartupScreens, TheFailureMessage) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.tag);
        PackageCopy pkg(std::string("screen-fail-") + s.tag);
        // Removed from this case's copy, so the built package keeps its library for the other
        // tests.
        fs::remove(pkg.dir / "libs" / "main.lib");
        AppRun run(std::string("screen-fail-") + s.tag);
        run.options.edition = s.edition;
        run.options.systemLanguage = s.lang;
        run.options.packageDir = pkg.dir;
        ASSERT_TRUE(run.start()) << run.why;
        EXPECT_FALSE(run.app->runUntilInteractive());
        ASSERT_TRUE(run.app->failed());
        run.app->advance(100);
        EXPECT_FALSE(run.app->screenshot(std::string("startup_failure_") + s.tag).empty());
        platform::PixelImage img = run.app->frame();
        const platform::Rect2D tips = boundsOf(run, "tipsTxt");
        ASSERT_GT(tips.width, 10);
        ASSERT_GT(tips.height, 2);
        int lit = 0;
        for (int y = static_cast<int>(tips.y); y < static_cast<int>(tips.y + tips.height) && y < img.height;
             ++y)
            for (int x = static_cast<int>(tips.x); x < static_cast<int>(tips.x + tips.width) && x < img.width;
                 ++x) {
                const uint32_t p = img.pixel(x, y);
                // Strong red and green with weak blue is a yellow tone: 0xFFCC33 counts (255, 204,
                // 51), while white fails on its blue of 255. Only the number of such pixels is
                // checked, so the wording and the font do not matter.
                if (redOf(p) > 190 && greenOf(p) > 150 && blueOf(p) < 140) ++lit;
            }
        EXPECT_GT(lit, 12) << "the message is drawn in its colour";
    }
}

// The table through the game's own stage: after start-up the background layer shows the table
// picture where the layout puts it (the felt green, the corner pocket dark).
TEST(StartupScreens, TheTableOnTheBackgroundLayerAfterStartUp) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    for (Edition e : {Edition::Pc, Edition::Phone}) {
        SCOPED_TRACE(orvanta::editionInfo(e).name);
        AppRun run(std::string("screen-table-") + orvanta::editionInfo(e).name);
        run.options.edition = e;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        // Start-up ends in the lobby; the table is shown once a room is entered.
        ASSERT_TRUE(enterLocalRoom(run));
        run.app->advance(200);
        EXPECT_FALSE(
            run.app->screenshot(std::string("startup_table_") + orvanta::editionInfo(e).name).empty());
        platform::PixelImage img = run.app->frame();
        ASSERT_GT(img.width, 0);
        // A little below the middle: the "Start game!" caption lies across the middle itself.
        const uint32_t centre = img.pixel(img.width / 2, img.height / 2 + img.height / 10);
        EXPECT_GT(greenOf(centre), redOf(centre) + 40) << "felt in the middle";
        EXPECT_GT(greenOf(centre), blueOf(centre) + 20);
        if (e == Edition::Pc) {
            // Table point (x, y) lies at (X0 + (x + 56) / F, T - (y + 90) / F) in the 4:3 area.
            const auto& m = common::ScreenUtils::metrics();
            const double x0 = PcMain::gameArea(1280, 720).x, F = m.scene3DFullScale,
                         T = m.scene3DTargetHeight;
            // Table y grows upwards and image y downwards, hence T minus the scaled value.
            auto at = [&](double x, double y) {
                return img.pixel(static_cast<int>(x0 + (x + m.scene3DSkipX) / F),
                                 static_cast<int>(T - (y + m.scene3DSkipY) / F));
            };
            // With the skips of 56 and 90, the felt point lies 400 / F right of x0 and 210 / F
            // above T, the pocket point 76 / F and 110 / F.
            const uint32_t felt = at(344, 120), pocket = at(20, 20);
            EXPECT_GT(greenOf(felt), redOf(felt) + 40);
            EXPECT_LT(redOf(pocket) + greenOf(pocket) + blueOf(pocket), 120) << "the corner pocket";
        }
    }
}

}  // namespace
