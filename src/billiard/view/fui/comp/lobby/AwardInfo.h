#pragma once

#include <memory>

#include "billiard/model/data/server/DailyAwardVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/view/compoment/TimeCountDown.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The lobby's daily-award box: the time left until the next award counting down, or the
// collect button once it is due. Poor players get the award dialog opened for them, once a run.
class AwardInfo : public platform::LayoutGroup {
  public:
    explicit AwardInfo(LobbyServicesPtr services = LobbyServices::game());
    ~AwardInfo() override;

    // Shows the record's time left (worked out from its receipt time) or the collect face;
    // without a record, the log-in tip, or that collecting needs a connection when offline.
    void setDailyAwardVo(std::shared_ptr<DailyAwardVo> record, bool offline = false);
    // Stops the countdown when it runs (the lobby is left).
    void stop();

    // Seconds left now: the seconds left at receipt minus the whole seconds since, at least 0;
    // a record never stamped counts as just received. Writes it into the record's lastTime.
    static int32_t setLastTime(DailyAwardVo& record, int64_t nowMs);

    bool isCollectFace() const { return _collect->visible(); }
    bool autoOpened() const { return _autoOpened; }
    const std::shared_ptr<DailyAwardVo>& record() const { return _record; }
    platform::Label* summaryLabel() const { return _summary.get(); }
    platform::Label* timeLabel() const { return _time.get(); }
    platform::Button* collectButton() const { return _collect.get(); }
    TimeCountDown& countdown() { return *_countdown; }

  private:
    // The summary's left offset and the room it keeps from the box's right edge (design units).
    static constexpr double SUMMARY_LEFT = 40, SUMMARY_MARGIN = 8;
    void setSummary(const std::string& text);
    void showCountdownFace();
    void showCollectFace();

    LobbyServicesPtr _services;
    std::shared_ptr<platform::Image> _bg;
    std::shared_ptr<platform::Label> _summary, _time;
    std::shared_ptr<platform::Button> _collect;
    std::unique_ptr<TimeCountDown> _countdown;
    std::shared_ptr<DailyAwardVo> _record;
    bool _autoOpened = false;
};

}  // namespace billiard
