/*
 * Wraps main-loop timers and remembers their ids until they fire or are cancelled, so all can be
 * dropped together.
 */
#include "billiard/model/game/MatchSchedule.h"

#include "platform/core/MainLoop.h"

namespace billiard {

std::set<platform::TimerId>& MatchSchedule::pending() {
    static std::set<platform::TimerId> ids;
    return ids;
}

platform::TimerId MatchSchedule::delay(std::int64_t ms, std::function<void()> fn) {
    // The callback needs its own id, known only once setTimeout returns, so it reads it through
    // this shared holder.
    auto holder = std::make_shared<platform::TimerId>(0);
    platform::TimerId id =
        platform::MainLoop::instance().timers().setTimeout(ms, [holder, fn = std::move(fn)] {
            // Erased before fn runs, so a step that counts or cancels the pending ones does not
            // meet itself.
            pending().erase(*holder);
            fn();
        });
    *holder = id;
    pending().insert(id);
    return id;
}

void MatchSchedule::cancel(platform::TimerId id) {
    platform::MainLoop::instance().timers().cancel(id);
    pending().erase(id);
}

void MatchSchedule::cancelAll() {
    auto& timers = platform::MainLoop::instance().timers();
    for (auto id : pending()) timers.cancel(id);
    pending().clear();
}

std::size_t MatchSchedule::pendingCount() {
    return pending().size();
}

}  // namespace billiard
