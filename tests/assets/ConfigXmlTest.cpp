/*
 * Checks config.xml as plain XML, without the game's configuration model. The document is loaded
 * once for the suite and shared by the tests, which read it through the fixture's XPath helpers
 * and do not change it. Two tables drive the broad checks: one lists attributes with the form
 * their text must have, the other fixes exact values. The remaining tests check rules that tie
 * parts of the file together, such as list lengths that follow the number of rooms, room
 * experience that must be a level threshold, and task chains that must close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// Not the billiard::ConfigXml used by the tests of the model: this fixture shares only the name
// and sits in an unnamed namespace.
class ConfigXml : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. A failed load is not reported here but by the
    // parse test, through the stored result.
    static void SetUpTestSuite() {
        config_ = new LoadedXml;
        load(*config_, xmlDir() + "config.xml");
    }
    // Clearing the pointer leaves the suite as it began, so a repeated run in the same process
    // starts again from null.
    static void TearDownTestSuite() {
        delete config_;
        config_ = nullptr;
    }
    // Gives the first match only. A path without a match gives an empty node, whose attributes
    // read as empty text, so a wrong path shows up as a wrong value and not as a crash.
    static pugi::xml_node node(const char* path) { return config_->doc.select_node(path).node(); }
    static std::string attr(const char* path, const char* name) {
        return node(path).attribute(name).as_string();
    }
    // The returned nodes are handles into the shared document and hold no copy of it, so they must
    // not be kept beyond the suite. Several tests pair the result by index with a list in the
    // file, so its order matters.
    static std::vector<pugi::xml_node> nodes(const char* path) {
        std::vector<pugi::xml_node> out;
        for (auto& n : config_->doc.select_nodes(path)) out.push_back(n.node());
        return out;
    }
    static LoadedXml* config_;
};
LoadedXml* ConfigXml::config_ = nullptr;

// The form an attribute's text must have. Text asks only that the attribute exists, Int and
// IntList need whole decimal integers, and Real takes whatever strtod reads to the end.
enum class Kind { Text, Int, Real, IntList };

// One row covers names of a single kind, so an element with mixed attributes appears several
// times; timeMode has three rows, for Text, Int and Real.
struct AttrRow {
    const char* path;
    // Exactly one blank between names: a second one, or one at the end, yields an empty name that
    // is then reported as missing. Where a list runs over several string literals, each piece but
    // the last must end in a blank, or two names melt into one.
    const char* names;  // blank separated
    Kind kind;
};

// Every element and attribute that the game reads from the main configuration.
const AttrRow kReadAttributes[] = {
    {"/config", "version", Kind::Text},
    {"/config/initLoadList/item", "type src ver", Kind::Text},
    {"/config/configs/roomOnlines", "src", Kind::Text},
    {"/config/configs/roomOnlines", "between", Kind::Int},
    {"/config/configs/invite", "personDiamonds", Kind::Int},
    {"/config/configs/dailyAward", "showMinCoin", Kind::Int},
    {"/config/configs/error", "moveDataCount", Kind::Int},
    {"/config/configs/tips", "minShowAimTips showAimTipsDelay", Kind::Int},
    {"/config/configs/lobby", "showRoomByLogin", Kind::Int},
    {"/config/configs/localGame", "playLimitPerDay leftTips", Kind::Int},
    {"/config/configs/initRooms", "type", Kind::Int},
    {"/config/configs/share", "defaultLink", Kind::Text},
    {"/config/configs/giveUpGame", "multipAdd", Kind::Int},
    {"/config/configs/facebook", "imgPrefix imgPostfix", Kind::Text},
    {"/config/configs/rank", "maxRankLimit", Kind::Int},
    {"/config/configs/socketConfig",
     "connectTimeOut reconnDelayTime connForceReleaseTimeOut activeTimeOut feedBackActiveTimeOut "
     "alreadyHitBallDaley waitSyncTimeOut waitBallMoveFinishTimeOut waitHitBallTimeOut waitNextRoundAdd "
     "chatMinDur resendBetween reconnCount checkSendTimer",
     Kind::Int},
    {"/config/configs/timeConfig", "chatSpShowDur chatSpShowingDur chatSpHideDur", Kind::Real},
    {"/config/configs/gameReviewConfig",
     "watchedAwardCount watchedAwardType watchedAwardVal watchedAwardLimit maxKeepRecordCount", Kind::Int},
    {"/config/configs/timeMode", "type", Kind::Text},
    {"/config/configs/timeMode",
     "timeLimit addTime pointBase pointWithStar pointWithBall comboMCount sameInMAdd sameInOverBalls "
     "guideSubM guideSubT restoreBalls useAimAddT",
     Kind::Int},
    {"/config/configs/timeMode", "comboMAdd", Kind::Real},
    {"/config/configs/feedsConfig/feed", "id picture link wblink actions", Kind::Text},
    {"/config/configs/feedsConfig/feed", "addDiamonds", Kind::Int},
    {"/config/onlineRooms/room", "roomType", Kind::Text},
    {"/config/onlineRooms/room", "bet minCoin gLen tLen pow spin exp winExp lostExp", Kind::Int},
    {"/config/localRooms", "initDiamonds initGoldenCoin mergeLimit", Kind::Int},
    {"/config/localRooms", "initAimTools rUpdgradCount rUpdgradLimit", Kind::IntList},
    {"/config/localRooms/room", "type", Kind::Text},
    {"/config/localRooms/room", "bet minCoin gLen tLen pow spin exp robotLevel syncType", Kind::Int},
    {"/config/trickShotRooms", "perPage minBetween", Kind::Int},
    {"/config/trickShotRooms/room", "roomType", Kind::Text},
    {"/config/trickShotRooms/room", "bet minCoin gLen tLen", Kind::Int},
    {"/config/otherRooms/room", "type", Kind::Text},
    {"/config/otherRooms/room", "bet minCoin gLen tLen", Kind::Int},
    {"/config/robotCofing", "aimJam typePoint aimTools", Kind::IntList},
    {"/config/robotCofing/type", "val", Kind::IntList},
    {"/config/multipleConfig/mulitple", "roomType", Kind::Text},
    {"/config/multipleConfig/mulitple",
     "combo2 combo3 combo4 combo5 combo6 combo7 combo8 same2 same3 same4 same5 foulAdd foulsMax", Kind::Int},
    {"/config/normalTasks/task", "id targetType targetVal awardType awardVal addExp nextId", Kind::Int},
    {"/config/dailyTasks/task", "id targetType targetVal awardType awardVal addExp nextId", Kind::Int},
    {"/config/cuesConfig/cue0", "productId", Kind::Text},
    {"/config/cuesConfig/cue0", "type gLen tLen aim spin power charge", Kind::Int},
    {"/config/facebookPay/product", "id price", Kind::Text},
    {"/config/facebookPay/product", "type val", Kind::Int},
    {"/config/weibo",
     "appKey redirectUrl scope userShowUrl webLoginUrl webLoginRedirectUrlPostfix webLoginSuccess "
     "webLoginFail",
     Kind::Text},
    {"/config/lobbyServer",
     "serverPrefix remotingPath secureServerPrefix secureRemotingPath monitorPath openUrlPath cuePicPath "
     "vfParam tsParam reviewParam mobileConfigPath showOnlineUsers",
     Kind::Text},
    {"/config/lobbyServer", "keepTimer", Kind::Int},
    {"/config/lobbyServer/server", "addr lang cdn", Kind::Text},
    {"/config/userLevel", "level", Kind::IntList},
    {"/config/userLevel", "winTrickshot minPublichTrickExp", Kind::Int},
    {"/config/userHeart", "maxHeart", Kind::Text},
    {"/config/userHeart", "recoverTime", Kind::Int},
};

// Accepts text that strtod consumes completely: "0.3" and "5" pass, "0.3s" does not. Empty text
// needs its own test, because strtod stops at the start there, which is also the end, and the
// comparison would hold.
bool isReal(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

// Keeps empty items, as split does, so stray blanks in a name list are not swallowed.
std::vector<std::string> words(const char* s) {
    return split(s, ' ');
}

}  // namespace

TEST_F(ConfigXml, ParsesWithTheVersionTheUpdateCheckCompares) {
    // Stops here on a parse error and prints pugixml's reason, since the checks below would only
    // report empty names.
    ASSERT_TRUE(config_->result) << config_->result.description();
    EXPECT_STREQ(config_->doc.document_element().name(), "config");
    EXPECT_EQ(attr("/config", "version"), "160324");
}

// An absent attribute reads as 0 or the empty text without any error, so a misspelt name would
// silently change the game; every attribute read must be there and of its type in every row.
TEST_F(ConfigXml, EveryAttributeTheGameReadsIsPresentAndTyped) {
    for (const auto& row : kReadAttributes) {
        auto elems = nodes(row.path);
        // Without this a misspelt path would match nothing, skip the inner loops and pass
        // unnoticed.
        ASSERT_FALSE(elems.empty()) << row.path;
        for (const auto& e : elems) {
            for (const auto& name : words(row.names)) {
                SCOPED_TRACE(std::string(row.path) + " @" + name);
                auto a = e.attribute(name.c_str());
                // A missing attribute ends the test, while a badly formed value below is only
                // recorded, so one run can list several of those.
                ASSERT_TRUE(a) << "missing";
                std::string v = a.as_string();
                switch (row.kind) {
                    case Kind::Text:
                        // Presence was checked above, so even an empty text passes.
                        break;
                    case Kind::Int:
                        // toInt takes the whole text or nothing: an empty value, "2.5", "+5" or a
                        // value with a blank in front is refused.
                        EXPECT_TRUE(toInt(v)) << "'" << v << "' is no integer";
                        break;
                    case Kind::Real:
                        EXPECT_TRUE(isReal(v)) << "'" << v << "' is no number";
                        break;
                    case Kind::IntList:
                        // An empty item spoils the whole list, so "1,,2" and a trailing comma both
                        // fail.
                        EXPECT_TRUE(intList(v)) << "'" << v << "' is no integer list";
                        break;
                }
            }
        }
    }
}

// Values are compared as text, not as numbers, so "0.50" would fail where "0.5" is expected. For
// sendMsgMinBetween, which the attribute table above does not list, this test is also the one that
// checks presence.
TEST_F(ConfigXml, ShipsTheValuesThatAreFixed) {
    struct Row {
        const char* path;
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {"/config/configs/roomOnlines", "src", "/datas/ousV2.json"},
        {"/config/configs/roomOnlines", "between", "60"},
        {"/config/configs/invite", "personDiamonds", "5"},
        {"/config/configs/dailyAward", "showMinCoin", "2000"},
        {"/config/configs/error", "moveDataCount", "3"},
        {"/config/configs/tips", "minShowAimTips", "10"},
        {"/config/configs/tips", "showAimTipsDelay", "10000"},
        {"/config/configs/lobby", "showRoomByLogin", "1"},
        {"/config/configs/localGame", "playLimitPerDay", "24"},
        {"/config/configs/localGame", "leftTips", "5"},
        {"/config/configs/initRooms", "type", "2"},
        {"/config/configs/giveUpGame", "multipAdd", "10"},
        {"/config/configs/facebook", "imgPostfix", "/picture"},
        {"/config/configs/rank", "maxRankLimit", "100"},
        {"/config/configs/socketConfig", "connectTimeOut", "10000"},
        {"/config/configs/socketConfig", "reconnDelayTime", "3000"},
        {"/config/configs/socketConfig", "connForceReleaseTimeOut", "13000"},
        {"/config/configs/socketConfig", "activeTimeOut", "30000"},
        {"/config/configs/socketConfig", "feedBackActiveTimeOut", "6000"},
        {"/config/configs/socketConfig", "waitHitBallTimeOut", "2000"},
        {"/config/configs/socketConfig", "waitBallMoveFinishTimeOut", "2000"},
        {"/config/configs/socketConfig", "waitNextRoundAdd", "2000"},
        {"/config/configs/socketConfig", "waitSyncTimeOut", "2500"},
        {"/config/configs/socketConfig", "chatMinDur", "5000"},
        {"/config/configs/socketConfig", "resendBetween", "1500"},
        {"/config/configs/socketConfig", "reconnCount", "5"},
        {"/config/configs/socketConfig", "checkSendTimer", "500"},
        {"/config/configs/socketConfig", "alreadyHitBallDaley", "1500"},
        {"/config/configs/socketConfig", "sendMsgMinBetween", "300"},
        {"/config/configs/timeConfig", "chatSpShowDur", "0.3"},
        {"/config/configs/timeConfig", "chatSpShowingDur", "5"},
        {"/config/configs/timeConfig", "chatSpHideDur", "0.5"},
        {"/config/configs/gameReviewConfig", "watchedAwardCount", "10"},
        {"/config/configs/gameReviewConfig", "watchedAwardType", "1"},
        {"/config/configs/gameReviewConfig", "watchedAwardVal", "10"},
        {"/config/configs/gameReviewConfig", "watchedAwardLimit", "10"},
        {"/config/configs/gameReviewConfig", "maxKeepRecordCount", "30"},
        {"/config/configs/timeMode", "type", "119806"},
        {"/config/configs/timeMode", "timeLimit", "120"},
        {"/config/configs/timeMode", "addTime", "5"},
        {"/config/configs/timeMode", "pointBase", "100"},
        {"/config/configs/timeMode", "pointWithStar", "50"},
        {"/config/configs/timeMode", "pointWithBall", "100"},
        {"/config/configs/timeMode", "comboMCount", "4"},
        {"/config/configs/timeMode", "comboMAdd", "0.5"},
        {"/config/configs/timeMode", "sameInMAdd", "1"},
        {"/config/configs/timeMode", "sameInOverBalls", "2"},
        {"/config/configs/timeMode", "guideSubM", "1"},
        {"/config/configs/timeMode", "guideSubT", "30"},
        {"/config/configs/timeMode", "restoreBalls", "5"},
        {"/config/configs/timeMode", "useAimAddT", "25"},
        {"/config/cuesConfig/cue0", "productId", "cue0"},
        {"/config/cuesConfig/cue0", "type", "7"},
        {"/config/lobbyServer", "serverPrefix", "http://"},
        // development: the loopback lobby server has no TLS (a deployment sets "https://")
        {"/config/lobbyServer", "secureServerPrefix", "http://"},
        {"/config/lobbyServer", "remotingPath", "/Pool/mb/amf"},
        {"/config/lobbyServer", "secureRemotingPath", "/Pool/mb/amfsecure"},
        {"/config/lobbyServer", "monitorPath", "/check.html"},
        {"/config/lobbyServer", "openUrlPath", "/oa.html?"},
        {"/config/lobbyServer", "cuePicPath", "/cues2/"},
        {"/config/lobbyServer", "vfParam", "v"},
        {"/config/lobbyServer", "tsParam", "t"},
        {"/config/lobbyServer", "reviewParam", "r"},
        {"/config/lobbyServer", "mobileConfigPath", "/mc/"},
        {"/config/lobbyServer", "keepTimer", "1200000"},
        {"/config/lobbyServer", "showOnlineUsers", "0"},
    };
    for (const auto& r : rows) {
        // Separates a missing attribute from one with a different value, which would otherwise
        // both appear as a plain mismatch. The lookup takes the first element on the path.
        ASSERT_TRUE(node(r.path).attribute(r.name)) << r.path << " @" << r.name;
        EXPECT_EQ(attr(r.path, r.name), r.value) << r.path << " @" << r.name;
    }
    EXPECT_EQ(nodes("/config/initLoadList/item").size(), 1u) << "one main asset library";
}

TEST_F(ConfigXml, OnlineRoomsStartWithTheFixedSevenAndFillTheEightTiles) {
    // The members are texts so that each attribute is compared exactly as written. A null lostExp
    // means that the value is not fixed for that room.
    struct Room {
        const char *type, *bet, *minCoin, *gLen, *tLen, *spin, *pow, *exp, *winExp, *lostExp;
        bool multiple;
    };
    const Room fixed[] = {
        {"100203", "50", "50", "5", "5", "4", "4", "0", "3", "1", false},
        {"100303", "200", "200", "4", "4", "3", "3", "30", "5", "1", false},
        {"100403", "1000", "1000", "3", "3", "0", "0", "75", "7", "1", false},
        {"108003", "25", "25", "3", "3", "0", "0", "0", "0", "0", false},
        {"100903", "50", "1000", "4", "4", "3", "3", "135", "9", "1", true},
        {"101003", "200", "4000", "3", "3", "0", "0", "235", "11", "1", true},
        {"101103", "1000", "20000", "3", "3", "0", "0", "387", "15", nullptr, true},
    };
    auto rooms = nodes("/config/onlineRooms/room");
    // Also makes the indexing below valid, as the seven fixed rooms are compared by position.
    // Rooms after the seventh may be of any kind, subject to the vs-friend count at the end.
    ASSERT_GE(rooms.size(), 8u);
    for (size_t i = 0; i < std::size(fixed); ++i) {
        const auto& f = fixed[i];
        const auto& r = rooms[i];
        SCOPED_TRACE(f.type);
        EXPECT_STREQ(r.attribute("roomType").as_string(), f.type);
        EXPECT_STREQ(r.attribute("bet").as_string(), f.bet);
        EXPECT_STREQ(r.attribute("minCoin").as_string(), f.minCoin);
        EXPECT_STREQ(r.attribute("gLen").as_string(), f.gLen);
        EXPECT_STREQ(r.attribute("tLen").as_string(), f.tLen);
        EXPECT_STREQ(r.attribute("spin").as_string(), f.spin);
        EXPECT_STREQ(r.attribute("pow").as_string(), f.pow);
        EXPECT_STREQ(r.attribute("exp").as_string(), f.exp);
        EXPECT_STREQ(r.attribute("winExp").as_string(), f.winExp);
        // EXPECT_STREQ would treat a null as the expected value and fail on any text, so the room
        // without a fixed lostExp is skipped.
        if (f.lostExp) {
            EXPECT_STREQ(r.attribute("lostExp").as_string(), f.lostExp);
        }
        // Only the exact text "1" marks a multiple-mode room.
        EXPECT_EQ(std::string(r.attribute("multipleMode").as_string()) == "1", f.multiple);
    }
    // Counts over all online rooms, so a second vs-friend room added behind the fixed seven is
    // caught too.
    int vsFriend = 0;
    for (const auto& r : rooms) {
        std::string t = r.attribute("roomType").as_string();
        // Type 108003 splits into "10" and "80" and is counted. The first comparison also guards
        // the second: it holds only for a text of at least two characters, so substr(2, 2) cannot
        // start past the end.
        if (t.substr(0, 2) == "10" && t.substr(2, 2) == "80") ++vsFriend;
    }
    EXPECT_EQ(vsFriend, 1) << "one online vs-friend room";
}

TEST_F(ConfigXml, RoomTypesAreSixDigitsOfTheirGameType) {
    struct List {
        const char* path;
        const char* attr;
        // The values allowed for the first two digits. Local rooms have two because the time-mode
        // room, 119806, starts with 11 while others there start with 10.
        std::set<std::string> gameTypes;
    };
    const List lists[] = {
        {"/config/onlineRooms/room", "roomType", {"10"}},
        {"/config/localRooms/room", "type", {"10", "11"}},
        {"/config/trickShotRooms/room", "roomType", {"20"}},
        {"/config/otherRooms/room", "type", {"30"}},
    };
    for (const auto& l : lists) {
        for (const auto& r : nodes(l.path)) {
            std::string t = r.attribute(l.attr).as_string();
            SCOPED_TRACE(std::string(l.path) + " " + t);
            // Fatal, so the digit and prefix checks run only on a type of the right length.
            ASSERT_EQ(t.size(), 6u);
            EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }));
            EXPECT_TRUE(l.gameTypes.count(t.substr(0, 2)));
        }
    }
}

TEST_F(ConfigXml, LocalRoomsHoldTheSpecialRoomsAndOneLevelUpEntryEach) {
    auto rooms = nodes("/config/localRooms/room");
    ASSERT_GE(rooms.size(), 6u);
    // Holds digits 3-4 of each type seen so far, for example "98" from 119806. Inserting one a
    // second time reports false, which is how a repeat is found.
    std::set<std::string> mids;
    bool vsFriend = false, timeMode = false;
    // Taken from the timeMode element rather than written out, so the room list and that element
    // are checked against each other.
    const std::string timeModeType = attr("/config/configs/timeMode", "type");
    for (const auto& r : rooms) {
        std::string t = r.attribute("type").as_string();
        SCOPED_TRACE(t);
        // Several lookups go by digits 3-4 of the type and take the first local room.
        EXPECT_TRUE(mids.insert(t.substr(2, 2)).second) << "digits 3-4 repeat";
        // The vs-friend room is known by its first four digits; the last two may vary.
        if (t.substr(0, 4) == "1099") {
            vsFriend = true;
            // The level starts at 1 when the attribute is absent: two players need an explicit 0.
            EXPECT_STREQ(r.attribute("robotLevel").as_string(), "0");
            EXPECT_EQ(std::string(r.attribute("syncType").as_string()), "111");
        }
        // Unlike the vs-friend room, this one must match on all six digits.
        if (t == timeModeType) {
            timeMode = true;
            EXPECT_EQ(std::string(r.attribute("syncType").as_string()), "101");
        }
        EXPECT_TRUE(r.attribute("gLen")) << "an absent gLen gives a guide of 0";
    }
    // The special checks in the loop run only for a room that exists, so these two flags make sure
    // that neither was skipped for lack of one.
    EXPECT_TRUE(vsFriend);
    EXPECT_TRUE(timeMode);

    auto counts = intList(attr("/config/localRooms", "rUpdgradCount"));
    auto limits = intList(attr("/config/localRooms", "rUpdgradLimit"));
    ASSERT_TRUE(counts && limits);
    // Both lists go with the rooms by position, so a room added to or removed from localRooms
    // needs the same change in each of them.
    EXPECT_EQ(counts->size(), rooms.size());
    EXPECT_EQ(limits->size(), rooms.size());
    auto tools = intList(attr("/config/localRooms", "initAimTools"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->size(), 3u) << "golden, silver, bronze";
}

// The rows under robotCofing are the computer's levels in order, the first being level 1. A level
// beyond the last row would have no gates.
TEST_F(ConfigXml, ComputerTablesCoverEveryLevelARoomCanReach) {
    auto rows = nodes("/config/robotCofing/type");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        auto gates = intList(row.attribute("val").as_string());
        // Stops on an unreadable row, since the lines below look into the list.
        ASSERT_TRUE(gates);
        EXPECT_EQ(gates->size(), 6u) << "one gate per shot type 0..5";
        // Both 0 and 101 are allowed and do occur: the first level's row is "0,0,101,101,101,101".
        for (auto g : *gates) EXPECT_TRUE(g >= 0 && g <= 101) << g;
    }
    auto aimJam = intList(attr("/config/robotCofing", "aimJam"));
    auto typePoint = intList(attr("/config/robotCofing", "typePoint"));
    auto aimTools = intList(attr("/config/robotCofing", "aimTools"));
    ASSERT_TRUE(aimJam && typePoint && aimTools);
    // Tied to the number of rows and not to a fixed count, so a new level needs a row and a jitter
    // value together. The other two lists have lengths of their own, whatever the number of
    // levels.
    EXPECT_EQ(aimJam->size(), rows.size()) << "one jitter per level";
    EXPECT_EQ(typePoint->size(), 10u);
    EXPECT_EQ(aimTools->size(), 6u);

    auto rooms = nodes("/config/localRooms/room");
    // Entry i is the upgrade limit of room i. This relies on the list being as long as the room
    // list, which the local rooms test checks.
    auto limits = *intList(attr("/config/localRooms", "rUpdgradLimit"));
    for (size_t i = 0; i < rooms.size(); ++i) {
        auto base = toInt(rooms[i].attribute("robotLevel").as_string());
        // An absent robotLevel reads as empty text, which toInt refuses, so each local room has to
        // state its level.
        ASSERT_TRUE(base);
        // The highest level a room can reach is its start plus its limit: a start of 3 with a
        // limit of 2 needs five rows. Equality is fine because levels count from 1.
        EXPECT_LE(*base + limits[i], static_cast<long long>(rows.size()))
            << rooms[i].attribute("type").as_string() << " reaches a level without a gate row";
    }
}

TEST_F(ConfigXml, TrickAndOtherRoomsCoverEveryTypeThatIsPlayed) {
    // Digits 3-4 of each trick room type as a number, so the leading zero drops out: 200301 gives
    // 3.
    std::set<long long> kinds;
    for (const auto& r : nodes("/config/trickShotRooms/room"))
        kinds.insert(*toInt(std::string(r.attribute("roomType").as_string()).substr(2, 2)));
    EXPECT_GE(nodes("/config/trickShotRooms/room").size(), 6u);
    // Each kind listed needs at least one room; further kinds may be added freely.
    for (long long k : {1, 2, 3, 97, 98, 99}) EXPECT_TRUE(kinds.count(k)) << "trick kind " << k;

    // A single room of exactly this type is enough; the loop just looks for it among the others.
    bool review = false;
    for (const auto& r : nodes("/config/otherRooms/room"))
        review = review || std::string(r.attribute("type").as_string()) == "300101";
    EXPECT_TRUE(review) << "every game start looks its room up, replays included";
}

// Gathers the multiple-mode rooms from both room lists and compares them with the tables as sets.
// That catches both directions: such a room without a table, and a table whose room is gone or no
// longer in that mode.
TEST_F(ConfigXml, MultipleModeRoomsAndTheirTablesMatch) {
    std::set<std::string> multipleRooms;
    for (const auto& r : nodes("/config/onlineRooms/room"))
        if (std::string(r.attribute("multipleMode").as_string()) == "1")
            multipleRooms.insert(r.attribute("roomType").as_string());
    // Local rooms name the attribute type where online rooms use roomType, hence two loops.
    for (const auto& r : nodes("/config/localRooms/room"))
        if (std::string(r.attribute("multipleMode").as_string()) == "1")
            multipleRooms.insert(r.attribute("type").as_string());
    // The insert below fails on a second table for the same room, which the set comparison alone
    // could not show, since a set folds repeats.
    std::set<std::string> tables;
    for (const auto& m : nodes("/config/multipleConfig/mulitple"))
        EXPECT_TRUE(tables.insert(m.attribute("roomType").as_string()).second)
            << "a later entry would replace it";
    // A printed difference names the room types that lack their counterpart.
    EXPECT_EQ(tables, multipleRooms);
}

TEST_F(ConfigXml, LevelAndHeartTablesAreOrdered) {
    auto levels = intList(attr("/config/userLevel", "level"));
    ASSERT_TRUE(levels);
    ASSERT_FALSE(levels->empty());
    // With the first threshold at 0, a player without any experience already falls into the first
    // step.
    EXPECT_EQ(levels->front(), 0) << "every player has level 1";
    // The search looks for a neighbour pair whose left value is greater than or equal to the right
    // one, and finding none means the list rises strictly. Two equal thresholds, such as 30,30,
    // fail as well, because the level between them would have no width.
    EXPECT_TRUE(std::adjacent_find(levels->begin(), levels->end(), std::greater_equal<>()) == levels->end())
        << "thresholds must rise";
    // A level-up offers the online room whose minimum experience equals the new level's start.
    std::set<long long> starts(levels->begin(), levels->end());
    for (const auto& r : nodes("/config/onlineRooms/room"))
        EXPECT_TRUE(starts.count(r.attribute("exp").as_llong())) << r.attribute("roomType").as_string();

    // Starting at -1 lets the first pair have experience 0 and still pass the strict comparison.
    long long lastExp = -1, lastMax = 0;
    auto pairs = split(attr("/config/userHeart", "maxHeart"), ';');
    ASSERT_FALSE(pairs.empty());
    for (const auto& p : pairs) {
        // Each pair is written with the heart limit first and the experience second, so "6,30"
        // means six hearts from 30 on.
        auto v = intList(p);
        ASSERT_TRUE(v && v->size() == 2) << p;
        // Experience must rise with each pair, while the heart limit may stay the same but not
        // fall.
        EXPECT_GT((*v)[1], lastExp) << p;
        EXPECT_GE((*v)[0], lastMax) << p;
        lastExp = (*v)[1];
        lastMax = (*v)[0];
    }
    auto first = *intList(pairs.front());
    EXPECT_EQ(first[1], 0) << "the table must cover a new player";
    EXPECT_GT(first[0], 0) << "a new player has hearts to play local games";
    // A value that is no integer becomes 0 through value_or and fails like a real 0.
    EXPECT_GT(toInt(attr("/config/userHeart", "recoverTime")).value_or(0), 0);
}

// Both task lists follow one scheme: ids count from 1 in file order, each task names the next, and
// the last row is an end marker that points to itself. In a list of 17, task 1 leads to 2, task 16
// leads to 17, and row 17 has nextId 17.
TEST_F(ConfigXml, TaskChainsRunFromOneToTheirEndMarker) {
    const std::set<long long> awards = {2, 10, 11, 12};
    for (const char* path : {"/config/normalTasks/task", "/config/dailyTasks/task"}) {
        SCOPED_TRACE(path);
        auto tasks = nodes(path);
        ASSERT_GE(tasks.size(), 2u);
        // Signed like the attribute values, so the comparisons with next and i do not mix signs.
        const long long n = static_cast<long long>(tasks.size());
        for (long long i = 0; i < n; ++i) {
            const auto& t = tasks[i];
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(t.attribute("id").as_llong(), i + 1) << "a task is looked up by position";
            long long next = t.attribute("nextId").as_llong();
            // Applies to the marker too, so a chain never leads outside the list.
            EXPECT_TRUE(next >= 1 && next <= n);
            EXPECT_GT(t.attribute("targetVal").as_llong(), 0) << "a marker at 0 would pay after every game";
            long long type = t.attribute("targetType").as_llong();
            // True for the real tasks; the last row takes the other branch.
            if (i + 1 < n) {
                EXPECT_TRUE(type >= 1 && type <= 15) << type;
                EXPECT_TRUE(awards.count(t.attribute("awardType").as_llong()));
                EXPECT_GT(t.attribute("awardVal").as_llong(), 0);
                // Row i has id i + 1, so its successor is i + 2.
                EXPECT_EQ(next, i + 2);
            } else {
                // An absent attribute also reads as 0 and would pass here; the attribute table's
                // test is what demands that targetType is present.
                EXPECT_LE(type, 0) << "the end marker must not be counted";
                EXPECT_EQ(next, n);
            }
        }
    }
}

// Position, id and reward go together: feed i + 1 stands at index i and must carry diamonds[i].
// The test of the model expects the same six amounts by id, so a changed reward has to be entered
// in both places.
TEST_F(ConfigXml, FeedsAreTheSixInOrder) {
    auto feeds = nodes("/config/configs/feedsConfig/feed");
    ASSERT_EQ(feeds.size(), 6u);
    const char* diamonds[] = {"2", "2", "2", "0", "0", "0"};
    for (size_t i = 0; i < feeds.size(); ++i) {
        EXPECT_EQ(feeds[i].attribute("id").as_string(), std::to_string(i + 1));
        EXPECT_STREQ(feeds[i].attribute("addDiamonds").as_string(), diamonds[i]);
    }
}

TEST_F(ConfigXml, ServerListHasOneEntryPerLanguageOnOneContentHost) {
    auto servers = nodes("/config/lobbyServer/server");
    // Fatal, as both entries are indexed below.
    ASSERT_EQ(servers.size(), 2u);
    // The order is fixed as well as the content: the English entry comes first, and the loop below
    // takes its address as the shared content host.
    EXPECT_STREQ(servers[0].attribute("lang").as_string(), "en");
    EXPECT_STREQ(servers[1].attribute("lang").as_string(), "zh-CN");
    // The two languages must have different addresses, so one entry cannot simply be a copy of the
    // other.
    EXPECT_STRNE(servers[0].attribute("addr").as_string(), servers[1].attribute("addr").as_string());
    // Covers the first entry too, whose cdn must equal its own addr. When that address changes,
    // the cdn of both entries has to follow.
    for (const auto& s : servers)
        EXPECT_STREQ(s.attribute("cdn").as_string(), servers[0].attribute("addr").as_string());
}
