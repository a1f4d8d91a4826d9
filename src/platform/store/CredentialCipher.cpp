/*
 * Supplies the store key from a file and uses such a key to seal and open values with AES-256-GCM.
 * The key source creates the file when it is absent, otherwise checks and reads it, and keeps the
 * key in memory after the first success. Sealing and opening share one layout, nonce then cipher
 * text then tag, and must be given the same key and context.
 */
#include "platform/store/CredentialCipher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kNonce = 12;
constexpr size_t kTag = 16;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

bool setError(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::optional<StoreKey> KeyFileSource::key(std::string* error) {
    if (_cached) return _cached;
    namespace fs = std::filesystem;
    std::error_code ec;
    StoreKey k{};
    if (!fs::exists(_path, ec)) {
        fs::create_directories(_path.parent_path(), ec);
        if (!_path.parent_path().empty()) ::chmod(_path.parent_path().c_str(), 0700);
        if (RAND_bytes(k.data(), int(k.size())) != 1) {
            setError(error, "no random bytes for a new store key");
            return std::nullopt;
        }
        // Written whole under a temporary name and then linked into place: a crash cannot leave a
        // short key file behind (which would refuse every later seal), and when another process
        // made the key first, its key is the one used.
        fs::path tmp = _path;
        // The process id keeps two processes that start together from writing the same temporary
        // file.
        tmp += ".new" + std::to_string(::getpid());
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            setError(error, "cannot create key file " + _path.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        // Synced before the link below, so the final name does not appear before the key's bytes
        // are written out.
        bool ok = ::write(fd, k.data(), k.size()) == ssize_t(k.size()) && ::fsync(fd) == 0;
        // close() comes first in the expression so that the descriptor is released even after a
        // failed write.
        ok = ::close(fd) == 0 && ok;
        // link() refuses an existing target with EEXIST, where a rename would replace the other
        // process's key.
        int linked = ok ? ::link(tmp.c_str(), _path.c_str()) : -1;
        // Saved now because removing the temporary file may change errno.
        int linkErr = errno;
        fs::remove(tmp, ec);
        if (!ok || (linked != 0 && linkErr != EEXIST)) {
            setError(error, "cannot write key file " + _path.string());
            return std::nullopt;
        }
        // Otherwise another process won: fall through and read its key over the unused one in k.
        if (linked == 0) {
            _cached = k;
            return _cached;
        }
    }
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        setError(error, "cannot open key file " + _path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(k.size())) {
        ::close(fd);
        setError(error,
                 "key file " + _path.string() + " is not a " + std::to_string(k.size()) + "-byte file");
        return std::nullopt;
    }
    if (st.st_mode & (S_IRWXG | S_IRWXO)) ::fchmod(fd, 0600);
    bool ok = ::read(fd, k.data(), k.size()) == ssize_t(k.size());
    ::close(fd);
    if (!ok) {
        setError(error, "cannot read key file " + _path.string());
        return std::nullopt;
    }
    _cached = k;
    return _cached;
}

// Returns nonce, cipher text and tag in one buffer: 20 plain bytes give 12 + 20 + 16 = 48. A fresh
// nonce is drawn on each call, since GCM must not repeat a nonce under one key. The context is
// authenticated but not stored, so the caller has to supply it again to open().
std::optional<std::vector<uint8_t>> CredentialCipher::seal(const StoreKey& key,
                                                           const std::vector<uint8_t>& plain,
                                                           const std::string& context) {
    std::vector<uint8_t> out(kNonce + plain.size() + kTag);
    if (RAND_bytes(out.data(), int(kNonce)) != 1) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The nonce length is set before the key and nonce are given. The update with a null output
    // feeds in the context as authenticated data, and the tag can be read only after the final
    // call.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonce), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const uint8_t*>(context.data()),
                          int(context.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonce, &len, plain.data(), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonce + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTag), out.data() + kNonce + plain.size()) !=
            1) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> CredentialCipher::open(const StoreKey& key,
                                                           const std::vector<uint8_t>& sealed,
                                                           const std::string& context) {
    // Too short to hold even an empty value's nonce and tag; the subtraction below would wrap
    // around.
    if (sealed.size() < kNonce + kTag) return std::nullopt;
    size_t n = sealed.size() - kNonce - kTag;
    std::vector<uint8_t> out(n);
    std::vector<uint8_t> tag(sealed.end() - kTag, sealed.end());
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The text is written to out before the tag is checked. The final call makes that check, so
    // out is returned only after it succeeds; a wrong key, another context or a changed byte ends
    // in nullopt.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonce), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), sealed.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const uint8_t*>(context.data()),
                          int(context.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &len, sealed.data() + kNonce, int(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTag), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &len) != 1) {
        return std::nullopt;
    }
    return out;
}

}  // namespace platform
