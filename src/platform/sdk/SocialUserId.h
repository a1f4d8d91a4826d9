#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The game's user id of a social account: a prefix chosen by the log-in type, then the account's
// id with every decimal digit swapped through one fixed table. The client (friend lists) and the
// lobby server (accounts) must use this same table, or friends' ids will not match. Header only:
// the servers use it without the rest of this folder.
struct SocialUserId {
    // Log-in types and their prefixes: 0 local, 1 social network, 2 mobile, 3 e-mail, 4 micro-blog.
    static constexpr std::array<const char*, 5> kPrefixes = {"000", "100", "200", "300", "400"};
    // QQ accounts are not in the client's table; the lobby server gives them this prefix.
    static constexpr const char* kQqPrefix = "500";
    // Digit d becomes kDigitTable[d].
    static constexpr std::string_view kDigitTable = "7295038164";

    // The id's digits through the table; characters other than digits are dropped.
    static std::string encodeDigits(std::string_view socialId) {
        std::string out;
        for (char c : socialId)
            if (c >= '0' && c <= '9') out += kDigitTable[size_t(c - '0')];
        return out;
    }
    // None for a log-in type outside 0 to 4.
    static std::optional<std::string> encode(std::string_view socialId, int loginType) {
        if (loginType < 0 || loginType >= int(kPrefixes.size())) return std::nullopt;
        return std::string(kPrefixes[size_t(loginType)]) + encodeDigits(socialId);
    }
};

}  // namespace platform
