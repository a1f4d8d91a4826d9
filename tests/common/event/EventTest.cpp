/*
 * Checks what events carry and how listeners are called. The shared center is one object for the
 * whole process, so the test that listens on it removes its listener again; the test of changes
 * during dispatch uses a dispatcher of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/event/BaseEvent.h"
#include "common/event/CollisionErrorData.h"
#include "common/event/DisplayEvent.h"
#include "common/event/EventCenter.h"

using namespace common;

TEST(EventTest, CarriedValues) {
    BaseEvent none("x", std::any{});
    EXPECT_FALSE(none.data().has_value());
    BaseEvent withInt("EVT_ERR_MSG_NEED_RE_SEND", 17);
    EXPECT_EQ(std::any_cast<int>(withInt.data()), 17);
    DisplayEvent d(DisplayEvent::REMOVE_DISPLAY_BASE);
    EXPECT_EQ(d.type(), "removeDisplayBase");
    EXPECT_FALSE(d.params().has_value());
}

TEST(EventTest, CenterIsOneDispatcher) {
    EXPECT_EQ(&EventCenter::eventCenter(), &EventCenter::eventCenter());
}

TEST(EventTest, CollisionErrorChannel) {
    std::vector<bool> exits;
    auto& center = EventCenter::eventCenter();
    auto id = center.addEventListener(BaseEvent::COLLISION_ERROR, [&](const Event& e) {
        const auto& be = static_cast<const BaseEvent&>(e);
        // The pointer form of any_cast gives null on a wrong type instead of throwing, so the
        // assertion can report it.
        const auto* data = std::any_cast<CollisionErrorData>(&be.data());
        ASSERT_NE(data, nullptr);
        exits.push_back(data->exitGameOrFalse());
    });
    center.dispatchEvent(
        BaseEvent(BaseEvent::COLLISION_ERROR, CollisionErrorData{1, "ball out", std::nullopt}));
    center.dispatchEvent(BaseEvent(BaseEvent::COLLISION_ERROR, CollisionErrorData{1, "ball out", true}));
    center.dispatchEvent(BaseEvent("other", 0));
    // A missing exit flag reads as false, and the "other" event adds no entry.
    EXPECT_EQ(exits, (std::vector<bool>{false, true}));
    center.removeEventListener(BaseEvent::COLLISION_ERROR, id);
    EXPECT_FALSE(center.hasEventListener(BaseEvent::COLLISION_ERROR));
}

TEST(EventTest, ListenersChangedDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> log;
    // Captured by reference because the id is only known after the first listener has been added.
    EventDispatcher::ListenerId second = 0;
    d.addEventListener("e", [&](const Event&) {
        log.push_back("first");
        d.removeEventListener("e", second);
        d.addEventListener("e", [&](const Event&) { log.push_back("late"); });
    });
    second = d.addEventListener("e", [&](const Event&) { log.push_back("second"); });
    d.dispatchEvent(Event("e"));
    // The removed listener is skipped at once, while the one added during the dispatch is not
    // called in that same dispatch.
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}
