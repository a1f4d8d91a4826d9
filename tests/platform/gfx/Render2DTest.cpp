/*
 * Checks 2D drawing by its pixels. The tests build a small display tree, draw it with the
 * fixture's shared renderer and compare chosen pixels of the frame, mostly just inside and just
 * outside an edge. Others render into a separate picture or save a PNG and read it back. The last
 * ones follow textures: when they are uploaded, and what happens after their pixels or the
 * renderer change.
 */
#include <numbers>

#include "GlFixture.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/NineSliceImage.h"
#include "platform/display/Quad.h"
#include "platform/gfx/Screenshot.h"

using namespace platform;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// A w x h texture: `inner` inside the given border, `outer` on it.
TexturePtr framedTexture(int w, int h, int border, uint32_t outer, uint32_t inner, uint32_t corner) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With w = 30 and border = 10, columns 0..9 and 20..29 are border. A pixel in both a
            // border column and a border row is a corner.
            bool ex = x < border || x >= w - border, ey = y < border || y >= h - border;
            uint32_t c = ex && ey ? corner : (ex || ey ? outer : inner);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF, p[3] = 255;
        }
    }
    auto src = TextureSource::fromRgba(px.data(), w, h);
    // Without smoothing each texel stays one solid colour when stretched, so the tests can compare
    // exact values.
    src->smoothing = false;
    return std::make_shared<Texture>(src);
}

TEST_F(GlTest, RedQuadLandsOnItsPixels) {
    auto root = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(30, 40, 0xFF0000);
    q->setPosition(10, 20);
    root->addChild(q);
    renderer->drawDisplayList(*root);
    auto img = frame();
    EXPECT_EQ(rgb(img, 10, 20), 0xFF0000u);
    // The quad covers columns 10..39 and rows 20..59. This is its last pixel; column 40 and row 60
    // below are the first ones outside.
    EXPECT_EQ(rgb(img, 39, 59), 0xFF0000u);
    EXPECT_EQ(rgb(img, 9, 20), 0u);
    EXPECT_EQ(rgb(img, 40, 30), 0u);
    EXPECT_EQ(rgb(img, 20, 60), 0u);
}

TEST_F(GlTest, FlippedParentMirrorsItsChildOnScreen) {
    auto game = std::make_shared<Sprite>();
    // The flip sends child y to 200 - y, so the quad's 30..40 lands on 160..170. Row 35 is where
    // it would be without the flip.
    game->setPosition(0, 200);
    game->setScaleY(-1);  // table y up the screen
    auto q = std::make_shared<Quad>(20, 10, 0x00FF00);
    q->setPosition(50, 30);
    game->addChild(q);
    renderer->drawDisplayList(*game);
    auto img = frame();
    EXPECT_EQ(rgb(img, 55, 165), 0x00FF00u);  // rows 160..169
    EXPECT_EQ(rgb(img, 55, 35), 0u);
}

TEST_F(GlTest, NineSliceKeepsItsCorners) {
    // 30 x 30: red 10 px corners, green edges, blue centre.
    auto img9 = std::make_shared<NineSliceImage>(framedTexture(30, 30, 10, 0x00FF00, 0x0000FF, 0xFF0000),
                                                 Rect2D{10, 10, 10, 10});
    // The picture now covers columns 20..169 and rows 20..99. Corners keep 10 pixels, which leaves
    // 30..159 by 30..89 for the centre.
    img9->setSize(150, 80);
    img9->setPosition(20, 20);
    renderer->drawDisplayList(*img9);
    auto img = frame();
    EXPECT_EQ(rgb(img, 20, 20), 0xFF0000u);
    EXPECT_EQ(rgb(img, 29, 29), 0xFF0000u);
    EXPECT_EQ(rgb(img, 160, 90), 0xFF0000u);  // bottom-right corner, still 10 x 10
    // One pixel diagonally from the corner checked above, so the two together fix the border
    // exactly.
    EXPECT_EQ(rgb(img, 159, 89), 0x0000FFu);
    EXPECT_EQ(rgb(img, 100, 25), 0x00FF00u);  // top edge stretched along x only
    EXPECT_EQ(rgb(img, 25, 60), 0x00FF00u);
    EXPECT_EQ(rgb(img, 100, 60), 0x0000FFu);
}

TEST_F(GlTest, RotatedRectangleMaskClips) {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(std::make_shared<Quad>(200, 200, 0xFFFFFF));
    auto mask = std::make_shared<Quad>(60, 60);
    mask->setPosition(100, 10);
    // The turn is about the quad's own top left corner, which stays at (100, 10). The diagonal is
    // 60 * 1.414, about 85, and at row 20 the diamond is only about 20 pixels wide, so x = 70 and
    // x = 130 are outside.
    mask->setRotation(kPi / 4);  // a diamond from (100, 10) down to (100, 95)
    holder->setMask(mask);
    renderer->drawDisplayList(*holder);
    auto img = frame();
    EXPECT_EQ(rgb(img, 100, 50), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 100, 90), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 70, 20), 0u) << "inside the mask's box but outside the turned square";
    EXPECT_EQ(rgb(img, 130, 20), 0u);
    EXPECT_EQ(rgb(img, 100, 100), 0u);
}

TEST_F(GlTest, TextureMaskClipsByAlphaAndNestedMasksIntersect) {
    // Left half opaque, right half transparent.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        // Only alpha is cleared and the colour stays white, so a mask that went by colour would
        // fail.
        for (int x = 8; x < 16; ++x) px[(static_cast<size_t>(y) * 16 + x) * 4 + 3] = 0;
    }
    auto maskTex = std::make_shared<Texture>(TextureSource::fromRgba(px.data(), 16, 16));
    maskTex->source()->smoothing = false;
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    inner->addChild(std::make_shared<Quad>(200, 200, 0xFFFF00));
    auto imgMask = std::make_shared<Image>(maskTex);
    imgMask->setScale(10);  // 160 x 160; opaque for x < 80
    inner->setMask(imgMask);
    auto rect = std::make_shared<Quad>(200, 40);
    rect->setY(50);  // rows 50..89
    // The inner mask leaves x < 80 and this one rows 50..89. Only where both allow it, 80 x 40
    // pixels, may yellow show.
    outer->setMask(rect);
    outer->addChild(inner);
    renderer->drawDisplayList(*outer);
    auto img = frame();
    EXPECT_EQ(rgb(img, 40, 60), 0xFFFF00u);
    EXPECT_EQ(rgb(img, 120, 60), 0u) << "transparent half of the texture mask";
    EXPECT_EQ(rgb(img, 40, 20), 0u) << "outside the outer rectangle mask";
    EXPECT_EQ(rgb(img, 40, 170), 0u);
}

// One row of the blend table: a quad in colour above, with this alpha and mode, is drawn over an
// opaque quad in colour below. Colours are 0xRRGGBB.
struct BlendCase {
    const char* name;
    BlendMode mode;
    uint32_t below;
    uint32_t above;
    float alpha;
    uint32_t want;
};

// GlTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BlendTable : public GlTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTable, GivesTheExpectedPixel) {
    const auto& c = GetParam();
    auto root = std::make_shared<Sprite>();
    root->addChild(std::make_shared<Quad>(100, 100, c.below));
    auto top = std::make_shared<Quad>(100, 100, c.above);
    top->setAlpha(c.alpha);
    top->setBlendMode(c.mode);
    root->addChild(top);
    renderer->drawDisplayList(*root);
    auto img = frame();
    uint32_t got = rgb(img, 50, 50);
    // Channels are compared one by one with a tolerance of 1, since half of 255 is 127.5 and may
    // round either way.
    for (int shift : {16, 8, 0}) {
        int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((c.want >> shift) & 0xFF);
        EXPECT_NEAR(g, w, 1) << c.name << " channel " << shift << " got " << std::hex << got;
    }
}

// Screen on the red channel: 128 + 128 * (1 - 128 / 255) is about 192, or 0xC0, while green and
// blue have nothing below and stay 0x80. Add is a plain sum, 0x40 + 0x20 = 0x60. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTable,
    ::testing::Values(BlendCase{"normalOpaque", BlendMode::Normal, 0x336699, 0x808080, 1, 0x808080},
                      BlendCase{"normalHalf", BlendMode::Normal, 0x000000, 0xFFFFFF, 0.5f, 0x808080},
                      // src + dst * (1 - src): 0.5 + 0.5 * 0.5 = 0.75
                      BlendCase{"screen", BlendMode::Screen, 0x800000, 0x808080, 1, 0xC08080},
                      BlendCase{"screenOnBlackIsSource", BlendMode::Screen, 0x000000, 0x4080C0, 1, 0x4080C0},
                      BlendCase{"screenOnWhiteStaysWhite", BlendMode::Screen, 0xFFFFFF, 0x4080C0, 1,
                                0xFFFFFF},
                      BlendCase{"layerHalf", BlendMode::Layer, 0x0000FF, 0xFF0000, 0.5f, 0x800080},
                      BlendCase{"add", BlendMode::Add, 0x404040, 0x202020, 1, 0x606060}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlTest, TreeRendersIntoATransparentPicture) {
    auto q = std::make_shared<Quad>(10, 10, 0xFF0000);
    q->setAlpha(0.5f);
    PixelImage img = renderer->renderToImage(*q, 20, 20);
    ASSERT_EQ(img.width, 20);
    uint32_t p = img.pixel(5, 5);
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    // Red must be the full 0xFF with the half strength in alpha only. A premultiplied result would
    // show about 0x80.
    EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u) << "straight alpha after read-back";
    // Outside the quad even alpha is 0: the picture starts out transparent, not black.
    EXPECT_EQ(img.pixel(15, 15), 0u);
    // The frame being drawn is left alone.
    auto after = frame();
    EXPECT_EQ(rgb(after, 5, 5), 0u);
}

TEST_F(GlTest, TextureChangesAreUploadedAgain) {
    uint8_t red[4] = {255, 0, 0, 255};
    auto src = TextureSource::fromRgba(red, 1, 1);
    auto img = std::make_shared<Image>(std::make_shared<Texture>(src));
    img->setScale(50);
    renderer->drawDisplayList(*img);
    EXPECT_EQ(rgb(frame(), 25, 25), 0xFF0000u);
    src->editPixels() = {0, 0, 255, 255};
    // Writing through editPixels does not by itself mark the whole source as changed, so markDirty
    // has to follow the edit.
    src->markDirty();
    renderer->drawDisplayList(*img);
    EXPECT_EQ(rgb(frame(), 25, 25), 0x0000FFu);
}

TEST_F(GlTest, ScreenshotIsSavedAsPng) {
    auto root = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(50, 50, 0x00FF00);
    q->setPosition(25, 25);
    root->addChild(q);
    std::string path = Screenshot::captureTree(*renderer, *root, 100, 100, "gfx_green_square");
    ASSERT_FALSE(path.empty());
    PixelImage back = PixelImage::loadPng(path);
    ASSERT_EQ(back.width, 100);
    EXPECT_EQ(back.pixel(50, 50), 0xFF00FF00u);
    // Unlike renderToImage, the saved screenshot has an opaque black ground.
    EXPECT_EQ(back.pixel(5, 5), 0xFF000000u);
    // The parent steps in the name are dropped and the file still ends up in the screenshots
    // folder.
    EXPECT_TRUE(Screenshot::save(back, "../../escape").find("/screenshots/escape.png") != std::string::npos);
    EXPECT_TRUE(PixelImage::loadPng("/nonexistent/none.png").empty());
}

}  // namespace

namespace {

TEST_F(GlTest, TexturesMadeByARendererThatIsGoneAreMadeAgain) {
    uint8_t green[4] = {0, 255, 0, 255};
    auto img = std::make_shared<Image>(std::make_shared<Texture>(TextureSource::fromRgba(green, 1, 1)));
    img->setScale(20);
    {
        // Scoped so that this renderer is destroyed before the shared one draws the same image.
        // The texture source outlives it and must not be taken as already uploaded.
        GlRenderer other;
        other.begin(200, 200, 200, 200);
        other.drawDisplayList(*img);
    }
    // The other renderer set up its own frame in the same context, so this one begins again before
    // drawing.
    renderer->begin(200, 200, 200, 200);
    renderer->clear(0);
    // Every batch also binds the renderer's own white picture (plain quads, unused mask units); it
    // is uploaded on its first use in the process, so draw once first: then the count below holds
    // whichever tests ran before this one.
    renderer->drawDisplayList(*std::make_shared<Quad>(1, 1, 0x000000));
    renderer->clear(0);
    // Uploads are counted as a difference, since the shared renderer carries its count over from
    // earlier drawing.
    int before = renderer->stats().uploads;
    renderer->drawDisplayList(*img);
    EXPECT_EQ(renderer->stats().uploads, before + 1) << "uploaded again for this renderer, once";
    renderer->drawDisplayList(*img);
    EXPECT_EQ(renderer->stats().uploads, before + 1) << "then current";
    EXPECT_EQ(rgb(frame(), 10, 10), 0x00FF00u);
}

}  // namespace

namespace {

TEST_F(GlTest, OnlyTheChangedAreaIsUploadedAgain) {
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // red
    auto src = TextureSource::fromRgba(px.data(), 4, 4);
    src->smoothing = false;
    auto img = std::make_shared<Image>(std::make_shared<Texture>(src));
    img->setScale(10);
    renderer->drawDisplayList(*img);
    // Change two pixels; mark one area that covers both, and one outside the picture.
    auto& p = src->editPixels();
    // Index 3 * 4 + 3 is pixel (3, 3) and 2 * 4 + 2 is pixel (2, 2). Times 4 gives the byte of
    // red, and 2 further on is blue.
    for (int idx : {3 * 4 + 3, 2 * 4 + 2})
        p[static_cast<size_t>(idx) * 4] = 0, p[static_cast<size_t>(idx) * 4 + 2] = 255;
    // This area runs past the picture's 4 x 4 edge and the last one starts at negative
    // coordinates, so areas have to be cut to the picture before the upload.
    src->markDirty(3, 3, 5, 5);
    src->markDirty(2, 2, 1, 1);
    src->markDirty(-10, -10, 2, 2);
    // If the whole picture were marked, the pixel checks below would pass without testing the
    // upload of areas.
    EXPECT_FALSE(src->dirtyAll());
    renderer->clear(0);
    renderer->drawDisplayList(*img);
    auto img2 = frame();
    // At scale 10, screen pixel (35, 35) shows texel (3, 3) and (25, 25) shows (2, 2). The two red
    // checks look at texels (0, 0) and (3, 0), which were not edited.
    EXPECT_EQ(rgb(img2, 35, 35), 0x0000FFu);
    EXPECT_EQ(rgb(img2, 25, 25), 0x0000FFu);
    EXPECT_EQ(rgb(img2, 5, 5), 0xFF0000u);
    EXPECT_EQ(rgb(img2, 35, 5), 0xFF0000u);
}

}  // namespace
