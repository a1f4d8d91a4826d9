/*
 * Draws a yellow Latin label and a centred grey Chinese label into one offscreen image and judges
 * them by counting pixels near each colour. The text engine is installed as the current one before
 * anything is drawn and taken out again at the end. The test skips itself where there is no GL
 * context or no Chinese font.
 */
#include <gtest/gtest.h>

#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TtfTextEngine.h"

using namespace platform;

namespace {

// Counts pixels close to a colour in an area.
int countNear(const PixelImage& img, int x0, int y0, int x1, int y1, uint32_t rgb) {
    // The area is half-open, so x1 and y1 are left out. Each channel may differ by up to 23, which
    // counts the solid strokes but not the darker blended edge pixels.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t p = img.pixel(x, y);
            int dr = int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF),
                dg = int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF), db = int(p & 0xFF) - int(rgb & 0xFF);
            if (std::abs(dr) < 24 && std::abs(dg) < 24 && std::abs(db) < 24) ++n;
        }
    }
    return n;
}

TEST(TextRender, LatinAndChineseTextDrawInTheirColours) {
    std::string why;
    GlContextOptions o;
    o.width = 320;
    o.height = 120;
    o.visible = false;
    o.multisamples = 0;
    auto ctx = GlContext::create(o, &why);
    if (!ctx) GTEST_SKIP() << "no GL context: " << why;
    if (FontLibrary::cjkFile().empty()) GTEST_SKIP() << "no CJK font installed";
    TtfTextEngine engine;
    ASSERT_TRUE(engine.ok());
    // The engine is a local object installed by pointer, so it has to be unset before the test
    // returns.
    TextEngine::setCurrent(&engine);
    {
        GlRenderer r;
        auto root = std::make_shared<Sprite>();
        TextFormat latin;
        latin.size = 32;
        latin.color = 0xFFF117;  // coin yellow
        auto a = std::make_shared<TextField>(300, 50, "Orvanta 8", latin);
        a->setPosition(10, 5);
        TextFormat cjk = latin;
        cjk.color = 0xE5E5E5;
        cjk.font = "Heiti SC Light";
        cjk.align = "center";
        auto b = std::make_shared<TextField>(300, 50, "\xE5\x8F\xB0\xE7\x90\x83\xE5\xA4\xA7\xE5\xB8\x88",
                                             cjk);  // 台球大师
        b->setPosition(10, 60);
        root->addChild(a);
        root->addChild(b);
        PixelImage img = r.renderToImage(*root, 320, 120, 0xFF000000u);
        Screenshot::save(img, "text_latin_cjk");
        EXPECT_GT(countNear(img, 10, 5, 310, 55, 0xFFF117), 150);
        // Yellow has blue 0x17 and grey has 0xE5, so no pixel can count as both.
        EXPECT_EQ(countNear(img, 10, 5, 310, 55, 0xE5E5E5), 0);
        int cjkInk = countNear(img, 10, 60, 310, 115, 0xE5E5E5);
        EXPECT_GT(cjkInk, 150);
        // Centred: the ink sits in the middle of the box, none near its edges.
        EXPECT_EQ(countNear(img, 10, 60, 60, 115, 0xE5E5E5), 0);
        // Four characters of size 32 take about 128 of the 300 pixels, roughly 96 to 224, so both
        // outer strips of 50 stay black.
        EXPECT_EQ(countNear(img, 260, 60, 310, 115, 0xE5E5E5), 0);
    }
    TextEngine::setCurrent(nullptr);
}

}  // namespace
