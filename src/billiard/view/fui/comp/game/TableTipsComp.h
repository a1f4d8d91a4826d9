#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Label.h"

namespace billiard {

// The table messages: short texts over the middle of the table that stand for 2 s, then grow to
// 1.5 times and fade in 0.6 s. A message comes at once when 2.6 s have passed since the last one
// started; otherwise it waits in a queue, and each waiting one follows 200 ms after the one before
// has gone. Labels are pooled. The layer takes no touches.
class TableTipsComp : public platform::Sprite {
  public:
    static constexpr std::int64_t _TABLE_TIPS_MIN_BETWEEN = 2600;
    static constexpr double STAND_SEC = 2;
    static constexpr double FADE_SEC = 0.6;
    static constexpr std::int64_t NEXT_MS = 200;
    static constexpr const char* STYLE = "LABEL_TABLE_TIPS";

    struct Layout {
        float tableWidth = 0, tableHeight = 0;  // the table picture in screen pixels
        double tableScale = 1;
        bool isPad = true;
    };

    TableTipsComp(platform::TimerService& timers, std::shared_ptr<platform::Juggler> juggler,
                  std::function<std::int64_t()> now, Layout layout);
    ~TableTipsComp() override;
    TableTipsComp(const TableTipsComp&) = delete;
    TableTipsComp& operator=(const TableTipsComp&) = delete;

    void showTableTips(const std::string& tips);

    size_t waiting() const { return _queue.size(); }
    // The labels on the layer now, oldest first.
    std::vector<std::shared_ptr<platform::Label>> shown() const;
    size_t pooled() const { return _pool.size(); }

  private:
    void show(const std::string& tips);
    void done(const std::shared_ptr<platform::Label>& label);

    platform::TimerService& _timers;
    std::shared_ptr<platform::Juggler>
        _juggler;  // shared, so a component that outlives its owner can still stop its tweens
    std::function<std::int64_t()> _now;
    Layout _layout;
    std::deque<std::string> _queue;
    std::vector<std::shared_ptr<platform::Label>> _pool;
    std::optional<std::int64_t> _lastStart;
    platform::TimerId _nextTimer = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
