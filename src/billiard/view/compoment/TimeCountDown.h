#pragma once

#include <functional>
#include <string>

#include "common/utils/TimerUtils.h"
#include "platform/ui/Label.h"

namespace billiard {

// Counts whole seconds down once a second into a label and announces zero.
class TimeCountDown {
  public:
    static constexpr const char* EVT_TIMER_COMPLETE = "EVT_TIMER_COMPLETE";
    TimeCountDown(platform::Label* label, int leftTime, const std::string& initText = "00:00:00",
                  uint32_t detailLevel = 2);
    ~TimeCountDown();
    void start();
    void stop();
    bool running() const;
    int leftTime() const { return _left; }
    void setLeftTime(int v) { _left = v; }
    std::function<void()> onComplete;  // "EVT_TIMER_COMPLETE"

  private:
    void tick();
    platform::Label* _label;
    int _left;
    uint32_t _level;
    common::TimerUtils::Handle _timer;
};

}  // namespace billiard
