/*
 * Asks the payment service about one payment with a signed GET and turns its JSON answer into a
 * CheckedPayment. Each check that fails writes a log line and ends the look-up with no value. The
 * payment's status, buyer and product are passed on unjudged, so the caller must compare them
 * before granting anything.
 */
#include "server/lobby/PaymentChecker.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "server/lobby/ProviderLink.h"

namespace server {

namespace {

// Accepts 1 to 64 letters, digits, underscores or hyphens. A slash, dot or question mark would
// otherwise change which path is requested.
bool plainId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

ProviderPaymentChecker::ProviderPaymentChecker(Settings settings, const ServerSecretKey& secret,
                                               const platform::Clock& wallClock)
    : _s(std::move(settings)), _signer(secret, wallClock) {}

void ProviderPaymentChecker::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[payments] " + line);
    } else {
        std::fprintf(stderr, "[payments] %s\n", line.c_str());
    }
}

std::optional<CheckedPayment> ProviderPaymentChecker::lookUp(const std::string& paymentId) {
    // Only ids of the service's own form reach its path.
    if (!plainId(paymentId)) {
        log("a payment id of an unknown form was not looked up");
        return std::nullopt;
    }
    const std::string path = std::string(PATH_PREFIX) + paymentId;
    httplib::Client client(ProviderLink::reachable(_s.socialBase));
    client.set_connection_timeout(_s.timeoutSec, 0);
    client.set_read_timeout(_s.timeoutSec, 0);
    client.set_write_timeout(_s.timeoutSec, 0);
    client.set_follow_location(false);
    // The signature is made over this method, path and empty body, so the request below must send
    // exactly the same path.
    auto sig = _signer.sign("GET", path, "");
    httplib::Headers headers = {{InternalCallSigner::TIME_HEADER, sig.time},
                                {InternalCallSigner::SIGNATURE_HEADER, sig.signature}};
    httplib::Result r = client.Get(path, headers);
    if (!r) {
        log("payment look-up: no answer (" + httplib::to_string(r.error()) + ")");
        return std::nullopt;
    }
    // Redirects are not followed, so a 3xx answer also ends here.
    if (r->status != 200) {
        log("payment look-up answered HTTP " + std::to_string(r->status));
        return std::nullopt;
    }
    // The false argument makes bad JSON come back as a discarded value instead of an exception,
    // and that value is not an object.
    auto j = nlohmann::json::parse(r->body, nullptr, false);
    if (!j.is_object()) {
        log("payment look-up: the answer is not a JSON object");
        return std::nullopt;
    }
    CheckedPayment p{ProviderLink::text(j, "id"), ProviderLink::text(j, "status"),
                     ProviderLink::text(j, "request_id"), ProviderLink::text(j, "product"),
                     ProviderLink::text(j, "user_id")};
    if (p.paymentId != paymentId) {
        log("payment look-up answered for another payment");
        return std::nullopt;
    }
    return p;
}

}  // namespace server
