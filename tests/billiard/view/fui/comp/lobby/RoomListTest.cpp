/*
 * Checks the tabbed list that holds the lobby's room tiles: which tiles it builds, which tab
 * shows, when stored records are read and where the tiles stand. Construction fills all three tabs
 * and opens the online one; afterwards showRoomsByType or a tap on a tab switches the view.
 * Entering the local tab is what refreshes the win and loss counts, so the fixture wraps the
 * record service in a counter and the tests compare the number of reads. Layout tests validate the
 * tree before reading positions.
 */
#include <gtest/gtest.h>

#include "LobbyEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"

using namespace billiard;

namespace {

// Owns the lobby and the read counter, both of which the list's service callback uses through
// this, so a list must not be used after its fixture is gone.
class RoomListTest : public ::testing::Test {
  protected:
    // Counts the record reads: each is one refresh of a computer room's tile.
    int reads() const { return _reads; }
    std::shared_ptr<RoomList> make(RoomList::Rooms rooms) {
        // Copied so that only the record reader changes; the lobby's own services and the other
        // recorded calls stay as they are.
        auto s = std::make_shared<LobbyServices>(*lobby.services);
        s->localRoomRecord = [this](const std::string& t) {
            ++_reads;
            return lobby.calls.records[t];
        };
        // The counter is in place before the list exists, so a read made during construction would
        // be counted as well.
        auto list = std::make_shared<RoomList>(std::move(rooms), s);
        platform::UIControl::validateTree(*list);
        return list;
    }
    std::vector<bool> visibleViews(const RoomList& l) const {
        return {l.tabView(0)->visible(), l.tabView(1)->visible(), l.tabView(2)->visible()};
    }
    LobbyEnv lobby;
    int _reads = 0;
};

// The tab order differs from the numbering of the texts: the trick tab is in the middle and uses
// roomTab3, while the online tab is last and uses roomTab2. An index past the last tab gives an
// empty tile list.
TEST_F(RoomListTest, BuildsEveryTileOnceAndOpensOnTheOnlineTab) {
    auto list = make(LobbyRooms::shipped());
    EXPECT_EQ(list->tiles(RoomList::ROOMS_TYPE_ROBOT).size(), 6u);
    EXPECT_EQ(list->tiles(RoomList::ROOMS_TYPE_TRICK).size(), 6u);
    EXPECT_EQ(list->tiles(RoomList::ROOMS_TYPE_ONLINE).size(), 8u);
    EXPECT_TRUE(list->tiles(3).empty());
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(visibleViews(*list), (std::vector<bool>{false, false, true}));
    // The list opens on the online tab, so no local record has been read yet.
    EXPECT_EQ(reads(), 0);
    ASSERT_EQ(list->tabBar()->numTabs(), 3);
    EXPECT_EQ(list->tabBar()->tabAt(0)->label(), S::roomTab1());
    EXPECT_EQ(list->tabBar()->tabAt(1)->label(), S::roomTab3());
    EXPECT_EQ(list->tabBar()->tabAt(2)->label(), S::roomTab2());
    // Each tile holds its list's room at its own position, with its index written at creation.
    auto shipped = LobbyRooms::shipped();
    for (int tab = 0; tab < 3; ++tab) {
        const auto& tiles = list->tiles(tab);
        for (size_t i = 0; i < tiles.size(); ++i) {
            const auto& want = tab == 0 ? shipped.robot[i] : tab == 1 ? shipped.trick[i] : shipped.online[i];
            ASSERT_NE(tiles[i]->roomVo(), nullptr);
            EXPECT_EQ(tiles[i]->roomVo()->roomType, want->roomType);
            // The index is readable only on the local and trick tabs, where the first bet label is
            // hidden and unused; on online tiles the same label shows the bet.
            if (tab != 2) {
                EXPECT_EQ(tiles[i]->comps()->getLab("labBet1")->text(), std::to_string(i));
            }
        }
    }
    EXPECT_EQ(LobbyEnv::errors(), "");
}

// Pointer equality matters: a correction made to the catalogue's record later must reach the room
// handed on by a tap.
TEST_F(RoomListTest, TheTileHoldsTheCataloguesRecordItself) {
    auto rooms = LobbyRooms::shipped();
    auto first = rooms.online[0];
    auto list = make(rooms);
    EXPECT_EQ(list->tiles(2)[0]->roomVo(), first);
}

// A sequence of tab requests and the state expected after the last one; reads adds up over the
// whole sequence.
struct TabRow {
    const char* name;
    std::vector<int> calls;  // showRoomsByType in order, after construction (tab 2)
    int selected;
    int reads;  // refreshes of the six computer-room tiles (three of them read records)
};

class TabSelection : public RoomListTest, public ::testing::WithParamInterface<TabRow> {};

// An index out of range is clamped, so 5 selects tab 2 and -1 selects tab 0. A change to the local
// tab reads one record for each of the four computer rooms: {0, 0} gives 4 because the second
// request changes nothing, and {0, 1, 0} gives 8 because the tab was left and entered again.
TEST_P(TabSelection, SelectsClampsAndRefreshesOnlyOnAChange) {
    auto list = make(LobbyRooms::shipped());
    for (int i : GetParam().calls) list->showRoomsByType(i);
    EXPECT_EQ(list->selectedIndex(), GetParam().selected);
    // The tab bar must follow requests made in code, or its highlighted tab would disagree with
    // the view shown.
    EXPECT_EQ(list->tabBar()->selectedIndex(), GetParam().selected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->tabView(i)->visible(), i == GetParam().selected) << i;
    EXPECT_EQ(reads(), GetParam().reads);
}

// The shipped local list holds four computer rooms, the local vs-friend room and the time mode.
INSTANTIATE_TEST_SUITE_P(Tabs, TabSelection,
                         ::testing::Values(TabRow{"PastTheLastSelectsTheLast", {5}, 2, 0},
                                           TabRow{"TheSelectedTabAgainDoesNothing", {2}, 2, 0},
                                           TabRow{"LocalReadsTheRecords", {0}, 0, 4},
                                           TabRow{"LocalTwiceReadsOnce", {0, 0}, 0, 4},
                                           TabRow{"BackToLocalReadsAgain", {0, 1, 0}, 0, 8},
                                           TabRow{"NegativeSelectsTheFirst", {-1}, 0, 4},
                                           TabRow{"TrickTab", {1}, 1, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RoomListTest, ATapOnATabSelectsItAndTheCountsAreReadThenOnly) {
    lobby.calls.records["100101"] = {3, 1};
    auto list = make(LobbyRooms::shipped());
    // Goes through the tab button, not showRoomsByType, to prove that a tap also selects and
    // refreshes.
    list->tabBar()->tabAt(0)->trigger();
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(visibleViews(*list), (std::vector<bool>{true, false, false}));
    auto& beginner = *list->tiles(0)[0];
    EXPECT_EQ(beginner.comps()->getLab("labWinCount")->text(), "3");
    lobby.calls.records["100101"] = {4, 1};  // a game later, the local tab still selected
    EXPECT_EQ(beginner.comps()->getLab("labWinCount")->text(), "3");
    list->tabBar()->tabAt(0)->trigger();  // tapping the selected tab changes nothing
    EXPECT_EQ(beginner.comps()->getLab("labWinCount")->text(), "3");
    // Leaving the tab and coming back is the change that triggers a new read, so the count moves
    // from 3 to 4 only now.
    list->showRoomsByType(2);
    list->showRoomsByType(0);
    EXPECT_EQ(beginner.comps()->getLab("labWinCount")->text(), "4");
}

// The number of tiles is fixed at 6, 6 and 8, whatever the length of the lists. Spare tiles are
// hidden, and rooms beyond the last tile are left out.
TEST_F(RoomListTest, ShortListsLeaveTilesHiddenAndLongOnesShowTheFirstRooms) {
    auto rooms = LobbyRooms::shipped();
    rooms.robot.resize(4);
    rooms.trick.clear();
    // A room past the eight online tiles; the last tile must still hold the room at index 7.
    rooms.online.push_back(std::make_shared<RoomVo>("100703", 9000, 9000));
    auto list = make(rooms);
    list->showRoomsByType(0);
    platform::UIControl::validateTree(*list);
    const auto& local = list->tiles(0);
    for (size_t i = 0; i < local.size(); ++i) EXPECT_EQ(local[i]->visible(), i < 4) << i;
    for (auto& t : list->tiles(1)) EXPECT_FALSE(t->visible());
    for (auto& t : list->tiles(2)) EXPECT_TRUE(t->visible());
    EXPECT_EQ(list->tiles(2).back()->roomVo()->roomType, rooms.online[7]->roomType);
    // The four shown tiles fill a three-row column and begin the next one.
    float x0 = local[0]->x(), y0 = local[0]->y();
    EXPECT_FLOAT_EQ(local[1]->x(), x0);
    EXPECT_FLOAT_EQ(local[2]->x(), x0);
    EXPECT_GT(local[1]->y(), y0);
    EXPECT_GT(local[2]->y(), local[1]->y());
    // The fourth tile starts the second column: further right, and back at the height of the
    // first.
    EXPECT_GT(local[3]->x(), x0);
    EXPECT_FLOAT_EQ(local[3]->y(), y0);
    list->showRoomsByType(1);  // an empty tab shows an empty view
    EXPECT_TRUE(list->tabView(1)->visible());
    EXPECT_EQ(LobbyEnv::errors(), "");
}

TEST_F(RoomListTest, OnlineTilesStandInFourRowsOfTwoColumnsCentredInTheRoomArea) {
    auto list = make(LobbyRooms::shipped());
    const auto& tiles = list->tiles(2);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 4; ++r) {
            // Tiles run down a column before moving right, so column 1, row 2 is tile 1 * 4 + 2 =
            // 6.
            auto& t = *tiles[static_cast<size_t>(c * 4 + r)];
            EXPECT_FLOAT_EQ(t.x(), tiles[static_cast<size_t>(c * 4)]->x());
            if (r > 0) {
                EXPECT_GT(t.y(), tiles[static_cast<size_t>(c * 4 + r - 1)]->y());
            }
        }
    auto area = list->roomArea()->getBounds(list.get());
    auto view = list->tabView(2)->getBounds(list.get());
    // Centred means that the left and right margins are equal, and likewise top and bottom; a
    // difference of up to one pixel is allowed for rounding.
    EXPECT_NEAR(view.x - area.x, area.right() - view.right(), 1.0);
    EXPECT_NEAR(view.y - area.y, area.bottom() - view.bottom(), 1.0);
    // The list background matches the room area and both start a pixel above the tabs' lower edge.
    auto bg = list->listBackground()->getBounds(list.get());
    auto tabs = list->tabBar()->getBounds(list.get());
    EXPECT_FLOAT_EQ(bg.y, tabs.bottom() - 1);
    EXPECT_FLOAT_EQ(list->roomArea()->y(), bg.y);
    EXPECT_FLOAT_EQ(bg.width, list->roomArea()->width());
    EXPECT_FLOAT_EQ(bg.height, list->roomArea()->height());
}

TEST_F(RoomListTest, ThePublishedCountReachesTheOwnTricksTileOnly) {
    auto list = make(LobbyRooms::shipped());
    list->updateMyPublishCount(3);
    for (auto& t : list->tiles(1)) {
        bool own = t->roomVo()->roomType == "209901";
        // Compares two booleans, so the text must be "3" on the own tricks tile and must not be
        // "3" on any other.
        EXPECT_EQ(t->comps()->getLab("labLost")->text() == "3", own) << t->roomVo()->roomType;
    }
}

TEST_F(RoomListTest, ATapOnATileReportsItsRoom) {
    auto list = make(LobbyRooms::shipped());
    // Taps the tile directly, without touching the stage; the fourth online room is 108003.
    list->tiles(2)[3]->tap();
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"enter 108003"});
}

}  // namespace
