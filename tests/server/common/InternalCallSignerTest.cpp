/*
 * Signs a call, then hands the returned time and signature back to verify with one input changed
 * or the clock moved. A virtual clock stands in for real time, so the edges of the accepted window
 * are tested to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include "server/common/InternalCallSigner.h"

namespace {

using server::InternalCallSigner;

TEST(InternalCallSigner, AcceptsItsOwnCallAndRefusesAnyChange) {
    server::ServerSecretKey key{};
    key.fill(3);
    platform::VirtualClock clock(1700000000000);
    InternalCallSigner signer(key, clock);
    const std::string body = R"({"op":"clear","userId":"2000001"})";
    auto s = signer.sign("POST", "/internal/match", body);
    EXPECT_TRUE(signer.verify("POST", "/internal/match", body, s.time, s.signature));

    struct Case {
        const char* what;
        std::string method, path, body, time, signature;
    };
    server::ServerSecretKey otherKey{};
    InternalCallSigner stranger(otherKey, clock);
    auto foreign = stranger.sign("POST", "/internal/match", body);
    // The clock has not moved since signing, so no row is refused for the passing of time. The
    // "time" row shifts the stamp by just one, which shows that the signature covers the time as
    // well as the call.
    const Case refused[] = {
        {"body", "POST", "/internal/match", body + " ", s.time, s.signature},
        {"path", "POST", "/internal/other", body, s.time, s.signature},
        {"method", "GET", "/internal/match", body, s.time, s.signature},
        {"time", "POST", "/internal/match", body, std::to_string(std::stoll(s.time) + 1), s.signature},
        {"no time", "POST", "/internal/match", body, "", s.signature},
        {"time not a number", "POST", "/internal/match", body, "12x", s.signature},
        {"another secret", "POST", "/internal/match", body, foreign.time, foreign.signature},
        {"no signature", "POST", "/internal/match", body, s.time, ""},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(signer.verify(c.method, c.path, c.body, c.time, c.signature)) << c.what;
}

TEST(InternalCallSigner, ACallOutsideTheMinuteIsRefused) {
    server::ServerSecretKey key{};
    platform::VirtualClock clock(1700000000000);
    InternalCallSigner signer(key, clock);
    auto s = signer.sign("POST", "/internal/match", "{}");
    // The window includes its edge: a call exactly MAX_SKEW_MS old passes, and one millisecond
    // more refuses it.
    clock.advance(InternalCallSigner::MAX_SKEW_MS);
    EXPECT_TRUE(signer.verify("POST", "/internal/match", "{}", s.time, s.signature));
    clock.advance(1);
    EXPECT_FALSE(signer.verify("POST", "/internal/match", "{}", s.time, s.signature));
    // The clock now stands MAX_SKEW_MS + 1 before the signing time, so a stamp too far ahead is
    // refused like one too old.
    clock.set(1700000000000 - InternalCallSigner::MAX_SKEW_MS - 1);
    EXPECT_FALSE(signer.verify("POST", "/internal/match", "{}", s.time, s.signature));
}

}  // namespace
