/*
 * Checks how a ball's 3D view moves, turns, shrinks and blends, without drawing pixels. Tests
 * build a scene through make(), add a ball, then check the view, the callback counts or the logged
 * errors. Drop tests start an animation with dropInPocket and push it along by advancing the
 * fixture's frame clock by hand, so no real time passes. Orientation tests call the view directly
 * and compare rotation matrices. Both suite names are aliases of one fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BallArtFixture.h"
#include "billiard/GameTable.h"

using namespace billiard;
using platform::Matrix3x3;

namespace {

using Drop = balltest::SceneFixture;
using Orientation = balltest::SceneFixture;

// Degrees of the turn that takes orientation a to b.
double turnBetween(const Matrix3x3& a, const Matrix3x3& b) {
    // Summing the products of matching elements gives the trace of b times a transposed, the
    // rotation from a to b. A rotation by angle t has trace 1 + 2 cos t: equal matrices give 3, so
    // the cosine is 1 and the angle 0.
    double trace = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) trace += b.at(i, k) * a.at(i, k);
    }
    // Rounding can push the cosine just past 1, where acos returns NaN, hence the clamp. The
    // result lies between 0 and 180 degrees and carries no direction.
    return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / std::numbers::pi;
}

double dist(const BallView3D& v, const common::Vector2D& p) {
    return std::hypot(v.x() - p.x, v.y() - p.y);
}

TEST_F(Drop, LegOneCoversSixtyPercentAtRestAndAllOfItFromAThousand) {
    auto& v = make();
    struct Case {
        double velo, share;
    };
    // The share grows linearly from 0.6 at rest to 1 at speed 1000, so 500 gives 0.6 + 0.4 * 0.5 =
    // 0.8. Faster drops stay at 1; negative and NaN speeds count as rest.
    const Case cases[] = {{0, 0.6}, {500, 0.8}, {1000, 1}, {5000, 1}, {-3, 0.6}, {NAN, 0.6}};
    for (const auto& c : cases) {
        auto b = ball(1, 60, 70);
        v.addBallView(*b);
        BallView3D& view = *v.viewOf(*b);
        const common::Vector2D move =
            *billiard::gameTable().tableConfig->getPocketMovePosByPocketPos(pocket(0));
        v.dropInPocket(*b, pocket(0), c.velo, [] {});
        EXPECT_FALSE(view.shadowVisible());
        frames(210);  // leg 1 done, leg 2 still in its pause
        const common::Vector2D want{60 + (move.x - 60) * c.share, 70 + (move.y - 70) * c.share};
        EXPECT_NEAR(view.x(), want.x, 1e-3) << c.velo;
        EXPECT_NEAR(view.y(), want.y, 1e-3) << c.velo;
        EXPECT_NEAR(view.scaleX(), 0.96, 1e-6);
        EXPECT_NEAR(view.scaleY(), 0.96, 1e-6);
        // The drop is still in its pause here. It has to end before the next case, which uses the
        // same scene and clock.
        v.stopAllDrops();
        v.removeBallView(*b);
    }
}

TEST_F(Drop, TurnsByFixedAnglesPerUpdateAndRestsInThePause) {
    auto& v = make();
    auto b = ball(3, 300, 330);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    v.dropInPocket(*b, pocket(2), 0, [] {});
    // Sampled frame by frame because leg 1 adds up to 20 * 9.4538, about 189 degrees, more than
    // turnBetween can tell apart.
    std::vector<double> turns;
    for (int i = 0; i < 50; ++i) {
        Matrix3x3 before = view.orientation();
        clock.advance(10);
        turns.push_back(turnBetween(before, view.orientation()));
    }
    EXPECT_NEAR(BallView3D::DROP_LEG1_DEG, 9.4538, 1e-4);
    EXPECT_NEAR(BallView3D::DROP_LEG2_DEG, 7.5630, 1e-4);
    // Frames 1-20: leg 1; 21-25: the 0.05 s pause; 26-50: leg 2 (one update per frame).
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(turns[i], 9.4538, 1e-3) << "frame " << i + 1;
    // Index 24 is left out on purpose of neither loop: frame 25 ends at exactly 250 ms, where the
    // pause gives way to leg 2.
    for (int i = 20; i < 24; ++i) EXPECT_NEAR(turns[i], 0, 1e-9) << "frame " << i + 1;
    for (int i = 25; i < 50; ++i) EXPECT_NEAR(turns[i], 7.5630, 1e-3) << "frame " << i + 1;
}

TEST_F(Drop, EndsAfterHalfASecondOfFramesWhateverTheFrameRate) {
    auto& v = make();
    for (int dt : {10, 16, 33, 100, 250, 700}) {
        auto b = ball(8, 330, 40);
        v.addBallView(*b);
        BallView3D& view = *v.viewOf(*b);
        // t is raised before the clock advances, so `at` holds the end time of the frame that ran
        // the callback. With dt 16 that is 515 / 16 = 32 frames, or 512 ms; with dt 700 a single
        // frame must carry the whole drop. The loop runs on to 1500 ms so that a second report
        // would show.
        int done = 0, at = -1, t = 0;
        v.dropInPocket(*b, pocket(5), 300, [&] { ++done, at = t; });
        while (t < 1500) {
            t += dt;
            clock.advance(dt);
        }
        EXPECT_EQ(done, 1) << dt;
        // The first frame at or past 500 ms ends it.
        EXPECT_EQ(at, (500 + dt - 1) / dt * dt) << dt;
        EXPECT_FALSE(view.visible());
        EXPECT_TRUE(view.shadowVisible()) << "back for the view's next use";
        const common::Vector2D hide =
            *billiard::gameTable().tableConfig->getPocketHidePosByPocketPos(pocket(5));
        EXPECT_LT(dist(view, hide), 1e-3);
        EXPECT_NEAR(view.scaleX(), 0.8, 1e-6);
        EXPECT_FALSE(view.dropping());
        v.removeBallView(*b);
    }
}

TEST_F(Drop, ALegOfNoLengthTurnsNothing) {
    auto& v = make();
    const common::Vector2D move = *billiard::gameTable().tableConfig->getPocketMovePosByPocketPos(pocket(0));
    // The ball starts on leg 1's target, so there is no direction of travel from which to derive a
    // roll axis.
    auto b = ball(4, move.x, move.y);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    const Matrix3x3 start = view.orientation();
    v.dropInPocket(*b, pocket(0), 0, [] {});
    // Covers leg 1 only; leg 2 has a length of its own and would turn the ball.
    frames(200);
    EXPECT_EQ(view.orientation().m, start.m);
    for (double x : view.orientation().m) EXPECT_TRUE(std::isfinite(x));
}

TEST_F(Drop, StoppedDropsNeverReportAndViewlessBallsWaitTheSameTime) {
    auto& v = make();
    auto shown = ball(2, 600, 330), bare = ball(10, 600, 40);
    v.addBallView(*shown);
    int shownDone = 0, bareDone = 0;
    v.dropInPocket(*shown, pocket(3), 0, [&] { ++shownDone; });
    v.dropInPocket(*bare, pocket(4), 0, [&] { ++bareDone; });
    frames(100);
    BallView3D& view = *v.viewOf(*shown);
    const double x = view.x();
    // Cancels both pending drops without running their callbacks. The 1000 ms that follow are
    // twice a drop's length, enough for a surviving one to report.
    v.stopAllDrops();
    frames(1000);
    EXPECT_EQ(shownDone, 0);
    EXPECT_EQ(bareDone, 0);
    EXPECT_EQ(view.x(), x) << "stopped where it stood";
    EXPECT_TRUE(view.shadowVisible());
    // A ball without a view reports after the drop's duration.
    v.dropInPocket(*bare, pocket(4), 0, [&] { ++bareDone; });
    // 490 ms stays short of the 500 ms duration; the next 20 ms bring it to 510.
    frames(490);
    EXPECT_EQ(bareDone, 0);
    frames(20);
    EXPECT_EQ(bareDone, 1);
}

TEST_F(Drop, APocketPointNotOfTheTableFallsToTheNearestPocket) {
    auto& v = make();
    auto b = ball(6, 640, 60);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    int done = 0;
    // The point is 4.5 and 2 units off the pocket at (660, 29). The mismatch is logged once and
    // the drop still runs to its end.
    v.dropInPocket(*b, common::Vector2D{655.5, 31}, 2000, [&] { ++done; });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("(660, 29)"), std::string::npos) << errors[0];
    frames(600);
    EXPECT_EQ(done, 1);
    EXPECT_LT(dist(view, *billiard::gameTable().tableConfig->getPocketHidePosByPocketPos(pocket(4))), 1e-3);
}

TEST_F(Drop, ASecondDropEndsTheFirstSoEachReportsOnce) {
    auto& v = make();
    auto b = ball(1, 100, 40);
    v.addBallView(*b);
    int first = 0, second = 0;
    v.dropInPocket(*b, pocket(0), 0, [&] { ++first; });
    frames(100);
    v.dropInPocket(*b, pocket(0), 0, [&] { ++second; });
    // No frame has passed since the second call, so the first callback ran inside it. Replacing a
    // drop reports it, whereas stopAllDrops stays silent.
    EXPECT_EQ(first, 1);
    frames(600);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The wrap's centre, where the glyph lies, faces the camera (-z) after a reset, upright: the
// wrap's right is the screen's right (+x) and its top is up (+y) on a pad.
TEST_F(Orientation, ResetTurnsTheGlyphTowardsTheCameraUpright) {
    auto& v = make();
    auto b = ball(5, 100, 100);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    // Turns the ball away first, so that the reset has something to undo.
    view.rotate({0.3, 0.9, 0.1}, 77);
    view.resetBall();
    const auto& g = *view.sphere().geometry;
    // Finds the normal of the vertex at a texture coordinate. Each vertex takes 8 numbers, with
    // the normal at 3 to 5 and the texture coordinate at 6 and 7, so only points on the mesh grid
    // can be found.
    auto normalAt = [&](double u, double vv) {
        for (size_t i = 0; i + 8 <= g.vertices.size(); i += 8) {
            if (std::abs(g.vertices[i + 6] - u) < 1e-4 && std::abs(g.vertices[i + 7] - vv) < 1e-4)
                return platform::Vector3D{g.vertices[i + 3], g.vertices[i + 4], g.vertices[i + 5]};
        }
        ADD_FAILURE() << "no vertex at " << u << "," << vv;
        return platform::Vector3D{};
    };
    auto centre = view.orientation().apply(normalAt(0.5, 0.5));
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    EXPECT_NEAR(centre.z, -1, 1e-6);
    auto right = view.orientation().apply(normalAt(0.5 + 1.0 / 30, 0.5));
    EXPECT_GT(right.x, 0.1);
    // v grows downwards in the picture, so one grid step less is the vertex above the centre.
    auto above = view.orientation().apply(normalAt(0.5, 0.5 - 1.0 / 20));
    EXPECT_GT(above.y, 0.1);
}

TEST_F(Orientation, TurnsPileUpAboutTheScenesAxes) {
    auto& v = make();
    auto b = ball(5, 100, 100);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    view.updateBallView(110, 90, {1, 0, 0}, 30);
    view.updateBallView(120, 80, {0, 0, 1}, 45);
    // The newest turn multiplies from the left, which keeps its axis fixed to the scene rather
    // than to the ball. The rightmost factor is the pose a new view starts in.
    const Matrix3x3 want = Matrix3x3::axisAngle({0, 0, 1}, 45) * Matrix3x3::axisAngle({1, 0, 0}, 30) *
                           Matrix3x3::axisAngle({0, 1, 0}, -90);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(view.orientation().m[k], want.m[k], 1e-12);
    EXPECT_EQ(view.sphere().orientation.m, view.orientation().m) << "only the sphere turns";
    EXPECT_EQ(view.x(), 120);
    // A long roll stays a rotation.
    for (int i = 0; i < 20000; ++i) view.rotate({0.6, -0.8, 0.05}, 9.4538);
    const Matrix3x3& m = view.orientation();
    for (int r = 0; r < 3; ++r) {
        // The axis above has a squared length of 0.36 + 0.64 + 0.0025 = 1.0025, so any stretch let
        // through per turn would pile up over 20000 turns.
        double len = 0;
        for (int c = 0; c < 3; ++c) len += m.at(r, c) * m.at(r, c);
        EXPECT_NEAR(len, 1, 1e-12);
    }
}

TEST_F(Orientation, InputThatIsNotFiniteIsRefusedOnce) {
    auto& v = make();
    auto b = ball(5, 100, 100);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    const Matrix3x3 before = view.orientation();
    // The first two calls are refused but log one line between them. The third is finite: its
    // position counts, while its zero axis turns nothing.
    view.updateBallView(NAN, 5, {NAN, 0, 0}, 10);
    view.updateBallView(INFINITY, 5, {1, 0, 0}, NAN);
    view.updateBallView(150, 5, {0, 0, 0}, 10);
    EXPECT_EQ(view.x(), 150);
    EXPECT_EQ(view.orientation().m, before.m);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Orientation, AlphaOneIsNormalBlendingAnyOtherScreen) {
    auto& v = make();
    auto b = ball(0, 100, 100);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    struct Case {
        double val;
        platform::BlendMode mode;
        double alpha;
    };
    // 0.99 shows that the comparison with 1 has no tolerance. NaN follows 0.5, so it must actively
    // restore normal blending at full alpha, not merely leave the last setting alone.
    const Case cases[] = {{0.99, platform::BlendMode::Screen, 0.99},
                          {1, platform::BlendMode::Normal, 1},
                          {0.5, platform::BlendMode::Screen, 0.5},
                          {NAN, platform::BlendMode::Normal, 1}};
    for (const auto& c : cases) {
        view.setBallAlpha(c.val);
        EXPECT_EQ(view.sphere().material.blendMode, c.mode) << c.val;
        EXPECT_EQ(view.sphere().material.alpha, c.alpha) << c.val;
    }
}

}  // namespace
