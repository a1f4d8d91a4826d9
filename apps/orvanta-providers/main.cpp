// orvanta-providers: loopback stand-ins of the social network, the micro-blog, QQ and the store, for
// development and tests only.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ProviderServer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = providers::ProviderOptions::parse(args);
    if (parsed.help) {
        std::cout << providers::ProviderOptions::usage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "orvanta-providers: " << parsed.error << "\n" << providers::ProviderOptions::usage();
        return 2;
    }
    // Stop signals are taken by sigwait below, never by a handler on some server thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto server = providers::ProviderServer::create(*parsed.options, {}, &error);
    if (!server) {
        std::cerr << "orvanta-providers: " << error << "\n";
        return 1;
    }
    if (!server->start(&error)) {
        std::cerr << "orvanta-providers: " << error << "\n";
        return 1;
    }
    std::printf("%s\n", server->readyLine().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server->stop();
    return 0;
}
