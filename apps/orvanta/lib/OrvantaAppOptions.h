#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Edition.h"
#include "billiard/controller/init/GpuStageOwner.h"

namespace platform {
class Clock;
class DeviceOrientation;
class ReachabilityService;
class UrlOpener;
}  // namespace platform

namespace billiard {
class RemotingTransport;
}

namespace orvanta {

// How to start the game. Everything left empty takes the installed program's own choice.
struct OrvantaAppOptions {
    Edition edition = Edition::Pc;
    int width = 0;  // window size; 0: the edition's stage size
    int height = 0;
    bool visible = true;  // a hidden window serves tests and offscreen runs
    // The clock of the main loop; none: the real one. Tests give a VirtualClock and step it.
    std::shared_ptr<platform::Clock> clock;
    std::filesystem::path packageDir;  // none: $ORVANTA_ASSETS, else the build's assets beside the program
    std::filesystem::path dataDir;     // none: the data folder of the environment
    std::string systemLanguage;        // none: the system's ("zh_CN.UTF-8", "en-GB", ...)
    // none: the device identity is this data folder's own (a random secret kept in its store);
    // a file: derived from that machine id instead (tests that play one device in many folders)
    std::filesystem::path machineIdFile;
    // A turning screen (the mobile editions then run their device path); none on the desktop.
    platform::DeviceOrientation* orientation = nullptr;
    double dpi = 160;  // the device's DPI on that path
    // The lobby server's transport and the reachability probe; none: the lobby server over HTTP
    // when lobbyOverHttp is set (the program), else every remote call fails at once, and the probe
    // asks the network (none at all with noNetwork).
    std::shared_ptr<billiard::RemotingTransport> remotingTransport;
    bool lobbyOverHttp = false;
    platform::ReachabilityService* reachability = nullptr;
    bool noNetwork = false;
    // Launch arguments (a link that opens the game).
    std::vector<std::string> launchArgs;
    // Where a second start hands its link to this run (a Unix domain socket); none: no channel.
    std::filesystem::path linkSocket;
    // The PC edition's host page, played against the social network at this address (for
    // example the stand-in's http://localhost:8091); none: no host page.
    std::string hostPageNetwork;
    // The social network's and the micro-blog's (and QQ's) addresses for the desktop SDK and
    // extensions; none: the loopback stand-ins' (localhost:8091 and localhost:8092).
    std::string socialNetworkBase;
    std::string weiboServiceBase;
    // The offer-wall service's address for the mobile editions' wall; none: the loopback
    // stand-in's (localhost:8094).
    std::string offerWallBase;
    // The store's address for the desktop purchase service; none: the stand-in's
    // (localhost:8093). A billing key in place of the configured googlePlayLicense (development:
    // the stand-in's public key); none: the configured one.
    std::string storeBase;
    std::string storeLicense;
    // Where web log-in pages open; none: the user's browser. Tests play the person there.
    platform::UrlOpener* urlOpener = nullptr;
    // Makes the GPU stage owner instead of the window's own (tests of a stage that fails).
    billiard::GpuStageFactory gpuStage;
};

}  // namespace orvanta
