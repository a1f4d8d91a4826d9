/*
 * Holds shared tweens and steps them from one frame source, either a main loop or a frame clock.
 * Callbacks may add or remove tweens while advance() walks the list, so removal only empties a
 * slot and additions go to the end. The empty slots are erased once the pass is over.
 */
#include "platform/tween/Juggler.h"

#include <algorithm>

#include "platform/core/MainLoop.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/FrameClock.h"

namespace platform {

// The frame callback captures this juggler, so it has to be unregistered first. An attached source
// must still exist at this point.
Juggler::~Juggler() {
    detach();
}

Juggler& Juggler::main() {
    // Never destroyed: the loop it hangs on may be gone at exit.
    static Juggler* j = new Juggler;
    MainLoop& loop = MainLoop::instance();
    if (j->_loop != &loop) {
        // Tests install loops of their own; the previous one may no longer exist.
        j->_loop = nullptr;
        // With _loop cleared, the detach() inside attach() does not call into the old loop.
        j->attach(loop);
    }
    return *j;
}

TweenPtr Juggler::add(TweenPtr t) {
    // A tween listed twice would advance twice per frame, so null and duplicates are ignored. The
    // handle is returned either way.
    if (t && std::find(_tweens.begin(), _tweens.end(), t) == _tweens.end()) _tweens.push_back(t);
    return t;
}

TweenPtr Juggler::tween(DisplayObject* target, double dur, std::vector<std::pair<std::string, float>> props,
                        Ease ease, double delay) {
    auto t = std::make_shared<Tween>(target, dur, ease);
    for (auto& [n, v] : props) t->animate(n, v);
    t->setDelay(delay);
    return add(t);
}

TweenPtr Juggler::delayedCall(double delay, std::function<void()> fn, const void* target) {
    // With no duration and no properties, the tween completes on the first advance that reaches
    // its delay.
    auto t = std::make_shared<Tween>(target, 0, Ease::Linear);
    t->setDelay(delay);
    t->onComplete(std::move(fn));
    return add(t);
}

void Juggler::remove(const TweenPtr& t) {
    for (auto& x : _tweens) {
        if (x == t) x = nullptr;  // the list may be running
    }
}

void Juggler::removeTweens(const void* target, bool withWaiting) {
    if (!target) return;
    for (auto& x : _tweens) {
        if (x && x->target() == target && (withWaiting || !x->waiting())) x = nullptr;
    }
}

void Juggler::removeAll() {
    for (auto& x : _tweens) x = nullptr;
}

bool Juggler::containsTweens(const void* target) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const TweenPtr& t) { return t && t->target() == target; });
}

size_t Juggler::size() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const TweenPtr& t) { return t != nullptr; }));
}

void Juggler::advance(int64_t dtMs) {
    double dt = dtMs > 0 ? static_cast<double>(dtMs) / 1000.0 : 0;
    // The count is taken before any callback runs, so tweens added during this pass wait for the
    // next one.
    size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // This copy keeps the tween alive if its own callback removes it or makes the list
        // reallocate.
        TweenPtr t = _tweens[i];
        if (!t) continue;
        if (t->advance(dt)) {
            // Its complete callback may have added it again; only drop this slot's entry.
            if (i < _tweens.size() && _tweens[i] == t) _tweens[i] = nullptr;
        }
    }
    std::erase_if(_tweens, [](const TweenPtr& t) { return t == nullptr; });
}

void Juggler::attach(MainLoop& loop) {
    detach();
    _loop = &loop;
    _loopId = loop.frames().add([this](int64_t dt) { advance(dt); });
}

void Juggler::attach(FrameClock& clock) {
    detach();
    _clock = &clock;
    _clockId = clock.add([this](int64_t dt) { advance(dt); });
}

// Clearing both pointers makes a repeated call harmless, and each attach() starts here so that
// only one source drives the juggler.
void Juggler::detach() {
    if (_loop) _loop->frames().remove(_loopId);
    if (_clock) _clock->remove(_clockId);
    _loop = nullptr;
    _clock = nullptr;
}

}  // namespace platform
