/*
 * Checks how the room catalogue is built from configuration XML, looked up by six-digit room type,
 * and later adjusted by texts from the log-in answer. The fixture gives the catalogue hooks that
 * record what it logs, shows or passes on, and load() hands the XML sections over one by one.
 * Log-in corrections change room records that already exist, so the sections must be read first.
 * Lookups and lists share those records, and a correction shows up in both. Some starting values
 * end up in CC, outside the catalogue object, and so are not tied to one fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/RoomsConfigProxy.h"

using namespace billiard;

namespace {

// The catalogue with its own texts, log, records and dialog hooks.
class RoomsConfig : public ::testing::Test {
  protected:
    // Each test gets a fresh catalogue, which matters because local and trick rooms are read once
    // per catalogue object.
    void SetUp() override {
        RoomsEnv env;
        // An unknown text name comes back as itself, so a text the fixture lacks shows up by name
        // in the result. The map is searched at each call, so a test may add texts after the
        // catalogue is built.
        env.text = [this](const std::string& n) {
            auto it = texts.find(n);
            return it == texts.end() ? n : it->second;
        };
        env.logError = [this](const std::string& l) { errors.push_back(l); };
        // A type with no entry yet counts as 0 wins, because the map's index operator inserts a
        // zero.
        env.localWins = [this](const std::string& t) { return wins[t]; };
        env.updateDefaultCueFromServer = [this](const std::string& c) { cues.push_back(c); };
        // Item types count from 1 in this list: type 1 is Diamonds and type 2 is Gold Coins. The
        // award texts further down depend on that.
        env.shopItemNames = [] { return std::vector<std::string>{"Diamonds", "Gold Coins", "Silver Coins"}; };
        env.showUpgradeDialog = [this](const std::string& t) { dialogs.push_back(t); };
        env.showTopTips = [this](const std::string& t) { tips.push_back(t); };
        rooms = std::make_unique<RoomsConfigProxy>(std::move(env));
    }

    // Reads a configuration text the way start-up hands its sections over.
    void load(const std::string& xml) {
        // The nodes handed over are handles into doc, so the document is a fixture member and
        // lives on after this call. A failed ASSERT leaves this helper only, not the test that
        // called it.
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        pugi::xml_node root = doc.document_element();
        rooms->initOnlineRooms(ConfigXml::nodes(root, "onlineRooms"));
        rooms->initLocalRooms(ConfigXml::nodes(root, "localRooms"));
        rooms->initTrickShotRooms(ConfigXml::nodes(root, "trickShotRooms"));
        rooms->initOtherRooms(ConfigXml::nodes(root, "otherRooms"));
        rooms->setInitRoomType(ConfigXml::integer(root, "configs/initRooms", "type"));
        rooms->initRobotConfig(ConfigXml::nodes(root, "robotCofing"));
    }
    // Reads the configuration from the source tree, so the tests that use it break when the
    // shipped numbers change. If the file cannot be opened the text is empty, and load() reports
    // it as a failed parse.
    void loadShipped() {
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        load(ss.str());
    }
    // Looks for a part of a line, so tests name only the telling piece of a message and not its
    // full wording.
    bool logged(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    RoomVoPtr room(const std::string& type) const { return rooms->getRoomVoByRoomType(type); }

    // Room titles are one comma-separated text, dealt out in row order. Some texts repeat a
    // placeholder on purpose, as in "Upgrade for {val} ({val})", to show that only its first place
    // is filled.
    std::map<std::string, std::string> texts{
        {"localRoomTitles", "Beginner,Amateur,Pro,Multi,Two,Time"},
        {"roomTrickTitles", "T1,T2,T3,T4,T5,T6"},
        {"roomTab2", "Online"},
        {"roomTab3", "Tricks"},
        {"tipsNeedUpgrade", "Upgrade for {val} ({val})"},
        {"trickFinishTips3", "Solve {val1}: {val2} {val1}"},
        {"trickFinishTipsEach", "After {val0}, each {val1}: {val2}, max {val3}"},
        {"prePublishRule", "{val1} players{n}{val2} stars{n}{val3} rates"},
        {"prePublishAwardRule", "Earn {val1} {val2}"},
        {"sysInfoPubishTrickFinish", "{val1}/{val2}: {val3} {val4}"}};
    std::map<std::string, int32_t> wins;
    std::vector<std::string> errors, cues, dialogs, tips;
    pugi::xml_document doc;
    // Declared last and so destroyed first, while the maps and lists that its hooks write to still
    // exist.
    std::unique_ptr<RoomsConfigProxy> rooms;
};

// One expected online room. The columns stand in the order spin, pow, while the local table below
// has pow before spin, so take care when copying numbers between the two.
struct OnlineRow {
    const char* type;
    int bet, minCoin, gLen, tLen, spin, pow, exp, winExp, lostExp;
    bool multiple;
};

}  // namespace

// Compares the shipped configuration with numbers written out by hand, so that an accidental edit
// of the file or a change in reading shows up at once. A deliberate change of the catalogue has to
// be made here as well.
TEST_F(RoomsConfig, ShippedCatalogueDigitForDigit) {
    loadShipped();
    // In the multiple-mode rows the coins needed are twenty times the bet, as in 50 and 1000. In
    // the others both numbers are equal.
    const OnlineRow online[] = {
        {"100203", 50, 50, 5, 5, 4, 4, 0, 3, 1, false},
        {"100303", 200, 200, 4, 4, 3, 3, 30, 5, 1, false},
        {"100403", 1000, 1000, 3, 3, 0, 0, 75, 7, 1, false},
        {"108003", 25, 25, 3, 3, 0, 0, 0, 0, 0, false},
        {"100903", 50, 1000, 4, 4, 3, 3, 135, 9, 1, true},
        {"101003", 200, 4000, 3, 3, 0, 0, 235, 11, 1, true},
        {"101103", 1000, 20000, 3, 3, 0, 0, 387, 15, 2, true},
        {"100503", 5000, 5000, 3, 3, 0, 0, 600, 20, 2, false},
    };
    const auto& list = rooms->onlineRoomList();
    ASSERT_EQ(list.size(), std::size(online));
    // Rooms are compared by position, so the order of the rows in the file is part of what is
    // checked. SCOPED_TRACE adds the room type to a failure inside the loop.
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& r = *list[i];
        const auto& e = online[i];
        SCOPED_TRACE(e.type);
        EXPECT_EQ(r.roomType, e.type);
        EXPECT_EQ(r.bet, e.bet);
        EXPECT_EQ(r.minCoin, e.minCoin);
        EXPECT_EQ(r.guideLength, e.gLen);
        EXPECT_EQ(r.targetLength, e.tLen);
        EXPECT_EQ(r.maxSpin, e.spin);
        EXPECT_EQ(r.maxPow, e.pow);
        EXPECT_EQ(r.minExp, e.exp);
        EXPECT_EQ(r.winExp, e.winExp);
        EXPECT_EQ(r.lostExp, e.lostExp);
        EXPECT_EQ(r.isMultipleMode, e.multiple);
        EXPECT_FALSE(r.isLocal);
        EXPECT_EQ(r.onlineUser, 0);
        EXPECT_TRUE(r.title.empty());
        EXPECT_TRUE(rooms->isOnlineRoom(e.type));
    }
    // The room for playing a friend is a normal row of the online list that is also offered on its
    // own, recognised by its type and not by a flag in the file.
    ASSERT_TRUE(rooms->onlineVsFriendRoomVo());
    EXPECT_EQ(rooms->onlineVsFriendRoomVo()->roomType, "108003");
    EXPECT_EQ(rooms->onlineVsFriendRoomVo()->bet, 25);

    struct LocalRow {
        const char* type;
        int bet, minCoin, gLen, tLen, pow, spin, exp, syncType, robot;
        bool multiple;
        const char* title;
    } local[] = {
        {"100101", 25, 25, 5, 5, 3, 3, 0, 121, 1, false, "Beginner"},
        {"100501", 100, 100, 4, 4, 2, 2, 30, 121, 3, false, "Amateur"},
        {"100601", 500, 500, 3, 3, 0, 0, 135, 122, 5, false, "Pro"},
        {"100801", 50, 1000, 4, 4, 2, 2, 75, 131, 3, true, "Multi"},
        {"109901", 0, 0, 3, 3, 0, 0, 0, 111, 0, false, "Two"},
        {"119806", 0, 0, 3, 3, 0, 0, 0, 101, 0, false, "Time"},
    };
    ASSERT_EQ(rooms->robotRoomList().size(), std::size(local));
    for (size_t i = 0; i < std::size(local); ++i) {
        const auto& r = *rooms->robotRoomList()[i];
        const auto& e = local[i];
        SCOPED_TRACE(e.type);
        EXPECT_EQ(r.roomType, e.type);
        EXPECT_EQ(r.bet, e.bet);
        EXPECT_EQ(r.minCoin, e.minCoin);
        EXPECT_EQ(r.guideLength, e.gLen);
        EXPECT_EQ(r.targetLength, e.tLen);
        EXPECT_EQ(r.maxPow, e.pow);
        EXPECT_EQ(r.maxSpin, e.spin);
        EXPECT_EQ(r.minExp, e.exp);
        // The same 3 and 1 for every local room: they are the record's defaults, as the section
        // for local rooms does not read these two values.
        EXPECT_EQ(r.winExp, 3);
        EXPECT_EQ(r.lostExp, 1);
        EXPECT_EQ(r.isMultipleMode, e.multiple);
        EXPECT_TRUE(r.isLocal);
        EXPECT_EQ(r.title, e.title);
        EXPECT_EQ(rooms->getSyncTypeByRoomType(e.type), e.syncType);
        // No wins are recorded in this test, so each room answers with the level from its own row,
        // before any level-up.
        EXPECT_EQ(rooms->getLocalRobotType(e.type), e.robot);
        EXPECT_EQ(rooms->getRobotRoomIdxByRoomType(e.type), static_cast<int>(i));
    }
    // Both lists run parallel to the local rooms above, one number per room. The zeros of the last
    // two rooms mean that their level is never raised.
    EXPECT_EQ(rooms->levelUpCounts(), (std::vector<int32_t>{10, 10, 10, 10, 0, 0}));
    EXPECT_EQ(rooms->levelUpLimits(), (std::vector<int32_t>{2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(CC::INIT_DIAMONDS(), 10);
    EXPECT_EQ(CC::INIT_GOLDEN_COIN(), 1000);
    EXPECT_EQ(CC::MIN_COIN(), 25) << "the first local room's bet";
    EXPECT_EQ(rooms->mergeLimit(), 5);
    EXPECT_EQ(rooms->initAimTools(), "1,2,3");
    EXPECT_EQ(rooms->INIT_ROOM_TYPE(), 2) << "the online tab first";

    const char* tricks[] = {"200101", "200201", "200301", "209701", "209801", "209901"};
    ASSERT_EQ(rooms->trickRoomList().size(), std::size(tricks));
    for (size_t i = 0; i < std::size(tricks); ++i) {
        const auto& r = *rooms->trickRoomList()[i];
        EXPECT_EQ(r.roomType, tricks[i]);
        EXPECT_EQ(r.bet, 0);
        EXPECT_EQ(r.guideLength, 3);
        EXPECT_EQ(r.targetLength, 3);
        EXPECT_TRUE(r.isLocal);
        // Titles follow the position in the list and not the digits of the type, so 209701 as the
        // fourth row gets T4.
        EXPECT_EQ(r.title, "T" + std::to_string(i + 1));
    }
    EXPECT_EQ(rooms->trickPerPage(), 12);
    EXPECT_EQ(rooms->trickMinBetween(), 3600000);
    ASSERT_EQ(rooms->otherRoomList().size(), 1u);
    EXPECT_EQ(rooms->otherRoomList()[0]->roomType, std::to_string(RoomsConfigProxy::GAME_REVIEW_ROOM_TYPE));

    ASSERT_EQ(rooms->robotTypeJam().size(), 10u);
    EXPECT_EQ(rooms->robotTypeJam()[0], (std::vector<int32_t>{0, 0, 101, 101, 101, 101}));
    EXPECT_EQ(rooms->robotTypeJam()[9], (std::vector<int32_t>{0, 0, 0, 0, 0, 10}));
    EXPECT_EQ(rooms->robotAimJam(), (std::vector<int32_t>{45, 32, 24, 18, 13, 9, 6, 4, 3, 2}));
    EXPECT_EQ(rooms->robotTypePoint(), (std::vector<int32_t>{0, 60, 30, 20, 10, 0, 0, 0, 0, -20}));
    EXPECT_EQ(rooms->robotAimTools(), (std::vector<int32_t>{0, 8, 6, 0, 7, 9}));
    // The message part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// What lookups answer for a type they do not cover: -1 for bets, coins and list positions, 0 for
// the sync type, and a null or empty result for records.
TEST_F(RoomsConfig, LookupsOfTheShippedCatalogue) {
    loadShipped();
    EXPECT_EQ(rooms->getBetByRoomType("100303"), 200);
    // The type may also be passed as a number, which finds the same room as its text would.
    EXPECT_EQ(rooms->getBetByRoomType(100601u), 500);
    EXPECT_EQ(rooms->getBetByRoomType("200101"), -1) << "a trick room has no bet here";
    EXPECT_EQ(rooms->getMinCoinByRoomType("100801"), 1000);
    EXPECT_EQ(rooms->getMinCoinByRoomType("999999"), -1);
    EXPECT_FALSE(rooms->getRoomVoByRoomType("999999"));
    // The general lookup covers the review and trick rooms as well as the online and local ones,
    // while the online lookup below refuses a local type.
    ASSERT_TRUE(rooms->getRoomVoByRoomType("300101"));
    ASSERT_TRUE(rooms->getRoomVoByRoomType("209901"));
    EXPECT_FALSE(rooms->getOnlineRoomVoByRoomType("100101"));
    EXPECT_TRUE(rooms->isLocalRoomByRoomType("119806"));
    EXPECT_FALSE(rooms->isLocalRoomByRoomType("100203"));
    EXPECT_EQ(rooms->getRobotRoomIdxByRoomType("100203"), -1);
    EXPECT_EQ(rooms->getSyncTypeByRoomType("100203"), 0);
    // Searches the local rooms by digits 3 and 4 only. The trick room 209901 has the same digits
    // but is not in that list.
    ASSERT_TRUE(rooms->getRobotRoomVoByRoomMidType("99"));
    EXPECT_EQ(rooms->getRobotRoomVoByRoomMidType("99")->roomType, "109901");
    EXPECT_TRUE(rooms->isLocalMulitRoom("100801"));
    EXPECT_TRUE(rooms->isLocalMulitRoom("100899")) << "by digits 3-4 only";
    EXPECT_FALSE(rooms->isLocalMulitRoom("100101"));
    EXPECT_FALSE(rooms->isLocalMulitRoom("107701"));
    // The experience must match a room's minimum exactly, so 136 finds nothing. The local room
    // 100601 also asks for 135, but the online room is the answer.
    ASSERT_TRUE(rooms->getRoomTypeByExp(135));
    EXPECT_EQ(rooms->getRoomTypeByExp(135)->roomType, "100903");
    EXPECT_FALSE(rooms->getRoomTypeByExp(136));
    // The number is matched with digits 3 and 4 of the type: 2 stands for "02" and finds 200201,
    // 97 finds 209701. No trick room has "04", so 4 gives no result.
    EXPECT_EQ(rooms->getTrickRoomTypeByType(2), std::optional<std::string>("200201"));
    EXPECT_EQ(rooms->getTrickRoomTypeByType(97), std::optional<std::string>("209701"));
    EXPECT_FALSE(rooms->getTrickRoomTypeByType(4));
    // Every room record is one shared object: what the lists hold is what lookups give.
    EXPECT_EQ(rooms->getRoomVoByRoomType("100203").get(), rooms->onlineRoomList()[0].get());
}

// These answers come from the digits of the type alone, and no configuration is loaded. Digits 3
// and 4 give the trick type, so 108003 gives 80, even for rooms that are not trick rooms. Texts
// too short to hold them give 0 and fail every test.
TEST_F(RoomsConfig, RoomTypeTests) {
    struct Case {
        const char* type;
        bool onlineVf, localVf, time, trickFriend, trickMy, trick, review;
        int trickType;
    } cases[] = {
        {"108003", true, false, false, false, false, false, false, 80},
        {"109901", false, true, false, false, false, false, false, 99},
        {"119806", false, false, true, false, false, false, false, 98},
        {"209801", false, false, false, true, false, true, false, 98},
        {"209901", false, false, false, false, true, true, false, 99},
        {"200201", false, false, false, false, false, true, false, 2},
        {"300101", false, false, false, false, false, false, true, 1},
        {"118003", false, false, false, false, false, false, false, 80},  // 80 only counts in 8-ball
        {"10", false, false, false, false, false, false, false, 0},
        {"", false, false, false, false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(RoomsConfigProxy::isOnlineVsFriendRoom(c.type), c.onlineVf);
        EXPECT_EQ(RoomsConfigProxy::isLocalVsFriendRoom(c.type), c.localVf);
        EXPECT_EQ(RoomsConfigProxy::isTimeModeRoom(c.type), c.time);
        EXPECT_EQ(RoomsConfigProxy::isTrickFriendCreated(c.type), c.trickFriend);
        EXPECT_EQ(RoomsConfigProxy::isTrickMy(c.type), c.trickMy);
        EXPECT_EQ(RoomsConfigProxy::isTrickRoom(c.type), c.trick);
        EXPECT_EQ(RoomsConfigProxy::isReviewRoom(c.type), c.review);
        EXPECT_EQ(RoomsConfigProxy::getTrickTypeByRoomType(c.type), c.trickType);
    }
    texts["trickTypeOneBall"] = "One";
    texts["trickTypeAllBalls"] = "All";
    texts["trickTypeRedBalls"] = "Red";
    texts["prePublishTitle"] = "Review";
    // A number without a name gives an empty string and not the name of some text. Type 97 takes
    // its name from the title text of the pre-publish page.
    const std::pair<int, std::string> names[] = {{1, "One"},     {2, "All"}, {3, "Red"},
                                                 {97, "Review"}, {4, ""},    {0, ""}};
    for (const auto& [type, name] : names) EXPECT_EQ(rooms->getTrickTypeNameByType(type), name) << type;
}

// Separates two kinds of default. An attribute that a section reads becomes 0 when the row lacks
// it, even if the record starts with another value. One that a section does not read keeps the
// record's own value.
TEST_F(RoomsConfig, AttributesThatARowLeavesOut) {
    load(R"(<config>
      <onlineRooms>
        <room roomType="100203" bet="50" minCoin="50"/>
        <room roomType="100303" bet="1" multipleMode="true"/>
        <room roomType="100403" bet="1" multipleMode="01"/>
        <room roomType="100503" bet="1" multipleMode="1"/>
      </onlineRooms>
      <localRooms><room type="100101" bet="25" tLen="4"/></localRooms>
    </config>)");
    // Absent attributes read as 0, so the record's defaults stay only where a section reads none.
    EXPECT_EQ(room("100101")->guideLength, 0);
    EXPECT_EQ(room("100101")->targetLength, 4);
    // Local rooms keep 3 and 1, while the online room below gets 0 for both, because only the
    // online section reads these attributes.
    EXPECT_EQ(room("100101")->winExp, 3);
    EXPECT_EQ(room("100101")->lostExp, 1);
    EXPECT_EQ(room("100203")->winExp, 0);
    EXPECT_EQ(room("100203")->lostExp, 0);
    EXPECT_EQ(room("100203")->guideLength, 0);
    // Only the exact text 1 marks a multiple-mode room.
    EXPECT_FALSE(room("100203")->isMultipleMode);
    EXPECT_FALSE(room("100303")->isMultipleMode);
    EXPECT_FALSE(room("100403")->isMultipleMode);
    EXPECT_TRUE(room("100503")->isMultipleMode);
    EXPECT_EQ(rooms->getLocalRobotType("100101"), 1) << "no robotLevel: level 1";
    // No row here has the digits 80 of the friend room, so there is none to offer. The gaps in the
    // rows are not logged as errors either.
    EXPECT_FALSE(rooms->onlineVsFriendRoomVo());
    EXPECT_TRUE(errors.empty());
}

// Separates errors that drop a row from those that are corrected. A type that is not six digits,
// or a value that is no whole number, drops the row. A number outside its range is held to the
// nearest limit and the row stays.
TEST_F(RoomsConfig, BadRowsAreSkippedAndLoggedTheRestApplies) {
    load(R"(<config>
      <onlineRooms>
        <room roomType="10020" bet="50"/>
        <room roomType="1002031" bet="50"/>
        <room roomType="10a203" bet="50"/>
        <room bet="50"/>
        <room roomType="100303" bet="5x"/>
        <room roomType="100403" bet="50" exp="3.5"/>
        <room roomType="100503" bet="50" gLen="900" tLen="-2" pow="12" spin="-1"/>
      </onlineRooms>
      <localRooms rUpdgradCount="10,x" rUpdgradLimit="2">
        <room type="100101" bet="25" robotLevel="two"/>
        <room type="100501" bet="100" robotLevel="3"/>
      </localRooms>
    </config>)");
    // Six of the seven online rows are dropped. The last one stays with its numbers held: 900 to
    // 500, -2 to 0, 12 to 10 and -1 to 0.
    ASSERT_EQ(rooms->onlineRoomList().size(), 1u);
    const auto& kept = *rooms->onlineRoomList()[0];
    EXPECT_EQ(kept.roomType, "100503");
    EXPECT_EQ(kept.guideLength, 500);
    EXPECT_EQ(kept.targetLength, 0);
    EXPECT_EQ(kept.maxPow, 10);
    EXPECT_EQ(kept.maxSpin, 0);
    // The two quote marks with nothing between them belong to the row that has no roomType at all.
    for (const char* part :
         {"'10020'", "'1002031'", "'10a203'", "''", "100303 skipped, bet", "100403 skipped, exp",
          "gLen 900 held to 500", "pow 12 held to 10", "spin -1 held to 0"})
        EXPECT_TRUE(logged(part)) << part;
    ASSERT_EQ(rooms->robotRoomList().size(), 1u);
    EXPECT_EQ(rooms->robotRoomList()[0]->roomType, "100501");
    EXPECT_EQ(rooms->robotRoomList()[0]->title, "Beginner") << "titles follow the rows that were read";
    EXPECT_TRUE(logged("100101 skipped, robotLevel"));
}

// Rooms are taken from the first configuration only, so a second one neither adds to the list nor
// replaces it. The settings beside the rooms differ: the local ones stay with the first reading,
// the page size of the trick rooms follows the latest.
TEST_F(RoomsConfig, LocalRoomsAreReadOncePerRun) {
    load(R"(<config><localRooms initDiamonds="7"><room type="100101" bet="25"/></localRooms>
      <trickShotRooms perPage="5"><room roomType="200101"/></trickShotRooms></config>)");
    pugi::xml_document second;
    second.load_string(R"(<config><localRooms initDiamonds="9"><room type="100501" bet="1"/></localRooms>
      <trickShotRooms perPage="8"><room roomType="200201"/></trickShotRooms></config>)");
    rooms->initLocalRooms(ConfigXml::nodes(second.document_element(), "localRooms"));
    rooms->initTrickShotRooms(ConfigXml::nodes(second.document_element(), "trickShotRooms"));
    ASSERT_EQ(rooms->robotRoomList().size(), 1u);
    EXPECT_EQ(rooms->robotRoomList()[0]->roomType, "100101");
    EXPECT_EQ(CC::INIT_DIAMONDS(), 7);
    EXPECT_EQ(rooms->trickPerPage(), 8) << "the list settings are taken every time";
    ASSERT_EQ(rooms->trickRoomList().size(), 1u);
    EXPECT_EQ(rooms->trickRoomList()[0]->roomType, "200101");
}

// The level is the room's own plus one for each full count of wins, up to the limit. With count 10
// and limit 2, 25 wins on level 1 give 1 + 2 = 3, and 9 wins give 1.
TEST_F(RoomsConfig, ComputerLevelUps) {
    load(R"(<config><localRooms rUpdgradCount="10,0,10" rUpdgradLimit="2,2,0">
        <room type="100101" robotLevel="1"/><room type="100501" robotLevel="3"/>
        <room type="100601" robotLevel="5"/><room type="109901" robotLevel="0"/>
      </localRooms></config>)");
    // Counts and limits are matched with the rooms by position. The fourth room, 109901, lies
    // beyond both three-number lists and so is never raised.
    struct Case {
        const char* type;
        int wins, level;
    } cases[] = {
        {"100101", 25, 3},   // two level-ups, the limit
        {"100101", 9, 1},    // under the count
        {"100101", 10, 2},   //
        {"100101", 100, 3},  // held at the limit
        {"100501", 100, 3},  // a count of 0 never raises it
        {"100601", 100, 5},  // a limit of 0 neither
        {"109901", 50, 0},   // beyond the lists: the room's own level
        {"999999", 50, 1},   // not a local room
    };
    for (const auto& c : cases) {
        wins[c.type] = c.wins;
        EXPECT_EQ(rooms->getLocalRobotType(c.type), c.level) << c.type << " with " << c.wins << " wins";
    }
}

// The text has up to four parts divided by #: online, local, trick and default cue. Entries are
// divided by semicolons and read type, guide length, target length, spin, power. The type 100203
// stands twice in this configuration to show how repeated entries are dealt out.
TEST_F(RoomsConfig, LogInCorrection) {
    const std::string config = R"(<config>
      <onlineRooms><room roomType="100203" gLen="1"/><room roomType="100303" gLen="1"/>
                   <room roomType="100203" gLen="1"/></onlineRooms>
      <localRooms><room type="100101" gLen="1" tLen="1" pow="1" spin="1"/></localRooms>
      <trickShotRooms><room roomType="200101"/><room roomType="200201"/></trickShotRooms>
    </config>)";
    load(config);
    // Lists the four values in the order of the log-in text, spin before power, so that expected
    // values can be copied straight from an entry.
    auto values = [](const RoomVoPtr& r) {
        return std::vector<int>{r->guideLength, r->targetLength, r->maxSpin, r->maxPow};
    };
    rooms->setRoomConfigFromServer("");
    EXPECT_EQ(values(rooms->onlineRoomList()[0]), (std::vector<int>{1, 0, 0, 0})) << "empty text: no change";

    // Two entries of one type: the later one corrects the first room of it, the earlier the second.
    rooms->setRoomConfigFromServer(
        "100203,7,7,7,7;100303,4,5,6,2;100203,8,8,8,8#100101,9,8,2,3#0,6,7,5,5;200101,1,1,1,1#cue0,5,5,0,3,"
        "3");
    EXPECT_EQ(values(rooms->onlineRoomList()[0]), (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(values(rooms->onlineRoomList()[1]), (std::vector<int>{4, 5, 6, 2})) << "spin before power";
    EXPECT_EQ(values(rooms->onlineRoomList()[2]), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(values(rooms->robotRoomList()[0]), (std::vector<int>{9, 8, 2, 3}));
    // The first trick entry serves every trick room, whatever its type says.
    for (const auto& t : rooms->trickRoomList()) EXPECT_EQ(values(t), (std::vector<int>{6, 7, 5, 5}));
    // The cue part is passed on whole, commas included. The catalogue does not split it.
    EXPECT_EQ(cues, std::vector<std::string>{"cue0,5,5,0,3,3"});
    EXPECT_TRUE(errors.empty());

    // Three parts: every room corrected, the default cue left alone.
    rooms->setRoomConfigFromServer("100303,1,1,1,1#100101,2,2,2,2#0,3,3,3,3");
    EXPECT_EQ(values(rooms->onlineRoomList()[1]), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(values(rooms->trickRoomList()[1]), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(cues.size(), 1u);
    // Two parts: online and local corrected, the rest logged as a failure.
    rooms->setRoomConfigFromServer("100303,4,4,4,4#100101,5,5,5,5");
    // The parts are applied one after the other, and a missing one does not undo those before it.
    // Online and local rooms therefore have their new values while the trick rooms keep the 3s of
    // the previous call.
    EXPECT_EQ(values(rooms->onlineRoomList()[1]), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(values(rooms->robotRoomList()[0]), (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(values(rooms->trickRoomList()[1]), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_TRUE(logged("setRoomConfigFromServer 100303,4,4,4,4#100101,5,5,5,5 : no trick part"));
}

// A bad entry costs only itself, and a readable one outside the range is held to it, as with the
// configuration rows.
TEST_F(RoomsConfig, LogInCorrectionBadEntriesSkippedValuesHeld) {
    load(R"(<config><onlineRooms><room roomType="100203"/><room roomType="100303"/>
      <room roomType="100403"/></onlineRooms>
      <trickShotRooms><room roomType="200101"/></trickShotRooms></config>)");
    // The two literals join at ## and so give an empty local part. The online part ends in empty
    // entries, which do not stop the reading either.
    rooms->setRoomConfigFromServer(
        "100203,5,5;100303,a,5,5,5;10040,5,5,5,5;100403,900,-3,11,4;;#"
        "#x,1,1,1,1;0,2,2,2,2");
    EXPECT_EQ(rooms->onlineRoomList()[0]->guideLength, 0);
    EXPECT_EQ(rooms->onlineRoomList()[1]->guideLength, 0);
    const auto& r = *rooms->onlineRoomList()[2];
    // The readable entry 900,-3,11,4 becomes 500, 0, 10, 4: only the power was within its range.
    EXPECT_EQ((std::vector<int>{r.guideLength, r.targetLength, r.maxSpin, r.maxPow}),
              (std::vector<int>{500, 0, 10, 4}));
    for (const char* part :
         {"'100203,5,5'", "'100303,a,5,5,5'", "'10040,5,5,5,5'", "trick entry skipped: 'x,1,1,1,1'"})
        EXPECT_TRUE(logged(part)) << part;
    EXPECT_EQ(rooms->trickRoomList()[0]->guideLength, 2) << "the first readable trick entry";
}

// A price row is type and price. An award row is item type, amount and the number of solved
// tables, so "2,100,5" reads as 100 Gold Coins for solving 5. The pre-publish text holds players,
// stars in tenths, rates, item type and item count.
TEST_F(RoomsConfig, TrickShotInformation) {
    TrickRoomInfoVo info;
    info.reviewPriceConfig = "1,100;2,200;3,300;4,400";
    info.finishAwardConfig = "2,100,5;2,0,10;1,5,20;2,50,10";
    info.finishLimit = 9;
    info.prePublishConfig = "20,15,10,1,3";
    info.supportTrickVer = false;
    rooms->setTrickRoomInfoVo(info);
    EXPECT_EQ(rooms->reviewPriceVal(), (std::vector<int32_t>{100, 200, 300, 400}));
    EXPECT_EQ(rooms->getReviewPriceByType(3), 300);
    EXPECT_EQ(rooms->getReviewPriceByType(5), 0);
    EXPECT_EQ(rooms->finishLimit(), 9);
    // Rows with a count above 0 only; placeholders filled at their first place.
    EXPECT_EQ(rooms->finishTips(),
              "Solve 5: 100 Gold Coins {val1}\nSolve 20: 5 Diamonds {val1}\n"
              "After 20, each 10: 50 Gold Coins, max 9");
    // 15 tenths are shown as 1.5 stars, and {n} in the text becomes a line break.
    EXPECT_EQ(rooms->prePublishTips(), std::optional<std::string>("20 players\n1.5 stars\n10 rates"));
    EXPECT_EQ(rooms->prePublishAwardTips(), std::optional<std::string>("Earn 3 Diamonds"));
    EXPECT_EQ(rooms->trickPublishSuccessShareTips(), std::optional<std::string>("20/1.5: 3 Diamonds"));
    EXPECT_FALSE(rooms->isSupportTrickshotRoom());

    // The next log-in replaces all of it.
    info.reviewPriceConfig = "1,50";
    info.finishAwardConfig = "2,1,2";
    info.prePublishConfig = "5,10,3,2,0";
    info.supportTrickVer = true;
    rooms->setTrickRoomInfoVo(info);
    EXPECT_EQ(rooms->reviewPriceVal(), (std::vector<int32_t>{50}));
    EXPECT_EQ(rooms->getReviewPriceByType(3), 0);
    // A single row uses the plain "Solve" text, and no line of the four earlier rows is left over.
    EXPECT_EQ(rooms->finishTips(), "Solve 2: 1 Gold Coins {val1}\n");
    // 10 tenths are shown as 1 and not as 1.0.
    EXPECT_EQ(rooms->prePublishTips(), std::optional<std::string>("5 players\n1 stars\n3 rates"));
    EXPECT_FALSE(rooms->prePublishAwardTips()) << "no award without a count";
    EXPECT_TRUE(rooms->isSupportTrickshotRoom());
    EXPECT_TRUE(errors.empty());
}

// Unreadable rows are dropped one by one, but the pre-publish rule is a single unit: four numbers
// where five are needed leave it without any text.
TEST_F(RoomsConfig, TrickShotInformationBadValues) {
    TrickRoomInfoVo info;
    info.reviewPriceConfig = "1,10;x,5;2;3,30";
    info.finishAwardConfig = "2,100,5;9,1,3;a,b,c";
    info.prePublishConfig = "20,15,10,1";
    rooms->setTrickRoomInfoVo(info);
    EXPECT_EQ(rooms->reviewPriceVal(), (std::vector<int32_t>{10, 30}));
    ASSERT_EQ(rooms->finishAwards().size(), 2u);
    // An item type the names do not cover: an empty name and a log line, no other item's name.
    EXPECT_EQ(rooms->finishTips(), "Solve 5: 100 Gold Coins {val1}\nSolve 3: 1  {val1}\n");
    EXPECT_TRUE(logged("shop item type 9 has no name"));
    for (const char* part : {"review price skipped: 'x,5'", "review price skipped: '2'",
                             "finish award skipped: 'a,b,c'", "pre-publish rule unreadable: '20,15,10,1'"})
        EXPECT_TRUE(logged(part)) << part;
    EXPECT_FALSE(rooms->prePublishTips());
}

// While a kind of room is supported, the flags have no effect. Once it is not, they choose how the
// player is told, and with both set only the dialog appears.
TEST_F(RoomsConfig, SupportChecks) {
    EXPECT_TRUE(rooms->isSupportOnlineRoom(true, true));
    EXPECT_TRUE(rooms->isSupportTrickshotRoom(true, true));
    EXPECT_TRUE(dialogs.empty());
    rooms->setIsSupportOnlineRooms(false);
    struct Case {
        bool dialog, tips;
        size_t dialogs, tips2;
    } cases[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {true, true, 1, 0}};
    for (const auto& c : cases) {
        dialogs.clear();
        tips.clear();
        EXPECT_FALSE(rooms->isSupportOnlineRoom(c.dialog, c.tips));
        EXPECT_EQ(dialogs.size(), c.dialogs);
        EXPECT_EQ(tips.size(), c.tips2);
    }
    // The name put into the text is that of the tab: roomTab2 for online rooms, and roomTab3 for
    // trick rooms below.
    EXPECT_EQ(dialogs.front(), "Upgrade for Online ({val})");
    TrickRoomInfoVo noTricks;
    // A record left at its defaults does not support trick rooms, so setting it is enough to
    // switch them off.
    rooms->setTrickRoomInfoVo(noTricks);
    rooms->isSupportTrickshotRoom(false, true);
    EXPECT_EQ(tips.back(), "Upgrade for Tricks ({val})");
}

// Works without the fixture, on a catalogue built with no hooks at all, so reading rooms must not
// depend on them.
TEST(RoomsConfigProxy, RoomsReadIntoTheRoomRecordAndLocalRoomsKeepTheComputersLevel) {
    ConfigTables tables;
    RoomsConfigProxy rooms;
    pugi::xml_document online, local;
    ASSERT_TRUE(
        online.load_string("<onlineRooms><room roomType=\"100203\" bet=\"50\" minCoin=\"60\" gLen=\"5\" "
                           "tLen=\"4\" pow=\"2\" spin=\"3\" exp=\"30\" winExp=\"5\" lostExp=\"1\" "
                           "multipleMode=\"1\"/></onlineRooms>"));
    ASSERT_TRUE(
        local.load_string("<localRooms><room type=\"100101\" bet=\"25\" minCoin=\"25\" robotLevel=\"3\"/>"
                          "<room type=\"109901\" bet=\"0\" minCoin=\"0\" robotLevel=\"0\"/></localRooms>"));
    rooms.initOnlineRooms({online.child("onlineRooms")});
    rooms.initLocalRooms({local.child("localRooms")});
    auto r = rooms.getRoomVoByRoomType("100203");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bet, 50);
    EXPECT_EQ(r->minCoin, 60);
    EXPECT_EQ(r->guideLength, 5);
    EXPECT_EQ(r->targetLength, 4);
    // The row has pow 2 and spin 3, so mixing up the two attributes would fail here.
    EXPECT_EQ(r->maxPow, 2);
    EXPECT_EQ(r->maxSpin, 3);
    EXPECT_EQ(r->minExp, 30);
    EXPECT_EQ(r->winExp, 5);
    EXPECT_TRUE(r->isMultipleMode);
    EXPECT_FALSE(r->isLocal);
    auto l = rooms.getRoomVoByRoomType("100101");
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->isLocal);
    EXPECT_EQ(l->guideLength, 0);  // absent attributes read as 0
    // The level belongs to the catalogue and not to the room record. An explicit level 0 stays 0
    // and is not replaced by the 1 that a missing attribute gives.
    EXPECT_EQ(rooms.getLocalRobotType("100101"), 3);
    EXPECT_EQ(rooms.getLocalRobotType("109901"), 0);
    EXPECT_TRUE(rooms.robotLevelText("100203").empty());  // online rooms have none
    EXPECT_TRUE(rooms.robotLevelText("999999").empty());
    // The minimum is the bet of the first local room. The second one has a bet of 0 and does not
    // lower it.
    EXPECT_EQ(CC::MIN_COIN(), 25);
}
