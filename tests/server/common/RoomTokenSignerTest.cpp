/*
 * Issues a token for a user, room and match as dot-separated text, then verifies it as it stands,
 * after edits, at later times and with another key. Verify names the reason for a refusal, and the
 * tests check that reason: text of the wrong shape is Malformed, well-shaped text with a signature
 * that does not fit is BadSignature. The fixture's virtual clock sets the expiry and is moved by
 * hand.
 */
#include <gtest/gtest.h>

#include "server/common/RoomTokenSigner.h"

namespace {

using server::RoomTokenSigner;

// Repeats one byte over the whole key, so keyOf(7) and keyOf(8) are different secrets that stay
// the same on every run.
server::ServerSecretKey keyOf(uint8_t fill) {
    server::ServerSecretKey k{};
    k.fill(fill);
    return k;
}

constexpr int64_t kNow = 1700000000000;

// The clock must be declared before the signer: members are initialized in that order, and the
// signer is built on this clock and sees its later moves.
struct Fixture {
    platform::VirtualClock clock{kNow};
    RoomTokenSigner signer{keyOf(7), clock};
};

TEST(RoomTokenSigner, ATokenIsAcceptedForItsUserRoomAndMatch) {
    Fixture f;
    auto text = f.signer.issue("2000001", "100203", "1002030001");
    ASSERT_TRUE(text);
    auto checked = f.signer.verify(*text);
    ASSERT_TRUE(checked.ok()) << RoomTokenSigner::faultText(checked.fault);
    EXPECT_EQ(checked.token.userId, "2000001");
    EXPECT_EQ(checked.token.roomType, "100203");
    EXPECT_EQ(checked.token.matchName, "1002030001");
    EXPECT_EQ(checked.token.expiresAtMs, kNow + RoomTokenSigner::LIFETIME_MS);
    // two tokens for the same seat differ by their nonce
    EXPECT_NE(*text, *f.signer.issue("2000001", "100203", "1002030001"));
}

TEST(RoomTokenSigner, ExpiresAfterThirtyMinutesButOutlivesTheClientsReuse) {
    Fixture f;
    auto text = *f.signer.issue("2000001", "100203", "1002030001");
    // 1700000 ms is 28 minutes 20 seconds, which leaves a margin before the token runs out.
    f.clock.advance(1700000);  // the longest a client reuses a token
    EXPECT_TRUE(f.signer.verify(text).ok());
    // The end is exclusive: the last good millisecond is LIFETIME_MS - 1, and at LIFETIME_MS
    // itself the token has expired.
    f.clock.set(kNow + RoomTokenSigner::LIFETIME_MS - 1);
    EXPECT_TRUE(f.signer.verify(text).ok());
    f.clock.set(kNow + RoomTokenSigner::LIFETIME_MS);
    EXPECT_EQ(f.signer.verify(text).fault, RoomTokenSigner::Fault::Expired);
}

TEST(RoomTokenSigner, AlteredTokensAreRefused) {
    Fixture f;
    const std::string good = *f.signer.issue("2000001", "100203", "1002030001");
    // The signature is what follows the last dot; body is all before it and itself ends with the
    // expiry.
    const std::string mac = good.substr(good.rfind('.') + 1);
    const std::string body = good.substr(0, good.rfind('.'));
    struct Case {
        const char* what;
        std::string text;
        RoomTokenSigner::Fault fault;
    };
    std::string flippedMac = mac;
    // The replacement is another lower-case hex digit, so the token keeps its shape and fails on
    // the signature, not as malformed.
    flippedMac[0] = flippedMac[0] == 'a' ? 'b' : 'a';
    std::string otherUser = good;
    otherUser.replace(0, 7, "2000002");
    std::string otherRoom = good;
    // The 17 characters are the room, a dot and the match. Both change together because a match
    // name starts with its room, so the edited token still agrees with itself.
    otherRoom.replace(otherRoom.find(".100203.1002030001.") + 1, 17, "100303.1003030001");
    std::string laterExpiry =
        body.substr(0, body.rfind('.') + 1) + std::to_string(kNow + 99999999) + "." + mac;
    const Case cases[] = {
        {"signature flipped", body + "." + flippedMac, RoomTokenSigner::Fault::BadSignature},
        {"another user", otherUser, RoomTokenSigner::Fault::BadSignature},
        {"another room", otherRoom, RoomTokenSigner::Fault::BadSignature},
        {"expiry pushed out", laterExpiry, RoomTokenSigner::Fault::BadSignature},
        {"signature cut", body + "." + mac.substr(1), RoomTokenSigner::Fault::Malformed},
        {"field missing", body, RoomTokenSigner::Fault::Malformed},
        {"extra field", good + ".x", RoomTokenSigner::Fault::Malformed},
        {"empty", "", RoomTokenSigner::Fault::Malformed},
        {"upper-case signature", body + "." + std::string(64, 'A'), RoomTokenSigner::Fault::Malformed},
        {"expiry with sign", body.substr(0, body.rfind('.') + 1) + "+1." + mac,
         RoomTokenSigner::Fault::Malformed},
        {"huge", good + std::string(300, '0'), RoomTokenSigner::Fault::Malformed},
    };
    for (const auto& c : cases) EXPECT_EQ(f.signer.verify(c.text).fault, c.fault) << c.what << ": " << c.text;
}

TEST(RoomTokenSigner, AnotherSecretDoesNotAcceptTheToken) {
    Fixture f;
    // Both signers share one clock, so only the key can cause the refusal.
    RoomTokenSigner other(keyOf(8), f.clock);
    auto text = *f.signer.issue("2000001", "108003", "1080030001");
    EXPECT_EQ(other.verify(text).fault, RoomTokenSigner::Fault::BadSignature);
}

TEST(RoomTokenSigner, OnlyWellFormedFieldsAreSigned) {
    Fixture f;
    struct Case {
        const char* user;
        const char* room;
        const char* match;
    };
    // Each row breaks one rule: "1003030001" does not start with room 100203, and "10020300.1" has
    // the right length but contains the separator.
    const Case bad[] = {
        {"", "100203", "1002030001"},        {"20a", "100203", "1002030001"},
        {"2.1", "100203", "1002030001"},     {"2000001", "10020", "1002030001"},
        {"2000001", "100203", "100203000"},  {"2000001", "100203", "1003030001"},
        {"2000001", "100203", "10020300.1"}, {"123456789012345678901", "100203", "1002030001"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(f.signer.issue(c.user, c.room, c.match)) << c.user << " " << c.room << " " << c.match;
}

}  // namespace
