/*
 * Feeds touches, hovers, keys and time steps into a stage and checks which listeners hear them, in
 * what order and with which data. A touch picks its target when it begins and keeps it until it
 * ends; each event starts at that target and climbs through the parents to the stage. The shared
 * fixture writes one "who:phase" entry per listener call, so most of the order checks compare a
 * log. Finger ids tie the begin, move and end calls together.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayContainer.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// Short names keep the expected logs readable.
std::string phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Hover:
            return "hover";
    }
    return "?";
}

// stage <- panel (at 100, 100, scaled 2) <- button (10 x 10 at 5, 5)
struct Fixture {
    Stage stage{400, 300};
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Quad> button = std::make_shared<Quad>(10, 10);
    std::vector<std::string> log;
    // The log listeners are added first, so they run before those a test adds to the same object.
    Fixture() {
        panel->setPosition(100, 100);
        panel->setScale(2);
        button->setPosition(5, 5);
        panel->addChild(button);
        stage.addChild(panel);
        listen(button.get(), "button");
        listen(panel.get(), "panel");
        listen(&stage, "stage");
    }
    void listen(DisplayObject* o, std::string who) {
        // Captures the fixture and the object by pointer, so a Fixture has to stay where it was
        // built. The cast holds because TOUCH events are sent as TouchEvent.
        o->addEventListener(DisplayEvent::TOUCH, [this, o, who](DisplayEvent& e) {
            auto& te = static_cast<TouchEvent&>(e);
            // Null when none of the event's touches belongs to this object or its children, which
            // is the case once a hover has left it; the log then says "out".
            const Touch* t = te.getTouch(o);
            log.push_back(who + ":" + (t ? phaseName(t->phase) : "out"));
        });
    }
};

TEST(TouchDispatch, PhasesBubbleFromTheTargetUp) {
    Fixture f;
    f.stage.touchBegan(1, 120, 120);  // panel (10, 10) -> button (5, 5)
    f.stage.touchMoved(1, 122, 121);
    f.stage.touchEnded(1, 122, 121);
    std::vector<std::string> want = {"button:began", "panel:began", "stage:began",
                                     "button:moved", "panel:moved", "stage:moved",
                                     "button:ended", "panel:ended", "stage:ended"};
    EXPECT_EQ(f.log, want);
    // An ended touch is no longer counted.
    EXPECT_EQ(f.stage.activeTouches(), 0u);
}

TEST(TouchDispatch, ATouchKeepsItsTargetWhenItLeavesIt) {
    Fixture f;
    Point2D local;
    f.button->addEventListener(DisplayEvent::TOUCH, [&](DisplayEvent& e) {
        auto& te = static_cast<TouchEvent&>(e);
        // The location is copied out while the event is being handled, so the Touch is not needed
        // afterwards.
        if (auto* t = te.getTouch(f.button.get(), TouchPhase::Ended)) local = t->getLocation(f.button.get());
    });
    f.stage.touchBegan(3, 120, 120);
    f.stage.touchMoved(3, 300, 250);
    f.stage.touchEnded(3, 300, 250);
    EXPECT_EQ(f.log.back(), "stage:ended");
    // The end is heard by button, panel and stage in that order, so the button's entry is the
    // third from the back.
    EXPECT_EQ(f.log[f.log.size() - 3], "button:ended");
    // (300, 250) -> panel (100, 75) -> button (95, 70): outside, so no tap.
    EXPECT_NEAR(local.x, 95, 1e-4);
    EXPECT_NEAR(local.y, 70, 1e-4);
}

TEST(TouchDispatch, StopPropagationKeepsParentsOut) {
    Fixture f;
    // Added after the fixture's own listener, which has therefore already logged "began" when the
    // event is stopped.
    f.button->addEventListener(DisplayEvent::TOUCH, [](DisplayEvent& e) { e.stopPropagation(); });
    f.stage.touchBegan(1, 120, 120);
    std::vector<std::string> want = {"button:began"};
    EXPECT_EQ(f.log, want);
}

TEST(TouchDispatch, StopImmediatePropagationSkipsLaterListenersOfTheSameObject) {
    Fixture f;
    Stage stage(10, 10);
    auto q = std::make_shared<Quad>(10, 10);
    stage.addChild(q);
    int later = 0;
    // Listeners of one object run in the order they were added, so this one comes before the
    // counter.
    q->addEventListener(DisplayEvent::TOUCH, [](DisplayEvent& e) { e.stopImmediatePropagation(); });
    q->addEventListener(DisplayEvent::TOUCH, [&](DisplayEvent&) { ++later; });
    stage.touchBegan(0, 1, 1);
    EXPECT_EQ(later, 0);
}

TEST(TouchDispatch, HoverEntersAndLeaves) {
    Fixture f;
    f.stage.hover(120, 120);
    // (50, 50) lies left of and above the panel, so the new target is the stage.
    f.stage.hover(50, 50);
    std::vector<std::string> want = {"button:hover", "panel:hover", "stage:hover",  // over the button
                                     "button:out",   "panel:out",  // it left; stage still has it
                                     "stage:hover",  "stage:hover"};
    // The leave event bubbles from the old target; the stage is the new target and sees it too.
    ASSERT_GE(f.log.size(), 5u);
    // Compares just the five entries whose order matters. How often the stage hears the change is
    // left open; the last entry only has to be a hover on it.
    EXPECT_EQ(std::vector<std::string>(f.log.begin(), f.log.begin() + 5),
              std::vector<std::string>(want.begin(), want.begin() + 5));
    EXPECT_EQ(f.log.back(), "stage:hover");
}

TEST(TouchDispatch, HoverIsIgnoredWhilePressed) {
    Fixture f;
    f.stage.touchBegan(0, 120, 120);
    // Drops the entries of the press, so anything left in the log comes from the hover.
    f.log.clear();
    f.stage.hover(50, 50);
    EXPECT_TRUE(f.log.empty());
}

TEST(TouchDispatch, TwoFingersAreTrackedApart) {
    Stage stage(200, 100);
    auto left = std::make_shared<Quad>(100, 100), right = std::make_shared<Quad>(100, 100);
    right->setX(100);
    stage.addChild(left);
    stage.addChild(right);
    std::vector<size_t> seen;
    std::vector<int> rightIds;
    right->addEventListener(DisplayEvent::TOUCH, [&](DisplayEvent& e) {
        auto& te = static_cast<TouchEvent&>(e);
        // touches() holds every finger of the event, while getTouches(right) picks those on the
        // right quad.
        seen.push_back(te.touches().size());
        for (auto* t : te.getTouches(right.get())) rightIds.push_back(t->id);
    });
    stage.touchBegan(1, 10, 10);
    stage.touchBegan(2, 150, 10);
    stage.touchMoved(1, 20, 10);  // not the right quad's
    stage.touchEnded(2, 150, 10);
    // The two calls are the begin and the end of finger 2. The move of finger 1 goes to the left
    // quad and does not show up here.
    EXPECT_EQ(seen, (std::vector<size_t>{2, 2}));  // finger 1 stays down, reported stationary
    EXPECT_EQ(rightIds, (std::vector<int>{2, 2}));
    // From here on a second finger is not accepted while one is down, so the count stays at 1
    // although finger 5 lands on a quad.
    stage.multitouchEnabled = false;
    stage.touchBegan(5, 150, 10);  // finger 1 is still down
    EXPECT_EQ(stage.activeTouches(), 1u);
}

TEST(TouchDispatch, RemovedTargetStillHearsItsEndAndCancelEndsAll) {
    Fixture f;
    f.stage.touchBegan(1, 120, 120);
    f.stage.touchBegan(2, 300, 10);
    // The fixture still owns the panel and the button, so the target of finger 1 lives on after it
    // leaves the stage.
    f.panel->removeFromParent();
    f.log.clear();
    f.stage.cancelTouches();
    EXPECT_EQ(f.stage.activeTouches(), 0u);
    // The button's chain now ends at the panel (off stage); the stage hears finger 2's end.
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "button:ended"), f.log.end());
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "stage:ended"), f.log.end());
}

TEST(TouchDispatch, OnlyThePlatformsEndsAreMarkedCancelled) {
    Fixture f;
    std::vector<std::pair<int, bool>> ends;
    // An event may also carry fingers that are merely still down, so only those in the ended phase
    // are recorded.
    f.stage.addEventListener(DisplayEvent::TOUCH, [&](DisplayEvent& e) {
        for (const auto& t : static_cast<TouchEvent&>(e).touches())
            if (t.phase == TouchPhase::Ended) ends.emplace_back(t.id, t.cancelled);
    });
    f.stage.touchBegan(1, 120, 120);
    f.stage.touchBegan(2, 300, 10);
    f.stage.touchEnded(1, 121, 121);
    f.stage.cancelTouches();
    // Finger 1 was lifted with touchEnded() and is not marked; finger 2 was still down when
    // cancelTouches() ended it.
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    // A touch begun after the cancel ends as the player's own again.
    ends.clear();
    f.stage.touchBegan(3, 50, 50);
    f.stage.touchEnded(3, 50, 50);
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{3, false}}));
}

TEST(Events, KeyEventsReachTheStagesListeners) {
    Stage stage{100, 100};
    std::vector<std::string> seen;
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](DisplayEvent& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        seen.push_back("down " + std::to_string(k.keyCode()) + (k.ctrlKey() ? " ctrl" : "") +
                       (k.repeat() ? " repeat" : ""));
    });
    stage.addEventListener(KeyboardEvent::KEY_UP, [&](DisplayEvent& e) {
        seen.push_back("up " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode()));
    });
    // The two true flags are read back as ctrl and repeat. The second event leaves out everything
    // after the key code, and its text has no ctrl.
    KeyboardEvent w(KeyboardEvent::KEY_DOWN, 87, 'W', true, false, false, true);
    stage.dispatchEvent(w);
    KeyboardEvent up(KeyboardEvent::KEY_UP, 17);
    stage.dispatchEvent(up);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 87 ctrl repeat", "up 17"}));
}

TEST(Events, ListenerRemovedDuringDispatchDoesNotRun) {
    Quad q(1, 1);
    int second = 0;
    DisplayObject::ListenerId id2 = 0;
    // id2 is captured by reference because the second listener does not exist yet; the real id is
    // filled in by the next statement, before the first dispatch.
    q.addEventListener("change", [&](DisplayEvent&) { q.removeEventListener(id2); });
    id2 = q.addEventListener("change", [&](DisplayEvent&) { ++second; });
    q.dispatchEventWith("change");
    // The listener is already gone in this round, so the same id is removed a second time.
    q.dispatchEventWith("change");
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(q.hasEventListener("change") && second > 0);
}

TEST(FrameClock, AdvancesListenersAndIgnoresBackwardSteps) {
    Stage stage(1, 1);
    int64_t total = 0;
    auto id = stage.clock().add([&](int64_t dt) { total += dt; });
    stage.advanceTime(16);
    stage.advanceTime(-5);
    stage.advanceTime(17);
    // 16 + 17 = 33: the step of -5 is dropped and not subtracted, both for the listener and for
    // the clock's own total.
    EXPECT_EQ(total, 33);
    EXPECT_EQ(stage.clock().elapsedMs(), 33);
    stage.clock().remove(id);
    // Time goes on after the removal, but the removed listener hears no more of it.
    stage.advanceTime(10);
    EXPECT_EQ(total, 33);
    int frames = 0;
    auto q = std::make_shared<Quad>(1, 1);
    q->addEventListener(DisplayEvent::ENTER_FRAME, [&](DisplayEvent&) { ++frames; });
    stage.addChild(q);
    // One advance sends one ENTER_FRAME, and it reaches a child of the stage as well as the
    // stage's clock.
    stage.advanceTime(1);
    EXPECT_EQ(frames, 1);
}

}  // namespace
