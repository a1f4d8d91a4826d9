/*
 * Checks the flat ball icons and the pool that hands them out. Icons leave the pool with get, come
 * back with release and wait in a free list under their key until a later get takes them. Most
 * tests use the pool of SeatFakes, which counts pictures and collects errors; the last one uses a
 * plain pool, so that the real ball art is drawn and its pixels can be read.
 */
#include <gtest/gtest.h>

#include "../CompEnv.h"
#include "SeatFakes.h"
#include "billiard/view/fui/comp/game/Ball2DView.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"

using namespace billiard;

// Types 2 and 3 ignore the number and have one key each. Type 1 and unknown types such as 0 and 7
// are keyed by the number.
TEST(Ball2DViewPool, KeysByNumberOrRenderType) {
    const struct {
        int number, renderType;
        const char* key;
    } cases[] = {{5, 1, "5"},   {15, 1, "15"}, {5, 2, "200"}, {9, 2, "200"},
                 {9, 3, "300"}, {5, 0, "5"},   {5, 7, "5"}};
    for (const auto& c : cases) EXPECT_EQ(Ball2DViewPool::keyOf(c.number, c.renderType), c.key);
}

TEST(Ball2DViewPool, IconsAreTakenGivenBackAndReusedWithOnePicturePerKey) {
    CompEnv env;
    SeatFakes fakes;
    auto& pool = fakes.pool;
    auto a = pool.get(3);
    auto b = pool.get(3);
    auto red = pool.get(3, Ball2DView::PLAIN_RED);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.madeCount(), 3u);
    // Three icons but two keys, "3" and "200", so a and b share a texture.
    EXPECT_EQ(fakes.pictures, 2);
    EXPECT_EQ(a->picture()->texture(), b->picture()->texture());
    // Changed before the release, to prove that an icon goes back to the free list with its alpha
    // restored.
    a->setAlpha(0.3f);
    pool.release(a);
    pool.release(a);  // twice: still listed once
    EXPECT_EQ(pool.freeCount("3"), 1u);
    EXPECT_FLOAT_EQ(a->alpha(), 1.f);
    pool.release(red);
    EXPECT_EQ(pool.freeCount("200"), 1u);
    EXPECT_EQ(pool.get(3), a);
    auto c = pool.get(3);  // none free: a new one
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool.madeCount(), 4u);
    // This icon was made for ball 3 and now serves ball 5.
    EXPECT_EQ(pool.get(5, Ball2DView::PLAIN_RED), red);  // plain icons share a key
    // Null is ignored and adds no error to the count below.
    pool.release(nullptr);
    EXPECT_EQ(fakes.errors.size(), 1u);  // the double release
}

TEST(Ball2DView, RadiusAndCentring) {
    CompEnv env;
    SeatFakes fakes;
    // -1 and 0 both mean the default radius, and a fraction is cut off: 10.7 becomes 10.
    Ball2DView byDefault(1, 1, -1, &fakes.pool), zero(1, 1, 0, &fakes.pool), own(1, 1, 10.7, &fakes.pool);
    EXPECT_EQ(Ball2DView::defaultRadius(), 24);
    EXPECT_EQ(byDefault.radius(), 24);
    EXPECT_EQ(zero.radius(), 24);
    EXPECT_EQ(own.radius(), 10);
    auto b = byDefault.getBounds(&byDefault);
    // The picture is centred on the icon's own origin, from -24 to 24.
    EXPECT_FLOAT_EQ(b.x, -24);
    EXPECT_FLOAT_EQ(b.y, -24);
    EXPECT_FLOAT_EQ(b.width, 48);
    EXPECT_FALSE(byDefault.touchable());
}

TEST(Ball2DView, UnknownRenderTypeDrawsTheNumberedBallAndIsLogged) {
    CompEnv env;
    SeatFakes fakes;
    auto icon = fakes.pool.get(6, 9);
    EXPECT_EQ(icon->renderType(), Ball2DView::NUMBERED);
    EXPECT_EQ(icon->number(), 6);
    ASSERT_EQ(fakes.errors.size(), 1u);
    EXPECT_NE(fakes.errors[0].find("render type 9"), std::string::npos);
    // The fallback type is the one stored, so the icon is filed under its number and not under a
    // key for type 9.
    fakes.pool.release(icon);
    EXPECT_EQ(fakes.pool.freeCount("6"), 1u);
    // The constructor makes the same correction, and logs it, without going through get.
    Ball2DView direct(6, -2, -1, &fakes.pool);
    EXPECT_EQ(direct.renderType(), Ball2DView::NUMBERED);
    EXPECT_EQ(fakes.errors.size(), 2u);
}

namespace {
// Channels of a pixel of a straight-alpha RGBA texture.
struct Px {
    int r, g, b, a;
};
Px at(const platform::Texture& t, int x, int y) {
    const auto& p = t.source()->pixels();
    // Row by row, four bytes a pixel: (10, 30) in a picture 48 wide starts at (30 x 48 + 10) x 4 =
    // 5800.
    size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(t.source()->width()) + static_cast<size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}
}  // namespace

// The pictures the build's ball art gives: a shaded disc 48 pixels across with clear corners,
// in the ball's colour.
TEST(Ball2DView, PicturesFromTheBallArt) {
    CompEnv env;
    Ball2DViewPool pool;
    struct Case {
        int number, renderType;
        bool redder;
    };
    for (const Case& c : {Case{3, 1, true}, Case{2, 1, false}, Case{1, 2, true}, Case{9, 3, false}}) {
        auto icon = pool.get(c.number, c.renderType);
        auto tex = icon->picture()->texture();
        // The lines below read through the texture, so the test has to stop here without one.
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->source()->width(), 48);
        EXPECT_EQ(tex->source()->height(), 48);
        EXPECT_EQ(at(*tex, 0, 0).a, 0);
        EXPECT_EQ(at(*tex, 47, 47).a, 0);
        // Below the middle, clear of the glyph and the gloss: the ball's colour.
        Px side = at(*tex, 10, 30);
        EXPECT_EQ(side.a, 255) << c.number;
        // Red must lead blue by more than 40, so a near-grey pixel does not count. Type 3 is
        // expected to be redder whatever the flag says, which is how ball 9 passes with false.
        EXPECT_EQ(side.r > side.b + 40, c.redder || c.renderType == 3) << c.number << "/" << c.renderType;
        if (c.number == 2 && c.renderType == 1) {
            EXPECT_GT(side.b, side.r);  // ball 2 is blue
        }
    }
}
