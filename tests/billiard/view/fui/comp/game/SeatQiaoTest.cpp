#include <gtest/gtest.h>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/game/SeatQiao.h"

using namespace billiard;

namespace {
platform::Image* pic(const SeatQiao& q) {
    return q.currentPicture();
}
}  // namespace

TEST(SeatQiao, ShowGrowsTheMarkerAndCountsItShownAtTheEnd) {
    CompEnv env;
    SeatQiao q(1, &env.juggler);
    EXPECT_FALSE(q.isShown());
    q.showQiao();
    ASSERT_NE(pic(q), nullptr);
    auto* marker = pic(q);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), SeatQiao::HIDDEN_SCALE);
    EXPECT_TRUE(q.visible());
    env.advance(256);
    EXPECT_NEAR(q.holder()->scaleX(), 0.5f, 0.03f);  // linear
    EXPECT_FALSE(q.isShown());
    env.advance(260);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), 1.f);
    EXPECT_TRUE(q.isShown());
    // Shown: only the picture is put back, no new growth.
    q.showQiao();
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), 1.f);
    EXPECT_FALSE(q.animating());
    EXPECT_EQ(pic(q), marker);
    // Centred on its own middle.
    EXPECT_FLOAT_EQ(marker->pivotX(), marker->texture()->width() / 2);
    EXPECT_FLOAT_EQ(marker->pivotY(), marker->texture()->height() / 2);
}

TEST(SeatQiao, HideShrinksAndEmptiesTheHolder) {
    CompEnv env;
    SeatQiao q(2, &env.juggler);
    q.showQiao();
    env.advance(520);
    q.hideQiao();
    EXPECT_FALSE(q.isShown());
    EXPECT_NE(pic(q), nullptr);
    env.advance(520);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), SeatQiao::HIDDEN_SCALE);
    EXPECT_EQ(q.holder()->numChildren(), 0);
    // A show cut short by a hide grows again from nothing next time.
    q.showQiao();
    env.advance(200);
    q.hideQiao();
    env.advance(520);
    q.showQiao();
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), SeatQiao::HIDDEN_SCALE);
}

TEST(SeatQiao, AimToolIconFlashesUntilStoppedAndStaysSteady) {
    CompEnv env;
    SeatQiao q(1, &env.juggler);
    q.showQiao();
    env.advance(520);
    const char* textures[3] = {"imgAimGolden0000", "imgAimSilver0000", "imgAimBronze0000"};
    for (int type = 0; type < 3; ++type) {
        q.startFlashSightTool(type);
        ASSERT_NE(pic(q), nullptr);
        EXPECT_EQ(pic(q)->texture(), common::A::getTexture(textures[type]));
    }
    // Out over 1 s, in over 0.5 s, and round again.
    const std::pair<int, float> alphas[] = {{0, 1.f},     {496, 0.5f}, {1008, 0.f},
                                            {1264, 0.5f}, {1520, 1.f}, {2032, 0.5f}};
    int at = 0;
    for (auto [t, a] : alphas) {
        env.advance(t - at);
        at = t;
        EXPECT_NEAR(q.holder()->alpha(), a, 0.05f) << t;
    }
    q.stopFlashSightTool();
    EXPECT_FLOAT_EQ(q.holder()->alpha(), 1.f);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), 1.f);
    EXPECT_FALSE(q.animating());
    env.advance(2000);
    EXPECT_FLOAT_EQ(q.holder()->alpha(), 1.f);
    EXPECT_EQ(pic(q)->texture(), common::A::getTexture("imgAimBronze0000"));
    q.showQiao();  // the marker back in place of the icon
    EXPECT_EQ(pic(q)->texture(), common::A::getTexture(SeatQiao::MARKER));
}

// A tool used while the marker was still growing flashes at full size, not at the size the
// growth had reached.
TEST(SeatQiao, FlashDuringTheGrowthIsFullSize) {
    CompEnv env;
    SeatQiao q(1, &env.juggler);
    q.showQiao();
    env.advance(100);
    q.startFlashSightTool(0);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), 1.f);
    env.advance(1000);
    EXPECT_FLOAT_EQ(q.holder()->scaleX(), 1.f);
    EXPECT_FALSE(q.isShown());
}

TEST(SeatQiao, UnknownAimToolChangesNothing) {
    CompEnv env;
    SeatQiao q(1, &env.juggler);
    q.showQiao();
    env.advance(520);
    auto* marker = pic(q);
    size_t lines = env.trace.size();
    for (int bad : {-1, 3, 100}) q.startFlashSightTool(bad);
    EXPECT_EQ(pic(q), marker);
    EXPECT_FALSE(q.animating());
    EXPECT_EQ(env.trace.size(), lines + 3);
}
