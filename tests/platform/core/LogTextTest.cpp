#include <gtest/gtest.h>

#include <string>

#include "platform/core/LogText.h"

using platform::LogText;

namespace {

struct CutCase {
    const char* name;
    std::string text;
    size_t maxBytes;
    std::string expected;
};

}  // namespace

TEST(LogText, CutsLongTextsAtACharacterBoundaryAndSaysHowMuchIsLeftOut) {
    const std::string e = "\xC3\xA9";        // two-byte character
    const std::string han = "\xE4\xB8\xAD";  // three-byte character
    const CutCase cases[] = {
        {"empty", "", 4, ""},
        {"fits exactly", "abcd", 4, "abcd"},
        {"one byte over", "abcde", 4, "abcd...(1 more bytes)"},
        {"nothing kept", "abc", 0, "...(3 more bytes)"},
        {"two-byte character across the cut", "abc" + e + "z", 4, "abc...(3 more bytes)"},
        {"two-byte character ending at the cut", "ab" + e + "z", 4, "ab" + e + "...(1 more bytes)"},
        {"three-byte character across the cut", "a" + han + "z", 3, "a...(4 more bytes)"},
        {"stray continuation bytes are cut where the limit is", "ab\x80\x80\x80\x80\x80", 4,
         "ab\x80\x80...(3 more bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogText::cut(c.text, c.maxBytes), c.expected);
    }
}

TEST(LogText, TheDefaultLimitKeepsAboutTwoHundredBytes) {
    const std::string shortText(LogText::kMaxBytes, 'x');
    EXPECT_EQ(LogText::cut(shortText), shortText);
    const std::string big(1 << 20, 'y');
    const std::string out = LogText::cut(big);
    EXPECT_LT(out.size(), LogText::kMaxBytes + 32);
    EXPECT_EQ(out.substr(0, LogText::kMaxBytes), big.substr(0, LogText::kMaxBytes));
    EXPECT_NE(out.find(std::to_string(big.size() - LogText::kMaxBytes)), std::string::npos);
}
