// The markers over the balls the shooter may hit, and the flashing they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuideFixture.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "platform/display/Stage.h"

using namespace billiard;
using guidetest::GuideTest;

namespace {

class Markers : public GuideTest {
  protected:
    // A rack of fifteen object balls in play, ball 2 pocketed and ball 4 dropping, and the cue
    // ball last.
    void rack() {
        std::vector<BallPtr> balls;
        for (int n = 1; n <= 15; ++n) {
            int state = BallData::nSTATE_IN_PLAY;
            if (n == 2) state = 3;
            if (n == 4) state = 2;
            balls.push_back(ball(n, 100 + 30 * n, 50 + 10 * n, state));
        }
        balls.push_back(ball(0, 80, 190));
        lay(balls);
    }
    // Advances the markers' clock in frames of dtMs until `ms` have passed.
    void run(AimsView& v, int ms, int dtMs = 20) {
        for (int t = 0; t < ms; t += dtMs) v.juggler().advance(dtMs);
    }
    static int shownCount(AimsView& v) {
        int n = 0;
        for (int i = 0; i < AimsView::MARKER_COUNT; ++i) n += v.marker(i).visible() ? 1 : 0;
        return n;
    }
};

// Markers go over the listed balls in play, in the ball set's order, at the ball's place x s.
TEST_F(Markers, OnlyOverListedBallsInPlay) {
    AimsView& v = make(guidetest::kPad43);
    rack();
    v.showHitTipsByBallNumbers({9, 2, 4, 3, 3, 42, 1});
    ASSERT_EQ(shownCount(v), 3);
    const int expected[] = {1, 3, 9};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_NEAR(v.marker(i).x(), (100 + 30 * expected[i]) * guidetest::kPad43Scale, 1e-3);
        EXPECT_NEAR(v.marker(i).y(), (50 + 10 * expected[i]) * guidetest::kPad43Scale, 1e-3);
        EXPECT_EQ(v.marker(i).alpha(), 1);
    }
    EXPECT_TRUE(errors.empty());
    v.showHitTipsByBallNumbers({});
    EXPECT_EQ(shownCount(v), 0) << "an empty list clears them";
}

// Alpha already 1: full for 1 s, out and in five times, out a sixth time, hidden at 12 s.
TEST_F(Markers, FlashLastsTwelveSeconds) {
    AimsView& v = make();
    rack();
    v.showHitTipsByBallNumbers({5});
    platform::Sprite& m = v.marker(0);
    struct Point {
        int ms;
        float alpha;
        bool visible;
    };
    const std::vector<Point> timeline = {
        {500, 1, true},      {1000, 1, true},   {1500, 0.5f, true},  {2000, 0, true},
        {2500, 0.5f, true},  {3000, 1, true},   {3500, 0.5f, true},  {10000, 0, true},
        {10500, 0.5f, true}, {11000, 1, true},  {11500, 0.5f, true}, {11980, 0.02f, true},
        {12000, 0, false},   {15000, 0, false},
    };
    int at = 0;
    for (const Point& p : timeline) {
        SCOPED_TRACE(p.ms);
        run(v, p.ms - at);
        at = p.ms;
        EXPECT_NEAR(m.alpha(), p.alpha, 1e-3);
        EXPECT_EQ(m.visible(), p.visible);
    }
    EXPECT_FALSE(v.juggler().containsTweens(&m)) << "its tweens are gone";
}

TEST_F(Markers, SecondCallRestartsTheFlashing) {
    AimsView& v = make();
    rack();
    v.showHitTipsByBallNumbers({5, 6});
    run(v, 9500);
    EXPECT_LT(v.marker(0).alpha(), 1);
    v.showHitTipsByBallNumbers({6});
    EXPECT_EQ(shownCount(v), 1);
    EXPECT_NEAR(v.marker(0).x(), 100 + 30 * 6, 1e-4) << "the first free marker takes ball 6";
    run(v, 900);
    EXPECT_EQ(v.marker(0).alpha(), 1) << "full again for its first second";
    run(v, 11000);
    EXPECT_TRUE(v.marker(0).visible()) << "12 s from the second call";
    run(v, 200);
    EXPECT_FALSE(v.marker(0).visible());
}

TEST_F(Markers, HidingTheGuideStopsAndHidesThemAtOnce) {
    AimsView& v = make();
    rack();
    v.setAimLayerVisible(true);
    v.showHitTipsByBallNumbers({1, 3, 5, 7});
    run(v, 1300);
    v.setAimLayerVisible(false);
    EXPECT_FALSE(v.visible());
    for (int i = 0; i < AimsView::MARKER_COUNT; ++i) {
        EXPECT_FALSE(v.marker(i).visible());
        EXPECT_EQ(v.marker(i).alpha(), 0);
        EXPECT_FALSE(v.juggler().containsTweens(&v.marker(i)));
    }
    EXPECT_EQ(v.juggler().size(), 0u);
    v.setAimLayerVisible(true);
    EXPECT_EQ(shownCount(v), 0) << "showing the guide again brings no marker back";
}

// Fifteen markers: the balls past them are left unmarked and the overflow is logged.
TEST_F(Markers, MoreBallsThanMarkersAreIgnoredAndLogged) {
    AimsView& v = make();
    std::vector<BallPtr> balls;
    for (int n = 0; n <= 15; ++n) balls.push_back(ball(n, 50 + 35 * n, 100));
    lay(balls);
    std::vector<int> all;
    for (int n = 0; n <= 15; ++n) all.push_back(n);
    v.showHitTipsByBallNumbers(all);
    EXPECT_EQ(shownCount(v), 15);
    EXPECT_NEAR(v.marker(14).x(), 50 + 35 * 14, 1e-4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1 more"), std::string::npos) << errors[0];
}

// The markers flash on the frames of the layer the guide is built for.
TEST_F(Markers, FlashOnTheGivenClock) {
    platform::Stage stage(800, 600);
    AimsView& v = make(guidetest::kPadDesign, &stage.clock());
    rack();
    v.showHitTipsByBallNumbers({1});
    for (int i = 0; i < 75; ++i) stage.advanceTime(20);
    EXPECT_NEAR(v.marker(0).alpha(), 0.5f, 1e-3);
    view.reset();  // the guide leaves the clock before the clock goes
    stage.advanceTime(20);
}

// With times 0 or less the flashing goes on until the tweens are removed.
TEST(StartFlash, EndlessUntilRemovedAndFromTheTargetsAlpha) {
    platform::Juggler j;
    platform::Sprite s;
    s.setAlpha(0.5f);
    AimsView::startFlash(j, &s, 0.5, 1);
    j.advance(500);
    EXPECT_NEAR(s.alpha(), 0.75f, 1e-3) << "the first rise starts from the target's alpha";
    j.advance(500);
    EXPECT_NEAR(s.alpha(), 1, 1e-3);
    j.advance(20);  // the rounds begin
    for (int i = 0; i < 100 * 1000 / 20; ++i) j.advance(20);
    EXPECT_TRUE(s.visible());
    EXPECT_TRUE(j.containsTweens(&s));
    j.removeTweens(&s);
    const float alpha = s.alpha();
    j.advance(300);
    EXPECT_EQ(s.alpha(), alpha);
    EXPECT_TRUE(s.visible());
}

// The counting of fades: times n gives n + 1 fades out, then the target is hidden.
TEST(StartFlash, TimesCountTheFadesOut) {
    struct Case {
        double in, out;
        int times;
        int endMs;
    };
    for (const Case& c : {Case{1, 1, 5, 12000}, Case{0.5, 1, 1, 3000}, Case{0.2, 0.3, 3, 2000}}) {
        SCOPED_TRACE(c.endMs);
        platform::Juggler j;
        platform::Sprite s;
        s.setAlpha(0);
        AimsView::startFlash(j, &s, c.in, c.out, c.times);
        for (int t = 0; t < c.endMs - 10; t += 10) j.advance(10);
        EXPECT_TRUE(s.visible());
        j.advance(10);
        EXPECT_FALSE(s.visible());
        EXPECT_EQ(s.alpha(), 0);
    }
}

}  // namespace
