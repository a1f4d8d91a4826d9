/*
 * Checks that a user id is encoded as the log-in type's digit, two zeros and then its digits
 * swapped through a table, with other characters dropped and unknown types refused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdk/SocialUserId.h"

using platform::SocialUserId;

TEST(SocialUserId, PrefixByLogInTypeAndDigitsThroughTheTable) {
    std::string sorted(SocialUserId::kDigitTable);
    std::sort(sorted.begin(), sorted.end());
    // Each digit occurs exactly once, so no two digits encode alike and the swap can be undone.
    EXPECT_EQ(sorted, "0123456789") << "the table swaps the ten digits";

    struct Case {
        const char* id;
        int type;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", 1, "100"},
        {"0123456789", 1, "100" + std::string(SocialUserId::kDigitTable)},
        {"12", 0, std::string("000") + SocialUserId::kDigitTable[1] + SocialUserId::kDigitTable[2]},
        {"9", 4, std::string("400") + SocialUserId::kDigitTable[9]},
        {"a1-b2 ", 2, std::string("200") + SocialUserId::kDigitTable[1] + SocialUserId::kDigitTable[2]},
        {"1", 5, std::nullopt},
        {"1", -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocialUserId::encode(c.id, c.type), c.expected) << c.id << " " << c.type;
    // With no digits, nothing is left.
    EXPECT_EQ(SocialUserId::encodeDigits("x"), "");
}
