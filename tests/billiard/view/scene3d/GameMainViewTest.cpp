/*
 * Checks how GameMainView pools the views of its balls. Adding a ball gives it a view on the balls
 * layer, removing it files the view as free, and a later ball of a fitting kind takes that view
 * back, reset. The tests hold on to the view pointers and compare them after each add and remove.
 * The counts of built, free and layer views show whether a view was reused, lost or filed twice.
 * The fixture supplies the scene through make() and the balls through ball().
 */
#include <gtest/gtest.h>

#include "BallArtFixture.h"
#include "billiard/GameTable.h"
#include "billiard/ball/IBallView.h"
#include "billiard/configs/table/BallConfigBase.h"

using namespace billiard;

namespace {

using Pooling = balltest::SceneFixture;

// A view that is no BallView3D, with empty bodies, so the scene can be tested with a ball whose
// view it did not make.
class OtherView : public IBallView {
  public:
    void updateBallView(double, double, const common::Vector3D&, double) override {}
    void resetBall() override {}
    void setBallAlpha(double) override {}
};

TEST_F(Pooling, InitInstallsTheStandardGeometryAndAddToStageJoinsTheSceneOnce) {
    int added = 0;
    GameMainView::Wiring w;
    w.pictures = art.source();
    // Counts the calls: the callback runs on each addToStage, so two calls give 2, while the scene
    // root still holds a single child.
    w.addViewToStage = [&] { ++added; };
    GameMainView v(scene, clock, w);
    v.init();
    // A second init must keep the one balls layer; another layer would make the container's child
    // count below 2.
    v.init();
    ASSERT_TRUE(billiard::gameTable().ballConfig);
    EXPECT_EQ(billiard::gameTable().ballConfig->RADIUS, 12);
    EXPECT_EQ(billiard::gameTable().ballConfig->VIEW_BALL_RADIUS, 12);
    ASSERT_TRUE(billiard::gameTable().tableConfig);
    EXPECT_EQ(billiard::gameTable().tableConfig->POCKET_POS.size(), 6u);
    EXPECT_EQ(v.rootContainer().children().size(), 1u) << "one balls layer";
    v.addToStage();
    v.addToStage();
    EXPECT_EQ(added, 2);
    EXPECT_EQ(scene.root.children().size(), 1u);
    EXPECT_EQ(v.rootContainer().parent(), &scene.root);
}

TEST_F(Pooling, ABallThatHasAViewGetsTheSameViewBack) {
    auto& v = make();
    auto b = ball(5, 100, 120);
    v.addBallView(*b);
    IBallView* first = b->ballView();
    ASSERT_NE(v.viewOf(*b), nullptr);
    // The changed scale is a marker: it is back at 1 only if the second add resets the view
    // instead of just returning it.
    v.viewOf(*b)->setScaleX(0.5);
    v.addBallView(*b);
    EXPECT_EQ(b->ballView(), first);
    EXPECT_EQ(v.builtViews(), 1u);
    EXPECT_EQ(v.layerViews().size(), 1u);
    EXPECT_EQ(v.viewOf(*b)->scaleX(), 1) << "reset on the way back";
}

TEST_F(Pooling, FreeViewsAreTakenLastInFirstOutByKind) {
    auto& v = make();
    // Numbered views per number; red and yellow views each in one list whatever the number.
    struct Case {
        // Both balls of a case have the same render type; `shared` says whether the second must
        // get the view the first gave back.
        int number, renderType, otherNumber;
        bool shared;
    };
    // Render type 1 files by number, so ball 6 may not take ball 5's view. Types 2 and 3 ignore
    // the number, so ball 9 takes the view of ball 3.
    const Case cases[] = {
        {5, 1, 5, true}, {5, 1, 6, false}, {3, 2, 9, true}, {4, 3, 12, true}, {7, 2, 7, true}};
    for (const auto& c : cases) {
        auto a = ball(c.number, 100, 100, c.renderType);
        v.addBallView(*a);
        BallView3D* given = v.viewOf(*a);
        v.removeBallView(*a);
        EXPECT_EQ(a->ballView(), nullptr);
        EXPECT_TRUE(v.layerViews().empty());
        auto b = ball(c.otherNumber, 200, 150, c.renderType);
        v.addBallView(*b);
        EXPECT_EQ(v.viewOf(*b) == given, c.shared)
            << c.number << "/" << c.renderType << " -> " << c.otherNumber;
        EXPECT_EQ(v.viewOf(*b)->x(), 200);
        // Leaves the layer empty again, which the next case needs for its check after the first
        // removal.
        v.removeBallView(*b);
    }
}

TEST_F(Pooling, AfterClearingEveryBallShowsItsOwnViewResetAtItsPosition) {
    auto& v = make();
    std::vector<BallPtr> balls;
    // Each ball has its own place, such as ball 3 at (150, 103), so a view put at another ball's
    // position shows up.
    for (int n = 0; n < 16; ++n) balls.push_back(ball(n, 60 + 30 * n, 100 + n));
    std::vector<BallView3D*> given;
    for (auto& b : balls) {
        v.addBallView(*b);
        given.push_back(v.viewOf(*b));
        // Turn, alpha and visibility are all moved off their defaults, so that each check after
        // the second add proves a reset.
        given.back()->rotate({1, 0, 0}, 40);
        given.back()->setBallAlpha(0.99);
        given.back()->setVisible(false);
    }
    v.clearAllBall();
    EXPECT_TRUE(v.layerViews().empty());
    for (auto& b : balls) EXPECT_NE(b->ballView(), nullptr) << "balls keep their views";
    // A reset ball faces a quarter turn back about the y axis, not the identity. The matrix
    // elements are compared with a tolerance because they are floating-point results.
    const platform::Matrix3x3 reset = platform::Matrix3x3::axisAngle({0, 1, 0}, -90);
    for (size_t i = 0; i < balls.size(); ++i) {
        v.addBallView(*balls[i]);
        BallView3D* view = v.viewOf(*balls[i]);
        ASSERT_EQ(view, given[i]) << "ball " << i;
        EXPECT_TRUE(view->visible());
        EXPECT_EQ(view->x(), balls[i]->positionX());
        EXPECT_EQ(view->y(), balls[i]->positionY());
        EXPECT_EQ(view->sphere().material.blendMode, platform::BlendMode::Normal);
        EXPECT_EQ(view->sphere().material.alpha, 1);
        EXPECT_EQ(view->sphere().material.texture, v.textures().ballTexture(static_cast<int>(i), 1));
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(view->orientation().m[k], reset.m[k], 1e-12) << i;
    }
    EXPECT_EQ(v.builtViews(), 16u);
    // A view left free while its ball shows it could be handed to a second ball.
    EXPECT_EQ(v.freeViews(), 0u);
    EXPECT_EQ(v.layerViews(), given) << "back on the layer in the order added";
}

TEST_F(Pooling, OnlyThisScenesViewsAreFiled) {
    auto& v = make();
    OtherView other;
    auto b = ball(2, 100, 100);
    b->setBallView(&other);
    v.removeBallView(*b);
    EXPECT_EQ(b->ballView(), &other) << "not ours: left alone";
    v.addBallView(*b);
    EXPECT_NE(v.viewOf(*b), nullptr) << "replaced by a view of the scene";
    EXPECT_EQ(v.freeViews(), 0u);
    // Filing the same view twice (a stale ball still pointing at it) keeps one entry.
    IBallView* mine = b->ballView();
    v.removeBallView(*b);
    // Puts the pointer back by hand, since the removal cleared it. With two entries for one view,
    // two later balls would both be given it.
    b->setBallView(mine);
    v.removeBallView(*b);
    EXPECT_EQ(v.freeViews(), 1u);
}

TEST_F(Pooling, UnknownRenderTypesDrawAsNumberedBalls) {
    auto& v = make();
    // Render type 7 is replaced by 1 in the view itself, so its texture and its free list follow
    // the numbered kind.
    auto odd = ball(6, 100, 100, 7);
    v.addBallView(*odd);
    BallView3D* view = v.viewOf(*odd);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->renderType(), 1);
    EXPECT_EQ(view->sphere().material.texture, v.textures().ballTexture(6, 1));
    v.removeBallView(*odd);
    auto six = ball(6, 100, 100, 1);
    v.addBallView(*six);
    EXPECT_EQ(v.viewOf(*six), view) << "shares the numbered ball's list";
}

TEST_F(Pooling, ViewsShareOneTexturePerKeyAndOneSphere) {
    auto& v = make();
    auto a = ball(9, 100, 100), b = ball(9, 200, 100), c = ball(3, 300, 100, 2), d = ball(4, 300, 200, 2);
    for (auto* x : {a.get(), b.get(), c.get(), d.get()}) v.addBallView(*x);
    EXPECT_EQ(v.viewOf(*a)->sphere().material.texture, v.viewOf(*b)->sphere().material.texture);
    // The sphere is shared across kinds too: a is a numbered ball and c has render type 2.
    EXPECT_EQ(v.viewOf(*a)->sphere().geometry, v.viewOf(*c)->sphere().geometry);
    // Red balls of different numbers keep separate, equal copies.
    EXPECT_NE(v.viewOf(*c)->sphere().material.texture, v.viewOf(*d)->sphere().material.texture);
    EXPECT_EQ(v.textures().getBallData(3, 2), v.textures().getBallData(4, 2));
}

}  // namespace
