/*
 * Checks how the side bars and the table's input layer share fingers on a phone. A finger on a
 * power slot is reported to the input layer as the bar's first touch, and while it is held a
 * second finger on the table adjusts the spin. Releasing the slot shoots, and disabling the bars
 * must release the claim without a shot.
 */
#include <fstream>
#include <sstream>

#include "InputTestEnv.h"
#include "billiard/view/fui/comp/game/CueCtrBarMobile.h"
#include "common/fui/utils/A.h"

namespace billiard::testing {

using common::Vector2D;
using platform::Point2D;

namespace {

// A phone table whose input layer is the real one, with the scene's two side bars over it; the
// bars reach the input layer through the table mediator, as in the game.
class BarsOnTheTable : public InputTestEnv {
  protected:
    void SetUp() override {
        InputTestEnv::SetUp();
        useScreen(PHONE);
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures"});
        store->startLoad();
    }
    void TearDown() override {
        // The braces copy the shared pointers, so this loop detaches the bars but can't release
        // the members; the resets below do that. The null test covers a test that ends before
        // addBars().
        for (auto& b : {left, right})
            if (b) b->removeFromParent();
        left.reset();
        right.reset();
        InputTestEnv::TearDown();
        // The atlases go last, after the bars and the stage environment that used them.
        store.reset();
    }
    void addBars() {
        // One flags object goes to both bars, so what one bar records there the other sees.
        auto flags = std::make_shared<CueCtrBarMobile::SharedFlags>();
        left = std::make_shared<CueCtrBarMobile>(flags);
        right = std::make_shared<CueCtrBarMobile>(flags);
        right->setRight(true);
        const float top = static_cast<float>(CueCtrBarMobile::PHONE_SKIP_TOP_NORMAL);
        left->setY(top);
        // Sets the right bar's outer edge flush with the stage's right edge.
        right->setPosition(stage->stageWidth() - right->explicitWidth(), top);
        stage->addChild(left);
        stage->addChild(right);
        left->addEvts();
        right->addEvts();
    }
    Point2D slot(const CueCtrBarMobile& bar) const {
        platform::Rect2D b = bar.powSlot().getBounds(nullptr);
        // A quarter of the way down the slot, which leaves room below for a downward drag.
        return {b.x + b.width / 2, b.y + b.height / 4};
    }
    std::unique_ptr<common::A> store;
    std::shared_ptr<CueCtrBarMobile> left, right;
};

}  // namespace

TEST_F(BarsOnTheTable, ASlotHeldHandsTheTableFingerToTheInputLayerAndShootsOnRelease) {
    turnOf(LOCAL_ROOM);
    addBars();
    const Point2D p = slot(*left);
    down(1, p);
    EXPECT_EQ(input->cueCtrBarFirstTouchId(), 1);
    move(1, {p.x, p.y + 40});
    // The drag of 40 down the slot becomes a power of 40.
    EXPECT_EQ(table->hitBallVoPow(), 40) << "the table took the power";
    // A finger on the table in the upper half moves the spin and never shoots.
    const Point2D f{270, 300};
    down(2, f);
    move(2, {f.x + 10, f.y});
    EXPECT_TRUE(lastBody<Vector2D>(F::UPDATE_GUIDE_ANDLE_BY_MOVE));
    up(2, {f.x + 10, f.y});
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
    EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), 0u) << "no gesture of the table's own";
    // Lifting the first finger where it stopped, at power 40, is what fires, and the input layer's
    // touch id returns to -1, meaning none.
    up(1, {p.x, p.y + 40});
    EXPECT_EQ(input->cueCtrBarFirstTouchId(), -1);
    // An assertion, because the next line dereferences the body and would read through null
    // without a notification.
    ASSERT_EQ(count(F::START_HITTING_BALL), 1u);
    EXPECT_EQ(*lastBody<int>(F::START_HITTING_BALL), 0);
    EXPECT_EQ(game->getOperVal(0), 1);
}

TEST_F(BarsOnTheTable, DisablingTheBarsFreesTheTablesGestures) {
    turnOf(LOCAL_ROOM);
    addBars();
    const Point2D p = slot(*right);
    down(1, p);
    EXPECT_EQ(input->cueCtrBarFirstTouchId(), 1);
    // The finger is still down here, so the held touch has to be given up by removeEvts() itself.
    // The later release must then find nothing to shoot.
    left->removeEvts();
    right->removeEvts();
    EXPECT_EQ(input->cueCtrBarFirstTouchId(), -1);
    up(1, {p.x, p.y + 30});
    EXPECT_EQ(count(F::START_HITTING_BALL), 0u);
}

}  // namespace billiard::testing
