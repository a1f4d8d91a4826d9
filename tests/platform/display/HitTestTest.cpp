/*
 * Asks a stage which object lies under a point and checks the answer through nested transforms,
 * child order, visibility, touch flags and masks. Points go in as stage coordinates and the
 * innermost hit comes back as a raw pointer, with the stage itself standing for empty space.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// A stage with a flipped, turned game layer holding a 20 x 10 button at (100, 0) in its space.
struct Scene {
    Stage stage{800, 600};
    std::shared_ptr<Sprite> game = std::make_shared<Sprite>();
    std::shared_ptr<Quad> button = std::make_shared<Quad>(20, 10);
    Scene() {
        game->setPosition(400, 300);
        game->setScaleY(-1);
        game->setRotation(kPi / 2);
        stage.addChild(game);
        button->setPosition(100, 0);
        game->addChild(button);
    }
    Point2D screenOf(float lx, float ly) { return button->localToGlobal({lx, ly}); }
};

TEST(HitTest, FindsAChildThroughFlipAndTurn) {
    Scene s;
    // Local (15, 5) is (115, 5) in the layer, (115, -5) after the flip, (5, 115) after the turn
    // and (405, 415) on the stage. The outside point has x 25, past the button's width of 20, and
    // lands at (405, 425).
    Point2D inside = s.screenOf(15, 5), outside = s.screenOf(25, 5);
    EXPECT_EQ(s.stage.hitTest(inside), s.button.get());
    EXPECT_EQ(s.stage.hitTest(outside), &s.stage) << "empty space hits the stage";
}

TEST(HitTest, EdgesAreInside) {
    Stage stage(100, 100);
    auto q = std::make_shared<Quad>(10, 10);
    q->setPosition(10, 10);
    stage.addChild(q);
    EXPECT_EQ(stage.hitTest({20, 20}), q.get());
    EXPECT_EQ(stage.hitTest({10, 10}), q.get());
    EXPECT_EQ(stage.hitTest({20.01f, 15}), &stage);
}

TEST(HitTest, TopmostWinsAndHiddenOrUntouchableIsSkipped) {
    Stage stage(100, 100);
    auto low = std::make_shared<Quad>(50, 50), high = std::make_shared<Quad>(50, 50);
    stage.addChild(low);
    stage.addChild(high);
    // Both quads cover the point; the one added later is drawn on top and wins.
    EXPECT_EQ(stage.hitTest({5, 5}), high.get());
    high->setVisible(false);
    EXPECT_EQ(stage.hitTest({5, 5}), low.get());
    high->setVisible(true);
    high->setTouchable(false);
    EXPECT_EQ(stage.hitTest({5, 5}), low.get());
    auto group = std::make_shared<Sprite>();
    group->addChild(std::make_shared<Quad>(5, 5));
    group->setTouchable(false);
    // The group's 5 x 5 quad is topmost at (1, 1) and touchable itself, so only its parent's flag
    // can keep it out.
    stage.addChild(group);
    EXPECT_EQ(stage.hitTest({1, 1}), low.get()) << "an untouchable container hides its whole subtree";
}

TEST(HitTest, TouchGroupAnswersForItsChildren) {
    Stage stage(100, 100);
    auto button = std::make_shared<Sprite>();
    auto skin = std::make_shared<Quad>(30, 30);
    button->addChild(skin);
    stage.addChild(button);
    EXPECT_EQ(stage.hitTest({10, 10}), skin.get());
    button->setTouchGroup(true);
    EXPECT_EQ(stage.hitTest({10, 10}), button.get());
}

TEST(HitTest, MaskClipsHitsIncludingATurnedMask) {
    Stage stage(200, 200);
    auto holder = std::make_shared<Sprite>();
    auto content = std::make_shared<Quad>(100, 100);
    holder->addChild(content);
    auto mask = std::make_shared<Quad>(40, 40);
    mask->setPosition(50, 0);
    mask->setRotation(kPi / 4);  // a diamond hanging from (50, 0)
    holder->setMask(mask);
    stage.addChild(holder);
    // The diamond spans about x 21.7 to 78.3 and is widest at y 28.3. All three points lie on the
    // content. The last one would be inside the mask if its turn were ignored, since it would then
    // cover x 50 to 90.
    EXPECT_EQ(stage.hitTest({50, 20}), content.get());
    EXPECT_EQ(stage.hitTest({5, 5}), &stage);
    EXPECT_EQ(stage.hitTest({80, 5}), &stage);
}

}  // namespace
