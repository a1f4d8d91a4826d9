/*
 * Checks the easing curves by value, then the tweens and delayed calls that the main juggler runs.
 * Time comes from a virtual clock moved in fixed steps, so a test knows how far a tween has come
 * after each advance. The juggler is shared by the whole process, so every timed test creates a
 * Loop first, which empties the juggler before and after. Durations and delays are in seconds,
 * while the loop advances in milliseconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "platform/core/MainLoop.h"
#include "platform/display/Quad.h"
#include "platform/tween/Juggler.h"

using namespace platform;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// One point on a curve: the eased value wanted at progress t.
struct EaseCase {
    Ease ease;
    float t, want;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, Value) {
    const auto& c = GetParam();
    EXPECT_NEAR(applyEase(c.ease, c.t), c.want, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::CubicIn, 0.5f, 0.125f},
                      EaseCase{Ease::CubicOut, 0.5f, 0.875f}, EaseCase{Ease::CubicInOut, 0.25f, 0.0625f},
                      EaseCase{Ease::CubicInOut, 0.75f, 0.9375f}, EaseCase{Ease::QuadOut, 0.5f, 0.75f},
                      // Back curves overshoot: out goes past 1, in dips below 0.
                      EaseCase{Ease::BackOut, 0.5f, 1.0876975f}, EaseCase{Ease::BackIn, 0.5f, -0.0876975f},
                      EaseCase{Ease::BackInOut, 0.5f, 0.5f}, EaseCase{Ease::BackInOut, 0.25f, -0.0996818f},
                      // Out of range progress is clamped.
                      EaseCase{Ease::BackOut, 1.5f, 1.f}, EaseCase{Ease::CubicIn, -1.f, 0.f}));

TEST(Easing, NamesMapToCurves) {
    EXPECT_EQ(easeFromName("easeIn"), Ease::CubicIn);
    EXPECT_EQ(easeFromName("easeOut"), Ease::CubicOut);
    EXPECT_EQ(easeFromName("easeOutBack"), Ease::BackOut);
    EXPECT_EQ(easeFromName("easeInOutBack"), Ease::BackInOut);
    // An unknown name falls back to the linear curve instead of failing.
    EXPECT_EQ(easeFromName("bogus"), Ease::Linear);
}

// A virtual-clock main loop with the main juggler on it.
struct Loop {
    // The clock has to be declared before the loop, whose initializer uses it.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    MainLoop loop{clock};
    Loop() {
        MainLoop::setInstance(&loop);
        // Tweens left by an earlier test would otherwise run on this clock and spoil the size
        // checks.
        Juggler::main().removeAll();
        loop.runFrame();  // the first frame only measures
    }
    // Objects a test declares after its Loop are already gone here, so leftover tweens are dropped
    // without another frame. The juggler outlives the loop and is detached before the loop member
    // is destroyed.
    ~Loop() {
        Juggler::main().removeAll();
        Juggler::main().detach();
        MainLoop::setInstance(nullptr);
    }
};

TEST(Tween, MovesOnTheVirtualClockAndLandsOnTheEnd) {
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    int updates = 0, completes = 0;
    auto t = Juggler::main().tween(q.get(), 0.2, {{"x", 100}, {"alpha", 0}}, Ease::Linear);
    t->onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
    l.loop.advance(100, 10);
    EXPECT_NEAR(q->x(), 50, 1e-3);
    EXPECT_NEAR(q->alpha(), 0.5f, 1e-3);
    l.loop.advance(150, 10);
    EXPECT_EQ(q->x(), 100.f);
    EXPECT_EQ(q->alpha(), 0.f);
    EXPECT_EQ(completes, 1);
    // The tween lasts 200 ms: ten frames of 10 ms in the first advance and ten in the second. The
    // five frames after the end bring no further update.
    EXPECT_EQ(updates, 20);
    EXPECT_EQ(Juggler::main().size(), 0u);
}

// The 50 ms delay is passed in two parts, 30 and 20 ms, with the target moved in between. Half of
// the 250 ms run then gives -10 + 20 * 0.125 = -7.5; a start value read at creation would give a
// different result.
TEST(Tween, DelayHoldsStillAndReadsStartValuesWhenItEnds) {
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    Juggler::main().tween(q.get(), 0.25, {{"y", 10}}, Ease::CubicIn, 0.05);
    l.loop.advance(30, 10);
    q->setY(-10);  // changed during the delay: the tween starts from here
    EXPECT_EQ(q->y(), -10);
    l.loop.advance(20, 10);  // delay just over, progress 0
    EXPECT_NEAR(q->y(), -10, 1e-4);
    l.loop.advance(125, 5);  // half-way: t^3 = 0.125
    EXPECT_NEAR(q->y(), -10 + 20 * 0.125f, 1e-3);
}

TEST(Tween, RotationTakesTheShortWay) {
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    // From 170 to -170 degrees the plain difference is -340, but the short way is +20. The middle
    // may read as 180 or -180, hence the absolute value in the check, and the end must read -170,
    // not 190.
    q->setRotation(170 * kPi / 180);
    Juggler::main().tween(q.get(), 1, {{"rotation", -170 * kPi / 180}}, Ease::Linear);
    l.loop.advance(500, 10);
    // Half-way through the 20 degree turn across 180, not back through 0.
    EXPECT_NEAR(std::abs(q->rotation()), kPi, 1e-3);
    l.loop.advance(600, 10);
    EXPECT_NEAR(q->rotation(), -170 * kPi / 180, 1e-4);
}

TEST(Tween, AnyFloatMemberOrSetterIsATarget) {
    Loop l;
    struct Ball {
        float x = 0;
        float scale = 1;
        void setScale(float v) { scale = v; }
    } ball;
    // A tween built by hand does nothing until it is added to a juggler. Its target here is a
    // plain struct, reached once through a member's address and once through a getter and setter
    // pair.
    auto t = std::make_shared<Tween>(&ball, 0.1, Ease::Linear);
    t->animate(TweenProperty::member(&ball.x), 50)
        .animate(TweenProperty::accessor([&] { return ball.scale; }, [&](float v) { ball.setScale(v); }),
                 0.8f);
    Juggler::main().add(t);
    l.loop.advance(200, 16);
    EXPECT_EQ(ball.x, 50);
    EXPECT_FLOAT_EQ(ball.scale, 0.8f);
    EXPECT_FALSE(TweenProperty::of(nullptr, "x"));
    Quad q(1, 1);
    EXPECT_FALSE(TweenProperty::of(&q, "colour")) << "unknown names give no property";
}

TEST(Juggler, RemovalByTargetCanSpareWaitingTweens) {
    Loop l;
    auto a = std::make_shared<Quad>(1, 1), b = std::make_shared<Quad>(1, 1);
    auto& j = Juggler::main();
    j.tween(a.get(), 1, {{"x", 10}});
    auto waiting = j.tween(a.get(), 1, {{"y", 10}}, Ease::Linear, 5);
    j.tween(b.get(), 1, {{"x", 10}});
    l.loop.advance(20);
    // With false, only tweens past their delay are removed. The second tween still has almost 5 s
    // to wait, so it survives until the plain call below.
    j.removeTweens(a.get(), false);
    EXPECT_TRUE(j.containsTweens(a.get())) << "the waiting one stays";
    j.removeTweens(a.get());
    EXPECT_FALSE(j.containsTweens(a.get()));
    EXPECT_TRUE(j.containsTweens(b.get()));
    float xa = a->x();
    l.loop.advance(2000);
    EXPECT_EQ(a->x(), xa);
    EXPECT_EQ(b->x(), 10);
}

TEST(Juggler, DelayedCallRunsOnceOrNeverWhenRemoved) {
    Loop l;
    auto& j = Juggler::main();
    int ran = 0, cancelled = 0;
    j.delayedCall(0.1, [&] { ++ran; });
    auto h = j.delayedCall(0.1, [&] { ++cancelled; });
    l.loop.advance(50);
    // Removed at 50 ms, half-way to its due time, so the callback must not run later.
    j.remove(h);
    l.loop.advance(500);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, CompleteCallbackMayChainANewTweenOnTheSameTarget) {
    // The flashing markers fade out and in by chaining from their complete callbacks.
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    auto& j = Juggler::main();
    int rounds = 0;
    // The two functions call each other through references, so both are declared before either is
    // assigned. The chain is out, in, out, in, out: the third fade-out does not chain again, which
    // leaves alpha at 0.
    std::function<void()> fadeOut, fadeIn;
    fadeOut = [&] {
        j.tween(q.get(), 0.1, {{"alpha", 0}}, Ease::Linear)->onComplete([&] {
            if (++rounds < 3) fadeIn();
        });
    };
    fadeIn = [&] { j.tween(q.get(), 0.1, {{"alpha", 1}}, Ease::Linear)->onComplete(fadeOut); };
    fadeOut();
    l.loop.advance(2000, 10);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(q->alpha(), 0);
    EXPECT_FALSE(j.containsTweens(q.get()));
}

TEST(Tween, RepeatWithReverseSwingsBackAndForth) {
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    q->setX(-5);
    auto t = Juggler::main().tween(q.get(), 0.1, {{"x", 5}}, Ease::Linear);
    // A count of 0 sets no end: after two and a half legs of 100 ms the tween is still unfinished.
    // With reverse on, each second leg runs from 5 back to -5 instead of jumping.
    t->setRepeat(0, true);
    l.loop.advance(100, 10);
    EXPECT_NEAR(q->x(), 5, 1e-3);
    l.loop.advance(100, 10);
    EXPECT_NEAR(q->x(), -5, 1e-3);
    l.loop.advance(50, 10);
    EXPECT_NEAR(q->x(), 0, 1e-3);
    EXPECT_FALSE(t->finished());
}

TEST(Tween, ZeroDurationJumpsToTheEnd) {
    Loop l;
    auto q = std::make_shared<Quad>(1, 1);
    bool done = false;
    // With no duration there is no progress to measure, yet the first frame must set the end value
    // and still report completion.
    Juggler::main().tween(q.get(), 0, {{"x", 7}})->onComplete([&] { done = true; });
    l.loop.advance(16);
    EXPECT_EQ(q->x(), 7);
    EXPECT_TRUE(done);
}

}  // namespace
