#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "OrvantaApp.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/fui/comp/lobby/RoomItem.h"
#include "billiard/view/lobby/LobbyMediator.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/device/Reachability.h"
#include "platform/ui/Button.h"

namespace fs = std::filesystem;

// A probe that answers every check with one status from the loop's timers.
class AnsweringReachability final : public platform::ReachabilityService {
  public:
    explicit AnsweringReachability(bool available) : _available(available) {}
    std::unique_ptr<platform::ReachabilityMonitor> createMonitor(const std::string& url) override {
        (void)url;
        return std::make_unique<Monitor>(_available);
    }

  private:
    struct Monitor final : platform::ReachabilityMonitor {
        explicit Monitor(bool a) : available(a) {}
        void start(StatusFn onStatus) override {
            auto alive = _alive;
            platform::MainLoop::instance().timers().setTimeout(1, [alive, onStatus, a = available] {
                if (*alive && onStatus) onStatus(a);
            });
        }
        void stop() override { *_alive = false; }
        ~Monitor() override { *_alive = false; }
        bool available;
        std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    };
    bool _available;
};

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline fs::path builtPackage() {
    return ORVANTA_BUILD_ASSETS_DIR;
}

inline bool haveBuiltArt() {
    return fs::exists(builtPackage() / "textures" / "1x" / "table.json");
}

// One run of the game on a virtual clock in its own data folder.
struct AppRun {
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    AnsweringReachability reachable{true};
    orvanta::OrvantaAppOptions options;
    std::unique_ptr<orvanta::OrvantaApp> app;
    std::string why;

    explicit AppRun(const std::string& dataName, bool fresh = true) {
        fs::path data = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / dataName;
        if (fresh) fs::remove_all(data);
        fs::create_directories(data);
        options.dataDir = data;
        options.clock = clock;
        options.visible = false;
        options.reachability = &reachable;
        options.systemLanguage = "en-GB";
        options.machineIdFile = data / "machine-id";
    }
    bool start() {
        app = orvanta::OrvantaApp::create(options, &why);
        return app != nullptr;
    }
    void stop() { app.reset(); }
    fs::path stored(const std::string& file) const {
        return options.dataDir / "config_1.24.1" / "xml" / file;
    }
    std::shared_ptr<billiard::LoadingMediator> loading() const {
        return billiard::VarevedGameFacade::getInstance().retrieveMediatorAs<billiard::LoadingMediator>(
            billiard::LoadingMediator::NAME);
    }
};

// Frames for a run that talks to server processes: the game's clock keeps to real time, as it
// does on a device. It never runs ahead, so the game's time-outs (the log-in's 10 s cancel, the
// match connection's) cannot fire before a loaded server had that long to answer; and it does
// not fall behind, so the servers' and the headless players' real-time limits (a turn's clock,
// the wait for the ball-rest reports, a quiet connection) do not run out on a game that is only
// slow to draw. A frame takes the real time passed since the last one (16 ms when the frames are
// quick, and it waits the rest); on a loaded machine a frame takes longer, up to a second.
class RealTimeFrames {
  public:
    using Steady = std::chrono::steady_clock;
    static constexpr int64_t QUICK_FRAME_MS = 16;
    static constexpr int64_t LONGEST_FRAME_MS = 1000;
    explicit RealTimeFrames(orvanta::OrvantaApp& app) : _app(app), _start(Steady::now()) {}
    void step() {
        const int64_t real =
            std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - _start).count();
        const int64_t behind = real - _advancedMs;
        if (behind < QUICK_FRAME_MS) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        const int64_t ms = std::min<int64_t>(behind, LONGEST_FRAME_MS);
        _app.advance(ms, ms);
        _advancedMs += ms;
    }
    int64_t advancedMs() const { return _advancedMs; }

  private:
    orvanta::OrvantaApp& _app;
    Steady::time_point _start;
    int64_t _advancedMs = 0;
};

// A synthetic tap on the main 2D layer at the middle of an object, as a finger would give it.
inline bool tapOn(const platform::DisplayObject* obj) {
    auto* gpu = billiard::ProxyGpuStage::instance();
    if (!gpu || !obj) return false;
    platform::Stage& stage = gpu->gpu2dMain();
    const auto b = obj->getBounds(&stage);
    const float x = b.x + b.width / 2, y = b.y + b.height / 2;
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, x, y, now);
    stage.touchEnded(1, x, y, now);
    return true;
}

// A tap on a radio's button, at its left end (its middle may fall between the button and its text).
inline bool tapOnRadio(const platform::DisplayObject* radio) {
    auto* gpu = billiard::ProxyGpuStage::instance();
    if (!gpu || !radio) return false;
    platform::Stage& stage = gpu->gpu2dMain();
    const auto b = radio->getBounds(&stage);
    const float x = b.x + std::min(12.0f, b.width / 2), y = b.y + b.height / 2;
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, x, y, now);
    stage.touchEnded(1, x, y, now);
    return true;
}

// The lobby's tile of a room on its tab (local or online), shown; null when the lobby is not the
// scene or has no such tile.
inline billiard::RoomItem* lobbyTile(const std::string& roomType) {
    auto* lobby = billiard::LobbyMediator::mediator();
    if (!lobby || billiard::MainMediator::currScene() != billiard::MainMediator::LOBBY) return nullptr;
    billiard::RoomList* list = lobby->uiLobby()->roomList();
    for (int tab : {billiard::RoomList::ROOMS_TYPE_ROBOT, billiard::RoomList::ROOMS_TYPE_ONLINE})
        for (const auto& tile : list->tiles(tab))
            if (tile->roomVo() && tile->roomVo()->roomType == roomType) {
                list->showRoomsByType(tab);
                return tile.get();
            }
    return nullptr;
}

// From the lobby into a local game of a room by tapping its tile; the game's scene is current and
// the start dialog closed when it returns true.
inline bool enterLocalRoom(AppRun& run, const std::string& roomType = "100101") {
    billiard::RoomItem* tile = lobbyTile(roomType);
    if (!tile) return false;
    run.app->advance(32);  // the tab shown and laid out
    // A tile with a play button plays from it; the others from anywhere on the tile.
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    const platform::DisplayObject* target =
        play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile;
    if (!tapOn(target)) return false;
    for (int t = 0; t < 3000 && !billiard::MainMediator::inGameScene(); t += 16) run.app->advance(16);
    run.app->advance(600);  // the start dialog closes half a second after the game starts
    // on a loaded machine its close can take longer: wait for it, in real time too, as a person would
    auto* main = billiard::MainMediator::mediator();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (main && main->isDialogOpen("StartGameDialogMediator") &&
           std::chrono::steady_clock::now() < until) {
        run.app->advance(16);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return billiard::MainMediator::inGameScene();
}

// A package folder that shares the built art and layouts but has its own configuration files.
struct PackageCopy {
    fs::path dir;
    explicit PackageCopy(const std::string& name) {
        dir = fs::path(ORVANTA_TEST_DATA_DIR) / "packages" / name;
        fs::remove_all(dir);
        fs::create_directories(dir / "config_1.24.1" / "xml");
        for (const char* shared : {"textures", "layouts", "library"})
            fs::create_directory_symlink(builtPackage() / shared, dir / shared);
        fs::create_directories(dir / "libs");
        fs::copy_file(builtPackage() / "libs" / "main.lib", dir / "libs" / "main.lib");
        for (const auto& e : fs::directory_iterator(builtPackage() / "config_1.24.1" / "xml"))
            fs::copy_file(e.path(), dir / "config_1.24.1" / "xml" / e.path().filename());
    }
    fs::path xml(const std::string& file) const { return dir / "config_1.24.1" / "xml" / file; }
    void write(const fs::path& p, const std::string& text) const {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // The main configuration with another initLoadList body.
    void setInitLoadList(const std::string& items) const {
        std::string text = readAll(xml("config.xml"));
        const size_t a = text.find("<initLoadList>"), b = text.find("</initLoadList>");
        text = text.substr(0, a) + "<initLoadList>" + items + text.substr(b);
        write(xml("config.xml"), text);
    }
};

inline int redOf(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int greenOf(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int blueOf(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}
