#pragma once

#include <string>

#include "platform/device/Clipboard.h"
#include "platform/device/KeepAwake.h"
#include "platform/device/LifecycleEvents.h"

union SDL_Event;

namespace platform {

// Keep-awake through SDL's screen saver switch.
class SdlKeepAwake final : public KeepAwake {
  public:
    void setKeepAwake(bool on) override;
};

// The system clipboard through SDL (needs the video subsystem; without it every write is refused).
class SdlClipboard final : public Clipboard {
  public:
    void clear() override;
    bool setText(const std::string& text) override;
    std::string text() const override;
};

// The user's first preferred locale as a tag ("zh-CN"), empty when SDL does not know one.
class SdlLocale {
  public:
    static std::string preferred();
};

// Turns SDL's application and window-focus events into lifecycle events. Phones send both kinds
// for one transition, so a repeat of the current state is dropped.
class SdlLifecycleAdapter {
  public:
    explicit SdlLifecycleAdapter(LifecycleEvents& events) : _events(&events) {}
    // true when the event was a lifecycle event.
    bool handle(const SDL_Event& ev);
    bool active() const { return _active; }

  private:
    void setActive(bool on);
    LifecycleEvents* _events;
    bool _active = true;
};

}  // namespace platform
