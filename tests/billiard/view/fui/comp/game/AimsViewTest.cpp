/*
 * Checks the aiming guide: which line, band and ring pieces a prediction shows, where they lie and
 * how they are cut, which ghost ring the first ball gets, and how the guide moves the cue stick. A
 * test fills a Canned result, calls apply() and then draws, in that order, because the draw works
 * from the result applied last. Many tests run a table of cases through one guide, so each draw
 * must also hide what the previous one showed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "GuideFixture.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "platform/display/Stage.h"

using namespace billiard;
using common::Vector2D;
using guidetest::Canned;
using guidetest::FakeStick;
using guidetest::GuideTest;
using guidetest::kPad43;
using guidetest::kPad43Scale;

namespace {

using Names = std::set<std::string>;

// Line or band pieces laid without an aim tool: the cue ball meets ball 3 and both go on.
Canned ballHit() {
    // The cue ball runs 200 units along x to its contact place (300, 100). Ball 3 stands at 324,
    // two radii of 12 further on. Then the cue ball leaves at a right angle for (300, 250), and
    // ball 3 carries on along x to 600.
    Canned c;
    c.isHitting = c.gbAngle = c.aimBall = true;
    c.hitBallNumber = 3;
    c.startP = {100, 100};
    c.endP = {300, 100};
    c.guideBallVeloPos = {300, 250};
    c.targetBallPos = {324, 100};
    c.targetBallVeloPos = {600, 100};
    return c;
}

// Everything the golden aim tool lets the prediction follow.
Canned everything() {
    Canned c = ballHit();
    // These flags open the further legs; a filled position is not enough. The "no second contact"
    // case keeps every position and clears one flag.
    c.hasGuideBallSecondVelo = c.targetBallWithStar = c.hasTargetHitVelo = c.hasSecondBall = c.hasThirdBall =
        true;
    c.guideBallSecendVeloPos = {400, 330};
    // The same point as targetBallVeloPos from ballHit(), so the struck ball's further leg starts
    // where its first path ends.
    c.targetHitPos = {600, 100};
    c.targetHitVeloPos = {500, 300};
    c.secendTargetBallPos = {280, 300};
    c.secendTargetBallVeloPos = {200, 330};
    c.thirdTargetBallPos = {630, 130};
    c.thirdTargetBallVeloPos = {640, 330};
    return c;
}

// The cases fill this by position, so the order of the members matters: {1} sets only the power,
// and {0, 0, 10} is power 0, guide length 0, target length 10.
struct Draw {
    int pow = 0, gbAngleLength = 10, targetLength = 10;
    bool gbStartToTarget = false, targetWithAngle = false;
};

// The names in shown are the complete set of visible pieces. They are compared as a whole, so an
// extra piece fails a case just as a missing one does.
struct ModeCase {
    const char* name;
    Canned result;
    Draw draw;
    Names shown;
};

TEST_F(GuideTest, BuiltOnceInItsLayers) {
    AimsView& v = make();
    EXPECT_FALSE(v.visible()) << "nothing shows before a turn";
    ASSERT_EQ(v.numChildren(), 1);
    EXPECT_EQ(v.getChildAt(0), &v.root());
    // The five sublayers come first and the fifteen markers after them. Later children of a
    // display list are drawn over earlier ones, so the markers lie above the guide's lines, bands
    // and rings.
    ASSERT_EQ(v.root().numChildren(), 5 + 15);
    const std::vector<std::vector<std::string>> layers = {
        {"_gLine0", "_gLine1", "_gLine2", "_gLine3"},
        {"_tLine0", "_tLine1", "_tLine2", "_tLine3", "_tLine4"},
        {"_gBand0", "_gBand1", "_gBand0Alpha", "_gBand1Alpha", "_gBand2Alpha"},
        {"_tBand0", "_tBand0Alpha", "_tBand1Alpha", "_tBand2Alpha", "_tBand3Alpha"},
        {"_gCircle0", "_gDisableCircle0", "_gCircle1", "_tCircle"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        platform::Sprite& layer = v.sublayer(i);
        EXPECT_EQ(v.root().getChildAt(i), &layer);
        ASSERT_EQ(layer.numChildren(), static_cast<int>(layers[i].size()));
        for (size_t k = 0; k < layers[i].size(); ++k) {
            EXPECT_EQ(layer.getChildAt(static_cast<int>(k))->name(), layers[i][k]);
            EXPECT_FALSE(layer.getChildAt(static_cast<int>(k))->visible()) << layers[i][k];
        }
    }
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(v.root().getChildAt(5 + i), &v.marker(i));
        EXPECT_FALSE(v.marker(i).visible());
        // Markers start both hidden and at alpha 0, so showing one means raising its alpha as well
        // as its visible flag.
        EXPECT_EQ(v.marker(i).alpha(), 0);
        EXPECT_FLOAT_EQ(v.marker(i).scaleX(), 1.5f);
        auto* img = dynamic_cast<platform::Image*>(v.marker(i).getChildAt(0));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->texture(), common::A::getTexture("imgBallTips0000"));
        EXPECT_EQ(img->pivotX(), 16);
        EXPECT_EQ(img->pivotY(), 16);
    }
    EXPECT_TRUE(errors.empty());
}

// Pictures at s = 1: lines 18 x 6 cut 6 | 9 | 3, bands 72 or 60 x 24, rings 28 x 28; each piece's
// picture sits where its start lies: half the line skip behind, one radius on for a rim start,
// one radius behind for a band; centred across.
TEST_F(GuideTest, PiecesCarryTheirPicturesAndOffsets) {
    AimsView& v = make();
    // skip and addLen correct the drawn width, which is distance + addLen + skip. For _gLine0 over
    // 200 units that is 200 - 24 + 4 = 180. Starting at x = 10 it ends at 190, and without half
    // the skip at each end the stroke runs from 12 to 188, one radius clear of both ball centres.
    struct Case {
        LineAimSpr* piece;
        float x, w, h;
        double skip, addLen;
    };
    // A solid band overshoots both ends by a radius: over 200 units it is 224 wide, from -12 to
    // 212. A fading band adds 12 only, so it runs from -12 to 200 and stops at the end point
    // itself.
    const std::vector<Case> cases = {
        {&v.gLine(0), 10, 18, 6, 4, -24},       {&v.gLine(1), -2, 18, 6, 4, 12},
        {&v.gLine(2), -2, 18, 6, 4, 12},        {&v.gLine(3), -2, 18, 6, 4, -12},
        {&v.tLine(0), 10, 18, 6, 4, -12},       {&v.tLine(1), 10, 18, 6, 4, 0},
        {&v.tLine(2), 10, 18, 6, 4, 0},         {&v.tLine(3), 10, 18, 6, 4, 0},
        {&v.tLine(4), -2, 18, 6, 4, -12},       {&v.gBand(0), -12, 72, 24, 0, 24},
        {&v.gBand(1), -12, 72, 24, 0, 24},      {&v.gBandAlpha(0), -12, 60, 24, 0, 12},
        {&v.gBandAlpha(1), -12, 60, 24, 0, 12}, {&v.gBandAlpha(2), -12, 60, 24, 0, 12},
        {&v.tBand0(), -12, 72, 24, 0, 24},      {&v.tBandAlpha(0), -12, 60, 24, 0, 12},
        {&v.tBandAlpha(1), -12, 60, 24, 0, 12}, {&v.tBandAlpha(2), -12, 60, 24, 0, 12},
        {&v.tBandAlpha(3), -12, 60, 24, 0, 12},
    };
    // Collects the source behind each texture. The 19 pieces and 4 rings may share pictures, so
    // the set's size counts distinct pictures and grows if a piece gets one of its own.
    std::set<const platform::TextureSource*> sources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece->name());
        const auto& img = *c.piece->image();
        EXPECT_EQ(img.x(), c.x);
        EXPECT_EQ(img.y(), -c.h / 2);
        EXPECT_EQ(img.texture()->width(), c.w);
        EXPECT_EQ(img.texture()->height(), c.h);
        EXPECT_EQ(c.piece->skipLen(), c.skip);
        EXPECT_EQ(c.piece->addLen(), c.addLen);
        sources.insert(img.texture()->source().get());
    }
    for (platform::Sprite* ring : {&v.gCircle0(), &v.gDisableCircle0(), &v.gCircle1(), &v.tCircle()}) {
        auto* img = dynamic_cast<platform::Image*>(ring->getChildAt(0));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->texture()->width(), 28);
        EXPECT_EQ(img->x(), -14);
        EXPECT_EQ(img->y(), -14);
        sources.insert(img->texture()->source().get());
    }
    // White and red lines, two bands of each colour, white, red and crossed rings.
    EXPECT_EQ(sources.size(), 9u);
}

// Lines while the power is 0, bands from the first power point on; rings in both.
TEST_F(GuideTest, LinesOrBandsByPowerAndTheLegsEachPredictionFollows) {
    // No contact is flagged, so the path ends in the open after 60 units: no ring shows, and the
    // band style uses the fading band where a contact gets the solid one.
    Canned stopsShort;
    stopsShort.startP = {100, 100};
    stopsShort.endP = {160, 100};
    // A contact without any ball flags: the ring shows at the end of the path, but no leg follows
    // it.
    Canned pocket;
    pocket.isHitting = true;
    pocket.startP = {100, 100};
    pocket.endP = {40, 40};
    Canned noSecondVelo = everything();
    // Only the flag is cleared. Against the golden band case this drops _gCircle1 and
    // _gBand2Alpha, and the solid _gBand1 gives way to the fading _gBand1Alpha.
    noSecondVelo.hasGuideBallSecondVelo = false;
    // The two golden draws differ in power alone, so the same prediction goes through both the
    // line and the band style.
    const Draw golden{0, 500, 500, true, true};
    const Draw goldenBand{30, 500, 500, true, true};
    // A length of 0 removes its leg altogether: guide length 0 loses _gLine3 and target length 0
    // loses _tLine0. The ring stays, as it depends on the contact and not on the lengths.
    const std::vector<ModeCase> cases = {
        {"line: ball hit", ballHit(), {}, {"_gLine0", "_gLine3", "_tLine0", "_gCircle0"}},
        {"band: ball hit", ballHit(), {1}, {"_gBand0", "_gBand1Alpha", "_tBand0Alpha", "_gCircle0"}},
        {"line: stops short", stopsShort, {}, {"_gLine0"}},
        {"band: stops short", stopsShort, {5}, {"_gBand0Alpha"}},
        {"line: into a pocket", pocket, {}, {"_gLine0", "_gCircle0"}},
        {"band: into a pocket", pocket, {40}, {"_gBand0", "_gCircle0"}},
        {"line: guide length 0", ballHit(), {0, 0, 10}, {"_gLine0", "_tLine0", "_gCircle0"}},
        {"line: target length 0", ballHit(), {0, 10, 0}, {"_gLine0", "_gLine3", "_gCircle0"}},
        {"line: golden tool",
         everything(),
         golden,
         {"_gLine0", "_gLine3", "_gCircle1", "_gLine2", "_tLine0", "_tCircle", "_tLine1", "_tLine2",
          "_tLine3", "_gCircle0"}},
        {"band: golden tool",
         everything(),
         goldenBand,
         {"_gBand0", "_gBand1", "_gCircle1", "_gBand2Alpha", "_tBand0", "_tCircle", "_tBand3Alpha",
          "_tBand1Alpha", "_tBand2Alpha", "_gCircle0"}},
        // The white ring and the flat deflection band need a guide length of exactly 500.
        {"band: guide 499",
         everything(),
         {30, 499, 500, true, true},
         {"_gBand0", "_gBand1Alpha", "_gBand2Alpha", "_tBand0", "_tCircle", "_tBand3Alpha", "_tBand1Alpha",
          "_tBand2Alpha", "_gCircle0"}},
        {"band: no second contact",
         noSecondVelo,
         goldenBand,
         {"_gBand0", "_gBand1Alpha", "_tBand0", "_tCircle", "_tBand3Alpha", "_tBand1Alpha", "_tBand2Alpha",
          "_gCircle0"}},
        // Silver: the struck ball's full path without its further leg.
        {"band: silver tool",
         everything(),
         {30, 10, 500, false, false},
         {"_gBand0", "_gBand1Alpha", "_tBand0Alpha", "_tBand1Alpha", "_tBand2Alpha", "_gCircle0"}},
    };
    AimsView& v = make();
    v.setAimLayerVisible(true);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.result.apply();
        draw(v, c.draw.pow, c.draw.gbAngleLength, c.draw.targetLength, c.draw.gbStartToTarget,
             c.draw.targetWithAngle);
        EXPECT_EQ(shown(v), c.shown);
        // The style is switched by whole layers: the two line layers and the two band layers take
        // turns, while the ring layer stays on for both. Power 1 is already enough for bands.
        const bool band = c.draw.pow > 0;
        EXPECT_EQ(v.sublayer(0).visible(), !band);
        EXPECT_EQ(v.sublayer(1).visible(), !band);
        EXPECT_EQ(v.sublayer(2).visible(), band);
        EXPECT_EQ(v.sublayer(3).visible(), band);
        EXPECT_TRUE(v.sublayer(4).visible());
        EXPECT_FALSE(v.gLine(1).visible()) << "never shown";
        EXPECT_FALSE(v.tLine(4).visible()) << "never shown";
    }
}

struct LayCase {
    const char* name;
    Vector2D from, to;
    // The longest length allowed, in ball radii of 12 units: 3 allows 36 units and 6 allows 72.
    // The 500 used for the first rows allows 6000, far past their segments, so nothing is cut.
    int cap;
    // Expected: the piece's place, its turn, the length drawn and the picture's width.
    double angle, distance;
    Vector2D end;
};

// The pieces lie from their start, turned to their end, cut at the cap in ball radii.
TEST_F(GuideTest, PiecesAreLaidAlongTheirSegmentCutAtTheirCap) {
    // The x and y share of a unit step at 45 degrees. On the slant, 36 units from (300, 100) end
    // near (325.46, 125.46).
    const double h = std::sqrt(0.5);
    const std::vector<LayCase> cases = {
        {"along x", {100, 100}, {300, 100}, 500, 0, 200, {300, 100}},
        {"up", {100, 100}, {100, 200}, 500, std::numbers::pi / 2, 100, {100, 200}},
        {"back", {300, 100}, {100, 100}, 500, std::numbers::pi, 200, {100, 100}},
        {"cap 3 radii", {300, 100}, {300, 250}, 3, std::numbers::pi / 2, 36, {300, 136}},
        {"cap 3 on a slant",
         {300, 100},
         {400, 200},
         3,
         std::numbers::pi / 4,
         36,
         {300 + 36 * h, 100 + 36 * h}},
        {"cap 6 radii", {0, 0}, {-200, 0}, 6, std::numbers::pi, 72, {-72, 0}},
        {"shorter than its cap", {300, 100}, {300, 120}, 3, std::numbers::pi / 2, 20, {300, 120}},
    };
    AimsView& v = make();
    for (const LayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A line, a solid band and a fading band share the same laying rules and differ only in
        // the margins their pictures add.
        for (LineAimSpr* piece : {&v.gLine(3), &v.gBand(1), &v.tBandAlpha(0)}) {
            SCOPED_TRACE(piece->name());
            // Made visible beforehand so that the last check of the loop proves that laying a
            // piece with some length does not hide it.
            piece->setVisible(true);
            piece->updateLine(c.from, c.to, c.cap);
            EXPECT_NEAR(piece->x(), c.from.x, 1e-4);
            EXPECT_NEAR(piece->y(), c.from.y, 1e-4);
            EXPECT_NEAR(piece->angle(), c.angle, 1e-12);
            EXPECT_NEAR(piece->rotation(), c.angle, 1e-6);
            // The shorter of the segment and the cap: 150 units under a cap of 3 radii give 36,
            // while a segment of 20 stays 20.
            EXPECT_NEAR(piece->distance(), c.distance, 1e-9);
            EXPECT_NEAR(piece->endPoint().x, c.end.x, 1e-9);
            EXPECT_NEAR(piece->endPoint().y, c.end.y, 1e-9);
            // The cap cuts the distance, and the margins are added afterwards. At 36 units _gLine3
            // is 36 - 12 + 4 = 28 wide, _gBand1 is 60 and _tBand0Alpha is 48.
            EXPECT_NEAR(piece->image()->width(), c.distance + piece->addLen() + piece->skipLen(), 1e-4);
            EXPECT_TRUE(piece->visible());
        }
    }
}

// A guide length of 3 radii ends the deflected cue-ball path at most 36 units from the first
// contact; the line piece stops one radius short of that end, the bands reach it.
TEST_F(GuideTest, GuideLengthThreeEndsTheDeflectionWithinThirtySixUnits) {
    AimsView& v = make();
    Canned c = ballHit();
    c.apply();
    // The deflected path is 150 units long, from (300, 100) to (300, 250), so a guide length of 3
    // does cut it, at y = 136.
    draw(v, 0, 3, 10);
    const LineAimSpr& line = v.gLine(3);
    EXPECT_NEAR(line.distance(), 36, 1e-9);
    EXPECT_NEAR(line.endPoint().y - c.endP.y, 36, 1e-9);
    // From the picture's start (2 behind) to its end: 36 - 12 + 4 = 28, so the stroke reaches
    // 26 units on, 10 short of the cut end once its rounded tip is counted.
    EXPECT_NEAR(line.image()->x() + line.image()->width(), 36 - 12 + 2, 1e-4);
    // Any power switches to bands, and with a guide length other than 500 the deflection falls to
    // the fading band, the one read here. Its picture starts at -12 and is 48 wide, which ends it
    // at 36.
    draw(v, 20, 3, 10);
    const LineAimSpr& band = v.gBandAlpha(1);
    EXPECT_NEAR(band.distance(), 36, 1e-9);
    EXPECT_NEAR(band.image()->x() + band.image()->width(), 36, 1e-4) << "a fading band reaches the end";
}

// At s = 1024 / 832 every place and length is scaled; angles are not.
TEST_F(GuideTest, TableScaleScalesPlacesAndLengths) {
    AimsView& v = make(kPad43);
    ASSERT_NEAR(v.scale(), kPad43Scale, 1e-9);
    Canned c = ballHit();
    c.apply();
    draw(v, 0, 10, 10);
    const LineAimSpr& first = v.gLine(0);
    EXPECT_NEAR(first.x(), 100 * kPad43Scale, 1e-3);
    EXPECT_NEAR(first.y(), 100 * kPad43Scale, 1e-3);
    // 180 units become about 221.5 at this scale: the radii cut off both ends and the line skip
    // are scaled together with the path.
    EXPECT_NEAR(first.image()->width(), (200 - 24 + 4) * kPad43Scale, 1e-3);
    EXPECT_NEAR(first.image()->x(), 12 * kPad43Scale - 2, 1e-4);
    EXPECT_NEAR(v.gCircle0().x(), 300 * kPad43Scale, 1e-3);
    EXPECT_NEAR(v.gCircle0().y(), 100 * kPad43Scale, 1e-3);
    EXPECT_NEAR(v.tLine(0).x(), 324 * kPad43Scale, 1e-3);
    EXPECT_FLOAT_EQ(v.marker(0).scaleX(), static_cast<float>(1.5 * kPad43Scale));
}

// The ghost ball touching the cue ball leaves _gLine0 less than its margins: it is hidden, the
// ring still shows. Points that are not finite draw nothing and break nothing.
TEST_F(GuideTest, PieceWithNoLengthIsHidden) {
    AimsView& v = make();
    v.setAimLayerVisible(true);
    Canned c = ballHit();
    // The drawn width is gap - 24 + 4, that is gap - 20. A gap of 24 leaves 4 and shows; 20 leaves
    // exactly 0 and is already hidden; 19.9 would be negative.
    for (double gap : {24.0, 20.0, 19.9, 12.0, 0.0}) {
        SCOPED_TRACE(gap);
        c.endP = {100 + gap, 100};
        c.apply();
        draw(v, 0, 10, 10);
        EXPECT_EQ(v.gLine(0).visible(), gap > 20) << "width " << v.gLine(0).imageWidth();
        EXPECT_TRUE(v.gCircle0().visible());
    }
    // The contact point is where _gLine0 ends, _gLine3 starts and the ring sits, so one bad
    // coordinate takes out all three. The struck ball's path starts from targetBallPos and is not
    // touched.
    c.endP = {std::nan(""), 100};
    c.guideBallVeloPos = {std::numeric_limits<double>::infinity(), 0};
    c.apply();
    draw(v, 0, 10, 10);
    EXPECT_FALSE(v.gLine(0).visible());
    EXPECT_FALSE(v.gLine(3).visible());
    EXPECT_FALSE(v.gCircle0().visible());
    EXPECT_TRUE(v.tLine(0).visible()) << "the struck ball's path is sound";
}

struct RingCase {
    const char* name;
    int hit;
    // With isShowDisable false no ring is crossed, whatever the groups say. With trick true and a
    // numbered ball hit, it alone decides: the forbidden 8 is crossed even with 7 balls in.
    bool isShowDisable, trick, isClose;
    // ballType is -1 while no group is assigned, 0 for solids and 1 for stripes. inPocket matters
    // for the 8: it is crossed at 6 and allowed at 7, when the player's group is cleared.
    int ballType, inPocket;
    bool crossed;
};

// Which ghost ring a first ball gets, by the game's rules.
TEST_F(GuideTest, CrossedRingTable) {
    // On an open table either group may be hit first but not the 8; once groups are set, the other
    // group is crossed. The last two rows have no object ball to forbid, so the plain ring stays
    // even with isShowDisable set.
    const std::vector<RingCase> cases = {
        {"open table, ball 3", 3, true, false, false, -1, 0, false},
        {"open table, ball 12", 12, true, false, false, -1, 0, false},
        {"open table, the 8 with none in", 8, true, false, false, -1, 0, true},
        {"solids, ball 3", 3, true, false, true, 0, 2, false},
        {"solids, ball 11", 11, true, false, true, 0, 2, true},
        {"stripes, ball 11", 11, true, false, true, 1, 2, false},
        {"stripes, ball 3", 3, true, false, true, 1, 2, true},
        {"solids, the 8 with 6 in", 8, true, false, true, 0, 6, true},
        {"solids, the 8 with 7 in", 8, true, false, true, 0, 7, false},
        {"stripes, the 8 with 7 in", 8, true, false, true, 1, 7, false},
        {"time mode, ball 11 of the other group", 11, false, false, true, 0, 0, false},
        {"time mode, the 8", 8, false, false, false, -1, 0, false},
        {"trick, ball forbidden", 5, true, true, false, -1, 0, true},
        {"trick, ball allowed", 5, false, true, false, -1, 0, false},
        {"trick, the 8 forbidden with 7 in", 8, true, true, true, 0, 7, true},
        {"cushion first", -1, true, false, true, 0, 0, false},
        {"cue ball number 0", 0, true, true, true, 0, 0, false},
    };
    AimsView& v = make();
    Canned c = ballHit();
    for (const RingCase& r : cases) {
        SCOPED_TRACE(r.name);
        c.hitBallNumber = r.hit;
        c.apply();
        // Called directly and not through the draw helper, because the five last arguments are
        // what the table varies.
        v.rotationCueSpAndDrawAim({1, 0}, 0, 10, 10, false, false, r.isClose, r.ballType, r.inPocket,
                                  r.isShowDisable, r.trick);
        EXPECT_EQ(v.gDisableCircle0().visible(), r.crossed);
        EXPECT_EQ(v.gCircle0().visible(), !r.crossed);
        // The crossed ring replaces the plain one at the same contact place. The two are not shown
        // together.
        const platform::Sprite& ring = r.crossed ? v.gDisableCircle0() : v.gCircle0();
        EXPECT_EQ(ring.x(), 300);
        EXPECT_EQ(ring.y(), 100);
    }
    // No contact reached: no ring at all.
    c.isHitting = false;
    c.apply();
    draw(v, 0, 10, 10);
    EXPECT_FALSE(v.gCircle0().visible());
    EXPECT_FALSE(v.gDisableCircle0().visible());
}

// Redraws move, stretch and toggle the same objects; no child or picture is added or replaced.
TEST_F(GuideTest, RedrawsCreateNothing) {
    AimsView& v = make();
    std::vector<const platform::DisplayObject*> before;
    std::vector<const platform::Texture*> textures;
    // Lists the layers and markers, their children and the single picture inside a ring, in
    // display order. Comparing the lists later therefore catches a replaced object as well as an
    // added or reordered one.
    const auto collect = [&](std::vector<const platform::DisplayObject*>& objs,
                             std::vector<const platform::Texture*>& texs) {
        objs.clear();
        texs.clear();
        for (int i = 0; i < v.root().numChildren(); ++i) {
            auto* c = dynamic_cast<platform::DisplayContainer*>(v.root().getChildAt(i));
            objs.push_back(c);
            for (int k = 0; c && k < c->numChildren(); ++k) {
                auto* p = c->getChildAt(k);
                objs.push_back(p);
                // Textures are gathered apart from the objects, since a picture can be given a new
                // texture while the image object stays the same.
                if (auto* line = dynamic_cast<LineAimSpr*>(p)) texs.push_back(line->image()->texture().get());
                if (auto* ring = dynamic_cast<platform::DisplayContainer*>(p);
                    ring && ring->numChildren() == 1)
                    objs.push_back(ring->getChildAt(0));
            }
        }
    };
    collect(before, textures);
    const Canned results[] = {ballHit(), everything()};
    // Power is 0 in every third round and i in the others, while the predictions alternate. The
    // first four rounds already cover both predictions in both styles, and the rest repeat the
    // switching.
    for (int i = 0; i < 200; ++i) {
        results[i % 2].apply();
        draw(v, i % 3 == 0 ? 0 : i, 500, 500, true, true);
    }
    std::vector<const platform::DisplayObject*> after;
    std::vector<const platform::Texture*> texturesAfter;
    collect(after, texturesAfter);
    EXPECT_EQ(after, before);
    EXPECT_EQ(texturesAfter, textures);
}

// The stick at the table is placed, turned and faded through the guide.
TEST_F(GuideTest, CueStickLink) {
    AimsView& v = make(kPad43);
    auto cue = placeCueBall(200, 150);
    auto stick = std::make_shared<FakeStick>();
    // A position away from the cue ball, so that a move made by merely setting the link would be
    // noticed.
    stick->setPosition(5, 6);
    v.setCurrCueSiteComp(stick.get());
    EXPECT_EQ(v.currCueSiteComp(), stick.get());
    EXPECT_EQ(stick->x(), 5) << "making it current only stores the link";

    // This call reads the cue ball's place and moves the stick there, scaled: (200, 150) becomes
    // about (246.15, 184.62).
    v.updateCuePosition();
    EXPECT_NEAR(v.getCuePositionX(), 200 * kPad43Scale, 1e-9);
    EXPECT_NEAR(v.getCuePositionY(), 150 * kPad43Scale, 1e-9);
    EXPECT_NEAR(stick->x(), 200 * kPad43Scale, 1e-3);
    EXPECT_NEAR(stick->y(), 150 * kPad43Scale, 1e-3);

    ballHit().apply();
    struct Turn {
        Vector2D tp;
        double rotation;
    };
    // Aim points one unit around the cue ball at (200, 150), in unscaled table units. The last
    // lies at (-1, -1) from it and must read 5/4 pi, not -3/4 pi, so the guide reports its turn
    // without a negative sign.
    for (const Turn& t : {Turn{{200, 151}, std::numbers::pi / 2}, Turn{{201, 150}, 0},
                          Turn{{199, 150}, std::numbers::pi}, Turn{{199, 149}, std::numbers::pi * 5 / 4}}) {
        v.rotationCueSpAndDrawAim(t.tp, 0, 10, 10, false, false, false, -1, 0, true, false);
        EXPECT_NEAR(v.getCueRotation(), t.rotation, 1e-7);
        // The stick may hold the same direction a full turn apart, for instance -3/4 pi for 5/4
        // pi. The remainder folds whole turns away before comparing.
        EXPECT_NEAR(std::remainder(stick->rotation() - t.rotation, 2 * std::numbers::pi), 0, 1e-6);
    }
    // An aim point on the ball's centre has no direction: the last one stays.
    v.rotationCueSpAndDrawAim({200, 150}, 0, 10, 10, false, false, false, -1, 0, true, false);
    EXPECT_NEAR(v.getCueRotation(), std::numbers::pi * 5 / 4, 1e-7);

    EXPECT_EQ(v.cueAlpha(), 1);
    v.setCueAlpha(0.5);
    EXPECT_EQ(v.cueAlpha(), 0.5);
    EXPECT_EQ(stick->alpha(), 0.5f);

    // A stick with no picture (the headless one) is only stored.
    guidetest::PlainStick plain;
    v.setCurrCueSiteComp(&plain);
    v.updateCuePosition();
    v.setCueAlpha(1);
    v.rotationCueSpAndDrawAim({201, 150}, 0, 10, 10, false, false, false, -1, 0, true, false);
    EXPECT_EQ(v.getCueRotation(), 0);
    // A null link is allowed, and updating the position must cope with it. It also drops the
    // pointer to a local stick before that stick goes out of scope, while the fixture still holds
    // the guide.
    v.setCurrCueSiteComp(nullptr);
    v.updateCuePosition();
    (void)cue;
}

TEST_F(GuideTest, MissingMarkerPictureIsLoggedOnce) {
    // Must be set before make(), because the marker picture is looked up while the guide is built.
    // The fifteen markers share one log line, not one each.
    noMarkerTexture = true;
    AimsView& v = make();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("imgBallTips0000"), std::string::npos);
    placeCueBall(100, 100);
    // Number 0 is the cue ball, the only ball on the table here. Showing its marker must not log
    // the missing picture a second time.
    v.showHitTipsByBallNumbers({0});
    EXPECT_TRUE(v.marker(0).visible()) << "still placed, drawing nothing";
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
