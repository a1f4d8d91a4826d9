/*
 * Checks where the game container puts table points on PC, pad and phone screens. For each screen
 * the fixture starts ScreenUtils, lets AbstractUiGame place a bare sprite, and then maps table
 * points through that sprite to the screen. The expected positions are worked out separately from
 * the 3D scene's scale and offsets, so the flat container and the 3D table have to agree.
 * ScreenUtils is shared state and must be set first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "common/utils/ScreenUtils.h"

using billiard::AbstractUiGame;
using common::ScreenUtils;

namespace {

struct Screen {
    const char* name;
    double w, h, dpi;
    int clientType;
};

class GameCont : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        ScreenUtils::initScreen(GetParam().w, GetParam().h, GetParam().dpi, GetParam().clientType);
        AbstractUiGame::setGameCont(cont);
        ts = ScreenUtils::tableScale();
    }
    // The sprite keeps a scale of 1 or -1, so table units are multiplied by ts here before they
    // are mapped.
    platform::Point2D at(double u, double v) const {
        return cont.localToGlobal({static_cast<float>(u * ts), static_cast<float>(v * ts)});
    }
    platform::Sprite cont;
    double ts = 1;
};

// A table point lands at (x + u ts, y - v ts) on pads and at (x - v ts, y - u ts) on phones.
TEST_P(GameCont, TablePointsLandWhereTheCameraPutsThem) {
    const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
    const double W = ScreenUtils::realScreenWidth(), sx = ScreenUtils::scene3DSkipX(),
                 sy = ScreenUtils::scene3DSkipY();
    EXPECT_EQ(cont.scaleY(), -1);
    EXPECT_EQ(cont.scaleX(), 1) << "the contents scale themselves";
    // The last point has a negative u, so the mapping is also checked left of the table's origin.
    for (auto [u, v] : {std::pair{0.0, 0.0}, {34.0, 34.0}, {654.0, 344.0}, {344.0, 189.0}, {-30.0, 408.0}}) {
        platform::Point2D p = at(u, v);
        const double wantX = ScreenUtils::isPad() ? (u + sx) / F : W - (v + sy) / F;
        const double wantY = ScreenUtils::isPad() ? T - (v + sy) / F : T - (u + sx) / F;
        EXPECT_NEAR(p.x, wantX, 0.02) << u << "," << v;
        EXPECT_NEAR(p.y, wantY, 0.02) << u << "," << v;
    }
}

// The playing field's centre falls within one design unit of the screen's vertical centre line.
TEST_P(GameCont, FieldCentreSitsOnTheCentreLine) {
    platform::Point2D c = at(344, 189);
    const double W = ScreenUtils::realScreenWidth(), F = ScreenUtils::scene3DFullScale();
    // Multiplying by F turns the screen distance back into the units that u and v are given in.
    EXPECT_LE(std::abs(c.x - W / 2) * F, 1.0) << c.x;
}

// On a phone a move up the screen increases table x, a move left increases table y.
TEST_P(GameCont, DirectionsOnScreen) {
    platform::Point2D o = at(100, 100), ux = at(101, 100), uy = at(100, 101);
    if (ScreenUtils::isPad()) {
        EXPECT_GT(ux.x, o.x);
        EXPECT_LT(uy.y, o.y) << "table y points up the screen";
        EXPECT_NEAR(cont.rotation(), 0, 1e-6);
    } else {
        EXPECT_LT(ux.y, o.y) << "table x points up the portrait screen";
        EXPECT_NEAR(ux.x, o.x, 1e-3);
        EXPECT_LT(uy.x, o.x) << "table y points left";
        // The flip and the quarter turn work together: a step of (0, 1) is flipped to (0, -1) and
        // then turned to (-1, 0), which is left; (1, 0) turns to (0, -1), which is up.
        EXPECT_NEAR(cont.rotation(), -3.14159265 / 2, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GameCont,
    ::testing::Values(Screen{"pc_960x720", 960, 720, 96, ScreenUtils::CLIENT_OS_PC},
                      Screen{"pad_1024x768", 1024, 768, 160, ScreenUtils::CLIENT_OS_ANDROID},
                      Screen{"pad_1280x800", 1280, 800, 160, ScreenUtils::CLIENT_OS_ANDROID},
                      Screen{"phone_540x960", 540, 960, 160, ScreenUtils::CLIENT_OS_ANDROID},
                      Screen{"phone_1080x1920", 1080, 1920, 480, ScreenUtils::CLIENT_OS_ANDROID}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
