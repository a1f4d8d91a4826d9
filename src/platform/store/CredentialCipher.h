#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using StoreKey = std::array<uint8_t, 32>;

// Where the key that protects credentials at rest comes from. It never lives in the database.
class StoreKeySource {
  public:
    virtual ~StoreKeySource() = default;
    // The key, made on first use where the source can; none when no key can be had.
    virtual std::optional<StoreKey> key(std::string* error) = 0;
};

// A key file readable only by the user (mode 0600, folder 0700), made with random bytes when absent.
// A file that others may read is narrowed to 0600 before use; one of the wrong size is an error and
// is left as it is, so no protected value is lost to a new key.
class KeyFileSource final : public StoreKeySource {
  public:
    explicit KeyFileSource(std::filesystem::path path) : _path(std::move(path)) {}
    std::optional<StoreKey> key(std::string* error) override;
    const std::filesystem::path& path() const { return _path; }

  private:
    std::filesystem::path _path;
    std::optional<StoreKey> _cached;
};

// A fixed key, for tests.
class FixedKeySource final : public StoreKeySource {
  public:
    explicit FixedKeySource(std::optional<StoreKey> k) : _key(k) {}
    std::optional<StoreKey> key(std::string* error) override {
        if (!_key && error) *error = "no key";
        return _key;
    }

  private:
    std::optional<StoreKey> _key;
};

// AES-256-GCM: a random 12-byte nonce, the cipher text and the 16-byte tag, bound to a context
// text (store and key name) so a sealed value cannot be moved under another key.
class CredentialCipher {
  public:
    static std::optional<std::vector<uint8_t>> seal(const StoreKey& key, const std::vector<uint8_t>& plain,
                                                    const std::string& context);
    static std::optional<std::vector<uint8_t>> open(const StoreKey& key, const std::vector<uint8_t>& sealed,
                                                    const std::string& context);
};

}  // namespace platform
