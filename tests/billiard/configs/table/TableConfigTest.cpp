/*
 * Pins the geometry of the first table and its ball: sizes derived from the radius, the polygon
 * and its edges, the limits of the table and the kitchen, and the pockets with their waypoints.
 * The values are compared exactly, without a tolerance. Pockets are looked up in two ways, by
 * address for the index and by coordinates for the waypoints, and the tests keep the two apart.
 */
#include <gtest/gtest.h>

#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"

using namespace billiard;
using common::Vector2D;

namespace {

TEST(Ball01Config, DerivedValues) {
    // The argument sets the view radius; 0 falls back to the radius, 12, and 18 is taken as it is.
    // The rest follows from the radius: 12 * 12 = 144, 12 times the square root of 3, and 12 +
    // 0.001.
    Ball01Config b(0);
    EXPECT_EQ(b.RADIUS, 12);
    EXPECT_EQ(b.VIEW_BALL_RADIUS, 12);
    EXPECT_EQ(b.RADIUS_SQUARE, 144);
    EXPECT_EQ(b.RADIUS_SQR_3, 20.784609690826528);
    EXPECT_EQ(b.DIAM, 24);
    EXPECT_EQ(b.DIAM_SQUARE, 576);
    EXPECT_EQ(b.MIN_SIDE_RADIUS(), 12.001);
    EXPECT_EQ(Ball01Config(18).VIEW_BALL_RADIUS, 18);
}

TEST(Table01Config, PolygonEdgesAndRanges) {
    Table01Config t;
    ASSERT_EQ(t.TABLE_POINTS.size(), 28u);
    ASSERT_EQ(t.VERTEXS.size(), 28u);
    ASSERT_EQ(t.EDGES.size(), 28u);
    EXPECT_EQ(t.TABLE_POINTS[0], Vector2D(0, 31));
    EXPECT_EQ(t.TABLE_POINTS[22], Vector2D(363, -4));
    EXPECT_EQ(t.EDGES[27].start, Vector2D(31, 0));
    EXPECT_EQ(t.EDGES[27].end, Vector2D(0, 31));
    // Consecutive edges are joined.
    for (size_t i = 0; i < 28; ++i) EXPECT_EQ(t.EDGES[i].end, t.EDGES[(i + 1) % 28].start) << i;
    // The vertices have storage of their own, so a pointer into one list is not a pointer into the
    // other.
    EXPECT_NE(&t.VERTEXS[0], &t.TABLE_POINTS[0]);
    ASSERT_EQ(t.BIG_EDGE.size(), 4u);
    EXPECT_EQ(t.BIG_EDGE[1].start, Vector2D(65, 344));
    EXPECT_EQ(t.BIG_EDGE[1].end, Vector2D(623, 344));
    EXPECT_EQ(t.BIG_EDGE[3].start, Vector2D(623, 34));
    EXPECT_EQ(t.BIG_EDGE[3].end, Vector2D(65, 34));
    const double range[4] = {34, 654, 34, 344};
    // The limits run left, right, top, bottom. The kitchen differs from the table only in its
    // right limit, 220 instead of 654.
    const double kitchen[4] = {34, 220, 34, 344};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.TABLE_RANGE[i], range[i]);
        EXPECT_EQ(t.KITCHEN_RANGE[i], kitchen[i]);
    }
    EXPECT_EQ(t.TABLE_RECT.left, 34);
    EXPECT_EQ(t.TABLE_RECT.right, 654);
    EXPECT_EQ(t.TABLE_RECT.top, 34);
    EXPECT_EQ(t.TABLE_RECT.bottom, 344);
    EXPECT_EQ(t.TABLE_RECT.width, 620);
    EXPECT_EQ(t.TABLE_RECT.height, 310);
}

TEST(Table01Config, PocketIdentityAndWaypoints) {
    Table01Config t;
    ASSERT_EQ(t.POCKET_POS.size(), 6u);
    Vector2D fresh(28, 29);
    // Identity is the address: fresh has a pocket's coordinates and still gives -1, so callers
    // must pass a pointer into POCKET_POS itself.
    EXPECT_EQ(t.getPointIdxByPoint(&fresh), -1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.getPointIdxByPoint(&t.POCKET_POS[i]), i);
    EXPECT_EQ(t.getPointIdxByPoint(nullptr), -1);
    // Waypoints are found by coordinates, so a fresh point with the same values works.
    EXPECT_EQ(*t.getPocketMovePosByPocketPos(fresh), Vector2D(13, 14));
    EXPECT_EQ(*t.getPocketHidePosByPocketPos(Vector2D(344, 363)), Vector2D(344, 358.25));
    EXPECT_EQ(*t.getPocketMovePosByPocketPos(Vector2D(344, 15)), Vector2D(344, 3.6));
    EXPECT_FALSE(t.getPocketMovePosByPocketPos(Vector2D(1, 2)).has_value());
    EXPECT_EQ(t.IN_POCKET_REF_POS[3], Vector2D(638, 329));
}

// The limits belong to the kitchen: x = 220 is in and 220.0001 is out.
TEST(Table01Config, Kitchen) {
    Table01Config t;
    struct Case {
        Vector2D p;
        bool in;
    } cases[] = {{{220, 344}, true},
                 {{220.0001, 200}, false},
                 {{34, 34}, true},
                 {{33.9, 100}, false},
                 {{100, 344.1}, false}};
    for (const auto& c : cases) EXPECT_EQ(t.isBallInKitchen(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(Table01Config, SpotsAndCounts) {
    Table01Config t;
    EXPECT_EQ(t.GUIDE_RESET_POSITION, Vector2D(313, 193));
    EXPECT_EQ(t.TYPE_8BALL_GUIDE_BALL_POS, Vector2D(162, 189));
    EXPECT_EQ(t.TYPE_8BALL_TARGET_BALL_POS, Vector2D(455, 189));
    EXPECT_EQ(t.TYPE_8BALL_BALL_COUNT, 15);
    EXPECT_EQ(t.IN_POCKET_DIST, 15);
    EXPECT_EQ(t.IN_POCKET_DIST_SEQUARE, 225);
}

}  // namespace
