/*
 * Drives the spin selector with simulated stage touches and checks where its marker lands, which
 * value it reports and which events it raises. The Selector fixture builds the stage and the view,
 * counts change events and dialog openings and collects logged errors, so a test sets a reach with
 * setCuePer, drags in view units from the ball centre and compares. On the small selector the ball
 * has a radius of 38, so a value is the marker's offset divided by 38. The cases run from the
 * reach and its shade, through the big and small touch variants, to listening and glides.
 */
#include <cmath>
#include <stdexcept>

#include "BarsEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/comp/game/AngleView.h"

using namespace billiard;
using bars_test::BarsEnv;
using F = VarevedGameFacade;
using common::Vector2D;

namespace {

// A selector on the stage of a PC or touch screen, counting its change events and its dialog
// openings.
struct Selector {
    // The hooks must be in e before the view is built from it. A logError given by the caller is
    // kept, and errors then stays empty; showCueAngleDialog is replaced in every case.
    Selector(bool big, bool pc, AngleView::Env e = {})
        : env(pc ? BarsEnv::Screen::Pc : BarsEnv::Screen::Phone) {
        e.showCueAngleDialog = [this] { ++dialogs; };
        if (!e.logError) e.logError = [this](const std::string& l) { errors.push_back(l); };
        view = std::make_shared<AngleView>(true, big, e);
        // An offset from the stage origin makes local and global points differ, so touches land
        // where a test means them only through the conversion in at().
        view->setPosition(200, 300);
        env.stage->addChild(view);
        view->addEventListener(AngleView::EVT_ANGLE_UPDATE, [this](platform::DisplayEvent&) { ++events; });
        view->addEvent();
    }
    // The destructor body runs before the members go, so the view leaves the stage while env still
    // exists.
    ~Selector() { view->removeFromParent(); }
    // The global point at (dx, dy) view units from the ball centre.
    platform::Point2D at(double dx, double dy) const {
        platform::Point2D c = view->ballCentre();
        return view->localToGlobal({static_cast<float>(c.x + dx), static_cast<float>(c.y + dy)});
    }
    // Begins on the centre, moves once and ends where the move ended. With a reach above zero that
    // gives two change events, one for the beginning and one for the move.
    void drag(double dx, double dy, int id = 1) {
        platform::Point2D a = at(0, 0), b = at(dx, dy);
        env.stage->touchBegan(id, a.x, a.y);
        env.stage->touchMoved(id, b.x, b.y);
        env.stage->touchEnded(id, b.x, b.y);
    }
    // Declared before view, so it is built first and destroyed last.
    BarsEnv env;
    std::shared_ptr<AngleView> view;
    int events = 0, dialogs = 0;
    std::vector<std::string> errors;
};

// Alpha of a pixel of an image's texture.
int alphaAt(const platform::Image& img, int x, int y) {
    const auto& src = img.texture()->source();
    // Four bytes a pixel with alpha last: in a texture 76 wide, pixel (56, 38) has its alpha at
    // (38 x 76 + 56) x 4 + 3 = 11779.
    return src
        ->pixels()[(static_cast<size_t>(y) * static_cast<size_t>(src->width()) + static_cast<size_t>(x)) * 4 +
                   3];
}

}  // namespace

// The reach is counted in tenths of the radius and clamped to 0..10. A touch beyond it keeps its
// direction: with 7, the drag to (30, 40) is 50 long, the limit is 26.6, and the marker stops at
// (15.96, 21.28).
TEST(AngleView, TouchesStayWithinTheReach) {
    struct Case {
        int per;
        double dragX, dragY;
        double markerX, markerY;
    };
    const Case cases[] = {
        {5, 30, 0, 19, 0},     // half the spin: held at 0.5 x 38
        {10, 30, 0, 30, 0},    // inside the disc: unchanged
        {10, 60, 0, 38, 0},    // the rim, a value of length 1
        {15, 0, -60, 0, -38},  // more than 10 is the whole ball
        {7, 30, 40, 0.7 * 38 * 0.6, 0.7 * 38 * 0.8},
        {-3, 30, 0, 0, 0},  // below 0 is no spin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per);
        // A new selector for each case, so no marker position or reach is left from the one
        // before.
        Selector sel(false, true);
        sel.view->setCuePer(c.per);
        sel.drag(c.dragX, c.dragY);
        // Touch points pass through float coordinates, hence a tolerance and no exact comparison.
        EXPECT_NEAR(sel.view->markerPosition().x, c.markerX, 1e-4);
        EXPECT_NEAR(sel.view->markerPosition().y, c.markerY, 1e-4);
        const Vector2D& v = sel.view->getValue();
        EXPECT_NEAR(v.x, c.markerX / 38, 1e-6);
        EXPECT_NEAR(v.y, c.markerY / 38, 1e-6);
        // A caller that keeps the reference sees it change with the next touch, and has to copy
        // the value to remember it.
        EXPECT_EQ(&v, &sel.view->getValue()) << "one result point, overwritten";
    }
}

TEST(AngleView, ReachZeroShowsTheNoticeAndNeverMoves) {
    Selector sel(false, true);
    sel.view->setCuePer(0);
    sel.view->reset();
    sel.drag(20, 10);
    EXPECT_EQ(sel.view->markerPosition(), Vector2D(0, 0));
    EXPECT_EQ(sel.events, 0);
    // One notice for the whole drag, though it has a beginning, a move and an end.
    ASSERT_EQ(sel.env.probe->countOf(F::SHOW_TOP_TIPS), 1u);
    EXPECT_EQ(sel.env.probe->last<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, S::toptipsNotSpin());
    // A value set directly is shown as it is: only touches keep to the reach.
    sel.view->setCuePer(5);
    // 0.9 is beyond the reach of 0.5, yet the marker goes to 34.2, where a touch would be held at
    // 19.
    sel.view->setValue({0.9, 0});
    EXPECT_NEAR(sel.view->markerPosition().x, 0.9 * 38, 1e-9);
    EXPECT_EQ(sel.events, 0);
}

TEST(AngleView, ShadeCoversTheRimBeyondTheReach) {
    Selector sel(false, true);
    EXPECT_EQ(sel.view->shadeImage(), nullptr) << "the whole ball until a limit is set";
    sel.view->setCuePer(5);
    platform::Image* shade = sel.view->shadeImage();
    ASSERT_NE(shade, nullptr);
    // The diameter of the ball, 2 x 38.
    ASSERT_EQ(shade->texture()->width(), 76);
    // Centred on the ball, under the marker.
    EXPECT_FLOAT_EQ(shade->x(), -38);
    EXPECT_FLOAT_EQ(shade->y(), -38);
    // Children with a lower index are drawn first, so the marker stays visible above the shade.
    EXPECT_LT(sel.view->getChildIndex(shade), sel.view->getChildIndex(&sel.view->markerImage()));
    // The shade lies over the ball and must not take the touches meant for it.
    EXPECT_FALSE(shade->touchable());
    // Along the middle row: clear inside 16.5, shaded from there to 38 at alpha 0.15.
    struct Probe {
        int radius;
        bool shaded;
    };
    // 16.5 is half of 33, the inner radius that drawShade receives. The samples at 15 and 18 lie
    // on either side of that edge, and 36 is still inside the outer edge at 38.
    for (const Probe& p : {Probe{0, false}, Probe{10, false}, Probe{15, false}, Probe{18, true},
                           Probe{30, true}, Probe{36, true}}) {
        int a = alphaAt(*shade, 38 + p.radius, 38);
        if (p.shaded)
            EXPECT_NEAR(a, 38, 3) << p.radius;  // 0.15 x 255
        else
            EXPECT_EQ(a, 0) << p.radius;
    }
    // The full reach needs no shade, so the image is taken off the view as well as no longer being
    // reported.
    sel.view->setCuePer(10);
    EXPECT_EQ(sel.view->shadeImage(), nullptr);
    EXPECT_EQ(shade->parent(), nullptr);
}

TEST(AngleView, EachReachIsShadedOnce) {
    int drawn = 0;
    AngleView::Env e;
    // Replaces the drawing and counts its calls. The reach arrives as a fraction, 7 as 0.7, and
    // the two radii in view units.
    e.drawShade = [&drawn](double per, double outer, double inner) {
        ++drawn;
        EXPECT_DOUBLE_EQ(outer, 38);
        EXPECT_DOUBLE_EQ(inner, 33);
        EXPECT_DOUBLE_EQ(per, 0.7);
        return platform::BitmapData(76, 76, 0x26000000);
    };
    Selector sel(false, true, e);
    sel.view->setCuePer(7);
    platform::Image* first = sel.view->shadeImage();
    sel.view->setCuePer(10);
    // Returning to 7 must bring back the kept image: the count stays at 1 and the pointer is the
    // same as before.
    sel.view->setCuePer(7);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(sel.view->shadesDrawn(), 1);
    EXPECT_EQ(sel.view->shadeImage(), first);
}

TEST(AngleView, AFailedShadeIsLoggedAndTheSelectorGoesOn) {
    for (int kind = 0; kind < 2; ++kind) {
        AngleView::Env e;
        // Drawing can fail in two ways, by throwing or by returning an empty bitmap, and both must
        // end in one log line and no shade.
        e.drawShade = [kind](double, double, double) -> platform::BitmapData {
            if (kind == 0) throw std::runtime_error("no memory");
            return {};
        };
        Selector sel(false, true, e);
        sel.view->setCuePer(5);
        EXPECT_EQ(sel.view->shadeImage(), nullptr);
        ASSERT_EQ(sel.errors.size(), 1u);
        // rfind from position 0 is a prefix test, so the rest of the message may differ between
        // the two kinds.
        EXPECT_EQ(sel.errors[0].rfind("AngleView.setCuePer() 5", 0), 0u) << sel.errors[0];
        sel.drag(30, 0);
        EXPECT_NEAR(sel.view->markerPosition().x, 19, 1e-4) << "the reach still holds";
    }
}

TEST(AngleView, BigSelectorFollowsAFingerOutsideItsSquareOnTheReachCircle) {
    Selector sel(true, false);
    const double s = sel.env.s, R = 150 * s;
    EXPECT_DOUBLE_EQ(sel.view->radius(), R);
    EXPECT_FLOAT_EQ(sel.view->ballCentre().x, static_cast<float>(150 * s));
    EXPECT_FLOAT_EQ(sel.view->ballCentre().y, static_cast<float>(150 * s));
    platform::Rect2D square = sel.view->touchArea().getBounds(sel.view.get());
    EXPECT_NEAR(square.width, 300 * s, 1e-3);
    EXPECT_NEAR(square.x, 0, 1e-3);
    sel.view->setCuePer(6);
    // (-300, 400) is 500 long, so its direction is (-0.6, 0.8). With a reach of 0.6 the marker
    // must stop at (-0.36 R, 0.48 R).
    platform::Point2D a = sel.at(10, 10), far = sel.at(-300, 400);
    sel.env.stage->touchBegan(1, a.x, a.y);
    // The first touch already places the marker; (10, 10) is within the reach and is taken as it
    // is.
    EXPECT_NEAR(sel.view->markerPosition().x, 10, 1e-3);
    sel.env.stage->touchMoved(1, far.x, far.y);
    EXPECT_NEAR(sel.view->markerPosition().x, -0.6 * R * 0.6, 1e-3);
    EXPECT_NEAR(sel.view->markerPosition().y, 0.6 * R * 0.8, 1e-3);
    EXPECT_EQ(sel.events, 2);
    sel.env.stage->touchEnded(1, far.x, far.y);
    // The big selector is dragged directly, so a release opens no dialog.
    EXPECT_EQ(sel.dialogs, 0);
    // The big marker is the point picture at twice the scale, over the shade.
    EXPECT_FLOAT_EQ(sel.view->markerImage().scaleX(), static_cast<float>(2 * s));
    // The reverse of the small selector's order: here the shade has the higher index and is drawn
    // above the marker.
    EXPECT_GT(sel.view->getChildIndex(sel.view->shadeImage()),
              sel.view->getChildIndex(&sel.view->markerImage()));
}

TEST(AngleView, SmallSelectorOfTheTouchEditionsIsAButton) {
    Selector sel(false, false);
    sel.view->setCuePer(10);
    // The first two points are on the ball, b being about 22 from the centre, while off is far
    // outside the radius of 38.
    platform::Point2D a = sel.at(5, 5), b = sel.at(20, -10), off = sel.at(200, 0);
    sel.env.stage->touchBegan(1, a.x, a.y);
    sel.env.stage->touchMoved(1, b.x, b.y);
    EXPECT_EQ(sel.view->markerPosition(), Vector2D(0, 0)) << "never dragged";
    // Only the place of the release counts: having moved in between does not stop the dialog.
    sel.env.stage->touchEnded(1, b.x, b.y);
    EXPECT_EQ(sel.dialogs, 1);
    // Let go off the ball, or ended by the platform: no dialog.
    sel.env.stage->touchBegan(2, a.x, a.y);
    sel.env.stage->touchEnded(2, off.x, off.y);
    sel.env.stage->touchBegan(3, a.x, a.y);
    sel.env.stage->cancelTouches();
    EXPECT_EQ(sel.dialogs, 1);
    EXPECT_EQ(sel.events, 0);
}

TEST(AngleView, ListensOnceAndStopsWhenTold) {
    Selector sel(false, true);
    // The fixture has already called addEvent, so a second registration would double the counts
    // below.
    sel.view->addEvent();
    sel.drag(10, 0);
    EXPECT_EQ(sel.events, 2) << "began and moved, once each";
    sel.view->removeEvent();
    EXPECT_FALSE(sel.view->listening());
    sel.drag(20, 0);
    EXPECT_EQ(sel.events, 2);
    // Values that are not numbers are ignored.
    sel.view->setValueWithXY(std::nan(""), 3);
    sel.view->setValueWithXY(1, std::numeric_limits<double>::infinity());
    EXPECT_NEAR(sel.view->markerPosition().x, 10, 1e-4);
    EXPECT_EQ(sel.events, 2);
}

TEST(AngleView, MarkerGlidesToAValueInSixTenthsOfASecond) {
    Selector sel(false, true);
    sel.view->updateAngleByTween({0.5, -0.5});
    sel.env.advance(304);  // 19 frames of 16 ms
    // The glide is linear: after 304 of 600 ms the marker has covered 19 x 304 / 600 = 9.63.
    EXPECT_NEAR(sel.view->markerPosition().x, 0.5 * 38 * 304 / 600, 1e-3);
    EXPECT_NEAR(sel.view->markerPosition().y, -0.5 * 38 * 304 / 600, 1e-3);
    // A new glide starts where the marker is.
    sel.view->updateAngleByTween({0, 0.5});
    // Taken by value as the start of the second glide. From 9.63 towards 0, the x after 304 ms is
    // 9.63 x 0.493 = 4.75.
    Vector2D from = sel.view->markerPosition();
    sel.env.advance(304);
    EXPECT_NEAR(sel.view->markerPosition().x, from.x * (1 - 304.0 / 600), 1e-3);
    // 304 + 400 ms is past the 600 of the glide, so the marker must rest exactly on the target and
    // not overshoot.
    sel.env.advance(400);
    EXPECT_NEAR(sel.view->markerPosition().x, 0, 1e-9);
    EXPECT_NEAR(sel.view->markerPosition().y, 0.5 * 38, 1e-9);
    EXPECT_FALSE(sel.view->tweening());
    EXPECT_EQ(sel.events, 0) << "a glide raises no event";
    // A value set while gliding stops the glide.
    sel.view->updateAngleByTween({-1, 0});
    sel.env.advance(100);
    sel.view->reset();
    // Longer than the 500 ms the glide had left, so one still running would have carried the
    // marker to -38.
    sel.env.advance(700);
    EXPECT_EQ(sel.view->markerPosition(), Vector2D(0, 0));
}
