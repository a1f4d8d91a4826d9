/*
 * Holds the RSA key that signs store data and gives its public half as base64. loadOrCreate reads
 * the key from a PEM file, or makes one there if the file is absent; an empty path gives a key
 * that lives only in memory. The finished object owns the key, and sign returns the base64 of an
 * RSA signature over SHA-256.
 */
#include "StoreKey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace providers {

namespace {

std::string base64(const unsigned char* data, size_t size) {
    // Four characters for every three bytes begun, plus the zero byte EVP_EncodeBlock writes but
    // does not count: a 256-byte signature needs 4 * 86 + 1 = 345.
    std::vector<unsigned char> out(4 * ((size + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), data, static_cast<int>(size));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

EVP_PKEY* generate() {
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, StoreKey::kBits) == 1)
        EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    return key;
}

EVP_PKEY* readPem(const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    return key;
}

bool writePem(const std::filesystem::path& file, EVP_PKEY* key) {
    // O_EXCL refuses an existing file, so no key is overwritten here, and mode 0600 applies from
    // creation.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return false;
    }
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose comes first so that it runs even after a failed write; it also flushes, so its result
    // counts.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::unique_ptr<StoreKey> StoreKey::loadOrCreate(const std::filesystem::path& file, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    EVP_PKEY* key = nullptr;
    if (file.empty()) {
        key = generate();
    } else {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            // Narrowed first: a private key others may read is no longer private, but it is the
            // one the issued receipts were signed with.
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
            key = readPem(file);
            // An unreadable file is an error and is not replaced by a new key, with which receipts
            // already signed would no longer verify.
            if (!key) return fail("cannot read the store key " + file.string());
        } else {
            key = generate();
            if (key && !writePem(file, key)) {
                EVP_PKEY_free(key);
                return fail("cannot write the store key " + file.string());
            }
        }
    }
    if (!key) return fail("cannot make the store key");
    // Matters for loaded keys, which may be of another kind or shorter.
    if (EVP_PKEY_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_bits(key) < kBits) {
        EVP_PKEY_free(key);
        return fail("the store key " + file.string() + " is not an RSA key of 2048 bits or more");
    }
    std::unique_ptr<StoreKey> k(new StoreKey());
    // From here k frees the key, so later failures need no EVP_PKEY_free.
    k->_key = key;
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer, which OPENSSL_free must release.
    const int n = i2d_PUBKEY(key, &der);
    if (n <= 0) return fail("cannot encode the store's public key");
    k->_public = base64(der, static_cast<size_t>(n));
    OPENSSL_free(der);
    if (!file.empty()) {
        // The development billing key, for the game's mobile configuration.
        std::ofstream out(file.parent_path() / "store-license.txt", std::ios::trunc);
        out << k->_public << "\n";
    }
    return k;
}

StoreKey::~StoreKey() {
    if (_key) EVP_PKEY_free(static_cast<EVP_PKEY*>(_key));
}

std::optional<std::string> StoreKey::sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return std::nullopt;
    std::vector<unsigned char> sig(EVP_PKEY_size(static_cast<EVP_PKEY*>(_key)));
    // Goes in as the buffer's size and comes out as the signature's length.
    size_t len = sig.size();
    const bool ok =
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY*>(_key)) == 1 &&
        EVP_DigestSign(ctx, sig.data(), &len, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return base64(sig.data(), len);
}

}  // namespace providers
