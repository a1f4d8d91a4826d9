// Orvanta: the game program. Everything but the command line lives in the game library.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OrvantaApp.h"
#include "common/utils/FileUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/device/LaunchLinkChannel.h"
#include "platform/sdl/SdlPlatform.h"

namespace fs = std::filesystem;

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
    if (!cl->startupReport) {
        // One game a data folder: a second start hands its link to the running one and ends.
        if (cl->options.linkSocket.empty())
            cl->options.linkSocket =
                platform::LaunchLinkChannel::defaultPath(common::FileUtils::storageFolder());
        if (!cl->options.launchArgs.empty()) {
            std::string why;
            if (platform::LaunchLinkChannel::sendToRunning(cl->options.linkSocket, cl->options.launchArgs[0],
                                                           &why)) {
                std::fprintf(stderr, "orvanta: the link went to the game already running\n");
                return 0;
            }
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
