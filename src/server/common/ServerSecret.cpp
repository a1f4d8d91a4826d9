#include "server/common/ServerSecret.h"

#include "platform/store/CredentialCipher.h"

namespace server {

std::optional<ServerSecretKey> ServerSecret::load(const std::filesystem::path& file, std::string* error) {
    // The store's key file already does what is needed here: random bytes written whole, mode
    // 0600, a file of the wrong size refused rather than replaced.
    platform::KeyFileSource source(file);
    auto key = source.key(error);
    if (!key) return std::nullopt;
    ServerSecretKey out{};
    static_assert(sizeof(out) == sizeof(*key));
    std::copy(key->begin(), key->end(), out.begin());
    return out;
}

}  // namespace server
