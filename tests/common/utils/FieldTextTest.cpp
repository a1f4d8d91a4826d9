/*
 * Pins the edges of three text helpers: reading a whole decimal number into a chosen integer type,
 * cutting blanks from both ends, and splitting at a separator. The number reader answers with an
 * optional, so a refusal is an empty result and not a zero. It does not trim by itself, so a
 * caller that accepts padded numbers runs the trimmer first, as one check here does.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/utils/FieldText.h"

namespace {

using common::splitFields;
using common::wholeNumber;

// The readers of records, configurations and server answers all rest on these two, so the
// edges of what reads as a number or a field are pinned here.
TEST(FieldText, WholeNumberTakesOnlyAWholeDecimalInTheTypesRange) {
    // Both types read the same text, so a row can show a value that fits one range and not the
    // other: 2147483648 is one past INT32_MAX but fits uint32_t. A minus sign refuses the unsigned
    // read even for "-0".
    struct Case {
        const char* text;
        std::optional<int32_t> asInt32;
        std::optional<uint32_t> asUint32;
    } cases[] = {
        {"0", 0, 0u},
        {"42", 42, 42u},
        {"-7", -7, std::nullopt},
        {"-0", 0, std::nullopt},
        {"007", 7, 7u},
        {"2147483647", 2147483647, 2147483647u},
        {"2147483648", std::nullopt, 2147483648u},
        {"-2147483648", INT32_MIN, std::nullopt},
        {"4294967296", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1x", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeNumber<int32_t>(c.text), c.asInt32) << '"' << c.text << '"';
        EXPECT_EQ(wholeNumber<uint32_t>(c.text), c.asUint32) << '"' << c.text << '"';
    }
    // This is 2^53 + 1, which a double cannot hold, so a reader that went through floating point
    // would give ...992 instead.
    EXPECT_EQ(wholeNumber<int64_t>("9007199254740993"), 9007199254740993LL);
}

TEST(FieldText, TrimSpacesCutsOnlyBlanksAtTheEnds) {
    EXPECT_EQ(common::trimSpaces("  12 "), "12");
    EXPECT_EQ(common::trimSpaces("1 2"), "1 2");
    EXPECT_EQ(common::trimSpaces("   "), "");
    EXPECT_EQ(common::trimSpaces(""), "");
    EXPECT_EQ(common::trimSpaces("\t1"), "\t1");  // tabs are not blanks here
    EXPECT_EQ(wholeNumber<int32_t>(common::trimSpaces(" -3 ")), -3);
}

TEST(FieldText, SplitFieldsKeepsEveryEmptyField) {
    using V = std::vector<std::string>;
    // There is one more field than there are separators, so an empty text gives one empty field
    // and not an empty list.
    EXPECT_EQ(splitFields("", ','), V{""});
    EXPECT_EQ(splitFields("a", ','), V{"a"});
    EXPECT_EQ(splitFields("a,,", ','), (V{"a", "", ""}));
    EXPECT_EQ(splitFields(",b", ','), (V{"", "b"}));
    EXPECT_EQ(splitFields("1;2;3", ';'), (V{"1", "2", "3"}));
    EXPECT_EQ(splitFields("1;2", ','), V{"1;2"});
}

}  // namespace
