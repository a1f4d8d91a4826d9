/*
 * Checks helpers that pad text, turn bytes into hex and back, format times, percentages and
 * thousands, replace placeholders and read lists of integers, along with two list helpers. The
 * tests share no state, so they can run in any order. Many rows hold odd input, such as NaN, stray
 * letters or empty items, which has to give a zero, an empty text or a bounded value instead of an
 * error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "common/utils/ArrayUtils.h"
#include "common/utils/StringUtils.h"

using common::ArrayUtils;
using common::StringUtils;

TEST(StringUtilsTest, AddPrefixPadsButNeverCuts) {
    EXPECT_EQ(StringUtils::addPrefix("7", 2), "07");
    EXPECT_EQ(StringUtils::addPrefix("123", 2), "123");
    EXPECT_EQ(StringUtils::addPrefix("", 3, "x"), "xxx");
}

TEST(StringUtilsTest, HexOfBytes) {
    EXPECT_EQ(StringUtils::genByteStrFromByteArray({0, 10, 255}), "000aff");
    EXPECT_EQ(StringUtils::genByteStrFromByteArray({}), "");
    // Four bytes make one group of eight digits, and an incomplete group is dropped: five bytes
    // give one group, three bytes give none.
    EXPECT_EQ(StringUtils::genIntStrFromByteArray({0, 0, 1, 0}), "00000100");
    EXPECT_EQ(StringUtils::genIntStrFromByteArray({0, 0, 1, 0, 9}), "00000100");  // 5th byte ignored
    EXPECT_EQ(StringUtils::genIntStrFromByteArray({1, 2, 3}), "");
}

TEST(StringUtilsTest, BytesOfHex) {
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(StringUtils::genByteArrayFromIntStr(""), Bytes{});
    EXPECT_EQ(StringUtils::genByteArrayFromByteStr(""), Bytes{});
    // The text is cut into pieces of eight digits, and each piece becomes four bytes, high byte
    // first. A short piece is still a whole number, so "1f" is 31 in the last of its four bytes.
    EXPECT_EQ(StringUtils::genByteArrayFromIntStr("1f"), (Bytes{0, 0, 0, 31}));
    EXPECT_EQ(StringUtils::genByteArrayFromIntStr("0000010A0000ffFF"), (Bytes{0, 0, 1, 10, 0, 0, 255, 255}));
    // A piece reads up to its first non-hex character; one that starts with none is 0.
    EXPECT_EQ(StringUtils::genByteArrayFromIntStr("12zz5678xyz"), (Bytes{0, 0, 0, 0x12, 0, 0, 0, 0}));
    // Pieces are two digits long here: "0a", "FF", "g1" and "z". The last two start with a
    // character that is not hex, so both give 0.
    EXPECT_EQ(StringUtils::genByteArrayFromByteStr("0aFFg1z"), (Bytes{10, 255, 0, 0}));

    // The length is a multiple of four, as the first round trip would otherwise lose the bytes
    // left over.
    const Bytes sample{0, 1, 2, 3, 250, 251, 252, 253};
    EXPECT_EQ(StringUtils::genByteArrayFromIntStr(StringUtils::genIntStrFromByteArray(sample)), sample);
    EXPECT_EQ(StringUtils::genByteArrayFromByteStr(StringUtils::genByteStrFromByteArray(sample)), sample);
}

TEST(StringUtilsTest, FormatTimeLevels) {
    // The level picks the largest unit shown: 0 for seconds, 1 for minutes, 2 for hours. Anything
    // larger is dropped and not carried down, so 3725 seconds read "1:02:05", "2:05" or "5". The
    // largest unit is not padded, while those below it take two digits.
    struct Case {
        double t;
        uint32_t level;
        const char* text;
    };
    // Fractions are cut and not rounded, so 59.9 stays at 59. Infinity counts as zero, just like
    // NaN, whereas a huge finite time is bounded and still shows a remainder.
    const Case cases[] = {
        {3725, 2, "1:02:05"},
        {3725, 1, "2:05"},
        {3725, 0, "5"},
        {59, 2, "0:00:59"},
        {59.9, 2, "0:00:59"},
        {125, 1, "2:05"},
        {7, 1, "0:07"},
        {75, 0, "15"},
        {0, 2, "0:00:00"},
        {36000, 2, "10:00:00"},
        {600, 1, "10:00"},
        // Times from outside that no clock reaches are bounded before the whole-second cast.
        {NAN, 2, "0:00:00"},
        {1e300, 0, "40"},
        {1e20, 1, "46:40"},
        {HUGE_VAL, 1, "0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " @" + std::to_string(c.level));
        EXPECT_EQ(StringUtils::formatTime(c.t, c.level), c.text);
    }
}

TEST(StringUtilsTest, FormatPercentRoundsHalvesUp) {
    EXPECT_EQ(StringUtils::formatPercent(0.125), "13%");
    EXPECT_EQ(StringUtils::formatPercent(0.123456, 2), "12.35%");
    // The second argument is the most decimals shown, not a fixed number, so this is not "50.0%".
    EXPECT_EQ(StringUtils::formatPercent(0.5, 1), "50%");
    EXPECT_EQ(StringUtils::formatPercent(0), "0%");
}

TEST(StringUtilsTest, ReplaceFirstOrAllAndValuesAreLiteral) {
    const std::string twice = "{val} and {val}";
    // Only the first match is replaced unless the last argument is true.
    EXPECT_EQ(StringUtils::replaceTxt(twice, std::regex("\\{val\\}"), "9"), "9 and {val}");
    EXPECT_EQ(StringUtils::replaceTxt(twice, std::regex("\\{val\\}"), "9", true), "9 and 9");
    // A price with "$1" must come through unchanged, not as a group reference.
    EXPECT_EQ(StringUtils::replaceTxt("cost {val}", std::regex("\\{val\\}"), "US$1.99"), "cost US$1.99");
    EXPECT_EQ(StringUtils::replaceFirst(twice, "{val}", "a"), "a and {val}");
    // In a regex replacement "$&" would stand for the match itself, but here it has to arrive as
    // plain text.
    EXPECT_EQ(StringUtils::replaceAll("{val5}x{val5}{br}", "{val5}", "$&"), "$&x$&{br}");
    EXPECT_EQ(StringUtils::replaceAll("none", "{val}", "1"), "none");
}

TEST(StringUtilsTest, StringToIntVector) {
    using V = std::vector<int32_t>;
    EXPECT_EQ(StringUtils::stringToIntVector("5,10,-3"), (V{5, 10, -3}));
    EXPECT_EQ(StringUtils::stringToIntVector(" 7 , 8"), (V{7, 8}));
    // An empty text counts as one empty item, and an empty item reads as 0, so the list is not
    // empty.
    EXPECT_EQ(StringUtils::stringToIntVector(""), (V{0}));
    // Items that are empty or not a number become 0 and keep their place in the list. Fractions
    // are cut toward zero, so -2.9 gives -2.
    EXPECT_EQ(StringUtils::stringToIntVector("1,,x,2.9,-2.9"), (V{1, 0, 0, 2, -2}));
    EXPECT_EQ(StringUtils::stringToIntVector("4294967297"), (V{1}));  // wraps as a 32-bit store
}

TEST(StringUtilsTest, SuffixTestAndThousands) {
    EXPECT_TRUE(StringUtils::strEndOfArray("api.example.org", {"foo.com", "example.org"}));
    EXPECT_FALSE(StringUtils::strEndOfArray("example.org", {}));
    // A suffix longer than the text cannot match, and comparing them must not reach before the
    // start of the text.
    EXPECT_FALSE(StringUtils::strEndOfArray("org", {"example.org"}));

    struct Case {
        int32_t v;
        const char* text;
    };
    // The negative rows show that no comma follows the sign directly. INT32_MIN has no positive
    // counterpart in int32_t, so dropping its sign in that type would overflow.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1,000"},
                          {-1234, "-1,234"},
                          {-123456, "-123,456"},
                          {1234567, "1,234,567"},
                          {INT32_MIN, "-2,147,483,648"}};
    for (const Case& c : cases) EXPECT_EQ(StringUtils::formatInt(c.v), c.text);
}

TEST(StringUtilsTest, ToTextOfValues) {
    EXPECT_EQ(StringUtils::toText(12.5), "12.5");
    EXPECT_EQ(StringUtils::toText(50.0), "50");
    EXPECT_EQ(StringUtils::toText(nullptr), "null");
    EXPECT_EQ(StringUtils::toText(std::optional<int>()), "null");
    EXPECT_EQ(StringUtils::toText(true), "true");
}

TEST(ArrayUtilsTest, DeleteFirstOccurrencesAndToStrings) {
    std::vector<int> source{1, 2, 3, 2};
    // Each listed item removes only its first match, so the second 2 stays, and the 5 that is not
    // there changes nothing.
    ArrayUtils::deleteItemsFromArray(source, std::vector<int>{2, 5});
    EXPECT_EQ(source, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(ArrayUtils::toStrngArray(std::vector<int>{12, 34}), (std::vector<std::string>{"12", "34"}));
}
