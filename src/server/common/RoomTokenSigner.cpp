/*
 * Builds room tokens as seven dot-separated parts, six fields and a MAC, and checks them when they
 * come back. issue adds a nonce and an expiry and leaves the rest to sign; verify splits the text,
 * rebuilds the fields and recomputes the MAC through the same macOf. wellFormed guards both
 * directions, so signing and checking hold the fields to the same rules.
 */
#include "server/common/RoomTokenSigner.h"

#include <vector>

namespace server {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}
template <class Pred>
bool allOf(const std::string& s, Pred pred) {
    for (char c : s)
        if (!pred(c)) return false;
    return true;
}

std::vector<std::string> splitDots(const std::string& s) {
    // Starting with one empty part keeps empty fields: "a..b" gives three parts, and an empty text
    // gives one.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '.')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

constexpr size_t kMaxUserIdDigits = 20;
// 15 digits fit easily in int64_t, so std::stoll in verify cannot go out of range.
constexpr size_t kMaxExpiryDigits = 15;

}  // namespace

// The match name has to repeat the room type: with type "123456", "123456ab9Z" passes and
// "123457ab9Z" does not.
bool RoomTokenSigner::wellFormed(const RoomToken& t) {
    return !t.userId.empty() && t.userId.size() <= kMaxUserIdDigits && allOf(t.userId, isDigit) &&
           t.roomType.size() == 6 && allOf(t.roomType, isDigit) && t.matchName.size() == 10 &&
           allOf(t.matchName, isAlnum) && t.matchName.compare(0, 6, t.roomType) == 0 &&
           t.nonce.size() == 32 && allOf(t.nonce, isLowerHex) && t.expiresAtMs > 0 &&
           std::to_string(t.expiresAtMs).size() <= kMaxExpiryDigits && t.matchId >= 0 &&
           std::to_string(t.matchId).size() <= kMaxExpiryDigits;
}

std::string RoomTokenSigner::macOf(const RoomToken& t) const {
    return ServerCrypto::hmacSha256Hex(
        _secret, "orvanta room token 2\n" + t.userId + "\n" + t.roomType + "\n" + t.matchName + "\n" +
                     t.nonce + "\n" + std::to_string(t.expiresAtMs) + "\n" + std::to_string(t.matchId));
}

std::optional<std::string> RoomTokenSigner::sign(const RoomToken& t) const {
    if (!wellFormed(t)) return std::nullopt;
    std::string mac = macOf(t);
    if (mac.empty()) return std::nullopt;
    return t.userId + "." + t.roomType + "." + t.matchName + "." + t.nonce + "." +
           std::to_string(t.expiresAtMs) + "." + std::to_string(t.matchId) + "." + mac;
}

std::optional<std::string> RoomTokenSigner::issue(const std::string& userId, const std::string& roomType,
                                                  const std::string& matchName, int64_t matchId) const {
    // 16 random bytes give the 32 hex digits wellFormed requires; when the generator fails the
    // nonce is empty and sign returns nothing.
    RoomToken t{userId, roomType, matchName, ServerCrypto::randomHex(16), _clock.nowMs() + LIFETIME_MS,
                matchId};
    return sign(t);
}

RoomTokenSigner::Checked RoomTokenSigner::verify(const std::string& text) const {
    Checked out;
    out.fault = Fault::Malformed;
    if (text.size() > 256) return out;
    auto parts = splitDots(text);
    auto whole = [](const std::string& p) {
        return !p.empty() && p.size() <= kMaxExpiryDigits && allOf(p, isDigit);
    };
    // Checked before std::stoll, which throws on empty text. Requiring 64 digits in the last part
    // also means that an empty MAC from a failed HMAC cannot match it.
    if (parts.size() != 7 || !whole(parts[4]) || !whole(parts[5]) || parts[6].size() != 64 ||
        !allOf(parts[6], isLowerHex))
        return out;
    RoomToken t{parts[0], parts[1], parts[2], parts[3], std::stoll(parts[4]), std::stoll(parts[5])};
    // Printing the numbers again refuses leading zeros: "007" reads as 7 and prints as "7", so one
    // token has one spelling.
    if (!wellFormed(t) || std::to_string(t.expiresAtMs) != parts[4] || std::to_string(t.matchId) != parts[5])
        return out;
    if (!ServerCrypto::equalsConstantTime(macOf(t), parts[6])) {
        out.fault = Fault::BadSignature;
        return out;
    }
    // The token is filled in only once its signature holds, but for an expired one too, so callers
    // must look at fault. A token is already expired at exactly expiresAtMs.
    out.token = t;
    out.fault = _clock.nowMs() >= t.expiresAtMs ? Fault::Expired : Fault::None;
    return out;
}

const char* RoomTokenSigner::faultText(Fault f) {
    switch (f) {
        case Fault::None:
            return "ok";
        case Fault::Malformed:
            return "malformed";
        case Fault::BadSignature:
            return "bad signature";
        case Fault::Expired:
            return "expired";
    }
    return "?";
}

}  // namespace server
