#include "GlFixture.h"
#include "platform/display/Image.h"
#include "platform/draw/BitmapData.h"

using namespace platform;

namespace {

// Run-time bitmaps (straight alpha, 0xAARRGGBB in their API) upload as they are.
TEST_F(GlTest, RunTimeBitmapUploadsWithItsAlpha) {
    BitmapData bd(4, 4, 0x80FF0000u);
    bd.setPixel32(3, 3, 0xFF00FF00u);
    auto src = TextureSource::fromRgba(bd.rgba(), bd.width(), bd.height(), bd.stride());
    src->smoothing = false;
    auto img = std::make_shared<Image>(std::make_shared<Texture>(src));
    img->setScale(10);
    renderer->drawDisplayList(*img);
    auto px = frame();
    EXPECT_NEAR(static_cast<int>((px.pixel(5, 5) >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(px.pixel(35, 35) & 0xFFFFFF, 0x00FF00u);
    // Drawn back into a bitmap, the same picture keeps its straight colour.
    PixelImage back = renderer->renderToImage(*img, 40, 40);
    EXPECT_EQ(back.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NEAR(static_cast<int>(back.pixel(5, 5) >> 24), 128, 1);
}

}  // namespace
