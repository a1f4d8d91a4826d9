/*
 * Keeps each store request as a name with text arguments and answers none of them by itself. A
 * test reads the record through count and argsOf, then plays the store's part by sending events
 * with emit to the listener set earlier.
 */
#include "platform/sdk/RecordingStoreService.h"

namespace platform {

namespace {
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    // The comma depends on whether any text has been gathered yet: {"a", "b"} gives "a,b", and an
    // empty list gives an empty text.
    for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}
}  // namespace

void RecordingStoreService::init(const std::string& billingKey, bool debug) {
    calls.push_back({"init", {billingKey, debug ? "true" : "false"}});
}

void RecordingStoreService::getProductInfo(const std::vector<std::string>& productIds,
                                           const std::vector<std::string>& subscriptionIds) {
    // Both lists are flattened, so this call has exactly two arguments even when a list is empty.
    calls.push_back({"getProductInfo", {joined(productIds), joined(subscriptionIds)}});
}

void RecordingStoreService::purchase(const std::string& productId) {
    calls.push_back({"purchase", {productId}});
}

void RecordingStoreService::consume(const std::string& productId, const std::string& receiptJson) {
    calls.push_back({"consume", {productId, receiptJson}});
}

bool RecordingStoreService::emit(const std::string& type, const std::string& data) {
    if (!_listener) return false;
    _listener(type, data);
    return true;
}

size_t RecordingStoreService::count(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.name == name;
    return n;
}

std::vector<std::vector<std::string>> RecordingStoreService::argsOf(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : calls)
        if (c.name == name) out.push_back(c.args);
    return out;
}

}  // namespace platform
