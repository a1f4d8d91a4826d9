#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "OrvantaAppOptions.h"
#include "billiard/controller/init/StartupContext.h"
#include "platform/gfx/PixelImage.h"

namespace platform {
class MainLoop;
class SdlPlatform;
class Stage;
class StageAdvertSdk;
}  // namespace platform

namespace billiard {
class AppEntry;
class LoadingMediator;
}  // namespace billiard

namespace orvanta {

class GpuStageAdapter;

// The running game: a window (or the offscreen driver's surface), the main loop, the text
// engine, the runtime's native display list, the edition's entry object and through it the
// whole start-up. One exists at a time; it puts the game's shared state back when destroyed, so
// a test can start the game again in the same process.
class OrvantaApp {
  public:
    // Null, with the reason, when no window can be opened.
    static std::unique_ptr<OrvantaApp> create(const OrvantaAppOptions& options, std::string* error = nullptr);
    ~OrvantaApp();
    OrvantaApp(const OrvantaApp&) = delete;
    OrvantaApp& operator=(const OrvantaApp&) = delete;

    // One frame of the main loop.
    void runFrame();
    // Moves a virtual clock in frames of frameMs, running a frame after each step.
    void advance(int64_t ms, int64_t frameMs = 16);
    // Runs frames until start-up is interactive or stopped, or maxMs of the clock have passed;
    // true when it became interactive.
    bool runUntilInteractive(int64_t maxMs = 60000);
    // Frames until the loop is told to quit.
    void run();
    bool quitting() const;

    // The first frame without the loading screen has been drawn.
    bool interactive() const;
    // Start-up stopped at a step (the trace says which).
    bool failed() const;
    const billiard::StartupTrace& trace() const;
    const billiard::StartupContextPtr& context() const { return _ctx; }
    // The start-up report (edition, window, classification, language, version, sources, the
    // percentages, registrations, first scene, moments and errors).
    nlohmann::ordered_json report() const;

    // The runtime's events, as the window delivers them.
    void keyDown(uint32_t keyCode);
    // The last frame drawn, read back (empty offscreen without a frame yet).
    platform::PixelImage frame();
    // Saves the next frame under the screenshots folder, compressed for speed; the written path,
    // empty on failure.
    std::string screenshot(const std::string& name);

    platform::MainLoop& loop() { return *_loop; }
    platform::SdlPlatform& sdl() { return *_sdl; }
    billiard::AppEntry& entry() { return *_entry; }
    platform::Stage& nativeStage() { return *_native; }
    // The advert service of the mobile editions, null on the PC.
    platform::StageAdvertSdk* adverts();
    const OrvantaAppOptions& options() const { return _options; }
    int windowWidth() const;
    int windowHeight() const;

  private:
    OrvantaApp() = default;
    bool start(const OrvantaAppOptions& options, std::string* error);
    // The social network's SDK, web views and extensions of the desktop.
    void installSocial(const OrvantaAppOptions& options);
    // The table mediator on the stage's views and the normal match scene.
    void installGameScene();
    // The share sheet's panel and, for the PC edition with a social network, its host page.
    void installHostPageAndShareSheet();
    // The mobile editions' advert service (placeholders on a stage over the game) and analytics
    // (JSON lines in the data folder).
    void installAdvertsAndAnalytics();
    // The channel on which a second start hands over its link.
    void listenForLinks();
    void render(int pixelW, int pixelH);
    // The loading screen when it hides the whole stage (nothing under it need be drawn), else null.
    const billiard::LoadingMediator* coveringLoadingScreen() const;
    // The hidden GPU stage is drawn once, when the first scene stands (in the loading screen's
    // last half second), so its textures and shaders are in place when the screen goes.
    int hiddenStageStep() const;
    // A frame that would show the picture the window shows already: only time runs on.
    bool skipFrame(int pixelW, int pixelH);
    // The PC mouse holds a pull on the table (Esc then cancels the power, not the program).
    bool cuePullHeld() const;
    void teardown();

    struct Parts;
    std::unique_ptr<Parts> _parts;
    OrvantaAppOptions _options;
    std::unique_ptr<platform::MainLoop> _loop;
    std::unique_ptr<platform::SdlPlatform> _sdl;
    std::shared_ptr<platform::Stage> _native;
    std::shared_ptr<billiard::AppEntry> _entry;
    billiard::StartupContextPtr _ctx;
    std::shared_ptr<GpuStageAdapter> _gpu;
    int64_t _lastFrameMs = -1;
    int64_t _frameDt = 0;
    bool _sawLoading = false;
    std::string _pendingShot;
    std::string _lastShotPath;
    platform::PixelImage _lastFrame;
    bool _keepFrame = false;
    // What the last drawn frame showed while the loading screen covered the stage.
    struct Covered {
        uint64_t changes = 0;
        int w = 0, h = 0;
        bool operator==(const Covered&) const = default;
    };
    std::optional<Covered> _covered;
    int _hiddenStageDrawn = 0;
};

}  // namespace orvanta
