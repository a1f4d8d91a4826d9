#include <gtest/gtest.h>

#include <filesystem>

#include "BallTextureComposer.h"
#include "RackLayout.h"
#include "TableScene.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string assets() {
    return (fs::current_path() / "assets").string();
}

bool builtArt() {
    return fs::exists(fs::path(assets()) / "textures" / "1x" / "table.json");
}

int green(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int redOf(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int blueOf(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

TEST(RackLayout, SixteenBallsOnTheTableWithoutOverlap) {
    auto rack = rackLayout(7);
    ASSERT_EQ(rack.size(), 16u);
    int cue = 0;
    for (size_t i = 0; i < rack.size(); ++i) {
        if (rack[i].number == 0) ++cue;
        EXPECT_GT(rack[i].x, 34);
        EXPECT_LT(rack[i].x, 654);
        EXPECT_GT(rack[i].y, 34);
        EXPECT_LT(rack[i].y, 344);
        for (size_t j = 0; j < i; ++j) {
            double dx = rack[i].x - rack[j].x, dy = rack[i].y - rack[j].y;
            EXPECT_GE(dx * dx + dy * dy, 23.9 * 23.9) << rack[i].number << " and " << rack[j].number;
        }
    }
    EXPECT_EQ(cue, 1);
}

TEST(BallTextures, ColoursFollowTheMaskChannels) {
    if (!builtArt()) GTEST_SKIP() << "the art is not built";
    BallTextureComposer c;
    ASSERT_TRUE(c.load((fs::path(assets()) / "library").string()));
    const PixelImage& cue = c.texture(0);
    EXPECT_EQ(cue.pixel(3, 3), 0xFFEEECD3u);
    EXPECT_EQ(&c.texture(0), &cue) << "composed once per key";
    EXPECT_EQ(c.texture(5, 2).pixel(10, 10), 0xFFDB1313u);
    EXPECT_EQ(c.texture(5, 3).pixel(10, 10), 0xFFFFC600u);
    // A solid's body and the same colour's stripe differ where the mask weights them apart.
    const PixelImage& one = c.texture(1);
    const PixelImage& nine = c.texture(9);
    int differ = 0;
    for (int x = 0; x < one.width; x += 8)
        differ += one.pixel(x, one.height / 8) != nine.pixel(x, nine.height / 8);
    EXPECT_GT(differ, 0);
    EXPECT_NE(&c.texture(1, 2), &c.texture(2, 2)) << "plain balls keep separate copies";
}

// The desktop edition lays its table out as a 4:3 pad. On a wide window that layout must keep the
// whole table, rails included, on the screen: the game area is the window's largest 4:3 part.
TEST(TableScene, DesktopWindowsShowTheWholeTableAsA43Pad) {
    struct Case {
        int w, h;
        double areaX, areaW;
    };
    const Case cases[] = {{1280, 720, 160, 960},
                          {1920, 1080, 240, 1440},
                          {1024, 768, 0, 1024},
                          {800, 900, 0, 800},
                          {1, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TableScene::GameArea a = TableScene::gameArea(c.w, c.h);
        EXPECT_DOUBLE_EQ(a.x, c.areaX);
        EXPECT_DOUBLE_EQ(a.width, c.areaW);
        EXPECT_DOUBLE_EQ(a.height, c.areaW * 3 / 4);
    }
    TableScene scene;
    scene.build("/nonexistent", 1280, 720);  // no art: the layout alone
    EXPECT_EQ(scene.metrics().screenType, common::ScreenUtils::SCREEN_TYPE_PAD_4_3);
    EXPECT_DOUBLE_EQ(scene.metrics().scene3DTargetHeight, 720);
    EXPECT_DOUBLE_EQ(scene.camera().position.x, 344);
    EXPECT_DOUBLE_EQ(scene.camera().position.y, 210);
    // The table picture's corners (table -30 to 30 beyond the cushions) lie inside the window.
    for (auto [x, y] : {std::pair{-30.0, -30.0}, {718.0, 408.0}, {-30.0, 408.0}, {718.0, -30.0}}) {
        Point2D p = scene.tableToScreen(x, y);
        EXPECT_GE(p.x, 0) << x << "," << y;
        EXPECT_LE(p.x, 1280) << x << "," << y;
        EXPECT_GE(p.y, 0) << x << "," << y;
        EXPECT_LE(p.y, 720) << x << "," << y;
    }
}

TEST(TableScene, ScreenshotOfTheRackOnTheFelt) {
    if (!builtArt()) GTEST_SKIP() << "the art is not built";
    GlContextOptions o;
    o.width = 1280;
    o.height = 720;
    o.visible = false;
    std::string why;
    auto ctx = GlContext::create(o, &why);
    if (!ctx) GTEST_SKIP() << "no GL context: " << why;
    TtfTextEngine text;
    TextEngine::setCurrent(&text);
    PixelImage img;
    std::vector<RackBall> rack = rackLayout(3);
    TableScene scene;
    {
        GlRenderer r;
        std::string problems;
        EXPECT_TRUE(scene.build(assets(), 1280, 720, &problems)) << problems;
        scene.setBalls(rack);
        EXPECT_EQ(scene.ballCount(), 16u);
        r.begin(1280, 720, 1280, 720);
        r.clear(0);
        scene.render(r, ctx->drawableWidth(), ctx->drawableHeight());
        img = r.readPixels(0, 0, 1280, 720);
        std::string path = Screenshot::save(img, "table_rack_1280x720");
        EXPECT_FALSE(path.empty());
        RecordProperty("screenshot", path);
    }
    TextEngine::setCurrent(nullptr);

    // Felt between the rack and the cue ball: green dominates.
    Point2D felt = scene.tableToScreen(344, 120);
    uint32_t fp = img.pixel(static_cast<int>(felt.x), static_cast<int>(felt.y));
    EXPECT_GT(green(fp), redOf(fp) + 40);
    EXPECT_GT(green(fp), blueOf(fp) + 20);
    // The table's corner pocket lies at the picture's place: table (28, 29) is dark.
    Point2D pocket = scene.tableToScreen(20, 20);
    uint32_t pp = img.pixel(static_cast<int>(pocket.x), static_cast<int>(pocket.y));
    EXPECT_LT(redOf(pp) + green(pp) + blueOf(pp), 120);
    for (const RackBall& b : rack) {
        Point2D c = scene.tableToScreen(b.x, b.y);
        uint32_t centre = img.pixel(static_cast<int>(c.x), static_cast<int>(c.y));
        if (b.number == 0) {
            // Ivory lit past full at the centre of the cue ball, darker towards the rim.
            EXPECT_GT(redOf(centre), 230);
            EXPECT_GT(blueOf(centre), 190);
            // 0.85 of the radius out the sphere faces away from the light.
            const int out = static_cast<int>(0.85 * TableScene::BALL_RADIUS * scene.pixelsPerUnit());
            uint32_t rim = img.pixel(static_cast<int>(c.x) + out, static_cast<int>(c.y));
            EXPECT_LT(redOf(rim), redOf(centre) - 40);
        }
        // Every ball covers the felt at its centre.
        EXPECT_NE(centre, fp) << "ball " << b.number;
    }
    // The shadow darkens the felt just beside the cue ball (offset down-right on the picture).
    const RackBall& cue = rack.back().number == 0 ? rack.back() : rack.front();
    Point2D c = scene.tableToScreen(cue.x, cue.y);
    uint32_t beside = img.pixel(static_cast<int>(c.x) + 20, static_cast<int>(c.y) + 6);
    Point2D far = scene.tableToScreen(cue.x, cue.y + 60);
    uint32_t open = img.pixel(static_cast<int>(far.x) + 20, static_cast<int>(far.y) + 6);
    EXPECT_LT(green(beside), green(open));
}

}  // namespace
