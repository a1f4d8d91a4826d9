// Store receipts read strictly, and purchase signatures checked with the billing key: only an
// RSA key of 2048 bits or more decodes, and only the record it signed verifies.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/store/StoreReceipt.h"

using platform::StoreReceipt;
using platform::StoreSignatureKey;
using json = nlohmann::json;

namespace {

std::string base64(const std::vector<unsigned char>& bytes) {
    // Four characters for every three bytes, rounded up, plus one for the zero that
    // EVP_EncodeBlock appends. 294 bytes need 4 * 98 + 1 = 393; the returned length leaves the
    // zero out.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), bytes.data(), static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

// Owns a freshly generated key pair and frees it at the end of its scope. Use it in place: a copy
// would hold the same pointer.
struct Key {
    EVP_PKEY* pkey = nullptr;
    explicit Key(int type, int bits) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(type, nullptr);
        EVP_PKEY_keygen_init(ctx);
        // Only RSA takes a length. An Ed25519 key has a fixed size, so the bits given for it are
        // ignored.
        if (type == EVP_PKEY_RSA) EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits);
        EVP_PKEY_keygen(ctx, &pkey);
        EVP_PKEY_CTX_free(ctx);
    }
    ~Key() { EVP_PKEY_free(pkey); }
    std::string publicBase64() const {
        // Starting from null makes i2d_PUBKEY allocate the buffer itself, which then has to be
        // released with OPENSSL_free.
        unsigned char* der = nullptr;
        const int n = i2d_PUBKEY(pkey, &der);
        std::vector<unsigned char> bytes(der, der + n);
        OPENSSL_free(der);
        return base64(bytes);
    }
    std::string sign(const std::string& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // EVP_PKEY_size is an upper bound; the signing call sets len to the real length, and the
        // buffer is cut to it before encoding.
        std::vector<unsigned char> sig(static_cast<size_t>(EVP_PKEY_size(pkey)));
        size_t len = sig.size();
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, pkey);
        EVP_DigestSign(ctx, sig.data(), &len, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size());
        EVP_MD_CTX_free(ctx);
        sig.resize(len);
        return base64(sig);
    }
};

// A signature covers these exact bytes, so the text must be passed on as it is. Parsing and
// writing it again could change order or spacing.
const std::string kRecord =
    R"({"orderId":"GPA.1-2","productId":"d005","purchaseToken":"tok","purchaseTime":1700000000000,"user":"dev-1"})";

}  // namespace

TEST(StoreReceipt, OnlyAnRsaKeyOfAtLeast2048BitsDecodes) {
    Key rsa(EVP_PKEY_RSA, 2048), small(EVP_PKEY_RSA, 1024), ed(EVP_PKEY_ED25519, 0);
    EXPECT_EQ(rsa.publicBase64().size(), 392u);
    EXPECT_TRUE(StoreSignatureKey::fromBase64(rsa.publicBase64()));
    // Cutting 392 characters to 388 removes one whole group of four, so the base64 stays well
    // formed and only the key inside is incomplete. Appending a group leaves bytes after a
    // complete key, so decoding has to account for its entire input.
    for (const std::string& bad :
         {std::string(), std::string("QUJD"), std::string("not base64!"), rsa.publicBase64().substr(0, 388),
          rsa.publicBase64() + "QUJD", small.publicBase64(), ed.publicBase64()})
        EXPECT_FALSE(StoreSignatureKey::fromBase64(bad)) << bad;
}

TEST(StoreReceipt, OnlyTheSignedRecordVerifies) {
    Key store(EVP_PKEY_RSA, 2048), other(EVP_PKEY_RSA, 2048);
    auto key = StoreSignatureKey::fromBase64(store.publicBase64());
    ASSERT_TRUE(key);
    const std::string sig = store.sign(kRecord);
    EXPECT_TRUE(key->verify(kRecord, sig));
    std::string edited = kRecord;
    // Same length and still valid JSON, with only the product changed, so nothing but the
    // signature check can notice it.
    edited.replace(edited.find("d005"), 4, "d050");
    EXPECT_FALSE(key->verify(edited, sig));
    // A genuine signature over the right record, but made with another key.
    EXPECT_FALSE(key->verify(kRecord, other.sign(kRecord)));
    EXPECT_FALSE(key->verify(kRecord, ""));
    EXPECT_FALSE(key->verify(kRecord, "####"));
    EXPECT_FALSE(key->verify("", sig));
}

TEST(StoreReceipt, ReceiptsAreReadStrictly) {
    // The data field is a string that itself contains JSON, so reading parses twice. The signature
    // is no real one and the receipt is still accepted: reading and verifying are separate steps.
    const json good = {{"productId", "d005"}, {"receipt", {{"data", kRecord}, {"signature", "c2ln"}}}};
    auto r = StoreReceipt::fromReceiptText(good.dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->orderId, "GPA.1-2");
    EXPECT_EQ(r->productId, "d005");
    EXPECT_EQ(r->purchaseToken, "tok");
    EXPECT_EQ(r->purchaseTime, 1700000000000);
    EXPECT_EQ(r->user, "dev-1");
    EXPECT_EQ(r->data, kRecord);
    // Takes the inner object alone, without the wrapper around it.
    EXPECT_TRUE(StoreReceipt::fromRecordText(good["receipt"].dump()));

    // Builds a receipt that is sound except for one missing field, so a refusal can be put down to
    // that field.
    auto without = [&](const char* field) {
        json d = json::parse(kRecord);
        d.erase(field);
        return json{{"receipt", {{"data", d.dump()}, {"signature", "c2ln"}}}}.dump();
    };
    for (const std::string& bad :
         {std::string("{not json"), std::string("[]"), std::string(R"({"productId":"d005"})"),
          json{{"receipt", "text"}}.dump(), json{{"receipt", {{"data", kRecord}}}}.dump(),
          json{{"receipt", {{"data", kRecord}, {"signature", 5}}}}.dump(),
          json{{"receipt", {{"data", "not json"}, {"signature", "c2ln"}}}}.dump(), without("orderId"),
          without("productId"), without("purchaseToken"), without("purchaseTime"), without("user"),
          json{{"receipt", {{"data", std::string(5000, 'x')}, {"signature", "c2ln"}}}}.dump()})
        EXPECT_FALSE(StoreReceipt::fromReceiptText(bad)) << bad.substr(0, 80);
}
