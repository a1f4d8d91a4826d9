#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A store purchase as the store signs it. The signed record is a JSON text with "orderId",
// "productId", "purchaseToken", "purchaseTime" (ms since the epoch) and "user" (the store
// account); the signature is RSA PKCS#1 v1.5 with SHA-256 over the record's bytes, in Base64. A
// receipt is the JSON {"productId": id, "receipt": {"data": record, "signature": sig}}; only what
// the record says counts, never the outer product id.
struct StoreReceipt {
    std::string orderId;
    std::string productId;
    std::string purchaseToken;
    int64_t purchaseTime = 0;
    std::string user;
    std::string data;       // the signed record, byte for byte
    std::string signature;  // Base64

    // From the "receipt" member given as JSON text ({"data", "signature"}); none when it is not
    // of that form or the record lacks a field.
    static std::optional<StoreReceipt> fromRecordText(const std::string& recordJson);
    // From a whole receipt text.
    static std::optional<StoreReceipt> fromReceiptText(const std::string& receiptJson);
    // The signed record's fields, read from data.
    static std::optional<StoreReceipt> fromSigned(const std::string& data, const std::string& signature);
};

// The store's public key (the billing key), which checks purchase signatures.
class StoreSignatureKey {
  public:
    // From the Base64 of a DER SubjectPublicKeyInfo; none unless it decodes to an RSA key of at
    // least 2048 bits.
    static std::shared_ptr<const StoreSignatureKey> fromBase64(const std::string& base64);
    ~StoreSignatureKey();
    StoreSignatureKey(const StoreSignatureKey&) = delete;
    StoreSignatureKey& operator=(const StoreSignatureKey&) = delete;

    bool verify(const std::string& data, const std::string& signatureBase64) const;
    bool verify(const StoreReceipt& r) const { return verify(r.data, r.signature); }

  private:
    StoreSignatureKey() = default;
    void* _key = nullptr;  // EVP_PKEY
};

}  // namespace platform
