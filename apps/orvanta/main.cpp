// Orvanta: the game program. Everything but the command line lives in the game library.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OrvantaApp.h"
#include "common/utils/FileUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LaunchLinkChannel.h"
#include "platform/sdl/SdlPlatform.h"

namespace fs = std::filesystem;

namespace {

using HandOver = platform::LaunchLinkChannel::HandOver;

std::string firstLink(const orvanta::CommandLine& cl) {
    return cl.options.launchArgs.empty() ? std::string() : cl.options.launchArgs[0];
}

// This start ends: the game on its data folder runs already (`pid` when it is known).
int endBesideRunningGame(const orvanta::CommandLine& cl, HandOver result, const std::string& why, long pid) {
    const std::string link = firstLink(cl);
    const std::string who = pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string();
    if (result == HandOver::Taken) {
        std::fprintf(stderr, "orvanta: the game already runs on this data folder%s; %s\n", who.c_str(),
                     link.empty() ? "its window comes to the front" : "the link went to it");
        return 0;
    }
    std::fprintf(stderr,
                 "orvanta: the game already runs on this data folder%s and %s (%s); this start ends\n",
                 who.c_str(), link.empty() ? "did not answer" : "did not take the link", why.c_str());
    return link.empty() ? 0 : 1;
}

// The lock says a game runs: its link socket may still be coming up while that game starts, so
// the hand-over is tried for a few seconds.
int handToLockHolder(const orvanta::CommandLine& cl, const platform::InstanceLock& instance) {
    std::string why;
    HandOver result = HandOver::NoGame;
    for (int tries = 0; tries < 50 && result == HandOver::NoGame; ++tries) {
        if (tries > 0) usleep(100 * 1000);
        result = platform::LaunchLinkChannel::handOver(cl.options.linkSocket, firstLink(cl), &why);
    }
    return endBesideRunningGame(cl, result, why, instance.holder());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string why;
    auto cl = orvanta::CommandLine::parse(args, &why);
    if (!cl) {
        std::fprintf(stderr, "orvanta: %s\n", why.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(orvanta::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    // One game a data folder: a second start hands its link (or, without one, the call to the
    // front) to the running game and ends, before it opens a window or logs in as the same device.
    std::unique_ptr<platform::InstanceLock> instance;
    if (!cl->startupReport) {
        if (cl->options.linkSocket.empty())
            cl->options.linkSocket =
                platform::LaunchLinkChannel::defaultPath(common::FileUtils::storageFolder());
        fs::path lockPath = cl->options.linkSocket;
        lockPath.replace_extension(".lock");
        // A game that listens answers at once; one that is starting holds the lock before it listens.
        const HandOver asked =
            platform::LaunchLinkChannel::handOver(cl->options.linkSocket, firstLink(*cl), &why);
        if (asked != HandOver::NoGame)
            return endBesideRunningGame(*cl, asked, why, platform::InstanceLock(lockPath).holder());
        instance = std::make_unique<platform::InstanceLock>(lockPath);
        if (!instance->acquire(&why)) {
            if (instance->busy()) return handToLockHolder(*cl, *instance);
            std::fprintf(stderr, "orvanta: cannot make sure this is the only game on its data folder: %s\n",
                         why.c_str());
        }
    }
    // The report is the one thing on standard output: anything else the game prints goes to
    // standard error meanwhile.
    int reportFd = -1;
    if (cl->startupReport) {
        std::fflush(stdout);
        reportFd = dup(STDOUT_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    // Pictures go beside the build's other output (build/screenshots), not into the working folder.
    if (!std::getenv("ORVANTA_SCREENSHOTS")) {
        if (char* base = SDL_GetBasePath()) {
            std::string dir = (fs::path(base) / ".." / "screenshots").lexically_normal().string();
            SDL_free(base);
            setenv("ORVANTA_SCREENSHOTS", dir.c_str(), 0);
        }
    }
    auto app = orvanta::OrvantaApp::create(cl->options, &why);
    if (!app) {
        std::fprintf(stderr,
                     "Orvanta cannot open its window: %s\n"
                     "There is no usable display here. Run it on a desktop, under Xvfb, or with "
                     "SDL_VIDEODRIVER=offscreen to render without a screen.\n",
                     why.c_str());
        return 1;
    }
    const bool offscreen = app->sdl().context().videoDriver() == "offscreen";
    if (cl->startupReport) {
        const bool ok = app->runUntilInteractive();
        const std::string text = app->report().dump() + "\n";
        if (reportFd >= 0) {
            if (write(reportFd, text.data(), text.size()) < 0) return 1;
            close(reportFd);
        }
        return ok ? 0 : 1;
    }
    if (cl->frames >= 0) {
        for (long i = 0; i < cl->frames && !app->quitting(); ++i) app->runFrame();
    } else if (offscreen) {
        // Nobody sees an offscreen window: start, keep a picture of the first interactive frame, stop.
        app->runUntilInteractive();
        std::string path = app->screenshot("orvanta");
        std::printf("Orvanta: rendered offscreen; the frame is in %s\n", path.c_str());
    } else {
        app->run();
    }
    return 0;
}
