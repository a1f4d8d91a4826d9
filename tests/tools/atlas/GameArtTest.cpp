// Checks of the game's own art as the build rasterised it: names, sizes and the layout the ball
// textures are composed from. Also writes preview pictures under screenshots/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/draw/BitmapData.h"

using platform::BitmapData;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = "assets";  // tests run in the build folder

unsigned ch(uint32_t c, int shift) { return (c >> shift) & 255; }

BitmapData library(const std::string& name) { return BitmapData::fromPngFile((kAssets / "library" / (name + ".png")).string()); }

// A ball texture composed from the mask and the glyph strip the way the 3D views do it.
BitmapData composeBall(const BitmapData& mask, const BitmapData& glyphs, int number) {
    static const uint32_t colours[8] = {0xFBD31A, 0x4D6BCD, 0xD82A2A, 0x782A82, 0xFD7000, 0x226A1C, 0x7C281C, 0x3C2F24};
    const uint32_t ivory = 0xEEECD3, ink = 0x3C2F24;
    BitmapData t = mask;
    int w = t.width(), h = t.height();
    if (number == 0) {
        t.fill(0xFF000000 | ivory);
        return t;
    }
    uint32_t c = colours[(number - 1) % 8];
    int shift = number > 8 ? 8 : 0;  // green for stripes, blue for solids
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned m = ch(mask.getPixel32(x, y), shift);
            uint32_t out = 0xFF000000;
            for (int s : {16, 8, 0}) out |= ((m * ch(c, s) / 256) + ((255 - m) * ch(ivory, s) / 256)) << s;
            t.setPixel32(x, y, out);
        }
    int g = glyphs.width();
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i) {
            unsigned a = ch(glyphs.getPixel32(i, (number - 1) * g + j), 0);
            int tx = i + (h - g) / 2 + w / 4, ty = j + (h - g) / 2;
            uint32_t d = t.getPixel32(tx, ty), out = 0xFF000000;
            for (int s : {16, 8, 0}) out |= ((a * ch(ink, s) / 256) + ((255 - a) * ch(d, s) / 256)) << s;
            t.setPixel32(tx, ty, out);
        }
    return t;
}

// The ball seen from straight above with the number towards the viewer, lit head on.
void drawBallFront(BitmapData& into, const BitmapData& tex, double cx, double cy, double r) {
    int w = tex.width(), h = tex.height();
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r, d = u * u + v * v;
            if (d >= 1) continue;
            double z = std::sqrt(1 - d);
            double lon = std::atan2(u, z), lat = std::asin(v);
            int sx = std::clamp(int(w / 2 + lon / (2 * M_PI) * w), 0, w - 1);
            int sy = std::clamp(int(h / 2 + lat / M_PI * h), 0, h - 1);
            uint32_t c = tex.getPixel32(sx, sy), out = 0xFF000000;
            double shade = 0.4 + 0.7 * z;
            for (int s : {16, 8, 0}) out |= uint32_t(std::min(255.0, ch(c, s) * shade)) << s;
            into.setPixel32(x, y, out);
        }
}

}  // namespace

TEST(GameArt, TableAtlasHasThePicturesTheGameNames) {
    for (const char* cls : {"1x", "2x"}) {
        std::ifstream f(kAssets / "textures" / cls / "table.json");
        ASSERT_TRUE(f) << cls;
        auto doc = nlohmann::json::parse(f);
        double scale = doc["scale"];
        std::set<std::string> names;
        for (const auto& r : doc["regions"]) {
            names.insert(r["name"].get<std::string>());
            if (r["name"] == "imgTable000") {
                // One picture pixel per table unit at scale 1, rails of 30 around the outline.
                EXPECT_EQ(r["w"].get<int>(), int(748 * scale));
                EXPECT_EQ(r["h"].get<int>(), int(438 * scale));
            }
        }
        for (const char* n : {"imgTable000", "bgGameMain", "imgBallTips0000"}) EXPECT_TRUE(names.count(n)) << n;
    }
}

TEST(GameArt, TablePictureMatchesTheTableGeometry) {
    std::ifstream f(kAssets / "textures/1x/table.json");
    auto doc = nlohmann::json::parse(f);
    BitmapData page = BitmapData::fromPngFile((kAssets / "textures/1x/table.png").string());
    int ox = 0, oy = 0;
    for (const auto& r : doc["regions"])
        if (r["name"] == "imgTable000") {
            ox = r["x"];
            oy = r["y"];
        }
    // Table point (x, y) is picture pixel (x + 30, y + 30).
    auto at = [&](double x, double y) { return page.getPixel32(ox + int(x) + 30, oy + int(y) + 30); };
    auto isFelt = [](uint32_t c) { return ch(c, 8) > ch(c, 16) + 40 && ch(c, 8) > ch(c, 0) + 20; };
    auto isHole = [](uint32_t c) { return ch(c, 16) < 40 && ch(c, 8) < 40 && ch(c, 0) < 40; };
    auto isWood = [](uint32_t c) { return ch(c, 16) > ch(c, 8) && ch(c, 8) > ch(c, 0) && ch(c, 16) > 50; };
    for (auto p : {std::pair{344.0, 189.0}, {40.0, 189.0}, {648.0, 189.0}, {344.0, 40.0}, {344.0, 338.0}})
        EXPECT_TRUE(isFelt(at(p.first, p.second))) << p.first << "," << p.second << std::hex << " " << at(p.first, p.second);
    // The pocket points and the deep points of the drop lie over the holes.
    const double pockets[][2] = {{28, 29}, {28, 349}, {344, 363}, {659, 350}, {660, 29}, {344, 15},
                                 {13, 14}, {13, 364}, {344, 374.4}, {674, 365}, {675, 14}, {344, 3.6}};
    for (auto& p : pockets) EXPECT_TRUE(isHole(at(p[0], p[1]))) << p[0] << "," << p[1];
    for (auto p : {std::pair{200.0, -15.0}, {200.0, 393.0}, {-15.0, 150.0}, {703.0, 150.0}})
        EXPECT_TRUE(isWood(at(p.first, p.second))) << p.first << "," << p.second << std::hex << " " << at(p.first, p.second);
}

TEST(GameArt, BallPicturesHaveTheLayoutTheTexturesNeed) {
    BitmapData mask3 = library("view.BallMask3D"), mask2 = library("view.BallMask2D"), glyphs = library("view.BallNumber");
    ASSERT_FALSE(mask3.empty());
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(mask3.width(), 2 * mask3.height());
    EXPECT_EQ(mask2.width(), mask2.height());
    EXPECT_EQ(glyphs.height(), 15 * glyphs.width());
    EXPECT_EQ(library("view.BallShadow").width(), 64);
    EXPECT_EQ(library("view.BallHighLight").width(), 32);

    struct Probe {
        const BitmapData* mask;
        double fx, fy;           // fraction of the size
        unsigned green, blue;    // stripe weight, solid weight
    } probes[] = {
        {&mask3, 0.5, 0.5, 0, 0},       // number disc faces the camera after the reset turn
        {&mask3, 0.25, 0.5, 255, 255},  // equator away from the disc: band
        {&mask3, 0.25, 0.05, 0, 255},   // near a pole: ivory on a striped ball
        {&mask3, 0.9, 0.95, 0, 255},
        {&mask2, 0.5, 0.5, 0, 0},
        {&mask2, 0.1, 0.5, 255, 255},
        {&mask2, 0.5, 0.05, 0, 255},
    };
    for (const Probe& p : probes) {
        uint32_t c = p.mask->getPixel32(int(p.fx * p.mask->width()), int(p.fy * p.mask->height()));
        EXPECT_EQ(ch(c, 24), 255u);
        EXPECT_EQ(ch(c, 8), p.green) << p.fx << "," << p.fy;
        EXPECT_EQ(ch(c, 0), p.blue) << p.fx << "," << p.fy;
    }
    // Each glyph sits inside its own square and fits the ivory disc once centred on it.
    int g = glyphs.width();
    for (int n = 1; n <= 15; ++n) {
        unsigned inkMax = 0, edgeMax = 0;
        int minX = g, maxX = -1;
        for (int j = 0; j < g; ++j)
            for (int i = 0; i < g; ++i) {
                unsigned b = ch(glyphs.getPixel32(i, (n - 1) * g + j), 0);
                inkMax = std::max(inkMax, b);
                if (i < 2 || j < 2 || i >= g - 2 || j >= g - 2) edgeMax = std::max(edgeMax, b);
                if (b > 128) {
                    minX = std::min(minX, i);
                    maxX = std::max(maxX, i);
                }
            }
        EXPECT_GT(inkMax, 200u) << n;
        EXPECT_EQ(edgeMax, 0u) << n;
        EXPECT_LT(maxX - minX, int(0.8 * 0.3 * mask3.height())) << n;  // narrower than the disc
    }
}

TEST(GameArt, ComposedBallTexturesShowColourBandAndNumber) {
    BitmapData mask3 = library("view.BallMask3D"), glyphs = library("view.BallNumber");
    ASSERT_FALSE(mask3.empty());
    int w = mask3.width(), h = mask3.height();
    BitmapData ball8 = composeBall(mask3, glyphs, 8), ball9 = composeBall(mask3, glyphs, 9),
               ball1 = composeBall(mask3, glyphs, 1);
    EXPECT_EQ(ball8.getPixel32(w / 4, h / 4), 0xFF3B2E23u);  // 0x3C2F24 through a full weight
    EXPECT_EQ(ball9.getPixel(w / 4, h / 2), 0xFAD219u);      // yellow band
    EXPECT_EQ(ball9.getPixel(w / 4, 2), 0xEDEBD2u);          // ivory pole
    EXPECT_EQ(ball1.getPixel(w / 4, 2), 0xFAD219u);          // a solid is coloured to the pole
    // The disc at the centre is ivory with the dark number on it.
    unsigned darkest = 255;
    for (int y = h / 2 - 10; y < h / 2 + 10; ++y)
        for (int x = w / 2 - 10; x < w / 2 + 10; ++x) darkest = std::min(darkest, ch(ball1.getPixel32(x, y), 16));
    EXPECT_LT(darkest, 0x50u);
    EXPECT_GT(ch(ball1.getPixel32(w / 2 - int(0.13 * h), h / 2), 16), 0xE0u);

    // Preview: every texture side by side, and each ball seen from the front.
    fs::create_directories("screenshots");
    BitmapData sheet(w * 4, h * 4), fronts(64 * 8, 64 * 2);
    for (int n = 0; n < 16; ++n) {
        BitmapData t = composeBall(mask3, glyphs, n);
        sheet.copyPixels(t, t.rect(), (n % 4) * w, (n / 4) * h);
        drawBallFront(fronts, t, (n % 8) * 64 + 32, (n / 8) * 64 + 32, 30);
    }
    EXPECT_TRUE(sheet.savePng("screenshots/ball_textures.png"));
    EXPECT_TRUE(fronts.savePng("screenshots/ball_fronts.png"));
}

// A picture for people: the 2x table with the rack, shadows and highlights, as the views lay them.
TEST(GameArt, RackOnTheTablePreview) {
    std::ifstream f(kAssets / "textures/2x/table.json");
    auto doc = nlohmann::json::parse(f);
    BitmapData page = BitmapData::fromPngFile((kAssets / "textures/2x/table.png").string());
    BitmapData mask3 = library("view.BallMask3D"), glyphs = library("view.BallNumber");
    BitmapData shadow = library("view.BallShadow"), light = library("view.BallHighLight");
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(shadow.empty());
    BitmapData table;
    for (const auto& r : doc["regions"])
        if (r["name"] == "imgTable000") {
            table = BitmapData(r["w"].get<int>(), r["h"].get<int>());
            table.copyPixels(page, {r["x"].get<int>(), r["y"].get<int>(), table.width(), table.height()}, 0, 0);
        }
    ASSERT_FALSE(table.empty());
    const double s = 2, R = 12;
    auto px = [&](double v) { return (v + 30) * s; };
    std::vector<std::pair<int, std::pair<double, double>>> balls = {{0, {162, 189}}};
    const int order[] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    int k = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i)
            balls.push_back({order[k++], {455 + row * R * std::sqrt(3.0), 189 + (i - row / 2.0) * 2 * R}});
    for (auto& b : balls)
        table.drawBitmap(shadow,
                         platform::DrawMatrix::scaling(s, s).after(
                             platform::DrawMatrix::translation(b.second.first + 30 - 32, b.second.second + 30 - 32)),
                         true);
    for (auto& b : balls) {
        // Picture pixels: table point + 30, at twice the size.
        drawBallFront(table, composeBall(mask3, glyphs, b.first), px(b.second.first), px(b.second.second), R * s);
        platform::DrawMatrix m = platform::DrawMatrix::translation(px(b.second.first) - 16 * s, px(b.second.second) - 16 * s)
                                     .after(platform::DrawMatrix::scaling(s, s));
        table.drawBitmap(light, m, true);
    }
    fs::create_directories("screenshots");
    EXPECT_TRUE(table.savePng("screenshots/table_rack_preview.png"));
    // The cue ball's centre is ivory-lit, and the felt beside the rack is still felt.
    uint32_t cue = table.getPixel32(int(px(162)), int(px(189)));
    EXPECT_GT(ch(cue, 16), 0xC0u);
    uint32_t felt = table.getPixel32(int(px(300)), int(px(189)));
    EXPECT_GT(ch(felt, 8), ch(felt, 16) + 40);
}
