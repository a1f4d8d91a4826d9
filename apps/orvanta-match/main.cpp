// orvanta-match: the loopback match server, for development and tests only.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "server/common/ServerSecret.h"
#include "server/lobby/LobbyConfig.h"
#include "server/match/MatchServer.h"

namespace {

// The game's config.xml gives the rooms (bets, experience); found from the working folder as
// the lobby finds it, else in the source tree the program was built from.
std::filesystem::path configFile() {
    // The path is relative, so the folder the program is started from decides whether the first
    // choice is found.
    const std::filesystem::path here = "assets/xml/config.xml";
    if (std::filesystem::exists(here)) return here;
    return std::filesystem::path(ORVANTA_SOURCE_DIR) / here;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = server::MatchOptions::parse(args);
    if (parsed.help) {
        std::cout << server::MatchOptions::usage();
        return 0;
    }
    // Exit code 2 marks a bad command line, while the later start-up failures return 1; a calling
    // script can tell them apart.
    if (!parsed.options) {
        std::cerr << "orvanta-match: " << parsed.error << "\n" << server::MatchOptions::usage();
        return 2;
    }
    // Without this, writing to a connection that the peer has closed could end the whole process
    // instead of failing that one write.
    signal(SIGPIPE, SIG_IGN);
    std::string error;
    auto secret = server::ServerSecret::load(parsed.options->secretFile, &error);
    if (!secret) {
        std::cerr << "orvanta-match: " << error << "\n";
        return 1;
    }
    auto config = server::LobbyConfig::load(configFile(), &error);
    if (!config) {
        std::cerr << "orvanta-match: " << error << "\n";
        return 1;
    }
    server::MatchServer::Setup setup;
    setup.options = *parsed.options;
    setup.secret = *secret;
    setup.config = std::move(*config);
    setup.log = [](const std::string& line) { std::cerr << "orvanta-match: " << line << "\n"; };
    // Setup is moved from here and must not be read afterwards; parsed.options stays usable
    // because setup took a copy.
    server::MatchServer match(std::move(setup));
    const int port = match.start(&error);
    if (port < 0) {
        std::cerr << "orvanta-match: " << error << "\n";
        return 1;
    }
    const std::string& bind = parsed.options->bind;
    if (bind != "127.0.0.1" && bind != "::1")
        std::cerr << "orvanta-match: listening on " << bind
                  << " in clear TCP; this server is for development and tests only\n";
    // The signals are registered before the ready line is printed, so a stop sent on seeing that
    // line is already caught. The handler runs inside match.run(), and an error code, such as a
    // cancelled wait, does not stop the server.
    asio::signal_set stopSignals(match.io(), SIGINT, SIGTERM);
    stopSignals.async_wait([&match](const asio::error_code& ec, int) {
        if (!ec) match.stop();
    });
    std::printf("{\"match\":\"ready\",\"port\":%d}\n", port);
    // Standard output is usually fully buffered when it is a pipe, so without the flush a waiting
    // parent process might not see the line while run() blocks.
    std::fflush(stdout);
    match.run();
    return 0;
}
