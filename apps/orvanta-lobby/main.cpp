// orvanta-lobby: the loopback lobby server, for development and tests only.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GameTrickJudge.h"
#include "ProviderCheckOptions.h"
#include "server/lobby/LobbyServer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string usage = lobbyapp::ProviderCheckOptions::usage(server::LobbyOptions::usage());
    auto providers = lobbyapp::ProviderCheckOptions::take(args);
    auto parsed = server::LobbyOptions::parse(providers.rest);
    if (parsed.help) {
        std::cout << usage;
        return 0;
    }
    if (!providers.options || !parsed.options) {
        const std::string& error = providers.options ? parsed.error : providers.error;
        std::cerr << "orvanta-lobby: " << error << "\n" << usage;
        return 2;
    }
    // Stop signals are taken by sigwait below, never by a handler on some server thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every connection takes a descriptor: allow as many as the system lets this process have, so
    // that --max-connections is not cut to the usual soft limit of 1024.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::string error;
    server::LobbyServer::Extras extras;
    extras.verifier = providers.options->makeVerifier();
    // Finishes and publications count only with shots that solve the trick on the game's table.
    extras.trickJudge = std::make_shared<lobbyapp::GameTrickJudge>();
    // The social network's stand-in also confirms the PC edition's payments.
    if (providers.options->enabled()) extras.paymentServiceBase = providers.options->socialBase;
    auto lobby = server::LobbyServer::create(*parsed.options, extras, &error);
    if (!lobby) {
        std::cerr << "orvanta-lobby: " << error << "\n";
        return 1;
    }
    int port = lobby->start(&error);
    if (port < 0) {
        std::cerr << "orvanta-lobby: " << error << "\n";
        return 1;
    }
    if (parsed.options->bind != "127.0.0.1" && parsed.options->bind != "::1" &&
        parsed.options->bind != "localhost")
        std::cerr << "orvanta-lobby: listening on " << parsed.options->bind
                  << " without TLS; this server is for development and tests only\n";
    std::printf("{\"lobby\":\"ready\",\"port\":%d}\n", port);
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    lobby->stop();
    return 0;
}
