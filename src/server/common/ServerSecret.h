#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "server/common/ServerCrypto.h"

namespace server {

// The 32-byte secret that signs room tokens and the match server's calls to the lobby: one file
// readable only by the user (0600 in a 0700 folder), made with random bytes when missing, so the
// lobby and the match server started on one machine share it.
class ServerSecret {
  public:
    static std::optional<ServerSecretKey> load(const std::filesystem::path& file,
                                               std::string* error = nullptr);
};

}  // namespace server
