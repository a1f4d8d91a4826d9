// What the renderer leaves out to save the rasteriser work (blending under opaque pictures, the
// hidden middle of a picture under an opaque one) must not change a pixel.
#include <cmath>

#include "GlFixture.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

using namespace platform;

namespace {

// A smooth w x h picture; `edge` texels from its border fade out (alpha 0 in the corners'
// rounding), the rest opaque.
TexturePtr picture(int w, int h, int edge, uint32_t seed) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>((x * 255 / w + seed) & 0xFF);
            p[1] = static_cast<uint8_t>((y * 255 / h + seed * 3) & 0xFF);
            p[2] = static_cast<uint8_t>(((x + y) * 7 + seed) & 0xFF);
            const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            p[3] = d >= edge ? 255 : static_cast<uint8_t>(d * 255 / std::max(1, edge) / 2);
        }
    }
    return std::make_shared<Texture>(TextureSource::fromRgba(px.data(), w, h));
}

struct Scene {
    std::shared_ptr<Sprite> bg = std::make_shared<Sprite>(), over = std::make_shared<Sprite>();
};

// A stretched background and, over it, a picture at a fractional place and scale, optionally
// under a flipped parent as the game's table is.
Scene scene(int edge, bool flipped) {
    Scene s;
    auto back = std::make_shared<Image>(picture(40, 30, 0, 17));
    back->setScale(5.2f);
    back->setPosition(-3.5f, -1.25f);
    s.bg->addChild(back);
    auto parent = std::make_shared<Sprite>();
    if (flipped) {
        parent->setY(200);
        parent->setScaleY(-1);
    }
    auto top = std::make_shared<Image>(picture(90, 70, edge, 101));
    top->setScale(1.93f);
    top->setPosition(21.3f, 30.6f);
    parent->addChild(top);
    s.over->addChild(parent);
    return s;
}

TEST_F(GlTest, OpaqueMiddleOfALaterPictureLeavesTheFrameAsDrawnInFull) {
    for (int edge : {0, 6}) {
        for (bool flipped : {false, true}) {
            SCOPED_TRACE("edge " + std::to_string(edge) + (flipped ? ", flipped" : ""));
            Scene s = scene(edge, flipped);
            // Apart, the background cannot know what comes over it: drawn in full.
            renderer->clear(0x000000);
            renderer->drawDisplayList(*s.bg);
            renderer->drawDisplayList(*s.over);
            const PixelImage apart = frame();
            // Together, the background is drawn around the picture's opaque middle.
            auto both = std::make_shared<Sprite>();
            both->addChild(s.bg);
            both->addChild(s.over);
            renderer->clear(0x000000);
            renderer->resetStats();
            renderer->drawDisplayList(*both);
            const int calls = renderer->stats().drawCalls;
            const PixelImage together = frame();
            ASSERT_EQ(apart.rgba.size(), together.rgba.size());
            EXPECT_TRUE(apart.rgba == together.rgba);
            EXPECT_GT(calls, 2) << "the background is drawn in bands around the opaque middle";
        }
    }
}

TEST_F(GlTest, LargeOpaquePictureBesideTransparentTexelsStillBlendsItsEdge) {
    // An atlas page: an opaque region with transparent texels round it, drawn large over red.
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    for (int y = 8; y < 56; ++y) {
        for (int x = 8; x < 56; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = 0, p[1] = 200, p[2] = 40, p[3] = 255;
        }
    }
    auto page = TextureSource::fromRgba(px.data(), 64, 64);
    auto region = std::make_shared<Texture>(page, Rect2D{8, 8, 48, 48});
    const auto draw = [&](bool masked) {
        auto root = std::make_shared<Sprite>();
        root->addChild(std::make_shared<Quad>(200, 200, 0xFF0000));
        auto img = std::make_shared<Image>(region);
        img->setScale(3.3f);
        img->setPosition(10.5f, 12.25f);
        if (masked) img->setMask(std::make_shared<Quad>(400, 400, 0xFFFFFF));  // hides nothing; always blends
        root->addChild(img);
        renderer->clear(0x000000);
        renderer->drawDisplayList(*root);
        return frame();
    };
    const PixelImage plain = draw(false), blended = draw(true);
    EXPECT_TRUE(plain.rgba == blended.rgba);
    // The edge mixes the green picture with the red under it.
    const uint32_t edge = rgb(plain, 11, 40);
    EXPECT_GT((edge >> 16) & 0xFF, 0u);
}

}  // namespace
