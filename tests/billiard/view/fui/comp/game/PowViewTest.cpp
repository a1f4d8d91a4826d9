#include <cmath>
#include <numbers>

#include "BarsEnv.h"
#include "billiard/view/fui/comp/game/PowView.h"

using namespace billiard;
using bars_test::BarsEnv;

namespace {

// Whether the mask lets a point of the dial through: the point at `fraction` of the half-turn
// from its left end, midway between the rings.
bool uncovered(const platform::Quad& mask, double fraction) {
    const double a = std::numbers::pi * fraction, r = 47;
    platform::Point2D p{static_cast<float>(PowView::DIAL_CENTRE_X - r * std::cos(a)),
                        static_cast<float>(r * std::sin(a))};
    platform::Point2D m = mask.transformationMatrix().inverted().apply(p);
    return mask.localBounds().contains(m.x, m.y);
}

}  // namespace

TEST(PowView, ArcAndBandTurnWithPowerAndLimit) {
    BarsEnv env(BarsEnv::Screen::Pad);
    PowView view;
    EXPECT_EQ(view.maxPow(), 100);
    struct Case {
        int maxPow;
        int pow;
        double arcTurn;   // rotation of the arc's mask
        double bandTurn;  // rotation of the band's mask
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {100, 0, 0, pi / 3},
        {100, 100, -2 * pi / 3, pi / 3},
        {100, 200, -2 * pi / 3, pi / 3},
        {100, -5, 0, pi / 3},
        {150, 75, -pi / 2, 0},
        {120, 60, -0.4 * pi, 0.2 * pi},
        {150, 150, -pi, 0},
        {300, 300, -pi, 0},
        {0, 50, 0, pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxPow << " " << c.pow);
        view.setMaxPow(c.maxPow);
        view.setPow(c.pow);
        // Compare turns, not angles: -pi and pi are the same turn.
        EXPECT_NEAR(std::cos(view.arcMask().rotation()), std::cos(c.arcTurn), 1e-6);
        EXPECT_NEAR(std::sin(view.arcMask().rotation()), std::sin(c.arcTurn), 1e-6);
        EXPECT_NEAR(std::cos(view.bandMask().rotation()), std::cos(c.bandTurn), 1e-6);
        EXPECT_NEAR(std::sin(view.bandMask().rotation()), std::sin(c.bandTurn), 1e-6);
    }
}

TEST(PowView, ArcGrowsFromTheLeftAndTheBandFromTheRight) {
    BarsEnv env(BarsEnv::Screen::Pad);
    PowView view;
    EXPECT_FALSE(uncovered(view.arcMask(), 0.02)) << "nothing shows at 0";
    EXPECT_FALSE(uncovered(view.arcMask(), 0.98));
    for (int pow : {30, 75, 100}) {
        view.setPow(pow);
        const double f = pow / 150.0;
        EXPECT_TRUE(uncovered(view.arcMask(), f - 0.03)) << pow;
        EXPECT_FALSE(uncovered(view.arcMask(), f + 0.03)) << pow;
    }
    // The default limit 100 bands the last third; 150 bands nothing.
    EXPECT_TRUE(uncovered(view.bandMask(), 2.0 / 3 + 0.03));
    EXPECT_FALSE(uncovered(view.bandMask(), 2.0 / 3 - 0.03));
    view.setMaxPow(150);
    EXPECT_FALSE(uncovered(view.bandMask(), 0.99));
    // The masks turn about the dial's centre: (61, 0) of the root, whose pivot is (46, 0).
    EXPECT_FLOAT_EQ(view.arcMask().x(), 61);
    EXPECT_FLOAT_EQ(view.arcMask().pivotX(), 122);
    EXPECT_FLOAT_EQ(view.arcMask().localBounds().width, 122 + 80);
    EXPECT_FLOAT_EQ(view.arcMask().localBounds().height, 62 + 20);
    EXPECT_FLOAT_EQ(view.arcMask().pivotY(), 62 + 20);
    EXPECT_FLOAT_EQ(view.root().pivotX(), 46);
    EXPECT_FALSE(view.touchable());
    view.setContentVisible(false);
    EXPECT_FALSE(view.root().visible());
    EXPECT_TRUE(view.visible()) << "the gauge keeps its place";
}
