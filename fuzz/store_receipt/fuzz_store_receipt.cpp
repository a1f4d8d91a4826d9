// A store receipt reaches the lobby server from any client, and a billing key comes from the
// configuration: neither may crash its reader. The first byte picks the reader; a receipt that
// reads has every field of its signed record, and the record it keeps is the one it read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/store/StoreReceipt.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            if (auto r = platform::StoreReceipt::fromReceiptText(text)) {
                check(!r->orderId.empty() && !r->productId.empty() && !r->purchaseToken.empty() &&
                      !r->user.empty() && !r->data.empty() && !r->signature.empty());
                auto again = platform::StoreReceipt::fromSigned(r->data, r->signature);
                check(again && again->orderId == r->orderId && again->purchaseTime == r->purchaseTime);
            }
            break;
        case 1:
            // A record reads the same alone and inside a receipt.
            check(platform::StoreReceipt::fromRecordText(text).has_value() ==
                  platform::StoreReceipt::fromReceiptText("{\"receipt\":" + text + "}").has_value());
            break;
        default:
            if (auto k = platform::StoreSignatureKey::fromBase64(text)) check(!k->verify("x", text));
            break;
    }
    return 0;
}
