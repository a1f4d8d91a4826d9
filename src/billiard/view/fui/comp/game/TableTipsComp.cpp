/*
 * Shows short table messages one after another, reusing their labels. showTableTips either starts
 * a message or queues it; show fades the label on the juggler, and done pools it and sets a timer
 * for the next queued text. The start time kept in _lastStart links the two routes, because queued
 * messages update it too.
 */
#include "billiard/view/fui/comp/game/TableTipsComp.h"

#include <numbers>

namespace billiard {

TableTipsComp::TableTipsComp(platform::TimerService& timers, std::shared_ptr<platform::Juggler> juggler,
                             std::function<std::int64_t()> now, Layout layout)
    : _timers(timers), _juggler(std::move(juggler)), _now(std::move(now)), _layout(layout) {}

// The pending timer and the running tweens call back into this object, so both are stopped here;
// the callbacks also check _alive.
TableTipsComp::~TableTipsComp() {
    *_alive = false;
    _timers.cancel(_nextTimer);
    for (auto& child : children()) _juggler->removeTweens(child.get());
}

// After a start at 1000 ms, a call at 3599 ms is queued and one at 3600 ms shows at once.
void TableTipsComp::showTableTips(const std::string& tips) {
    // The first message of the run has no predecessor to wait for.
    if (!_lastStart || _now() - *_lastStart >= _TABLE_TIPS_MIN_BETWEEN)
        show(tips);
    else
        _queue.push_back(tips);
}

std::vector<std::shared_ptr<platform::Label>> TableTipsComp::shown() const {
    std::vector<std::shared_ptr<platform::Label>> out;
    for (const auto& child : children())
        if (auto label = std::dynamic_pointer_cast<platform::Label>(child)) out.push_back(label);
    return out;
}

void TableTipsComp::show(const std::string& tips) {
    _lastStart = _now();
    const float ts = static_cast<float>(_layout.tableScale);
    std::shared_ptr<platform::Label> label;
    if (!_pool.empty()) {
        label = _pool.back();
        _pool.pop_back();
    } else {
        // Only a new label needs its style, size and place; the properties the tween changes are
        // reset below for pooled ones too.
        label = std::make_shared<platform::Label>();
        label->setStyleName(STYLE);
        label->setSize(460 * ts, 44 * ts);
        label->setPivot(230 * ts, 22 * ts);
        label->setPosition(_layout.tableWidth / 2 - 30 * ts, _layout.tableHeight / 2 - 30 * ts);
        label->setTouchable(false);
    }
    label->setText(tips);
    label->setScaleX(1);
    label->setScaleY(-1);  // upright in the flipped layer
    label->setAlpha(1);
    if (!_layout.isPad) label->setRotation(static_cast<float>(-std::numbers::pi / 2));
    addChild(label);
    auto tween = std::make_shared<platform::Tween>(label.get(), FADE_SEC, platform::Ease::Linear);
    tween->setDelay(STAND_SEC);
    tween->animate("alpha", 0);
    tween->animate("scaleX", 1.5f);
    tween->animate("scaleY", -1.5f);
    std::weak_ptr<bool> alive = _alive;
    // The tween has only a raw pointer to the label; this capture keeps the label alive until
    // completion.
    tween->onComplete([this, alive, label] {
        if (!alive.expired()) done(label);
    });
    _juggler->add(tween);
}

void TableTipsComp::done(const std::shared_ptr<platform::Label>& label) {
    label->removeFromParent();
    _pool.push_back(label);
    // A nonzero id means a follow-up is already scheduled, so two timers never compete for the
    // queue.
    if (_queue.empty() || _nextTimer) return;
    std::weak_ptr<bool> alive = _alive;
    _nextTimer = _timers.setTimeout(NEXT_MS, [this, alive] {
        if (alive.expired()) return;
        // Cleared before show, so that this message's own done can schedule the next one.
        _nextTimer = 0;
        if (_queue.empty()) return;
        std::string next = std::move(_queue.front());
        _queue.pop_front();
        show(next);
    });
}

}  // namespace billiard
