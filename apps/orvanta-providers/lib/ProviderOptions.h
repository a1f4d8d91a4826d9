#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace providers {

// The command line of orvanta-providers.
struct ProviderOptions {
    int socialPort = 8091;  // 0: any free port (the ready line names it)
    int weiboPort = 8092;
    int wallPort = 8094;                              // the mobile offer wall
    std::string lobbyBase = "http://127.0.0.1:8080";  // where completed offers are reported
    // The secret shared with the lobby server (its --wall-secret-file); empty: offers are not
    // reported and payment look-ups are refused.
    std::filesystem::path wallSecretFile;
    // The offer-wall SDK keys accepted, one a line; empty: any key of the service's form.
    std::filesystem::path wallKeysFile;
    int storePort = 8093;
    std::filesystem::path dataDir = "provider-data";
    std::string signedIn;  // a test user signed in at the browser, consent given

    std::filesystem::path databasePath() const { return dataDir / "providers.sqlite"; }
    std::filesystem::path wallDatabasePath() const { return dataDir / "walls.sqlite"; }
    std::filesystem::path storeDatabasePath() const { return dataDir / "store.sqlite"; }
    // The store's signing key; its public half goes to store-license.txt beside it.
    std::filesystem::path storeKeyPath() const { return dataDir / "store-key.pem"; }

    struct Parsed;
    static Parsed parse(const std::vector<std::string>& args);
    static std::string usage();
};

struct ProviderOptions::Parsed {
    std::optional<ProviderOptions> options;  // none: see help or error
    bool help = false;
    std::string error;
};

}  // namespace providers
