/*
 * Builds tweens and hands them to whichever juggler is current at that moment: the one set, or
 * else the main one. The to, from and fromTo calls add a single tween, by default after killing
 * those the target already has. Flash and wave are loops in which the end of one leg adds the
 * next, while a very long holder tween carries a reference to the step function. Legs and holder
 * are all made for the target, so killing the target's tweens ends the loop.
 */
#include "common/fui/utils/TweenUtils.h"

#include <memory>

#include "platform/tween/Tween.h"

namespace common {

using namespace platform;

namespace {
// Borrowed, not owned: set it back to null before the juggler it points to goes away.
Juggler* g_juggler = nullptr;
}

Juggler& TweenUtils::juggler() {
    return g_juggler ? *g_juggler : Juggler::main();
}
void TweenUtils::setJuggler(Juggler* j) {
    g_juggler = j;
}

TweenPtr TweenUtils::delayedCall(double delay, std::function<void()> fn) {
    return juggler().delayedCall(delay, std::move(fn));
}

// Asks the juggler current now, so a tween started before a setJuggler switch is not looked for in
// its old juggler.
void TweenUtils::stop(const TweenPtr& t) {
    if (t) juggler().remove(t);
}

void TweenUtils::killAllTween(DisplayObject* target) {
    juggler().removeTweens(target, false);
}

TweenPtr TweenUtils::to(DisplayObject* target, double d, const Props& end, bool cancel) {
    if (cancel) killAllTween(target);
    return juggler().tween(target, d, end);
}

// The current value becomes the end value: with x at 100 and a start of 0, x runs from 0 to 100.
// It is read after the cancel, so interrupting an earlier move makes the interrupted position the
// new end. Unknown property names are skipped.
TweenPtr TweenUtils::from(DisplayObject* target, double d, const Props& start, bool cancel) {
    if (cancel) killAllTween(target);
    auto t = std::make_shared<Tween>(target, d);
    for (auto& [n, v] : start) {
        auto p = TweenProperty::of(target, n);
        if (p) t->fromTo(p, v, p.get());
    }
    return juggler().add(t);
}

// The end list decides what moves. A property named only in start is ignored, and one named only
// in end starts from its current value: start {alpha 0} and end {alpha 1, x 50} with x at 20 give
// alpha 0 to 1 and x 20 to 50.
TweenPtr TweenUtils::fromTo(DisplayObject* target, double d, const Props& start, const Props& end,
                            bool cancel) {
    if (cancel) killAllTween(target);
    auto t = std::make_shared<Tween>(target, d);
    for (size_t i = 0; i < end.size(); ++i) {
        auto p = TweenProperty::of(target, end[i].first);
        float s = p ? p.get() : 0;
        // No early exit, so the last of several start values for one name is used.
        for (auto& [n, v] : start)
            if (n == end[i].first) s = v;
        if (p) t->fromTo(p, s, end[i].second);
    }
    return juggler().add(t);
}

TweenPtr TweenUtils::showAndHideByAlpha(DisplayObject* target, double fadeIn, double hold, double fadeOut,
                                        float alpha, bool visibility) {
    killAllTween(target);
    if (visibility) target->setVisible(true);
    auto in = std::make_shared<Tween>(target, fadeIn);
    in->fromTo(TweenProperty::of(target, "alpha"), 0, alpha);
    juggler().add(in);
    auto out = std::make_shared<Tween>(target, fadeOut);
    // Both tweens are added at once, so the hold counts from the call, not from the end of the
    // fade in. With 0.5, 2 and 0.5 seconds the fade out begins at 2 and ends at 2.5.
    out->animate(TweenProperty::of(target, "alpha"), 0).setDelay(hold);
    // Alpha stays at 0 afterwards, so making the target visible again by hand also needs its alpha
    // restored.
    if (visibility) out->onComplete([target] { target->setVisible(false); });
    return juggler().add(out);
}

// Does not cancel what is already running on the target; call stopFlash before starting again, or
// two chains drive the same alpha.
void TweenUtils::startFlash(DisplayObject* target, double fadeOut, double fadeIn, int times) {
    // One pair: in (0 -> 1) then out (1 -> 0); chained so each pair starts where the last ended.
    auto remaining = std::make_shared<int>(times);
    auto self = std::make_shared<std::function<void()>>();
    *self = [target, fadeOut, fadeIn, remaining, self]() {
        auto in = std::make_shared<Tween>(target, fadeIn);
        in->fromTo(TweenProperty::of(target, "alpha"), 0, 1);
        std::weak_ptr<std::function<void()>> again = self;
        in->onComplete([target, fadeOut, remaining, again] {
            auto out = std::make_shared<Tween>(target, fadeOut);
            out->animate(TweenProperty::of(target, "alpha"), 0);
            out->onComplete([remaining, again] {
                // With times 2 the first pair lowers the counter to 1 and goes on, the second
                // lowers it to 0 and ends. A count of 0 or less fails the first test, so the flash
                // repeats until stopped.
                if (*remaining > 0 && --*remaining == 0) return;
                if (auto f = again.lock()) (*f)();
            });
            juggler().add(out);
        });
        juggler().add(in);
    };
    // The chain keeps itself alive through the tweens' callbacks until it ends or is stopped.
    auto holder = std::make_shared<Tween>(target, 1e9);
    holder->onComplete([self] {});
    juggler().add(holder);
    (*self)();
}

void TweenUtils::stopFlash(DisplayObject* target) {
    juggler().removeTweens(target, true);
    // A flash stopped halfway would otherwise leave the target partly transparent.
    target->setAlpha(1);
}

void TweenUtils::startWave(DisplayObject* target, double outward, double inward, float distance,
                           int direction) {
    // Directions 1 and -1 move x, other values move y; the sign picks the side reached first. With
    // direction 1 and distance 5, x goes to 5, then to -5, and repeats.
    std::string prop = (direction == 1 || direction == -1) ? "x" : "y";
    float first = direction > 0 ? distance : -distance;
    auto self = std::make_shared<std::function<void()>>();
    *self = [target, outward, inward, prop, first, self]() {
        auto a = std::make_shared<Tween>(target, outward);
        a->animate(TweenProperty::of(target, prop), first);
        std::weak_ptr<std::function<void()>> again = self;
        a->onComplete([target, inward, prop, first, again] {
            auto b = std::make_shared<Tween>(target, inward);
            b->animate(TweenProperty::of(target, prop), -first);
            b->onComplete([again] {
                if (auto f = again.lock()) (*f)();
            });
            juggler().add(b);
        });
        juggler().add(a);
    };
    // At 1e9 seconds, about 31 years, the holder does not finish in practice; it leaves when the
    // target's tweens are killed.
    auto holder = std::make_shared<Tween>(target, 1e9);
    holder->onComplete([self] {});
    juggler().add(holder);
    (*self)();
}

void TweenUtils::hideAlphaDisplayObject(DisplayObject* target, double d, std::function<void()> cb,
                                        bool stop) {
    auto t = std::make_shared<Tween>(target, d);
    t->animate(TweenProperty::of(target, "alpha"), 0);
    if (stop) {
        t->onComplete([target, cb] {
            // Kills before calling back, so that tweens the callback starts on the same target
            // survive.
            killAllTween(target);
            if (cb) cb();
        });
    }
    juggler().add(t);
}

}  // namespace common
