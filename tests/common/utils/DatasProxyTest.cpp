// The id-keyed page cache of the review lists: arrival order, the server's total with removals
// counted before and after it arrives, and provisional entries waiting for their server id.
#include "common/utils/DatasProxy.h"

#include <gtest/gtest.h>

using common::DatasProxy;

namespace {

// Two id fields of the same type let a test switch the cache from one to the other and see which
// of them it reads and writes.
struct Entry {
    uint32_t id = 0;
    uint32_t otherId = 0;
    std::string name;
};

std::shared_ptr<Entry> entry(uint32_t id, const std::string& name = "") {
    auto e = std::make_shared<Entry>();
    e->id = id;
    e->name = name;
    return e;
}

std::vector<uint32_t> idsOf(const std::vector<std::shared_ptr<Entry>>& list) {
    std::vector<uint32_t> out;
    for (const auto& e : list) out.push_back(e->id);
    return out;
}

TEST(DatasProxy, StartsEmptyWithoutATotal) {
    DatasProxy<Entry> d;
    EXPECT_EQ(d.idName(), "id");
    EXPECT_EQ(d.totalCount(), -1);
    EXPECT_EQ(d.haveCount(), 0u);
    EXPECT_EQ(d.getDataById(1), nullptr);
}

TEST(DatasProxy, KeepsTheFirstEntryOfAnIdAndCountsOnlyWithTheFlag) {
    DatasProxy<Entry> d;
    // A total of -1 means the server has not reported one. Raising it here would turn -1 into 0
    // and look like a real count.
    EXPECT_TRUE(d.addData(entry(5, "first"), true));  // no total yet: nothing to add to
    EXPECT_EQ(d.totalCount(), -1);
    d.setTotalCount(3);
    EXPECT_TRUE(d.addData(entry(6)));
    EXPECT_EQ(d.totalCount(), 3);
    EXPECT_TRUE(d.addData(entry(7), true));
    EXPECT_EQ(d.totalCount(), 4);
    // A refused duplicate returns false and leaves the total alone even though the counting flag
    // is set, because the entry is already part of the 4.
    EXPECT_FALSE(d.addData(entry(5, "second"), true));
    EXPECT_EQ(d.totalCount(), 4);
    EXPECT_EQ(d.getDataById(5)->name, "first");
    EXPECT_EQ(d.haveCount(), 3u);
}

TEST(DatasProxy, PagesAreCutByPositionAndAppendedToTheCallersList) {
    DatasProxy<Entry> d;
    for (uint32_t id : {30u, 10u, 20u, 40u}) d.addData(entry(id));
    struct Case {
        uint32_t start, limit;
        std::vector<uint32_t> ids;
    };
    // Positions follow arrival, not id order. A start at or past the end gives an empty page, and
    // a limit running past the end is cut. In the last row, 3 + 0xFFFFFFFF would wrap to 2 in 32
    // bits, so an end computed that way would lose the entry 40.
    for (const Case& c : std::vector<Case>{{0, 2, {30, 10}},
                                           {1, 2, {10, 20}},
                                           {2, 7, {20, 40}},
                                           {4, 7, {}},
                                           {9, 7, {}},
                                           {0, 0, {}},
                                           {3, 0xFFFFFFFFu, {40}}}) {
        std::vector<std::shared_ptr<Entry>> out;
        EXPECT_EQ(idsOf(d.getDatas(c.start, c.limit, out)), c.ids) << c.start << "+" << c.limit;
    }
    std::vector<std::shared_ptr<Entry>> target{entry(99)};
    // The returned reference is the caller's own list, and what it already held stays in front of
    // the page.
    EXPECT_EQ(&d.getDatas(0, 1, target), &target);
    EXPECT_EQ(idsOf(target), (std::vector<uint32_t>{99, 30}));
}

TEST(DatasProxy, RemovalsLowerTheTotalOrWaitForIt) {
    DatasProxy<Entry> d;
    d.addData(entry(1));
    d.addData(entry(2));
    d.removeData(1);      // before the total: waits
    d.removeData(8);      // an id never held counts as well
    // With false the entry goes but the total is not to be lowered, so just the removals of 1 and
    // 8 are waiting: 2 in all.
    d.removeData(2, false);
    EXPECT_EQ(d.pendingSubtract(), 2);
    EXPECT_EQ(d.haveCount(), 0u);
    // The waiting removals are settled once, when the total arrives: 10 - 2 = 8, and the waiting
    // count returns to 0.
    d.setTotalCount(10);
    EXPECT_EQ(d.totalCount(), 8);
    EXPECT_EQ(d.pendingSubtract(), 0);
    d.removeData(3);
    EXPECT_EQ(d.totalCount(), 7);

    DatasProxy<Entry> empty;
    empty.setTotalCount(0);
    empty.removeData(4);
    EXPECT_EQ(empty.totalCount(), 0);  // never below 0
}

TEST(DatasProxy, ABadIdSentAgainLowersTheTotalOnlyOnce) {
    DatasProxy<Entry> before;  // first seen before the count arrived
    // The removal waits, then turns 10 into 9. The id has to be remembered beyond that point, or
    // the repeat below would lower the total to 8.
    before.removeData(12);
    before.setTotalCount(10);
    EXPECT_EQ(before.totalCount(), 9);
    before.removeData(12);
    EXPECT_EQ(before.totalCount(), 9);

    DatasProxy<Entry> after;  // both times after the count
    // Ids 12 and 13 each take one off, and the repeat of 12 takes nothing: 10 - 1 - 1 = 8.
    after.setTotalCount(10);
    after.removeData(12);
    after.removeData(12);
    after.removeData(13);
    EXPECT_EQ(after.totalCount(), 8);

    DatasProxy<Entry> twiceBefore;
    twiceBefore.removeData(12);
    twiceBefore.removeData(12);
    twiceBefore.setTotalCount(10);
    EXPECT_EQ(twiceBefore.totalCount(), 9);
}

TEST(DatasProxy, AProvisionalEntryJoinsTheListWithItsServerId) {
    DatasProxy<Entry> d;
    // Provisional entries are kept by hash and stay out of the list and its count until they get
    // an id, so an id of 0 on several of them causes no clash.
    d.addTmpData("h1", entry(0, "old"));
    d.addTmpData("h1", entry(0, "new"));  // same hash: replaced
    EXPECT_TRUE(d.hasTmpData("h1"));
    EXPECT_EQ(d.haveCount(), 0u);
    // Gives the waiting entry its id, moves it into the list and frees the hash.
    d.setTmpDataId("h1", 77);
    EXPECT_FALSE(d.hasTmpData("h1"));
    ASSERT_NE(d.getDataById(77), nullptr);
    EXPECT_EQ(d.getDataById(77)->name, "new");
    EXPECT_EQ(d.totalCount(), -1);  // no total yet: it comes as the server counts
    // The server's copy in a later page is a duplicate.
    EXPECT_FALSE(d.addData(entry(77, "server")));
    std::vector<std::shared_ptr<Entry>> out;
    EXPECT_EQ(idsOf(d.getDatas(0, 7, out)), std::vector<uint32_t>{77});
    d.setTotalCount(4);
    EXPECT_EQ(d.totalCount(), 4);
}

TEST(DatasProxy, SetTmpDataIdCountsOnlyANewId) {
    struct Case {
        const char* what;
        bool serverCopyFirst;
        bool hashKnown;
        int32_t total;
    };
    // Starting from a total of 5, a new id makes it 6. An id already held was counted by the
    // server, and an unknown hash has no entry to add, so both of these stay at 5.
    for (const Case& c : std::vector<Case>{{"new id", false, true, 6},
                                           {"id already held", true, true, 5},
                                           {"unknown hash", false, false, 5}}) {
        DatasProxy<Entry> d;
        d.setTotalCount(5);
        if (c.serverCopyFirst) d.addData(entry(40, "server"));
        if (c.hashKnown) d.addTmpData("h", entry(0, "device"));
        d.setTmpDataId("h", 40);
        EXPECT_EQ(d.totalCount(), c.total) << c.what;
        EXPECT_FALSE(d.hasTmpData("h")) << c.what;
        if (c.serverCopyFirst) {
            // The copy that arrived first wins, and the provisional one is dropped along with its
            // hash.
            EXPECT_EQ(d.getDataById(40)->name, "server") << c.what;
        }
        // The same id arriving twice changes nothing more.
        d.setTmpDataId("h", 40);
        EXPECT_EQ(d.totalCount(), c.total) << c.what;
    }
}

TEST(DatasProxy, TheIdFieldCanBeAnother) {
    DatasProxy<Entry> d;
    // The field is chosen before anything is added, so the entries below are filed under the new
    // one. The name is reported back by idName, while the member pointer is what reaches the
    // value.
    d.setIdName("otherId", &Entry::otherId);
    EXPECT_EQ(d.idName(), "otherId");
    auto e = entry(1);
    e->otherId = 9;
    d.addData(e);
    EXPECT_EQ(d.getDataById(9), e);
    EXPECT_EQ(d.getDataById(1), nullptr);
    d.addTmpData("h", entry(2));
    d.setTmpDataId("h", 11);
    ASSERT_NE(d.getDataById(11), nullptr);
    // The server id is written into the chosen field, and the other one keeps its old value.
    EXPECT_EQ(d.getDataById(11)->otherId, 11u);
    EXPECT_EQ(d.getDataById(11)->id, 2u);
}

TEST(DatasProxy, ClearForgetsEverything) {
    DatasProxy<Entry> d;
    d.addData(entry(1));
    // This removal leaves two traces, a waiting subtraction and a remembered id, and clearing must
    // drop both. A kept subtraction would make the later total 2 instead of 3, and a kept id would
    // stop the second removal from counting.
    d.removeData(2);
    d.addTmpData("h", entry(0));
    d.clear();
    EXPECT_EQ(d.totalCount(), -1);
    EXPECT_EQ(d.haveCount(), 0u);
    EXPECT_FALSE(d.hasTmpData("h"));
    d.setTotalCount(3);
    EXPECT_EQ(d.totalCount(), 3);
    d.removeData(2);  // a new account's id counts again
    EXPECT_EQ(d.totalCount(), 2);
}

}  // namespace
