#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/utils/TimerUtils.h"
#include "platform/display/DisplayObject.h"

namespace common {
class FpsUtils;
}

namespace billiard {

// The PC edition's check for machines too slow for the game, run by the main mediator after every
// scene switch and on "THROTTLE_CHANGE". Two seconds after the lobby, and after a game scene, is
// first shown it measures the main 2D layer's frame rate for 5 s; a result above 0 and at most 15
// frames a second is reported to the game's web server ("/Pool/e.jsp") and the host page is asked
// to fall back to the older client. A measurement cut short by the throttle, or one that gave -1,
// runs again at a later switch or throttle change.
class PcFpsCheck {
  public:
    static constexpr const char* REPORT_PATH = "/Pool/e.jsp";
    static constexpr double START_DELAY_MS = 2000;
    static constexpr uint32_t MEASURE_SECONDS = 5;
    static constexpr double SLOW_FPS = 15;

    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Services {
        std::function<bool()> isPcVer;           // CC::IS_PC_VER
        std::function<bool()> inThrottle;        // SC::inThrottle
        std::function<std::string()> webServer;  // the configured server over HTTPS, no path
        std::function<std::string()> runtimeVersion;
        std::function<std::string()> capabilities;
        // A form POST whose answer is not read (HttpUtils::callHttp).
        std::function<void(const std::string& url, const Fields& fields)> post;
        std::function<void()> backToV1CauseSlow;  // the host page's fall-back (ExternalUtils)
    };
    static Services defaultServices();

    // `stage`: the main 2D layer whose frames are counted.
    explicit PcFpsCheck(std::shared_ptr<platform::DisplayObject> stage);
    ~PcFpsCheck();
    PcFpsCheck(const PcFpsCheck&) = delete;
    PcFpsCheck& operator=(const PcFpsCheck&) = delete;

    Services& services() { return _services; }
    void run(const std::string& currScene);

    bool lobbyTestDone() const { return _lobby.done; }
    bool gameTestDone() const { return _game.done; }
    bool measuringLobby() const { return _lobby.sampler != nullptr; }
    bool measuringGame() const { return _game.sampler != nullptr; }

  private:
    struct Test {
        Test(const char* label_, const char* errorName_) : label(label_), errorName(errorName_) {}
        const char* label;  // "fpsInLobby2:" or "fpsInGame2:"
        const char* errorName;
        bool done = false;
        std::shared_ptr<common::FpsUtils> sampler;
        common::TimerUtils::Handle delay;  // the start 2 s ahead, while pending
    };
    void schedule(Test& t);
    void startSampler(Test& t);
    void onComplete(Test& t, const std::shared_ptr<common::FpsUtils>& sampler);
    void report(const std::string& msg);

    std::weak_ptr<platform::DisplayObject> _stage;
    Services _services;
    Test _lobby{"fpsInLobby2:", "testFps onLobbyComplete"};
    Test _game{"fpsInGame2:", "testFps onGameComplete"};
};

}  // namespace billiard
