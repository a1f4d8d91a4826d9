/*
 * Checks the conversions of trick texts that need no database, all through static functions of the
 * trick store. Layouts and shots arrive as lists split by semicolons with positions in hex, and
 * become the packed bytes the client reads, or nothing if the text is malformed. A third function
 * derives a short title from a layout's ball numbers and types.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "server/lobby/TrickStore.h"

namespace {

using server::TrickStore;

// Writes two doubles as 32 hex digits, most significant first. Copying the bits into an integer
// before printing keeps the text the same on any byte order; 100.0 becomes 4059000000000000.
std::string hexOf(double x, double y) {
    std::string out;
    for (double d : {x, y}) {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
        out += buf;
    }
    return out;
}

TEST(TrickStore, ALayoutBecomesTheBytesTheClientReads) {
    // The cue ball at (100, 200): count, number, render type, then big-endian x and y.
    auto bytes = TrickStore::layoutBytes("0;1;" + hexOf(100.0, 200.0));
    ASSERT_TRUE(bytes);
    // One count byte, one number, one render type and two doubles make 19 bytes, with x at 3 to 10
    // and y at 11 to 18.
    ASSERT_EQ(bytes->size(), 1u + 1 + 1 + 16);
    EXPECT_EQ((*bytes)[0], 1);
    EXPECT_EQ((*bytes)[1], 0);
    EXPECT_EQ((*bytes)[2], 1);
    EXPECT_EQ((*bytes)[3], 0x40);  // 100.0 = 0x4059000000000000
    EXPECT_EQ((*bytes)[4], 0x59);
    EXPECT_EQ((*bytes)[11], 0x40);  // 200.0 = 0x4069000000000000
    EXPECT_EQ((*bytes)[12], 0x69);
    // a fourth field of states is allowed and left out
    EXPECT_TRUE(TrickStore::layoutBytes("0,8;1,1;" + hexOf(1, 2) + hexOf(3, 4) + ";1,1"));
}

TEST(TrickStore, TextsThatAreNoLayoutOrShotsAreRefused) {
    const std::string cue = hexOf(100, 200);
    // Among these are missing fields, hex that is short or holds a "g", lists of unequal length,
    // ball number 16, render type 4 and a fifth field.
    const std::vector<std::string> badLayouts = {
        "",
        "0;1",
        "0;1;" + cue.substr(2),
        "0,1;1;" + cue + cue,
        "x;1;" + cue,
        "0;1;" + cue.substr(0, 31) + "g",
        "16;1;" + cue,
        "0;4;" + cue,
        "0;1;" + cue + ";1;extra",
    };
    for (const auto& s : badLayouts) EXPECT_FALSE(TrickStore::layoutBytes(s)) << s;
    std::string shot(128, '0');
    EXPECT_TRUE(TrickStore::shotBytes("0;200;" + shot + ";0;1"));
    auto b = TrickStore::shotBytes("0;200;" + shot);
    ASSERT_TRUE(b);
    // A power of 200 does not fit a signed byte, while 256 in the list below does not fit a byte
    // at all.
    EXPECT_EQ((*b)[2], 200);  // powers stay unsigned
    const std::vector<std::string> badShots = {"", "0;256;" + shot, "0;1;" + shot.substr(1),
                                               "0,1;1;" + shot + shot, "0;1,2;" + shot + shot};
    for (const auto& s : badShots) EXPECT_FALSE(TrickStore::shotBytes(s)) << s;
}

TEST(TrickStore, TheShotTitleCountsObjectNumberedAndYellowBalls) {
    // Without the cue ball 0, four balls remain: 1 and 2 of type 1 are the numbered ones, 15 and
    // 14 of type 3 the yellow ones, hence "4,2,2".
    EXPECT_EQ(TrickStore::shotTitleOf("0,1,2,15,14;1,1,1,3,3;"), "4,2,2");
    EXPECT_EQ(TrickStore::shotTitleOf("0,8;1,1;"), "1,1,0");
    // Two numbers with a single type do not pair up, so there is no title.
    EXPECT_FALSE(TrickStore::shotTitleOf("0,8;1;"));
}

}  // namespace
