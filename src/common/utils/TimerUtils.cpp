/*
 * Runs one-shot and repeating callbacks on the main loop's timers, using slots that are recycled
 * instead of freed. take() gives a slot a new generation and handle; delay or getTimerByCount
 * fills it and starts a platform timer whose lambda holds the slot and that generation. When it
 * fires, onDelayDone or onTick compares the generation, runs the callbacks and, once the timer is
 * finished, hands the slot to releaseSlot, which returns it to the idle stack. The one shared
 * State has no lock, so calls belong on a single thread.
 */
#include "common/utils/TimerUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/utils/GlobeUtil.h"
#include "platform/core/MainLoop.h"

namespace common {

// Slots are owned through unique_ptr, so the raw pointers in idle, live and the timer lambdas stay
// valid when the vector grows.
struct TimerUtils::State {
    std::vector<std::unique_ptr<Slot>> all;  // owns every slot ever made; the pool never shrinks
    std::vector<Slot*> idle;                 // stack: the last released is reused first
    std::unordered_map<std::string, Slot*> live;
    int64_t issuedMs = INT64_MIN;
    // Keeps released handles of this millisecond too, so a timer released and remade at once
    // cannot get its old handle back.
    std::unordered_set<std::string> issuedThisMs;
    uint64_t issuedOverflow = 0;
    std::function<uint32_t()> random;
    std::mt19937 rng{std::random_device{}()};
};

TimerUtils::State& TimerUtils::state() {
    static State s;
    return s;
}

void TimerUtils::setRandomSource(std::function<uint32_t()> source) {
    state().random = std::move(source);
}

TimerUtils::Slot* TimerUtils::take() {
    State& s = state();
    Slot* slot;
    if (!s.idle.empty()) {
        slot = s.idle.back();
        s.idle.pop_back();
    } else {
        s.all.push_back(std::make_unique<Slot>());
        slot = s.all.back().get();
    }
    // Lambdas of an earlier use carry the old number and do nothing if they fire late.
    ++slot->generation;
    slot->ticks = 0;
    slot->live = true;
    slot->handle = drawHandle();
    s.live[slot->handle] = slot;
    return slot;
}

std::string TimerUtils::drawHandle() {
    State& s = state();
    const int64_t now = platform::MainLoop::instance().nowMs();
    if (now != s.issuedMs) {
        s.issuedMs = now;
        s.issuedThisMs.clear();
    }
    const std::string prefix = std::to_string(now) + "_";
    uint32_t r = s.random ? s.random() % 1000 : std::uniform_int_distribution<uint32_t>(0, 999)(s.rng);
    // Handles of one millisecond differ in the random part: step to the next unused number.
    for (int tries = 0; tries < 1000; ++tries) {
        // Wraps at 1000: if r is 998 and both 998 and 999 are taken, the next try is 0.
        std::string h = prefix + std::to_string((r + static_cast<uint32_t>(tries)) % 1000);
        // The live check also covers a clock that returns to an earlier value after the set was
        // cleared.
        if (!s.issuedThisMs.count(h) && !s.live.count(h)) {
            s.issuedThisMs.insert(h);
            return h;
        }
    }
    // A thousand timers in one millisecond: extend the handle rather than share one.
    std::string h = prefix + std::to_string(r) + "_" + std::to_string(++s.issuedOverflow);
    s.issuedThisMs.insert(h);
    return h;
}

std::string TimerUtils::delay(double time, Callback func, Params params) {
    Slot* slot = take();
    slot->count = 1;
    slot->complete = std::move(func);
    slot->completeParams = std::move(params);
    // NaN and negative delays fire on the next timer pass; huge ones are cut before the cast.
    constexpr double kMax = static_cast<double>(platform::TimerService::kMaxDelayMs);
    const int64_t ms = time > 0 ? static_cast<int64_t>(std::min(time, kMax)) : 0;
    const uint64_t gen = slot->generation;
    slot->platformId =
        platform::MainLoop::instance().timers().setTimeout(ms, [slot, gen] { onDelayDone(slot, gen); });
    return slot->handle;
}

std::string TimerUtils::delay(double time, std::function<void()> func) {
    Callback cb;
    // An empty func leaves cb empty, which onDelayDone skips; a lambda around it would throw
    // std::bad_function_call when run.
    if (func) cb = [f = std::move(func)](const std::vector<std::any>&) { f(); };
    return delay(time, std::move(cb), std::nullopt);
}

void TimerUtils::onDelayDone(Slot* slot, uint64_t generation) {
    if (!slot->live || slot->generation != generation) return;
    slot->platformId = 0;  // a one-shot platform timer is gone once it fired
    // Works on copies, because the callback may release its own handle, and releaseSlot would then
    // destroy the function while it runs.
    Callback fn = slot->complete;
    Params params = slot->completeParams;
    if (fn) {
        try {
            fn(params ? *params : std::vector<std::any>{});
        } catch (const std::exception& e) {
            GlobeUtil::debugTrace("TimerUtils.delay callback error", e.what());
        } catch (...) {
            GlobeUtil::debugTrace("TimerUtils.delay callback error");
        }
    }
    // The callback may have released this handle and reused the slot under a new one.
    if (slot->live && slot->generation == generation) releaseSlot(slot);
}

std::string TimerUtils::getTimerByCount(uint32_t delayTime, uint32_t count, Callback timerFunc,
                                        Params timerParams, Callback completeFunc, Params completeParams) {
    Slot* slot = take();
    slot->count = count;
    slot->tick = std::move(timerFunc);
    slot->tickParams = std::move(timerParams);
    // Without a count there is no last tick, so the completion callback is not kept.
    if (count > 0) {
        slot->complete = std::move(completeFunc);
        slot->completeParams = std::move(completeParams);
    }
    const uint64_t gen = slot->generation;
    slot->platformId = platform::MainLoop::instance().timers().setInterval(
        static_cast<int64_t>(delayTime), [slot, gen] { onTick(slot, gen); });
    return slot->handle;
}

void TimerUtils::onTick(Slot* slot, uint64_t generation) {
    if (!slot->live || slot->generation != generation) return;
    ++slot->ticks;
    // Decided before the callback, as a release inside it sets count and ticks to 0. With count 3,
    // ticks 1 and 2 are not last and tick 3 is.
    const bool last = slot->count > 0 && slot->ticks >= slot->count;
    if (slot->tick) {
        Callback fn = slot->tick;
        Params params = slot->tickParams;
        fn(params ? *params : std::vector<std::any>{});
    }
    // A tick that releases its own timer also gives up the completion callback.
    if (!last || !slot->live || slot->generation != generation) return;
    if (slot->complete) {
        Callback fn = slot->complete;
        Params params = slot->completeParams;
        fn(params ? *params : std::vector<std::any>{});
    }
    if (slot->live && slot->generation == generation) releaseSlot(slot);
}

void TimerUtils::releaseTimer(const Handle& timerHash) {
    if (!timerHash) return;
    State& s = state();
    auto it = s.live.find(*timerHash);
    if (it == s.live.end()) return;
    releaseSlot(it->second);
}

void TimerUtils::releaseSlot(Slot* slot) {
    State& s = state();
    if (slot->platformId) platform::MainLoop::instance().timers().cancel(slot->platformId);
    // Must come before handle.clear(), since the handle is the key.
    s.live.erase(slot->handle);
    slot->platformId = 0;
    slot->ticks = 0;
    slot->count = 0;
    // An idle slot would otherwise keep alive whatever the callbacks captured.
    slot->tick = nullptr;
    slot->tickParams.reset();
    slot->complete = nullptr;
    slot->completeParams.reset();
    slot->handle.clear();
    slot->live = false;
    s.idle.push_back(slot);
}

size_t TimerUtils::liveCount() {
    return state().live.size();
}
size_t TimerUtils::idleCount() {
    return state().idle.size();
}
size_t TimerUtils::poolSize() {
    return state().all.size();
}
bool TimerUtils::isLive(const std::string& handle) {
    return state().live.count(handle) != 0;
}

void TimerUtils::releaseAll() {
    // Collected first, because releaseSlot erases from live and would invalidate the iterator of a
    // loop over it.
    std::vector<Slot*> slots;
    for (auto& [h, slot] : state().live) slots.push_back(slot);
    for (Slot* slot : slots) releaseSlot(slot);
}

}  // namespace common
