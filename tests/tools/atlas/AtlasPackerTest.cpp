/*
 * Checks pack by the properties of its layouts, not by fixed coordinates, so the packing method
 * may change as long as the result stays sound. Successful layouts mostly go through expectSound,
 * which tests page sizes, margins and overlaps; the tests then add what is special to their input,
 * such as the number of pages. Unusable sizes and repeated calls have tests of their own.
 */
#include "atlas/AtlasPacker.h"

#include <gtest/gtest.h>

#include <random>

using namespace atlas;

namespace {

// Every picture lies inside its page with its padding, and no two padded cells overlap.
void expectSound(const std::vector<PackItem>& items, const PackResult& r, int maxSize, int padding) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its own
    // checks.
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.placements.size(), items.size());
    for (const PageSize& p : r.pages) {
        EXPECT_LE(p.width, maxSize);
        EXPECT_LE(p.height, maxSize);
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
        // 64.
        EXPECT_EQ(p.width & (p.width - 1), 0) << p.width;
        EXPECT_EQ(p.height & (p.height - 1), 0) << p.height;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Placement& a = r.placements[i];
        // Placement i belongs to item i. The cast turns a negative page into a huge number, so it
        // fails here before it is used as an index.
        ASSERT_LT(size_t(a.page), r.pages.size());
        EXPECT_GE(a.x, padding);
        EXPECT_GE(a.y, padding);
        EXPECT_LE(a.x + items[i].width + padding, r.pages[size_t(a.page)].width);
        EXPECT_LE(a.y + items[i].height + padding, r.pages[size_t(a.page)].height);
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Placement& b = r.placements[j];
            if (a.page != b.page) continue;
            // Padding is not shared: each cell brings its own, so neighbours are at least 2 *
            // padding apart. Being clear on one axis is enough.
            bool apart = a.x + items[i].width + padding <= b.x - padding ||
                         b.x + items[j].width + padding <= a.x - padding ||
                         a.y + items[i].height + padding <= b.y - padding ||
                         b.y + items[j].height + padding <= a.y - padding;
            EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " overlap";
        }
    }
}

}  // namespace

TEST(AtlasPacker, ManyPicturesPackWithoutOverlap) {
    // The fixed seed gives the same sizes on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> side(1, 120);
    std::vector<PackItem> items;
    for (int i = 0; i < 300; ++i) items.push_back({side(rng), side(rng)});
    PackResult r = pack(items, 1024, 2);
    expectSound(items, r, 1024, 2);
}

TEST(AtlasPacker, OverflowGoesToFurtherPages) {
    std::vector<PackItem> items(9, PackItem{250, 250});
    PackResult r = pack(items, 512, 2);  // one 512 page holds four 254-wide cells
    expectSound(items, r, 512, 2);
    // Two cells of 254 make 508, so a page takes two by two, and nine pictures need 4 + 4 + 1.
    EXPECT_EQ(r.pages.size(), 3u);
}

TEST(AtlasPacker, PageIsTheSmallestPowerOfTwoThatFits) {
    // Width and height are rounded up separately. In the first case 748 + 4 and 256 + 4 side by
    // side make 1012, which fits 1024, and 438 + 4 makes 442, which fits 512. A 60 wide picture
    // fills 64 exactly, but 61 needs 65 and so 128.
    struct Case {
        std::vector<PackItem> items;
        int padding;
        PageSize want;
    } cases[] = {
        {{{748, 438}, {256, 192}, {32, 32}}, 2, {1024, 512}},
        {{{60, 60}}, 2, {64, 64}},
        {{{61, 10}}, 2, {128, 16}},  // the padding counts
        {{{64, 64}}, 0, {64, 64}},
    };
    for (const Case& c : cases) {
        PackResult r = pack(c.items, 2048, c.padding);
        expectSound(c.items, r, 2048, c.padding);
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(r.pages[0].width, c.want.width);
        EXPECT_EQ(r.pages[0].height, c.want.height);
    }
}

TEST(AtlasPacker, RejectsPicturesThatCannotFit) {
    // 2047 is below the page size but needs 2051 with its padding. One bad picture fails the whole
    // call, although the 10 by 10 beside it would fit.
    struct Case {
        PackItem item;
    } cases[] = {{{2047, 10}}, {{10, 3000}}, {{0, 10}}, {{10, -1}}};
    for (const Case& c : cases) {
        PackResult r = pack({{10, 10}, c.item}, 2048, 2);
        EXPECT_FALSE(r.ok) << c.item.width << "x" << c.item.height;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(AtlasPacker, SameInputGivesSameLayout) {
    // The two equal pictures and the turned ones are ties in size, where an unstable order would
    // show.
    std::vector<PackItem> items = {{30, 40}, {40, 30}, {30, 40}, {100, 5}, {5, 100}};
    PackResult a = pack(items, 256, 1), b = pack(items, 256, 1);
    ASSERT_TRUE(a.ok);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(a.placements[i].x, b.placements[i].x);
        EXPECT_EQ(a.placements[i].y, b.placements[i].y);
    }
}
