/*
 * Checks the five-star rating row, the single star it is made of, and the small
 * finished/unfinished tag. Ratings go in through setRateVal or through taps sent by a stage, and
 * come out as star states, a whole-number rateVal, a count label and CHANGE events. A star's state
 * is 0 for empty, 1 for half and 2 for full, which is what the expected lists spell out from left
 * to right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/common/RateStarGroupComp.h"
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"
#include "common/fui/utils/A.h"
#include "platform/display/Stage.h"
#include "platform/ui/UIControl.h"

using namespace billiard;
using nlohmann::json;

namespace {

// The states of all the stars from left to right, so one comparison covers the whole row.
std::vector<int> shown(const RateStarGroupComp& g) {
    std::vector<int> s;
    for (int i = 0; i < RateStarGroupComp::STARS; ++i) s.push_back(g.star(i)->state());
    return s;
}

void tap(platform::Stage& stage, platform::DisplayObject* o) {
    // The stars are scaled and width() includes that scale, while localToGlobal takes unscaled
    // local coordinates, hence the division. A star 20 wide at scale 0.5 is 40 wide in its own
    // space, and 20 / 2 / 0.5 = 20 is its middle.
    auto p = o->localToGlobal({o->width() / 2 / o->scaleX(), o->height() / 2 / o->scaleY()});
    stage.touchBegan(1, p.x, p.y);
    stage.touchEnded(1, p.x, p.y);
}

}  // namespace

// The stars follow the value rounded to the nearest half, a quarter going up: 2.2 gives two full
// stars, 2.25 adds a half and 2.75 makes the third one full. rateVal drops the fraction instead,
// so 2.75 still reads 2 and 4.74 reads 4 beside four and a half stars.
TEST(RateStarGroupComp, HalfStarsFromTheValue) {
    CompEnv env;
    struct Case {
        double value;
        std::vector<int> states;
        unsigned rateVal;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, 0},    {2.2, {2, 2, 0, 0, 0}, 2},  {2.25, {2, 2, 1, 0, 0}, 2},
        {2.75, {2, 2, 2, 0, 0}, 2}, {3.5, {2, 2, 2, 1, 0}, 3},  {0.24, {0, 0, 0, 0, 0}, 0},
        {0.25, {1, 0, 0, 0, 0}, 0}, {4.74, {2, 2, 2, 2, 1}, 4}, {5, {2, 2, 2, 2, 2}, 5},
    };
    for (const auto& c : cases) {
        RateStarGroupComp g(false);
        g.setRateVal(c.value);
        EXPECT_EQ(shown(g), c.states) << c.value;
        EXPECT_EQ(g.rateVal(), c.rateVal) << c.value;
        EXPECT_EQ(g.star(0)->halfImg()->visible(), c.states[0] == 1) << c.value;
        EXPECT_EQ(g.star(0)->fullImg()->visible(), c.states[0] == 2) << c.value;
    }
}

// A value outside 0 to 5 rejects the whole call, the count included: after 3.5 with 12, a bad
// value with 40 leaves the stars, rateVal and "(12)" as they were. NaN needs its own care, because
// comparing it with either limit gives false.
TEST(RateStarGroupComp, ValuesOutOfRangeChangeNothing) {
    CompEnv env;
    for (double bad : {5.5, -1.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        RateStarGroupComp g(true);
        g.setRateVal(3.5, 12);
        g.setRateVal(bad, 40);
        EXPECT_EQ(shown(g), (std::vector<int>{2, 2, 2, 1, 0})) << bad;
        EXPECT_EQ(g.rateVal(), 3u) << bad;
        EXPECT_EQ(g.countLab()->text(), "(12)") << bad;
    }
}

// Counts stop at 999, with no plus sign to show the cut. A group built with false has no label at
// all, and a count passed to it is ignored while the rating still applies.
TEST(RateStarGroupComp, CountLabel) {
    CompEnv env;
    RateStarGroupComp g(true);
    EXPECT_EQ(g.countLab()->text(), "(0)");
    const std::pair<int, const char*> cases[] = {
        {7, "(7)"}, {999, "(999)"}, {1000, "(999)"}, {1500, "(999)"}};
    for (auto [count, text] : cases) {
        g.setRateVal(1, count);
        EXPECT_EQ(g.countLab()->text(), text) << count;
    }
    // No count given keeps the label.
    g.setRateVal(2);
    EXPECT_EQ(g.countLab()->text(), "(999)");
    RateStarGroupComp plain(false);
    EXPECT_EQ(plain.countLab(), nullptr);
    plain.setRateVal(2, 5);
    EXPECT_EQ(plain.rateVal(), 2u);
}

TEST(RateStarGroupComp, TapsRateWholeStarsOnlyWhenEnabled) {
    CompEnv env;
    platform::Stage stage(1280, 720);
    auto g = std::make_shared<RateStarGroupComp>(true);
    stage.addChild(g);
    platform::UIControl::validateTree(stage);
    std::vector<int> changes;
    // The event carries the new rating as an int; any_cast throws if the type held is anything
    // else.
    g->addEventListener(platform::UIControl::CHANGE,
                        [&](platform::DisplayEvent& e) { changes.push_back(std::any_cast<int>(e.data())); });
    EXPECT_FALSE(g->isRateEnable());
    tap(stage, g->star(3));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(g->rateVal(), 0u);

    g->setRateEnable(true);
    // Star index 2 stands for a rating of 3. A tap fills whole stars up to and including the
    // tapped one, and never leaves a half.
    tap(stage, g->star(2));
    ASSERT_EQ(changes, std::vector<int>{3});
    EXPECT_EQ(g->rateVal(), 3u);
    EXPECT_EQ(shown(*g), (std::vector<int>{2, 2, 2, 0, 0}));
    tap(stage, g->star(4));
    EXPECT_EQ(changes, (std::vector<int>{3, 5}));
    EXPECT_EQ(g->rateVal(), 5u);

    // Switching rating off stops the taps but keeps the rating of 5 already given.
    g->setRateEnable(false);
    tap(stage, g->star(0));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(g->rateVal(), 5u);
}

TEST(RateStarGroupComp, StarsInARowScaledWithTheirGap) {
    CompEnv env;
    const double f = env.f();
    json layout = {{"x", 30}, {"y", 40}};
    RateStarGroupComp g(false, &layout, 0.45);
    // Lays the row out before the star positions are read.
    g.validate();
    EXPECT_FLOAT_EQ(g.x(), static_cast<float>(30 * f));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.star(i)->val(), i + 1);
        EXPECT_FLOAT_EQ(g.star(i)->scaleX(), static_cast<float>(f * 0.45));
    }
    for (int i = 1; i < 5; ++i) {
        // width() already includes the star's scale, so what remains is the gap alone: 5 layout
        // units, scaled by f and 0.45 like the stars.
        const float gap = g.star(i)->x() - (g.star(i - 1)->x() + g.star(i - 1)->width());
        EXPECT_NEAR(gap, 5 * f * 0.45, 1e-3) << i;
    }
    EXPECT_EQ(g.star(0)->halfImg()->texture(), common::A::getTexture("iconStarHalf0000"));
    EXPECT_EQ(g.star(0)->fullImg()->texture(), common::A::getTexture("iconStarFull0000"));
}

TEST(RateStarComp, StatesAndTap) {
    CompEnv env;
    platform::Stage stage(1280, 720);
    // The 4 is the star's place in the row, which a tap reports; setVal changes its state, not
    // this number.
    auto s = std::make_shared<RateStarComp>(4);
    stage.addChild(s);
    int got = 0;
    s->addEventListener(platform::UIControl::CHANGE,
                        [&](platform::DisplayEvent& e) { got = std::any_cast<int>(e.data()); });
    s->setVal(2);
    EXPECT_TRUE(s->fullImg()->visible());
    EXPECT_FALSE(s->halfImg()->visible());
    s->setVal(7);  // not a state: nothing changes
    EXPECT_EQ(s->state(), 2);
    EXPECT_TRUE(s->fullImg()->visible());
    s->setVal(1);
    EXPECT_TRUE(s->halfImg()->visible());
    EXPECT_FALSE(s->fullImg()->visible());
    s->setVal(0);
    EXPECT_FALSE(s->halfImg()->visible());
    // An empty star still takes taps, and it sends 4, not its state of 0.
    tap(stage, s.get());
    EXPECT_EQ(got, 4);
}

// Two quads share the tag, and setIsFinish shows one and hides the other. A new tag starts out
// unfinished.
TEST(TrickFinishTagComp, ShowsOneColourAtHalfOpacity) {
    CompEnv env;
    const float f = static_cast<float>(env.f());
    json layout = {{"x", 10}};
    TrickFinishTagComp tag(&layout);
    EXPECT_FALSE(tag.isFinish());
    EXPECT_TRUE(tag.unfinishedBg()->visible());
    EXPECT_FALSE(tag.finishedBg()->visible());
    tag.setIsFinish(true);
    EXPECT_TRUE(tag.finishedBg()->visible());
    EXPECT_FALSE(tag.unfinishedBg()->visible());
    tag.setIsFinish(false);
    EXPECT_TRUE(tag.unfinishedBg()->visible());
    for (auto* q : {tag.finishedBg(), tag.unfinishedBg()}) {
        EXPECT_FLOAT_EQ(q->alpha(), 0.5f);
        EXPECT_FLOAT_EQ(q->width(), 71 * f);
        EXPECT_FLOAT_EQ(q->height(), 20 * f);
    }
    EXPECT_EQ(tag.finishedBg()->color(), 0x009900u);
    EXPECT_EQ(tag.unfinishedBg()->color(), 0xFF0000u);
    tag.lab()->setText("Done");
    EXPECT_EQ(tag.lab()->text(), "Done");
}
