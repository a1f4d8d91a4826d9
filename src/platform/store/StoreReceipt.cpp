/*
 * Turns untrusted purchase JSON into a StoreReceipt and checks RSA signatures over it. The parsers
 * form a chain: the whole receipt is reduced to its inner object, then to the data and signature
 * strings, and those to typed fields. Parsing checks form and size but not the signature, so a
 * parsed receipt proves nothing until verify accepts it. Failures come back as none, null or
 * false.
 */
#include "platform/store/StoreReceipt.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxRecordBytes = 4096;
constexpr size_t kMaxKeyChars = 2048;

// Strict Base64 (padding included, no blanks); none otherwise.
std::optional<std::vector<unsigned char>> decodeBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > 8192) return std::nullopt;
    // EVP_DecodeBlock skips blanks at the ends, so they must be turned away here.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=')
            return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" gives n = 3 with pad = 2, leaving the
    // single byte 'A'.
    size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

// On false, out may already hold the rejected text, so callers must drop it.
bool textField(const nlohmann::json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return !out.empty() && out.size() <= 256;
}

}  // namespace

std::optional<StoreReceipt> StoreReceipt::fromSigned(const std::string& data, const std::string& signature) {
    if (data.empty() || data.size() > kMaxRecordBytes || signature.empty() || signature.size() > 1024)
        return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which fails the object test.
    auto j = nlohmann::json::parse(data, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    StoreReceipt r;
    if (!textField(j, "orderId", r.orderId) || !textField(j, "productId", r.productId) ||
        !textField(j, "purchaseToken", r.purchaseToken) || !textField(j, "user", r.user))
        return std::nullopt;
    auto t = j.find("purchaseTime");
    // A number with a fraction or exponent parses as floating point and is refused.
    if (t == j.end() || !t->is_number_integer()) return std::nullopt;
    r.purchaseTime = t->get<int64_t>();
    // The signature covers these exact bytes; rebuilding the text from the fields could change
    // order or spacing and fail verification.
    r.data = data;
    r.signature = signature;
    return r;
}

std::optional<StoreReceipt> StoreReceipt::fromRecordText(const std::string& recordJson) {
    auto j = nlohmann::json::parse(recordJson, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    std::string data, signature;
    auto d = j.find("data");
    auto s = j.find("signature");
    if (d == j.end() || s == j.end() || !d->is_string() || !s->is_string()) return std::nullopt;
    return fromSigned(d->get<std::string>(), s->get<std::string>());
}

std::optional<StoreReceipt> StoreReceipt::fromReceiptText(const std::string& receiptJson) {
    auto j = nlohmann::json::parse(receiptJson, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto r = j.find("receipt");
    if (r == j.end() || !r->is_object()) return std::nullopt;
    // Dumping again is harmless to the signature: the record is a string inside this object, and
    // its content survives re-escaping.
    return fromRecordText(r->dump());
}

std::shared_ptr<const StoreSignatureKey> StoreSignatureKey::fromBase64(const std::string& base64) {
    if (base64.size() > kMaxKeyChars) return nullptr;
    auto der = decodeBase64(base64);
    if (!der) return nullptr;
    const unsigned char* p = der->data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size()));
    if (!key) return nullptr;
    // d2i_PUBKEY moves p past what it read, so a p short of the end means trailing bytes.
    if (p != der->data() + der->size() || EVP_PKEY_base_id(key) != EVP_PKEY_RSA ||
        EVP_PKEY_bits(key) < 2048) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    std::shared_ptr<StoreSignatureKey> k(new StoreSignatureKey());
    // From here the object owns the key and its destructor frees it.
    k->_key = key;
    return k;
}

StoreSignatureKey::~StoreSignatureKey() {
    if (_key) EVP_PKEY_free(static_cast<EVP_PKEY*>(_key));
}

bool StoreSignatureKey::verify(const std::string& data, const std::string& signatureBase64) const {
    auto sig = decodeBase64(signatureBase64);
    if (!sig || data.empty()) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return false;
    // Only 1 means success; OpenSSL may return negative values for errors, which a plain truth
    // test would accept.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY*>(_key)) == 1 &&
              EVP_DigestVerify(ctx, sig->data(), sig->size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

}  // namespace platform
