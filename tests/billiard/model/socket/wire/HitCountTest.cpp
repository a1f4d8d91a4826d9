/*
 * Checks that a hit count sent as its low byte is rebuilt as the non-negative count with that byte
 * nearest to a count the reader already has, first on chosen pairs, then on a sweep.
 */
#include <gtest/gtest.h>

#include "billiard/model/socket/wire/HitCount.h"

namespace billiard {
namespace {

TEST(HitCount, ALowByteReadsAsTheNearestCount) {
    struct Case {
        int low, near, want;
    };
    // Near 300, byte 171 may be 171 or 427, at distances 129 and 127, so 427 wins; byte 172 ties
    // at 128 and the lower count is taken. Near 0, byte 200 stays 200 because -56 is no count.
    const Case cases[] = {
        {7, 7, 7},       {8, 7, 8},       {200, 200, 200}, {44, 300, 300},    {45, 300, 301},
        {43, 300, 299},  {255, 256, 255}, {0, 255, 256},   {1, 255, 257},     {127, 0, 127},
        {128, 0, 128},   {200, 0, 200},   {255, 1, 255},   {44, 299, 300},    {172, 300, 172},
        {173, 300, 173}, {171, 300, 427}, {0, 1000, 1024}, {232, 1000, 1000}, {100, 5000, 4964},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitCount::widen(c.low, c.near), c.want) << c.low << " near " << c.near;
}

TEST(HitCount, RoundTripWithinHalfAByteOfTheReader) {
    for (int count = 0; count < 2000; count += 7)
        for (int drift = -127; drift <= 127; drift += 11) {
            // The drift stays below 128, where two counts would be equally near.
            const int near = count + drift;
            if (near < 0) continue;
            EXPECT_EQ(HitCount::widen(HitCount::lowByte(count), near), count) << count << " " << near;
        }
}

}  // namespace
}  // namespace billiard
