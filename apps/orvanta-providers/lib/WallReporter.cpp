/*
 * Signs completed offers and posts them to the lobby server, and checks signatures on calls coming
 * the other way with the same signer. The signer exists only when a secret was given; without it
 * both directions refuse.
 */
#include "WallReporter.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace providers {

namespace {

constexpr const char* kOfferWallPath = "/internal/offer-wall";

// The lobby listens on 127.0.0.1; "localhost" may resolve to ::1 first.
std::string reachable(std::string base) {
    const std::string local = "://localhost";
    if (auto at = base.find(local); at != std::string::npos) base.replace(at, local.size(), "://127.0.0.1");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

// Adapts the optional clock function to the interface the signer takes, falling back to system
// time when it is empty.
class WallReporter::Clock final : public platform::Clock {
  public:
    explicit Clock(WallClock fn) : _fn(std::move(fn)) {}
    int64_t nowMs() const override {
        if (_fn) return _fn();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
    WallClock _fn;
};

WallReporter::WallReporter(std::string lobbyBase, std::optional<server::ServerSecretKey> secret,
                           WallClock clock)
    : _lobbyBase(reachable(std::move(lobbyBase))), _clock(std::make_unique<Clock>(std::move(clock))) {
    // The signer is built on the clock, so the clock must come first. Keep their order in the
    // class: members are destroyed in reverse, so the signer goes before its clock.
    if (secret) _signer = std::make_unique<server::InternalCallSigner>(*secret, *_clock);
}

// Defined here because Clock is incomplete in the header, and unique_ptr needs the full type to
// delete it.
WallReporter::~WallReporter() = default;

bool WallReporter::report(const std::string& wall, const std::string& offerId, int amount,
                          const std::string& whoKey, const std::string& who, std::string* why) const {
    if (!_signer) {
        if (why) *why = "no wall secret is set (--wall-secret-file)";
        return false;
    }
    const std::string body =
        nlohmann::json{{"wall", wall}, {"offerId", offerId}, {"amount", amount}, {whoKey, who}}.dump();
    // The signature covers this exact string, so the same body must be posted unchanged.
    auto sig = _signer->sign("POST", kOfferWallPath, body);
    httplib::Client client(_lobbyBase);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    // A redirect is not followed; like any status but 200, it counts as a failed report.
    client.set_follow_location(false);
    httplib::Headers headers = {{server::InternalCallSigner::TIME_HEADER, sig.time},
                                {server::InternalCallSigner::SIGNATURE_HEADER, sig.signature}};
    auto r = client.Post(kOfferWallPath, headers, body, "application/json");
    if (!r) {
        if (why) *why = "the lobby server did not answer (" + httplib::to_string(r.error()) + ")";
        return false;
    }
    if (r->status != 200) {
        if (why) *why = "the lobby server answered HTTP " + std::to_string(r->status);
        return false;
    }
    return true;
}

bool WallReporter::verify(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& time, const std::string& signature) const {
    return _signer && _signer->verify(method, path, body, time, signature);
}

}  // namespace providers
