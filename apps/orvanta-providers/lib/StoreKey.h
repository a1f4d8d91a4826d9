#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace providers {

// The store stand-in's RSA signing key. Kept in a PEM file readable only by the user, made on the
// first start; its public half, in Base64, is the game's development billing key (the `iap`
// googlePlayLicense), written beside it for the developer to copy.
class StoreKey {
  public:
    static constexpr int kBits = 2048;

    // From file, made there when missing; an empty path makes a key kept in memory only.
    static std::unique_ptr<StoreKey> loadOrCreate(const std::filesystem::path& file, std::string* error);
    ~StoreKey();
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;

    // Base64 of the DER SubjectPublicKeyInfo (392 characters for 2048 bits).
    const std::string& publicKeyBase64() const { return _public; }
    // RSA PKCS#1 v1.5 with SHA-256 over data, in Base64; none on failure.
    std::optional<std::string> sign(const std::string& data) const;

  private:
    StoreKey() = default;
    void* _key = nullptr;  // EVP_PKEY
    std::string _public;
};

}  // namespace providers
