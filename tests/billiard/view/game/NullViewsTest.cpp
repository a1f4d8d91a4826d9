/*
 * Drives the undrawn cue stick and ball layer on a virtual clock and checks that their animations
 * end at exact milliseconds. The stick moves between numbered states and hands each notification
 * to a callback, which stores it with its time, so a test can compare names, bodies and times
 * together. Requests are judged by the state the stick is in, so a test first brings it to the
 * table, state 2, or sends its request during the glide in. The layer reports the end of a drop
 * through the callback given with that drop.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/game/NullCueSiteComp.h"
#include "billiard/game/NullGameMainView.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

using namespace billiard;
using F = VarevedGameFacade;
using common::Vector2D;

namespace {

struct Sent {
    std::string name;
    std::any body;
    // Virtual time at the moment of sending, so a test can subtract its own start time and get the
    // exact length of an animation.
    std::int64_t atMs;
};

class NullViewsTest : public ::testing::Test {
  protected:
    // The clock starts at 1000, not 0, so absolute times in the tests are offset by that: an
    // arrival after 600 ms is stamped 1600.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    std::vector<Sent> sent;
    // Declared after the clock, the loop and the list because it takes the loop's timers when it
    // is built and its callback uses the other two. Members are destroyed in reverse, so the stick
    // goes first.
    NullCueSiteComp stick{loop.timers(), [this](const std::string& name, std::any body) {
                              sent.push_back({name, std::move(body), clock->nowMs()});
                          }};

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.name);
        return out;
    }
    // Leaves the stick in state 2 with an empty list: the arrival notification is dropped so that
    // a test counts just what its own requests send.
    void atTable() {
        stick.startMoveCubToTable(0, 0, 0);
        loop.advance(NullCueSiteComp::ARRIVAL_MS, 1);
        sent.clear();
    }
};

TEST_F(NullViewsTest, StickArrivesSixTenthsAfterItsMoveIn) {
    stick.startMoveCubToTable(10, 20, 0.5);
    EXPECT_EQ(stick.state(), 1u);
    // One millisecond short of the arrival, then the last one: this pins the length to exactly 600
    // ms instead of "at most".
    loop.advance(599, 1);
    EXPECT_TRUE(sent.empty());
    loop.advance(1, 1);
    ASSERT_EQ(names(), (std::vector<std::string>{F::CUE_MOVE_TO_TABLE_COMPLETE}));
    EXPECT_EQ(sent[0].atMs, 1600);
    EXPECT_EQ(stick.state(), 2u);
    // A second move-in while at the table is ignored.
    stick.startMoveCubToTable(10, 20, 0.5);
    // Longer than a whole move-in, so a second arrival would show up here if the repeated request
    // had started one.
    loop.advance(1000, 10);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(NullViewsTest, AimAndPowerAnimationsSendTheirEndValuesWhenTheyEnd) {
    // A request during the glide snaps the stick to the ball first, as the drawn stick does.
    stick.startMoveCubToTable(0, 0, 0);
    const auto t0 = clock->nowMs();
    // Sent while the stick is still gliding, in state 1. The arrival goes out inside this call,
    // without time passing, and the power animation starts from there in state 3.
    stick.startCuePowTween(42);
    ASSERT_EQ(names(), (std::vector<std::string>{F::CUE_MOVE_TO_TABLE_COMPLETE}));
    EXPECT_EQ(stick.state(), 3u);
    EXPECT_EQ(stick.pow(), 42);
    loop.advance(299, 1);
    EXPECT_EQ(sent.size(), 1u) << "the power animation runs 0.3 s";
    loop.advance(1, 1);
    ASSERT_EQ(names(),
              (std::vector<std::string>{F::CUE_MOVE_TO_TABLE_COMPLETE, F::UPDATE_CUE_POWER_AND_VIEW}));
    EXPECT_EQ(std::any_cast<int>(sent[1].body), 42);
    EXPECT_EQ(sent[1].atMs - t0, 300);
    EXPECT_EQ(stick.state(), 4u);
    EXPECT_EQ(stick.drawnBack(), 42);
    // The snap has to cancel the arrival timer of the glide as well. If it stayed armed, a second
    // arrival would fall into this stretch.
    loop.advance(2000, 10);
    EXPECT_EQ(sent.size(), 2u) << "no arrival left to come";

    // Drawn back, the stick takes no ordinary turn; a final one plays and ends 0.8 s later.
    sent.clear();
    stick.startCueRotationTween(0.4, {5, 6});
    EXPECT_EQ(stick.state(), 4u);
    stick.startCueRotationTweenFinal(0.8, {5, 6});
    EXPECT_EQ(stick.state(), 5u);
    const auto t1 = clock->nowMs();
    loop.advance(800, 1);
    ASSERT_EQ(names(), (std::vector<std::string>{F::UPDATE_CUE_VELOCITY_WITH_POSITION}));
    EXPECT_EQ(std::any_cast<Vector2D>(sent[0].body), (Vector2D{5, 6}));
    EXPECT_EQ(sent[0].atMs - t1, 800);
    // The final turn ends in state 2, not back in state 4 where it began, so the stick counts as
    // no longer drawn back.
    EXPECT_EQ(stick.state(), 2u);
}

TEST_F(NullViewsTest, AfterAFinalTurnOrdinaryTurnsAreIgnoredUntilTheStickLeaves) {
    atTable();
    struct Step {
        const char* what;
        bool final;
        Vector2D tp;
        bool shown;
    } steps[] = {
        {"slow turn", false, {1, 1}, true},    {"ordinary turn", false, {2, 2}, true},
        {"final turn", true, {3, 3}, true},    {"ordinary after final", false, {4, 4}, false},
        {"another final", true, {5, 5}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        sent.clear();
        if (s.final)
            stick.startCueRotationTweenFinal(0.8, s.tp);
        else
            stick.startCueRotationTween(0.4, s.tp);
        // Covers both lengths, 0.4 s and 0.8 s, so a missing notification means the turn was
        // refused and not that it is still running.
        loop.advance(1000, 10);
        ASSERT_EQ(sent.size(), s.shown ? 1u : 0u);
        if (s.shown) {
            EXPECT_EQ(std::any_cast<Vector2D>(sent[0].body), s.tp);
        }
    }
    stick.startMoveCueFromTableTween(0.6);
    // The mark is cleared when the stick starts to leave, before the glide back has ended.
    EXPECT_FALSE(stick.finalRotation());
    EXPECT_EQ(stick.state(), 9u);
    // 600 ms of delay and 500 ms of glide make 1100, so at 1099 the stick is still in state 9 and
    // one more millisecond brings it to rest.
    loop.advance(1099, 1);
    EXPECT_EQ(stick.state(), 9u) << "the glide back starts 0.6 s later and takes 0.5 s";
    loop.advance(1, 1);
    EXPECT_EQ(stick.state(), 0u);
}

TEST_F(NullViewsTest, AStopDuringAWaitingStrokeStrikesAtTheEndOfItsBackwardHalf) {
    atTable();
    stick.startCueWaveInTween(55);
    EXPECT_EQ(stick.state(), 6u);
    const auto t0 = clock->nowMs();
    // It swings in 0.4 s halves for as long as it waits, and sends nothing meanwhile.
    loop.advance(5500, 10);
    EXPECT_TRUE(sent.empty()) << "a waiting stroke sends nothing until it is stopped";
    EXPECT_EQ(stick.state(), 7u) << "5.5 s in: the backward half of the seventh swing";
    stick.setIsWaveTween(false);
    EXPECT_FALSE(stick.isWaveTween());
    EXPECT_EQ(stick.state(), 7u) << "the swing ends first";
    loop.advance(100, 1);
    EXPECT_EQ(stick.state(), 8u) << "struck at the end of the backward half, 5.6 s in";
    EXPECT_EQ(stick.drawnBack(), 55);
    // The strike itself takes 400 ms from 5600, so the hit is sent at 6000.
    loop.advance(399, 1);
    EXPECT_TRUE(sent.empty());
    loop.advance(1, 1);
    ASSERT_EQ(names(), (std::vector<std::string>{F::HITTING_BALL}));
    EXPECT_EQ(sent[0].atMs - t0, 6000);
    EXPECT_EQ(stick.drawnBack(), 0);
    loop.advance(2000, 10);
    EXPECT_EQ(sent.size(), 1u) << "the safety timer was stopped by the strike";
    // A move to the table arms the next stroke's wave again.
    stick.startMoveCueFromTableTween(0.6);
    stick.startMoveCubToTable(0, 0, 0);
    // The stop cleared this flag, and without setting it again the next stroke would start already
    // stopped.
    EXPECT_TRUE(stick.isWaveTween());
}

TEST_F(NullViewsTest, AStopInTwoOrFourStrikesAtOnceAndALateOneStrikesNoMore) {
    struct Case {
        const char* name;
        bool drawnBack;
    } cases[] = {{"state 2", false}, {"state 4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        atTable();
        if (c.drawnBack) {
            stick.startCuePowTween(30);
            loop.advance(300, 1);
            sent.clear();
            ASSERT_EQ(stick.state(), 4u);
        }
        const auto t0 = clock->nowMs();
        // With no swing under way there is no backward half to wait for, so the strike begins in
        // this same call and the hit follows 400 ms later.
        stick.setIsWaveTween(false);
        EXPECT_EQ(stick.state(), 8u);
        loop.advance(400, 1);
        ASSERT_EQ(names(), (std::vector<std::string>{F::HITTING_BALL}));
        EXPECT_EQ(sent[0].atMs - t0, 400);
        // Striking, gliding back or at rest: a repeated stop request gives no second strike.
        stick.setIsWaveTween(false);
        stick.startMoveCueFromTableTween(0.6);
        stick.setIsWaveTween(false);
        loop.advance(2000, 10);
        stick.setIsWaveTween(false);
        loop.advance(2000, 10);
        EXPECT_EQ(sent.size(), 1u);
        // Brings the stick back to rest so that the next case can move it in again from state 0.
        stick.resetCue();
        sent.clear();
    }
}

TEST_F(NullViewsTest, RequestsTheStateDoesNotAllowAreIgnored) {
    atTable();
    // Goes straight to the strike without a wave before it. The four requests that follow must
    // leave state 8 as it is.
    stick.hittingBall();  // state 8
    sent.clear();
    stick.startCueRotationTween(0.4, {1, 1});
    stick.startCueRotationTweenFinal(0.8, {1, 1});
    stick.startCuePowTween(30);
    stick.startCueWaveInTween(30);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(stick.state(), 8u);
    stick.resetCue();
    EXPECT_EQ(stick.state(), 0u);
}

TEST_F(NullViewsTest, ADropEndsHalfASecondLaterUnlessStopped) {
    NullGameMainView layer(loop.timers());
    BallData a(1, 12), b(2, 12);
    int endedA = 0, endedB = 0;
    // This drop starts at 0 and ends at 500 ms, the second starts at 200 and would end at 700.
    // Stopping at 500 therefore catches exactly one of them.
    layer.dropInPocket(a, {28, 29}, 0, [&] { ++endedA; });
    loop.advance(200, 1);
    layer.dropInPocket(b, {344, 15}, 900, [&] { ++endedB; });
    EXPECT_EQ(layer.lastDropPoint, (Vector2D{344, 15}));
    EXPECT_EQ(layer.lastDropVelo, 900);
    loop.advance(299, 1);
    EXPECT_EQ(endedA, 0);
    loop.advance(1, 1);
    EXPECT_EQ(endedA, 1);
    EXPECT_EQ(layer.runningDrops(), 1u);
    layer.stopAllDrops();
    loop.advance(1000, 10);
    // A stopped drop does not call its end callback, yet it remains in the count of drops started.
    EXPECT_EQ(endedB, 0);
    EXPECT_EQ(layer.dropsStarted(), 2);
    layer.addBallView(a);
    EXPECT_TRUE(layer.onLayer(a));
    layer.clearAllBall();
    EXPECT_FALSE(layer.onLayer(a));
}

}  // namespace
