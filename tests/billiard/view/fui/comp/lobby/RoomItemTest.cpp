/*
 * Checks how one room tile turns a room record into visible parts and texts, and when it reports a
 * tap. The usual order is setRoomVo, then one of the three show calls, which composes the texts,
 * then updateRoomShow, which brings in stored figures for the local tab. Tables of rows cover the
 * kinds of room and the capping of counts, and single tests cover refreshes, touches and damaged
 * layouts. Labels are looked up by name through comps(), and outgoing calls are read from
 * lobby.calls. Layout replacements go into the store before the tile is constructed, because the
 * constructor builds from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "LobbyEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/comp/lobby/RoomItem.h"
#include "common/fui/utils/A.h"

using namespace billiard;

namespace {

// The parts whose visibility is checked for each row. A name that is here but not in the row's
// shown list must be hidden. labAim, labLvl and labUltra are not watched, so rows can check only
// their text.
const std::vector<std::string> kWatched = {"sprCoin1",     "sprCoin2", "labBet1", "labBet2",
                                           "labTitle",     "labWin",   "labLost", "labWinCount",
                                           "labLostCount", "grpUltra", "grpLvl"};

// "{name}" marks stand for the language text of that name.
std::string texts(const std::string& pattern) {
    // Captures the name between the braces, letters and digits only; other text is copied through
    // unchanged.
    static const std::regex mark(R"(\{([A-Za-z0-9]+)\})");
    std::string out;
    auto it = std::sregex_iterator(pattern.begin(), pattern.end(), mark);
    // End of the last mark handled. For "{exps} {roomInfoWin}+5" the first mark sets it to 6, the
    // second starts at 7 so one space is copied, and the return adds the trailing "+5".
    size_t last = 0;
    for (; it != std::sregex_iterator(); ++it) {
        out += pattern.substr(last, static_cast<size_t>(it->position()) - last);
        // An unknown name becomes "?", so a misspelt mark in a row shows up in the failure message
        // instead of throwing.
        out += S::getByName((*it)[1].str()).value_or("?");
        last = static_cast<size_t>(it->position() + it->length());
    }
    return out + pattern.substr(last);
}

// The defaults describe a plain room: guide length 3 gives no aim bonus, no level is needed and
// the badge is off. The one bet value fills both number arguments of the record, so a test that
// needs them to differ must change the record afterwards.
RoomVoPtr makeRoom(const std::string& type, int bet, int guide = 3, bool multiple = false, int minExp = 0,
                   int winExp = 3, int lostExp = 1, const std::string& title = "Title") {
    auto r = std::make_shared<RoomVo>(type, bet, bet, true);
    r->guideLength = guide;
    r->isMultipleMode = multiple;
    r->minExp = minExp;
    r->winExp = winExp;
    r->lostExp = lostExp;
    r->title = title;
    return r;
}

// One room with the outcome expected of its tile. shown takes names from kWatched, and a watched
// name left out is expected to be hidden; labels lists only the texts worth checking, as patterns
// for texts().
struct Row {
    const char* name;
    RoomVoPtr room;
    char kind;  // 'L' local, 'T' trick, 'O' online
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> labels;  // label, text pattern
};

// Each row gets a fresh lobby, so error lines and recorded calls from one row cannot affect the
// next.
class TileTexts : public ::testing::TestWithParam<Row> {
  protected:
    LobbyEnv lobby;
};

TEST_P(TileTexts, ShowsTheRoomsPartsAndComposesItsTexts) {
    const Row& row = GetParam();
    RoomItem tile(lobby.services);
    // The room has to be set before the show call, since that call composes the texts from it and
    // does nothing useful without one.
    tile.setRoomVo(row.room);
    if (row.kind == 'L') tile.showLocalRoom();
    if (row.kind == 'T') tile.showTrickshotRoom();
    if (row.kind == 'O') tile.showOnlineRoom();
    for (const auto& n : kWatched) {
        bool want = std::find(row.shown.begin(), row.shown.end(), n) != row.shown.end();
        auto* o = tile.comps()->getDispObj(n);
        // Stops here on a missing part, because the next line dereferences it; the streamed name
        // tells which one it was.
        ASSERT_NE(o, nullptr) << n;
        EXPECT_EQ(o->visible(), want) << n;
    }
    for (const auto& [lab, pattern] : row.labels) {
        auto* l = tile.comps()->getLab(lab);
        ASSERT_NE(l, nullptr) << lab;
        EXPECT_EQ(l->text(), texts(pattern)) << lab;
    }
    // The badge text is expected on all kinds of room, even where the badge group itself is
    // hidden.
    EXPECT_EQ(tile.comps()->getLab("labUltra")->text(), S::unlimitInfo());
    EXPECT_EQ(LobbyEnv::errors(), "");
}

// What a local computer room shows: the second coin and bet label plus the win and loss counts.
// The first coin and bet label belong to online rooms, and the badge is added separately for
// multiple mode.
const std::vector<std::string> kLocalCounts = {"sprCoin2", "labBet2",     "labTitle",    "labWin",
                                               "labLost",  "labWinCount", "labLostCount"};

// The aim bonus is the guide length less 3: 5 gives "+2", 4 gives "+1", and 3 leaves the layout's
// own text. Bets get a thousands separator online only, so 20000 reads "20,000" there and "20000"
// locally. The level comes from minExp: 30 reads as level 3 and 135 as level 7. Several rows turn
// multiple mode on for rooms that must still hide the badge, namely the trick rooms and the online
// vs-friend room.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TileTexts,
    ::testing::Values(Row{"ComputerRoomWithAimBonus",
                          makeRoom("100101", 25, 5, false, 0, 3, 1, "Beginner"),
                          'L',
                          kLocalCounts,
                          {{"labBet2", "25"},
                           {"labTitle", "Beginner"},
                           {"labWin", "{roomInfoWin}"},
                           {"labLost", "{roomInfoLost}"},
                           {"labWinCount", "0"},
                           {"labLostCount", "0"},
                           {"labAim", "{aimTxt}:+2"}}},
                      Row{"ComputerRoomWithoutBonusKeepsTheLayoutsAimText",
                          makeRoom("100601", 500, 3),
                          'L',
                          kLocalCounts,
                          {{"labAim", ""}}},
                      Row{"LocalBetIsNotSeparated",
                          makeRoom("100501", 20000, 4),
                          'L',
                          kLocalCounts,
                          {{"labBet2", "20000"}, {"labAim", "{aimTxt}:+1"}}},
                      Row{"LocalMultipleModeRoomShowsTheBadge",
                          makeRoom("100801", 50, 4, true),
                          'L',
                          {"sprCoin2", "labBet2", "labTitle", "labWin", "labLost", "labWinCount",
                           "labLostCount", "grpUltra"},
                          {{"labBet2", "50"}}},
                      Row{"TimeModeRoom",
                          makeRoom("119806", 0, 3, false, 0, 3, 1, "Time Mode"),
                          'L',
                          {"sprCoin2", "labBet2", "labTitle", "labWin", "labLost"},
                          {{"labWin", "{highScoerTxt}"}, {"labLost", "0"}, {"labBet2", "0"}}},
                      Row{"LocalVsFriendRoom",
                          makeRoom("109901", 0),
                          'L',
                          {"sprCoin2", "labBet2", "labTitle", "labWin"},
                          {{"labWin", "{vfPlayNowTxt}"}}},
                      Row{"OwnTricks",
                          makeRoom("209901", 0, 3, true, 0, 3, 1, "My Tricks"),
                          'T',
                          {"labTitle", "labWin", "labLost"},
                          {{"labTitle", "My Tricks"}, {"labWin", "{trickPublish}"}, {"labLost", "0"}}},
                      Row{"OtherTrickRoomNeverShowsTheBadge",
                          makeRoom("200101", 0, 3, true, 0, 3, 1, "8-Ball Tricks"),
                          'T',
                          {"labTitle", "labWin"},
                          {{"labTitle", "8-Ball Tricks"}, {"labWin", "{trickFinish2}  {exps}  +5 "}}},
                      Row{"OnlineVsFriendRoomNeverShowsTheBadgeOrLevel",
                          makeRoom("108003", 25000, 5, true, 135),
                          'O',
                          {"sprCoin2", "labBet2", "labTitle"},
                          {{"labBet2", "25,000"}, {"labTitle", "{roomTitleVF}"}}},
                      Row{"OnlineRoomWithSeparatedBetLevelAndAimBonus",
                          makeRoom("100203", 20000, 5, false, 30, 5, 1),
                          'O',
                          {"sprCoin1", "labBet1", "grpLvl", "labWin"},
                          {{"labBet1", "20,000"},
                           {"labLvl", "{levelPrefix}3"},
                           {"labWin", "{exps} {roomInfoWin}+5 {roomInfoLost}+1 {aimTxt}:+2"}}},
                      Row{"OnlineMultipleModeRoomWithoutBonus",
                          makeRoom("100903", 50, 3, true, 135, 9, 1),
                          'O',
                          {"sprCoin1", "labBet1", "grpLvl", "labWin", "grpUltra"},
                          {{"labBet1", "50"},
                           {"labLvl", "{levelPrefix}7"},
                           {"labWin", "{exps} {roomInfoWin}+9 {roomInfoLost}+1"}}}),
    [](const auto& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ counts on selection

struct CountRow {
    // The stored figures, which may exceed what the labels can show; the two texts are what the
    // labels should read.
    int32_t win, lost;
    const char* winText;
    const char* lostText;
};

// Works on a computer room, the kind whose tile shows both counts.
class TileCounts : public ::testing::TestWithParam<CountRow> {};

TEST_P(TileCounts, ACountAbove9999ReadsAs9999) {
    LobbyEnv lobby;
    lobby.calls.records["100101"] = {GetParam().win, GetParam().lost};
    RoomItem tile(lobby.services);
    tile.setRoomVo(makeRoom("100101", 25));
    tile.showLocalRoom();
    // Tab 0 is the local tab. The counts are read from the records here and not in showLocalRoom,
    // which leaves them at "0".
    tile.updateRoomShow(0);
    EXPECT_EQ(tile.comps()->getLab("labWinCount")->text(), GetParam().winText);
    EXPECT_EQ(tile.comps()->getLab("labLostCount")->text(), GetParam().lostText);
}

// Tests both sides of the limit: 9999 passes unchanged and 10000 is the first value cut. Wins and
// losses are capped separately, so 12000 and 0 read "9999" and "0".
INSTANTIATE_TEST_SUITE_P(Caps, TileCounts,
                         ::testing::Values(CountRow{12000, 0, "9999", "0"},
                                           CountRow{9999, 9998, "9999", "9998"},
                                           CountRow{10000, 10001, "9999", "9999"},
                                           CountRow{57, 3, "57", "3"}));

// The three local kinds take different figures: a computer room its win and loss record, the time
// mode the high score, and the vs-friend room none. The vs-friend room gets a record of 8 and 8 on
// purpose, so that showing it by mistake would be noticed.
TEST(RoomItem, OnlyTheLocalTabRefreshesAndEachKindReadsItsOwnFigure) {
    LobbyEnv lobby;
    lobby.calls.records["100101"] = {4, 2};
    lobby.calls.records["109901"] = {8, 8};
    lobby.calls.highScore = 1234;
    RoomItem computer(lobby.services), time(lobby.services), friends(lobby.services);
    computer.setRoomVo(makeRoom("100101", 25));
    time.setRoomVo(makeRoom("119806", 0));
    friends.setRoomVo(makeRoom("109901", 0));
    for (auto* t : {&computer, &time, &friends}) t->showLocalRoom();
    // Selecting the trick or online tab must leave the local figures alone, so the labels still
    // hold their starting "0" after these calls.
    for (int tab : {1, 2})
        for (auto* t : {&computer, &time, &friends}) t->updateRoomShow(tab);
    EXPECT_EQ(computer.comps()->getLab("labWinCount")->text(), "0");
    EXPECT_EQ(time.comps()->getLab("labLost")->text(), "0");

    for (auto* t : {&computer, &time, &friends}) t->updateRoomShow(0);
    EXPECT_EQ(computer.comps()->getLab("labWinCount")->text(), "4");
    EXPECT_EQ(computer.comps()->getLab("labLostCount")->text(), "2");
    EXPECT_EQ(time.comps()->getLab("labLost")->text(), "1234");
    EXPECT_EQ(time.comps()->getLab("labWinCount")->text(), "0");  // the layout's, never written
    EXPECT_FALSE(friends.comps()->getLab("labWinCount")->visible());
    EXPECT_EQ(friends.comps()->getLab("labLost")->text(), "");
}

// The texts are a snapshot taken by the show call, while the tile keeps a pointer to the shared
// record. A later correction therefore leaves the labels as they were but does reach whoever
// receives the tap.
TEST(RoomItem, TextsAreComposedOnceButATapHandsOnTheCorrectedRecord) {
    LobbyEnv lobby;
    auto room = makeRoom("100101", 25, 5);
    RoomItem tile(lobby.services);
    tile.setRoomVo(room);
    tile.showLocalRoom();
    room->bet = 40;  // a correction at log-in
    // Composing again would now give 8 - 3, or "+5", so the "+2" expected below proves the text
    // was not rebuilt.
    room->guideLength = 8;
    EXPECT_EQ(tile.comps()->getLab("labBet2")->text(), "25");
    EXPECT_EQ(tile.comps()->getLab("labAim")->text(), S::aimTxt() + ":+2");
    tile.tap();
    ASSERT_EQ(lobby.calls.entered.size(), 1u);
    // Compares pointers: the tap must hand on the same record, not a copy taken earlier.
    EXPECT_EQ(lobby.calls.entered[0], room);
    EXPECT_EQ(lobby.calls.entered[0]->bet, 40);
}

// Both tiles get the same call, so the tile itself must tell by its room whether the count is
// meant for it. RoomList relies on this when it passes the count on.
TEST(RoomItem, TheOwnTricksTileAloneShowsThePublishedCount) {
    LobbyEnv lobby;
    RoomItem own(lobby.services), other(lobby.services);
    own.setRoomVo(makeRoom("209901", 0));
    other.setRoomVo(makeRoom("200201", 0));
    own.showTrickshotRoom();
    other.showTrickshotRoom();
    own.updateMyPublishTrickCount(17);
    other.updateMyPublishTrickCount(17);
    EXPECT_EQ(own.comps()->getLab("labLost")->text(), "17");
    EXPECT_NE(other.comps()->getLab("labLost")->text(), "17");
    EXPECT_FALSE(other.comps()->getLab("labLost")->visible());
}

// Needs no room and no show call. The label is written even though it is hidden, which lets
// RoomList's tests read a tile's index from it.
TEST(RoomItem, SetBetWritesTheFirstBetLabelWhichStaysHidden) {
    LobbyEnv lobby;
    RoomItem tile(lobby.services);
    tile.setBet("3");
    EXPECT_EQ(tile.comps()->getLab("labBet1")->text(), "3");
    EXPECT_FALSE(tile.comps()->getLab("labBet1")->visible());
}

// ------------------------------------------------------------------ taps

TEST(RoomItem, OnPadsOnlyThePlayButtonReacts) {
    LobbyEnv lobby(CompEnv::PC_1280x720);
    auto tile = std::make_shared<RoomItem>(lobby.services);
    tile->setRoomVo(makeRoom("100101", 25));
    tile->showLocalRoom();
    lobby.stage->addChild(tile);
    // Lays the tree out first; the bounds read below are in stage coordinates and would not be
    // usable before that.
    platform::UIControl::validateTree(*lobby.stage);
    auto* play = tile->comps()->getButton("butPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->label(), S::btPlay());

    // The sprite's first child is the background, and its bounds give a spot 20 in from the left
    // and 10 up from the bottom that the button does not cover.
    auto bg = tile->sprite()->getChildAt(0)->getBounds(nullptr);
    platform::Point2D felt{bg.x + 20, bg.bottom() - 10};  // on the tile, off the button
    lobby.touch(felt, felt);
    EXPECT_TRUE(lobby.calls.entered.empty());

    auto p = LobbyEnv::centre(*play);
    lobby.touch(p, p);
    ASSERT_EQ(lobby.calls.entered.size(), 1u);
    EXPECT_EQ(lobby.calls.entered[0]->roomType, "100101");
}

TEST(RoomItem, OnPhonesATouchMustEndOnTheTile) {
    LobbyEnv lobby(CompEnv::PHONE_540x960);
    auto tile = std::make_shared<RoomItem>(lobby.services);
    tile->setRoomVo(makeRoom("100203", 50));
    tile->showOnlineRoom();
    lobby.stage->addChild(tile);
    platform::UIControl::validateTree(*lobby.stage);
    auto* play = tile->comps()->getButton("butPlay");
    // A phone layout may leave the button out or keep it hidden; either is accepted, since the
    // whole tile takes the touch.
    EXPECT_TRUE(play == nullptr || !play->visible());
    auto b = tile->getBounds(nullptr);
    platform::Point2D inside = LobbyEnv::centre(*tile);
    // Begins on the tile but ends 30 to the right of it, and then 5 below it. Neither release may
    // enter the room.
    lobby.touch(inside, {b.right() + 30, inside.y});
    lobby.touch(inside, {inside.x, b.bottom() + 5});
    EXPECT_TRUE(lobby.calls.entered.empty());
    // Ends just inside the top left corner, far from where it began: the distance moved does not
    // matter, only that the release is on the tile.
    lobby.touch(inside, {b.x + 4, b.y + 4});
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"enter 100203"});
}

// Without a record there is nothing to compose or to report, so every call here must return
// quietly.
TEST(RoomItem, ATileWithoutARoomSendsNothing) {
    LobbyEnv lobby;
    RoomItem tile(lobby.services);
    tile.showLocalRoom();
    tile.showOnlineRoom();
    tile.updateRoomShow(0);
    tile.tap();
    EXPECT_TRUE(lobby.calls.log.empty());
}

// ------------------------------------------------------------------ bad layouts

TEST(RoomItem, ARefusedLayoutLeavesAnEmptyTileAndAnErrorLine) {
    LobbyEnv lobby;
    // The layout names a class that cannot be built. It must be stored before the tile is
    // constructed, as the refusal and its error line come from the constructor.
    lobby.env.store->addObject("onlineRoomItem", nlohmann::json{{"layout", {{"cls", "no.such.Kind"}}}});
    RoomItem tile(lobby.services);
    EXPECT_EQ(tile.sprite(), nullptr);
    EXPECT_NE(LobbyEnv::errors().find("onlineRoomItem"), std::string::npos) << LobbyEnv::errors();
    // The calls after a refusal must cope with missing labels. The tap still reports the room,
    // because it depends on the record and not on the layout.
    tile.setRoomVo(makeRoom("100101", 25, 5));
    tile.showLocalRoom();
    tile.updateRoomShow(0);
    tile.tap();
    EXPECT_EQ(lobby.calls.entered.size(), 1u);
    EXPECT_EQ(tile.numChildren(), 0);
}

TEST(RoomItem, AChildMissingFromTheLayoutSkipsItsText) {
    LobbyEnv lobby;
    // Works on a copy, so erasing children does not touch the stored pad layout.
    nlohmann::json layout = *common::A::getObject("onlineRoomItemPad");
    auto& kids = layout["layout"]["children"];
    // remove_if only moves the kept children to the front; the erase then drops the leftovers at
    // the end.
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [](const nlohmann::json& n) {
                                  // Each direct child must have a name under params, as the lookup
                                  // on a const object has no fallback for a missing key.
                                  std::string name = n["params"]["name"];
                                  return name == "labTitle" || name == "labWin" || name == "grpUltra";
                              }),
               kids.end());
    // Stored under the name the tile asks for, without the Pad ending, so the next tile is built
    // from the reduced layout.
    lobby.env.store->addObject("onlineRoomItem", layout);
    RoomItem tile(lobby.services);
    ASSERT_NE(tile.sprite(), nullptr);
    // A local multiple mode room would normally use all three removed parts, so the title, the win
    // text and the badge are each skipped, while the bet and loss texts after them must still be
    // written.
    tile.setRoomVo(makeRoom("100801", 50, 4, true));
    tile.showLocalRoom();
    EXPECT_EQ(tile.comps()->getLab("labTitle"), nullptr);
    EXPECT_EQ(tile.comps()->getLab("labBet2")->text(), "50");
    EXPECT_EQ(tile.comps()->getLab("labLost")->text(), S::roomInfoLost());
}

}  // namespace
