#pragma once

#include <string>

#include "common/component/LegacyAbstractComponent.h"
#include "common/utils/TimerUtils.h"

namespace common {

// A hover tip: shown when the pointer has stayed over the main clip for the delay.
class Tips : public IComponentBase {
  public:
    Tips(platform::DisplayContainer* main, const std::string& text, platform::DisplayContainer* tip = nullptr,
         bool enabled = true, int delayMs = 300);
    ~Tips() override { destory(); }
    void setTIpsTxt(const std::string& text);
    void setEnable(bool v);
    bool enable() const { return _enabled; }
    void showTips();
    void unShowTips();
    void pointerEntered();
    void pointerLeft();
    void destory() override;
    bool inert() const { return _tip == nullptr; }

  private:
    platform::DisplayContainer* _main;
    platform::DisplayContainer* _tip;
    bool _enabled;
    int _delay;
    bool _over = false;
    platform::DisplayObject::ListenerId _touchId = 0;
};

}  // namespace common
