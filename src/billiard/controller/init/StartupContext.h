#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "billiard/amf/RemotingTransport.h"
#include "billiard/controller/init/ClassRegistry.h"
#include "billiard/controller/init/GpuStageOwner.h"
#include "billiard/controller/init/StartupTrace.h"
#include "billiard/utils/NotYetAvailable.h"

namespace platform {
class MainLoop;
class DeviceIdentity;
class LifecycleEvents;
class KeepAwake;
class ReachabilityService;
class Clipboard;
class HostPage;
class ShareSheet;
class AdvertSdk;
class AnalyticsTracker;
class OfferWallSdk;
class StoreService;
class PictureDecodes;
}  // namespace platform

namespace billiard {

class BallRender;
class IGameSounds;
struct SocialPlatform;

// Everything one start-up works with, made by the edition's entry object and handed to the
// start-up commands when they are created: the classes found by name, the runtime's services,
// the seams to the asset loader, the GPU stage and the sounds, and the trace of what happened.
struct StartupContext {
    ClassRegistry classes;
    StartupTrace trace;
    std::shared_ptr<NotYetAvailable> notYet = std::make_shared<NotYetAvailable>();

    std::filesystem::path packageDir;  // the application's package folder
    std::string systemLanguage;        // as the system gives it ("zh_CN.UTF-8", "en-GB", "C")
    platform::MainLoop* loop = nullptr;
    platform::DeviceIdentity* identity = nullptr;
    platform::LifecycleEvents* lifecycle = nullptr;
    platform::KeepAwake* keepAwake = nullptr;
    platform::ReachabilityService* reachability = nullptr;  // none: every probe answers offline
    platform::Clipboard* clipboard = nullptr;
    // The page that hosts the PC edition, made once the configuration is read (none, or a null
    // answer: no page), and the share sheet (none: no sheet).
    std::function<platform::HostPage*()> hostPage;
    platform::ShareSheet* shareSheet = nullptr;
    // The lobby server's transport; none: every remote call fails at once.
    std::shared_ptr<RemotingTransport> remotingTransport;
    // Without a transport: true talks to the lobby server over AMF3/HTTP, false fails every call
    // at once.
    bool lobbyOverHttp = false;

    // Creates the GPU stage owner on the root; none: start-up stops at that step.
    GpuStageFactory createGpuStage;
    // Loads one asset library: progress(loaded, total) while it loads, done(ok) at the end.
    using LibraryLoader =
        std::function<void(const std::string& url, std::function<void(double, double)> progress,
                           std::function<void(bool)> done)>;
    LibraryLoader loadLibrary;
    // Registers the game sounds of the loaded library, and plays one of them by name.
    std::function<void()> initSounds;
    std::function<void(const std::string&)> playSound;
    // The table's and the match flow's sounds (none: the turn sounds play by name through
    // playSound).
    IGameSounds* gameSounds = nullptr;
    // The stored mute setting goes to the sound player.
    std::function<void(bool)> applyMute;
    // The stage's current size (width, height), for the client settings at application ready.
    std::function<std::pair<double, double>()> stageSize;

    // The social network's SDK, web views and the micro-blog's and QQ's extensions; none: their
    // log-ins do nothing.
    std::shared_ptr<SocialPlatform> social;
    // The offer-wall SDK of the mobile editions, made when first asked for; none (or a null
    // answer): no offer wall.
    std::function<platform::OfferWallSdk*()> offerWallSdk;

    // The advert service and the analytics service of the mobile editions (none: no adverts, no
    // analytics).
    platform::AdvertSdk* adverts = nullptr;
    platform::AnalyticsTracker* analytics = nullptr;
    // Downloads a cue picture from the lobby server (at most 1 MiB); none: cue pictures not in the
    // atlases show the default cue.
    std::function<void(const std::string& url, std::function<void(const std::string& bytes)> done,
                       std::function<void(const std::string& message)> failed)>
        fetchCuePicture;

    // The store's purchase service (none: a purchase request ends at once), and a billing key in
    // place of the configured one (development; empty: the configured key).
    platform::StoreService* storeService = nullptr;
    std::string storeLicense;

    // Draws the balls of the device speed test (none: the test is not run for real).
    BallRender* ballRender = nullptr;
    // The loading screen's and the atlases' pictures, decoded ahead (none: decoded when loaded).
    platform::PictureDecodes* pictures = nullptr;

    // The device as the error reports describe it.
    std::string capabilities;
    std::string osName;
    int screenWidth = 0;
    int screenHeight = 0;
    int dpi = 0;

    // Kept for the run once created.
    std::shared_ptr<GpuStageOwner> gpuStage;
    // Objects start-up made that must live as long as the run (the installed services).
    std::vector<std::shared_ptr<void>> owned;
};

using StartupContextPtr = std::shared_ptr<StartupContext>;

}  // namespace billiard
