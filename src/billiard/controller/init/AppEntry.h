#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "billiard/controller/init/StartupContext.h"
#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"

namespace platform {
class DeviceOrientation;
enum class StageOrientation;
}  // namespace platform

namespace billiard {

// What the runtime gives an edition's entry object.
struct EntryPlatform {
    platform::MainLoop* loop = nullptr;
    // The stage's current size in pixels (width, height).
    std::function<std::pair<double, double>()> stageSize;
    // The device's screen: resolution and dots per inch (the device classification's input).
    double screenX = 0;
    double screenY = 0;
    double dpi = 160;
    std::string osName;
    std::string capabilities;
    // A turning screen; none on the desktop, where the desktop classification runs instead.
    platform::DeviceOrientation* orientation = nullptr;
    // The platform's own handling of a back key nobody took: leaving the program.
    std::function<void()> leave;
};

// The part every edition's entry object shares: the root it is, scaled by the device class's
// full scale; the report of uncaught errors (at most 11 a run, credentials masked, kept until the
// remote-call client exists); the facade's start-up; the key listener that turns the hardware
// back key into "KEY_DOWN_ANDROID_BACK"; and the invocations that carry a link.
class AppEntry : public platform::Sprite {
  public:
    static constexpr uint32_t BACK_KEY = 16777238;
    static constexpr int MAX_ERROR_REPORTS = 11;

    AppEntry(StartupContextPtr ctx, EntryPlatform platform);
    ~AppEntry() override;

    // The runtime's key-down: true when a handler took the back key (its default is skipped).
    bool onKeyDown(uint32_t keyCode);
    // The application was invoked (launched, or opened by a link) with these arguments.
    void onInvoke(const std::string& reason, const std::vector<std::string>& arguments);
    // An error that escaped a callback.
    void onUncaughtError(std::exception_ptr error);
    // The report text of an error: its message, masked as the logger masks.
    static std::string reportText(std::exception_ptr error);

    int postedErrors() const { return _postedErrors; }
    size_t keptErrors() const { return _keptErrors.size(); }
    bool started() const { return _started; }
    const StartupContextPtr& context() const { return _ctx; }

  protected:
    // Scales the root, installs the error report, starts the facade and listens to keys.
    void startFacade();
    void postKeptErrors();
    StartupContextPtr _ctx;
    EntryPlatform _platform;
    platform::TimerService& timers();

  private:
    int _postedErrors = 0;
    std::vector<std::string> _keptErrors;
    platform::TimerId _flushTimer = 0;
    bool _started = false;
    bool _listeningToKeys = false;
};

}  // namespace billiard
