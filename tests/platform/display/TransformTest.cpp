/*
 * Checks the geometry and the tree rules of display objects: points mapped to stage space and
 * back, rotation kept in one range, bounds of turned children, and the order and ownership of
 * children. Scale, rotation and position combine in a fixed order, with the pivot taken off first,
 * and the table of cases pins that order down. Angles are in radians and y grows downwards, so a
 * positive quarter turn takes the x axis to the y axis.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

struct TransformCase {
    const char* name;
    // Position, scale, rotation and pivot, in this order; the cases are filled in by position, so
    // a reordering here would silently change them.
    float x, y, sx, sy, rot, px, py;
    // The expected point is in the parent's space. The test adds the parent's own (100, 50).
    Point2D local, expected;
};

class TransformTable : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTable, LocalToGlobalAndBack) {
    const auto& c = GetParam();
    auto parent = std::make_shared<Sprite>();
    parent->setPosition(100, 50);
    auto obj = std::make_shared<Quad>(10, 10);
    obj->setPosition(c.x, c.y);
    obj->setScaleX(c.sx);
    obj->setScaleY(c.sy);
    obj->setRotation(c.rot);
    obj->setPivot(c.px, c.py);
    parent->addChild(obj);
    Point2D g = obj->localToGlobal(c.local);
    EXPECT_NEAR(g.x, c.expected.x + 100, 1e-4) << c.name;
    EXPECT_NEAR(g.y, c.expected.y + 50, 1e-4) << c.name;
    // The way back must undo every step, so each case also checks the inverse transform.
    Point2D back = obj->globalToLocal(g);
    EXPECT_NEAR(back.x, c.local.x, 1e-4) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-4) << c.name;
}

// In pivotTurnCorner, (0, 0) less the pivot is (-5, -5), the half turn makes it (5, 5) and the
// position (25, 25). In flipThenTurn, (0, 10) becomes (0, -10) and then (10, 0); turning first
// would give (-10, 0). The last argument names each test after its case, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTable,
    ::testing::Values(TransformCase{"plain", 5, 6, 1, 1, 0, 0, 0, {1, 2}, {6, 8}},
                      TransformCase{"scaled", 0, 0, 2, 3, 0, 0, 0, {1, 2}, {2, 6}},
                      TransformCase{"flipY", 0, 100, 1, -1, 0, 0, 0, {4, 10}, {4, 90}},
                      TransformCase{"flipX", 50, 0, -1, 1, 0, 0, 0, {4, 10}, {46, 10}},
                      TransformCase{"quarterTurn", 0, 0, 1, 1, kPi / 2, 0, 0, {10, 0}, {0, 10}},
                      TransformCase{"minusQuarterTurn", 0, 0, 1, 1, -kPi / 2, 0, 0, {10, 0}, {0, -10}},
                      TransformCase{"pivotCentre", 20, 20, 1, 1, kPi, 5, 5, {5, 5}, {20, 20}},
                      TransformCase{"pivotTurnCorner", 20, 20, 1, 1, kPi, 5, 5, {0, 0}, {25, 25}},
                      // Scale applies before rotation: a flipped then turned picture.
                      TransformCase{"flipThenTurn", 0, 0, 1, -1, kPi / 2, 0, 0, {0, 10}, {10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, RotationIsKeptInHalfOpenRange) {
    Quad q(1, 1);
    q.setRotation(3 * kPi);
    EXPECT_NEAR(q.rotation(), kPi, 1e-5);
    // The open end is -pi: it is stored as +pi, so one direction never has two values.
    q.setRotation(-kPi);
    EXPECT_NEAR(q.rotation(), kPi, 1e-5);
    // -2.5 pi is brought back by a whole turn to -0.5 pi.
    q.setRotation(-kPi / 2 - 2 * kPi);
    EXPECT_NEAR(q.rotation(), -kPi / 2, 1e-5);
}

TEST(Transform, NestedFlipAndTurnLikeThePhoneGameLayer) {
    // Flipped vertically and turned by -90 degrees: table x runs up the screen, y to the left.
    Stage stage(720, 1280);
    auto game = std::make_shared<Sprite>();
    game->setScaleY(-1);
    game->setRotation(-kPi / 2);
    game->setPosition(700, 1200);
    stage.addChild(game);
    auto ball = std::make_shared<Quad>(2, 2);
    game->addChild(ball);
    // Subtracting the mapped origin removes the layer's position and leaves pure directions. (100,
    // 0) is untouched by the flip and turns to (0, -100); (0, 100) flips to (0, -100) and turns to
    // (-100, 0).
    Point2D origin = game->localToGlobal({0, 0});
    Point2D alongX = game->localToGlobal({100, 0});
    Point2D alongY = game->localToGlobal({0, 100});
    EXPECT_NEAR(alongX.x - origin.x, 0, 1e-3);
    EXPECT_NEAR(alongX.y - origin.y, -100, 1e-3);  // x up the screen
    EXPECT_NEAR(alongY.x - origin.x, -100, 1e-3);  // y to the left
    EXPECT_NEAR(alongY.y - origin.y, 0, 1e-3);
}

TEST(Bounds, TurnedAndFlippedChildrenGiveTheirParentSpaceBox) {
    auto root = std::make_shared<Sprite>();
    auto a = std::make_shared<Quad>(10, 20);
    a->setRotation(kPi / 2);  // covers x -20..0, y 0..10
    a->setPosition(30, 5);
    auto b = std::make_shared<Quad>(4, 4);
    b->setScaleX(-2);  // covers x 42..50
    b->setPosition(50, 0);
    root->addChild(a);
    root->addChild(b);
    // Moved into place, the first child covers x 10 to 30 and y 5 to 15, the second x 42 to 50 and
    // y 0 to 4. The box is the union of the two.
    Rect2D r = root->getBounds(root.get());
    EXPECT_NEAR(r.x, 10, 1e-4);
    EXPECT_NEAR(r.y, 0, 1e-4);
    EXPECT_NEAR(r.right(), 50, 1e-4);
    EXPECT_NEAR(r.bottom(), 15, 1e-4);
    // The width is a length and stays positive although the scale is -2.
    EXPECT_NEAR(b->width(), 8, 1e-4);
}

TEST(Bounds, SettingWidthScalesAndKeepsTheFlip) {
    Quad q(10, 5);
    q.setScaleX(-1);
    q.setWidth(30);
    // 30 / 10 gives a factor of 3, and the sign of the old scale is kept.
    EXPECT_FLOAT_EQ(q.scaleX(), -3);
    EXPECT_NEAR(q.width(), 30, 1e-4);
    q.setHeight(10);
    EXPECT_FLOAT_EQ(q.scaleY(), 2);
}

TEST(Children, OrderIndexAndReparenting) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto q1 = std::make_shared<Quad>(1, 1), q2 = std::make_shared<Quad>(1, 1),
         q3 = std::make_shared<Quad>(1, 1);
    a->addChild(q1);
    a->addChild(q2);
    a->addChildAt(q3, 0);
    EXPECT_EQ(a->getChildAt(0), q3.get());
    // The children are q3, q1, q2 before this call and q1, q2, q3 after it.
    a->setChildIndex(q3.get(), 5);  // clamped to the end
    EXPECT_EQ(a->getChildAt(2), q3.get());
    // Swapping the outer two gives q3, q2, q1. Once q2 has moved to the other parent, q3 and q1
    // remain.
    a->swapChildren(q1.get(), q3.get());
    EXPECT_EQ(a->getChildAt(0), q3.get());
    b->addChild(q2);  // moves, never shared
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(q2->parent(), b.get());
    // Adding a container to itself is refused with null, and so is the longer cycle below; either
    // would make a walk through the tree endless.
    EXPECT_EQ(a->addChild(a), nullptr);
    a->addChild(b);
    EXPECT_EQ(b->addChild(a), nullptr) << "a container cannot hold its own ancestor";
}

TEST(Children, StageEventsReachTheWholeSubtree) {
    Stage stage(10, 10);
    auto holder = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    // Joined before the holder is on a stage, so this sends no ADDED_TO_STAGE; the leaf hears of
    // it only when its parent is added.
    holder->addChild(leaf);
    int added = 0, removed = 0;
    leaf->addEventListener(DisplayEvent::ADDED_TO_STAGE, [&](DisplayEvent&) { ++added; });
    leaf->addEventListener(DisplayEvent::REMOVED_FROM_STAGE, [&](DisplayEvent&) { ++removed; });
    stage.addChild(holder);
    EXPECT_EQ(leaf->stage(), &stage);
    holder->removeFromParent();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(leaf->stage(), nullptr);
}

}  // namespace
