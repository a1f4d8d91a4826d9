/*
 * Checks the geometry that 3D balls and the 2D table picture have to agree on. The parameterised
 * test sends table points through the camera and through a display container, and compares both
 * with a position worked out by hand for each screen layout. The remaining tests cover the
 * rotation matrix and the sphere and plane shapes, including which way they face.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"
#include "platform/gfx/Math3D.h"
#include "platform/gfx/Scene3D.h"

using namespace platform;

namespace {

// The screen types (the 4:3 one as the PC and as a touch pad lays it out): 3D design size, skips, and whether
// the table is turned (phones).
struct ScreenCase {
    const char* name;
    double designW, designH, skipX, skipY;
    bool phone;
    double realW;
};

class CameraMapping : public ::testing::TestWithParam<ScreenCase> {};

// The 3D camera and a flipped (and on phones turned) 2D game container put a table point on the
// same screen pixel.
TEST_P(CameraMapping, BallAndTablePictureShareScreenPixels) {
    const auto& c = GetParam();
    // F is design units per real pixel and T the real height with the same proportions. For
    // pc_4_3, F = 800 / 1024 = 0.78125 and T = 1024 * 600 / 800 = 768.
    const double F = c.designW / c.realW, T = c.realW * c.designH / c.designW, W = c.realW;
    Camera3D cam;
    if (c.phone) {
        cam.projectionHeight = c.designH;
        // On the turned table its x runs along the screen's height, so designH goes with x and
        // designW with y. For phone_16_9 this gives 1000 / 2 - 168.5 = 331.5 and 562.5 / 2 - 92.25
        // = 189.
        cam.position = {c.designH / 2 - c.skipX, c.designW / 2 - c.skipY, -400};
        cam.roll = -90;
    } else {
        cam.projectionHeight = c.designH;
        cam.position = {c.designW / 2 - c.skipX, c.designH / 2 - c.skipY, -400};
    }
    // The game container as the scene base sets it up.
    auto game = std::make_shared<Sprite>();
    game->setScaleX(static_cast<float>(1 / F));
    game->setScaleY(static_cast<float>(-1 / F));
    if (c.phone) {
        // The flip acts before the turn: (x, y) becomes (x, -y) / F, then (-y, -x) / F, and the
        // position below moves that onto the screen.
        game->setRotation(-3.14159265f / 2);
        game->setPosition(static_cast<float>(W - c.skipY / F), static_cast<float>(T - c.skipX / F));
    } else {
        game->setPosition(static_cast<float>(c.skipX / F), static_cast<float>(T - c.skipY / F));
    }
    for (auto [x, y] : {std::pair{34.0, 34.0}, {654.0, 344.0}, {344.0, 189.0}, {28.0, 29.0}, {660.0, 29.0}}) {
        double nx, ny;
        cam.project({x, y, 0}, W / T, nx, ny);
        // The projection gives -1 to 1 with y up, while pixels count down from the top, hence 1 -
        // ny.
        double sx = (nx + 1) / 2 * W, sy = (1 - ny) / 2 * T;
        double wantX = c.phone ? W - (y + c.skipY) / F : (x + c.skipX) / F;
        double wantY = c.phone ? T - (x + c.skipX) / F : T - (y + c.skipY) / F;
        EXPECT_NEAR(sx, wantX, 1e-6) << c.name << " " << x << "," << y;
        EXPECT_NEAR(sy, wantY, 1e-6) << c.name << " " << x << "," << y;
        Point2D p = game->localToGlobal({static_cast<float>(x), static_cast<float>(y)});
        // The container works in float, so it gets a wider tolerance than the camera's doubles.
        EXPECT_NEAR(p.x, wantX, 0.05) << c.name;
        EXPECT_NEAR(p.y, wantY, 0.05) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraMapping,
                         ::testing::Values(ScreenCase{"pc_4_3", 800, 600, 56, 90, false, 1024},
                                           ScreenCase{"pad_4_3", 832, 624, 72, 103.125, false, 1024},
                                           ScreenCase{"pad_16_10", 1000, 625, 156, 103.2421875, false, 1280},
                                           ScreenCase{"phone_16_9", 562.5, 1000, 168.5, 92.25, true, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Matrix3x3, AppendedTurnsActAfterTheEarlierOnes) {
    Matrix3x3 m;
    m.appendRotation({0, 0, 1}, 90);  // x -> y
    // In the other order the x turn would leave (1, 0, 0) alone and the result would be (0, 1, 0).
    m.appendRotation({1, 0, 0}, 90);  // then y -> z
    Vector3D v = m.apply({1, 0, 0});
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
    EXPECT_NEAR(v.z, 1, 1e-12);
    Matrix3x3 none = Matrix3x3::axisAngle({0, 0, 0}, 45);
    EXPECT_EQ(none.apply({1, 2, 3}).y, 2) << "a zero axis turns nothing";
    // Many small turns stay a rotation (lengths kept).
    Matrix3x3 roll;
    // The axis is not of unit length (about 0.854), so without normalising it the error would grow
    // with every turn.
    for (int i = 0; i < 1000; ++i) roll.appendRotation({0.3, -0.8, 0}, 9.4538);
    EXPECT_NEAR(roll.apply({0, 0, 1}).length(), 1, 1e-9);
}

TEST(Geometry3D, SphereAndPlaneShapes) {
    auto s = Geometry3D::sphere(12, 30, 20);
    // 30 x 20 cells need 31 x 21 vertices of 8 floats, position first and the normal from index 3.
    // Each cell takes 6 indices, two triangles.
    EXPECT_EQ(s->vertices.size(), static_cast<size_t>(31 * 21 * 8));
    EXPECT_EQ(s->indices.size(), static_cast<size_t>(30 * 20 * 6));
    EXPECT_TRUE(s->closed);
    for (size_t i = 0; i < s->vertices.size(); i += 8) {
        double r = std::sqrt(s->vertices[i] * s->vertices[i] + s->vertices[i + 1] * s->vertices[i + 1] +
                             s->vertices[i + 2] * s->vertices[i + 2]);
        ASSERT_NEAR(r, 12, 1e-4);
    }
    auto p = Geometry3D::plane(64, 64);
    EXPECT_FALSE(p->closed);
    Matrix3x3 facing = Matrix3x3::axisAngle({1, 0, 0}, -90);
    Vector3D n = facing.apply({p->vertices[3], p->vertices[4], p->vertices[5]});
    // The cameras above stand at z = -400, so a normal of -1 along z points at them.
    EXPECT_NEAR(n.z, -1, 1e-9) << "turned -90 about x the plane faces the camera";
    Vector3D top = facing.apply({p->vertices[0], p->vertices[1], p->vertices[2]});
    EXPECT_GT(top.y, 0) << "and its picture's first row is at the top";
}

}  // namespace
