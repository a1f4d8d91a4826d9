/*
 * Builds flat lists of draw quads from small display trees and checks their corners, texture
 * coordinates, colours, blend modes and masks, without a renderer. The sliced images are covered
 * the same way: a size is set, the list is built, and the lengths of the pieces are read back.
 * Quads come out in drawing order, so the tests pick them by index.
 */
#include <gtest/gtest.h>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/NineSliceImage.h"
#include "platform/display/Quad.h"
#include "platform/display/QuadList.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/ThreeSliceImage.h"

using namespace platform;

namespace {

// Only the size matters here; no pixels are supplied.
TexturePtr texture(int w, int h) {
    return std::make_shared<Texture>(std::make_shared<TextureSource>(w, h));
}

// Corner 0 is the top left, 1 the top right, 2 the bottom left and 3 the bottom right. The
// difference is the width only while the quad is not turned.
float quadW(const DrawQuad& q) {
    return q.v[1].x - q.v[0].x;
}
float quadH(const DrawQuad& q) {
    return q.v[2].y - q.v[0].y;
}

TEST(QuadList, AlphaMultipliesAndBlendModesInherit) {
    auto root = std::make_shared<Sprite>();
    root->setAlpha(0.5f);
    root->setBlendMode(BlendMode::Screen);
    auto child = std::make_shared<Quad>(4, 4, 0xFF0000);
    child->setAlpha(0.5f);
    auto normal = std::make_shared<Quad>(4, 4);
    normal->setBlendMode(BlendMode::Normal);
    auto hidden = std::make_shared<Quad>(4, 4);
    hidden->setVisible(false);
    root->addChild(child);
    root->addChild(normal);
    root->addChild(hidden);
    QuadList list;
    list.build(*root);
    // The root sprite adds no quad of its own and the hidden child adds none, which leaves two.
    ASSERT_EQ(list.quads.size(), 2u);
    // Alpha is 0.5 * 0.5. Red stays at 1, so the colour is not multiplied by alpha in the list.
    EXPECT_FLOAT_EQ(list.quads[0].a, 0.25f);
    EXPECT_FLOAT_EQ(list.quads[0].r, 1.f);
    EXPECT_EQ(list.quads[0].blend, BlendMode::Screen);
    EXPECT_EQ(list.quads[1].blend, BlendMode::Normal);
}

TEST(QuadList, TrimmedAtlasRegionIsPlacedInsideItsFrame) {
    auto src = std::make_shared<TextureSource>(100, 100);
    TextureAtlas atlas;
    // A 10 x 8 region that was a 20 x 20 picture with 4 px cut off on the left and 6 on top.
    atlas.addRegion("btLeftNormal0000", src, {50, 60, 10, 8}, {4, 6, 20, 20});
    auto img = std::make_shared<Image>(atlas.getTexture("btLeftNormal0000"));
    // The width is that of the 20 px frame, not of the 10 px region, so trimming does not disturb
    // a layout.
    EXPECT_FLOAT_EQ(img->width(), 20);
    QuadList list;
    list.build(*img);
    ASSERT_EQ(list.quads.size(), 1u);
    // The quad covers only the region: it starts at the offset (4, 6) and ends at x 4 + 10 = 14.
    // The texture coordinates are shares of the 100 px source: u starts at 50 / 100 and v ends at
    // (60 + 8) / 100.
    EXPECT_FLOAT_EQ(list.quads[0].v[0].x, 4);
    EXPECT_FLOAT_EQ(list.quads[0].v[0].y, 6);
    EXPECT_FLOAT_EQ(list.quads[0].v[3].x, 14);
    EXPECT_FLOAT_EQ(list.quads[0].v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(list.quads[0].v[3].v, 0.68f);
    EXPECT_EQ(atlas.getTexture("missing"), nullptr);
    EXPECT_EQ(atlas.names("btLeft").size(), 1u);
}

TEST(NineSlice, CornersKeepTheirSizeWhenStretched) {
    // 30 x 30 texture, centre 10..20: every corner is 10 x 10.
    NineSliceImage img(texture(30, 30), {10, 10, 10, 10});
    img.setSize(100, 50);
    QuadList list;
    list.build(img);
    // The pieces run row by row from the top left, so 0 is the first corner, 4 the centre and 8
    // the last corner.
    ASSERT_EQ(list.quads.size(), 9u);
    const DrawQuad& topLeft = list.quads[0];
    const DrawQuad& bottomRight = list.quads[8];
    EXPECT_FLOAT_EQ(quadW(topLeft), 10);
    EXPECT_FLOAT_EQ(quadH(topLeft), 10);
    EXPECT_FLOAT_EQ(quadW(bottomRight), 10);
    EXPECT_FLOAT_EQ(bottomRight.v[3].x, 100);
    EXPECT_FLOAT_EQ(bottomRight.v[3].y, 50);
    // 100 - 10 - 10 leaves 80 across and 50 - 10 - 10 leaves 30 down. The texture coordinates of
    // the centre stay at one third and two thirds, whatever the size.
    EXPECT_FLOAT_EQ(quadW(list.quads[4]), 80);  // centre stretches both ways
    EXPECT_FLOAT_EQ(quadH(list.quads[4]), 30);
    EXPECT_NEAR(list.quads[4].v[0].u, 1.f / 3, 1e-6);
    EXPECT_NEAR(list.quads[4].v[3].u, 2.f / 3, 1e-6);
    EXPECT_FLOAT_EQ(img.width(), 100) << "width resizes, it does not scale";
    EXPECT_FLOAT_EQ(img.scaleX(), 1);
}

TEST(NineSlice, TextureScaleScalesTheBorders) {
    NineSliceImage img(texture(30, 30), {10, 10, 10, 10}, 2);
    // The scale counts from the start: 30 px at scale 2 give a natural width of 60, and a 10 px
    // border is drawn 20 wide.
    EXPECT_FLOAT_EQ(img.width(), 60);
    img.setSize(100, 100);
    QuadList list;
    list.build(img);
    EXPECT_FLOAT_EQ(quadW(list.quads[0]), 20);
}

// One width to set and the lengths expected for it. A length of 0 means that no quad is made for
// that piece.
struct SliceCase {
    float width;
    float first, middle, last;  // drawn lengths
};

class ThreeSliceTable : public ::testing::TestWithParam<SliceCase> {};

TEST_P(ThreeSliceTable, MiddleStretchesEndsShrinkOnlyWhenTooShort) {
    const auto& c = GetParam();
    // A 24 px texture: first 6, middle 9, last 9 (the aim-line picture's cut).
    ThreeSliceImage img(texture(24, 6), 6, 9);
    img.setWidth(c.width);
    QuadList list;
    list.build(img);
    std::vector<float> lengths;
    for (auto& q : list.quads) lengths.push_back(quadW(q));
    // Pieces without length are left out, since the list is expected to hold no empty quads for
    // them.
    std::vector<float> want;
    for (float v : {c.first, c.middle, c.last}) {
        if (v > 0) want.push_back(v);
    }
    // Stops the test on a mismatch, because the loop below indexes both vectors.
    ASSERT_EQ(lengths.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(lengths[i], want[i], 1e-4) << i;
}

// The ends take 6 + 9 = 15, so a width of 100 leaves 85 for the middle and 15 leaves nothing. At
// 7.5, half of 15, both ends are halved to 3 and 4.5. Zero and negative widths draw nothing.
INSTANTIATE_TEST_SUITE_P(Widths, ThreeSliceTable,
                         ::testing::Values(SliceCase{100, 6, 85, 9}, SliceCase{15, 6, 0, 9},
                                           SliceCase{7.5f, 3, 0, 4.5f}, SliceCase{0, 0, 0, 0},
                                           SliceCase{-5, 0, 0, 0}));

TEST(ThreeSlice, VerticalCutsAlongTheHeight) {
    ThreeSliceImage img(texture(6, 24), 6, 9, ThreeSliceImage::Direction::Vertical);
    img.setHeight(40);
    QuadList list;
    list.build(img);
    ASSERT_EQ(list.quads.size(), 3u);
    // 40 - 6 - 9 = 25, the same cut as across the width.
    EXPECT_FLOAT_EQ(quadH(list.quads[1]), 25);
    EXPECT_FLOAT_EQ(list.quads[2].v[2].y, 40);
}

TEST(QuadList, MaskMapsTheWorldIntoItsUnitSquare) {
    auto holder = std::make_shared<Sprite>();
    holder->setPosition(10, 0);
    holder->addChild(std::make_shared<Quad>(50, 50));
    auto mask = std::make_shared<Quad>(20, 10);
    mask->setPosition(5, 5);
    holder->setMask(mask);
    auto root = std::make_shared<Sprite>();
    root->addChild(holder);
    QuadList list;
    list.build(*root);
    ASSERT_EQ(list.masks.size(), 1u);
    // A quad refers to its mask by index in the list's masks.
    EXPECT_EQ(list.quads[0].mask, 0);
    // World (25, 10) less the holder's (10, 0) and the mask's (5, 5) is (10, 5). Divided by the
    // mask's 20 x 10 this is the middle of the unit square.
    Point2D p = list.masks[0].worldToUnit.apply(25, 10);  // mask-local (10, 5)
    EXPECT_NEAR(p.x, 0.5f, 1e-5);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);
    EXPECT_EQ(list.masks[0].texture, nullptr);
}

}  // namespace
