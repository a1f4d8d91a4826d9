/*
 * Drives the label from a one-second timer that start() creates and stop() releases. Each tick
 * lowers the count and rewrites the label, and on reaching zero calls onComplete before stopping.
 */
#include "billiard/view/compoment/TimeCountDown.h"

#include "common/utils/StringUtils.h"

namespace billiard {

TimeCountDown::TimeCountDown(platform::Label* label, int left, const std::string& init, uint32_t level)
    : _label(label), _left(left), _level(level) {
    if (_label) _label->setText(init);
}

TimeCountDown::~TimeCountDown() {
    stop();
}

bool TimeCountDown::running() const {
    return _timer && common::TimerUtils::isLive(*_timer);
}

// With 3 left, the label shows 3 at once and the third tick reaches 0. With 0 left only the label
// is written.
void TimeCountDown::start() {
    if (_left > 0 && !running()) {
        _timer =
            common::TimerUtils::getTimerByCount(1000, 0, [this](const std::vector<std::any>&) { tick(); });
    }
    if (_left >= 0 && _label) _label->setText(common::StringUtils::formatTime(_left, _level));
}

void TimeCountDown::stop() {
    common::TimerUtils::releaseTimer(_timer);
    _timer.reset();
}

void TimeCountDown::tick() {
    --_left;
    if (_label) _label->setText(common::StringUtils::formatTime(_left < 0 ? 0 : _left, _level));
    if (_left == 0) {
        if (onComplete) onComplete();
        stop();
    }
}

}  // namespace billiard
