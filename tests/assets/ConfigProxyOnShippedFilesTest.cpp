/*
 * Runs config.xml, lang_en.xml and mobile_config.xml through ConfigProxy and checks what the model
 * makes of them. For each test the fixture parses the three files anew, hands them to a new
 * ConfigProxy and then runs its two init calls, so no test sees state left by another. The tests
 * then read the result in two ways: through the proxy's own getters, or through section(), which
 * fetches what was handed to a named receiver. The expected numbers are those of the files, so an
 * edit to a file can need an edit here.
 */
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ServerConfigProxy.h"

using namespace assets_test;
using billiard::ConfigProxy;
using billiard::ConfigXml;

namespace {

// Uses EXPECT because the fatal ASSERT macros return without a value and cannot stand in a
// function that returns one. After a parse failure the caller therefore still gets a non-null
// document, and the test goes on with whatever it holds.
std::shared_ptr<pugi::xml_document> parsed(const char* file, const char* root) {
    auto doc = std::make_shared<pugi::xml_document>();
    std::string error;
    EXPECT_TRUE(ConfigProxy::parseConfigText(readFile(xmlDir() + file), root, *doc, &error))
        << file << ": " << error;
    return doc;
}

// The shipped files read by the real configuration model, as the start-up hands them over.
class ConfigProxyOnShippedFiles : public ::testing::Test {
  protected:
    // Declared ahead of config_, so it is built before the proxy and destroyed after it.
    billiard::ConfigTables tables;  // this test's texts and settings
    void SetUp() override {
        // All three documents are set before either init call runs; keep this order when adding a
        // file.
        config_.setConfigXML(parsed("config.xml", "config"));
        config_.setLangXML(parsed("lang_en.xml", "lang"));
        config_.setMobileConfigXML(parsed("mobile_config.xml", "config"));
        config_.initConfig();
        config_.initMobileConfig();
    }
    // Hands back a reference, so the fallback for a missing receiver is a static empty section
    // that outlives the call. The failure is recorded and the caller goes on with no nodes instead
    // of following a null pointer.
    const billiard::ConfigSection& section(const char* receiver) {
        static const billiard::ConfigSection none;
        const auto* s = config_.received(receiver);
        EXPECT_TRUE(s) << receiver << " got nothing";
        return s ? *s : none;
    }
    // The room rows of a room section (the section is its list element).
    std::vector<pugi::xml_node> rooms(const char* receiver) {
        // The count check does not stop the test, so the empty case is handled again below before
        // nodes[0] is read.
        const auto& nodes = section(receiver).nodes;
        EXPECT_EQ(nodes.size(), 1u) << receiver;
        return nodes.empty() ? std::vector<pugi::xml_node>{} : ConfigXml::nodes(nodes[0], "room");
    }
    ConfigProxy config_;
};

}  // namespace

TEST_F(ConfigProxyOnShippedFiles, ReadsTheVersionsOfTheThreeFiles) {
    EXPECT_EQ(config_.verConfig(), "160324");
    EXPECT_EQ(config_.verLang(), "150411");
    EXPECT_EQ(config_.verMobileCfg(), "150411");
    EXPECT_EQ(config_.initLoadList().size(), 1u);
}

// The whole hand-over log is compared, so a missing, repeated or swapped receiver fails, not just
// an absent one.
TEST_F(ConfigProxyOnShippedFiles, HandsEverySectionToItsOwnerInOrder) {
    const std::vector<std::string> order = {
        ConfigProxy::ROOMS_ONLINE,         ConfigProxy::ROOMS_LOCAL,     ConfigProxy::ROOMS_TRICK,
        ConfigProxy::ROOMS_OTHER,          ConfigProxy::ROOMS_INIT_TYPE, ConfigProxy::LOCAL_GAME_LIMIT,
        ConfigProxy::LOCAL_GAME_TIPS_LEFT, ConfigProxy::NORMAL_TASKS,    ConfigProxy::DAILY_TASKS,
        ConfigProxy::RANK_LIMIT,           ConfigProxy::SOCKET_CONFIG,   ConfigProxy::FACEBOOK_PAY,
        ConfigProxy::TIME_CONFIG,          ConfigProxy::REVIEW_LOCAL,    ConfigProxy::DEFAULT_CUE,
        ConfigProxy::ROBOT_CONFIG,         ConfigProxy::TIME_MODE,       ConfigProxy::LOBBY_SERVER,
        ConfigProxy::ADS_CONFIG,           ConfigProxy::IAP_CONFIG,      ConfigProxy::OFFER_WALL,
    };
    auto log = config_.handOverLog();
    ASSERT_EQ(log, order);
    // Four receivers of the order list are left out here because they carry a plain number, which
    // is checked below, rather than nodes.
    for (const char* r : {ConfigProxy::ROOMS_ONLINE, ConfigProxy::ROOMS_LOCAL, ConfigProxy::ROOMS_TRICK,
                          ConfigProxy::ROOMS_OTHER, ConfigProxy::NORMAL_TASKS, ConfigProxy::DAILY_TASKS,
                          ConfigProxy::SOCKET_CONFIG, ConfigProxy::FACEBOOK_PAY, ConfigProxy::TIME_CONFIG,
                          ConfigProxy::REVIEW_LOCAL, ConfigProxy::DEFAULT_CUE, ConfigProxy::ROBOT_CONFIG,
                          ConfigProxy::TIME_MODE, ConfigProxy::LOBBY_SERVER, ConfigProxy::ADS_CONFIG,
                          ConfigProxy::IAP_CONFIG, ConfigProxy::OFFER_WALL})
        EXPECT_FALSE(section(r).nodes.empty()) << r;
    EXPECT_EQ(section(ConfigProxy::ROOMS_INIT_TYPE).number, 2) << "online tab first";
    EXPECT_EQ(section(ConfigProxy::LOCAL_GAME_LIMIT).number, 24);
    EXPECT_EQ(section(ConfigProxy::LOCAL_GAME_TIPS_LEFT).number, 5);
    EXPECT_EQ(section(ConfigProxy::RANK_LIMIT).number, 100);
    // A task section holds its task rows directly, unlike a room section, whose single node is the
    // list element.
    EXPECT_EQ(section(ConfigProxy::NORMAL_TASKS).nodes.size(), 17u);
    EXPECT_EQ(section(ConfigProxy::DAILY_TASKS).nodes.size(), 6u);
}

TEST_F(ConfigProxyOnShippedFiles, LevelOfAnExperienceValue) {
    struct Row {
        int32_t exp, level;
    };
    // Levels begin at 0, 10, 30, 50, 75, ... 3000 (twenty levels).
    const Row rows[] = {{-5, 1}, {0, 1},    {9, 1},     {10, 2},    {29, 2},
                        {30, 3}, {387, 11}, {2999, 19}, {3000, 20}, {1000000, 20}};
    // A threshold belongs to the level it opens: 9 is still level 1 and 10 is level 2. Values
    // below the first threshold give level 1, and values past the last one stay at level 20.
    for (const auto& r : rows) EXPECT_EQ(config_.getUserLevelByExp(r.exp), r.level) << r.exp;
    EXPECT_EQ(config_.getMaxUserLevel(), 20);
    EXPECT_EQ(config_.getUserExpByLevel(3), 30);
    EXPECT_EQ(config_.getUserExpByLevel(40), 3000) << "beyond the table: the last threshold";
    // Every online room opens at the start of a level, so the level-up can offer it.
    auto online = rooms(ConfigProxy::ROOMS_ONLINE);
    ASSERT_EQ(online.size(), 8u);
    for (const auto& room : online) {
        int32_t exp = ConfigXml::integer(room, "", "exp");
        // Going from experience to level and back returns the level's start, so only an exact
        // threshold survives. 75 gives level 5 and 75 again, while a room at 40 would give level 3
        // and come back as 30.
        EXPECT_EQ(config_.getUserExpByLevel(config_.getUserLevelByExp(exp)), exp);
    }
}

TEST_F(ConfigProxyOnShippedFiles, HeartLimitByExperience) {
    struct Row {
        int32_t exp, hearts;
    };
    const Row rows[] = {{-1, 0},  {0, 5},   {29, 5},   {30, 6},    {75, 7},
                        {134, 7}, {135, 8}, {235, 10}, {99999, 10}};
    // Works like the level table, with one difference at the bottom: experience below 0 matches no
    // step and gives 0 hearts instead of the first step's 5.
    for (const auto& r : rows) EXPECT_EQ(config_.getMaxHeartByExt(r.exp), r.hearts) << r.exp;
    EXPECT_EQ(config_.heartRecoverTime(), 600000);
}

TEST_F(ConfigProxyOnShippedFiles, RoomsByTheirSixDigitType) {
    // Compares the type as text and returns an empty node, which tests as false, when no row
    // matches. The attribute name is a parameter because online and trick rooms use roomType while
    // local and other rooms use type.
    auto find = [&](const char* receiver, const char* attr, const std::string& type) -> pugi::xml_node {
        for (const auto& r : rooms(receiver))
            if (ConfigXml::text(r, "", attr) == type) return r;
        return {};
    };
    auto online = find(ConfigProxy::ROOMS_ONLINE, "roomType", "101003");
    ASSERT_TRUE(online);
    EXPECT_EQ(ConfigXml::integer(online, "", "bet"), 200);
    EXPECT_EQ(ConfigXml::integer(online, "", "minCoin"), 4000);
    EXPECT_TRUE(ConfigXml::flag(online, "", "multipleMode"));
    auto timeMode = find(ConfigProxy::ROOMS_LOCAL, "type", "119806");
    ASSERT_TRUE(timeMode);
    EXPECT_EQ(ConfigXml::integer(timeMode, "", "syncType"), 101);
    EXPECT_TRUE(find(ConfigProxy::ROOMS_OTHER, "type", "300101"));
    EXPECT_TRUE(find(ConfigProxy::ROOMS_TRICK, "roomType", "200301"));
    EXPECT_FALSE(find(ConfigProxy::ROOMS_ONLINE, "roomType", "109999"));

    auto multiple = config_.getMultipleConfigByRoomType("100903");
    ASSERT_TRUE(multiple);
    // The seven combo and four onShot entries agree in number with the attributes combo2 to combo8
    // and same2 to same5 of config.xml.
    EXPECT_EQ(multiple->combo, (std::array<int32_t, 7>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(multiple->onShot, (std::array<int32_t, 4>{1, 2, 3, 5}));
    EXPECT_EQ(multiple->foulAdd, 1);
    EXPECT_EQ(multiple->foulMax, 5);
    EXPECT_TRUE(config_.getMultipleConfigByRoomType("100801")) << "the local multiple-mode room";
    // An ordinary online room has no table, so the lookup must come back empty rather than with a
    // default.
    EXPECT_FALSE(config_.getMultipleConfigByRoomType("100203"));
}

TEST_F(ConfigProxyOnShippedFiles, ComputerLevelsHaveTheirRows) {
    const auto& robot = section(ConfigProxy::ROBOT_CONFIG).nodes;
    ASSERT_EQ(robot.size(), 1u);
    auto rows = ConfigXml::nodes(robot[0], "type");
    auto aimJam = ConfigXml::split(ConfigXml::text(robot[0], "", "aimJam"), ',');
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_EQ(aimJam.size(), rows.size());
    // Level 1 never tries a bank or a combination; the top level always may.
    EXPECT_EQ(ConfigXml::text(rows.front(), "", "val"), "0,0,101,101,101,101");
    // Compares just the first and last entry; the levels between them may hold any value.
    EXPECT_GT(ConfigXml::toInt(aimJam.front()), ConfigXml::toInt(aimJam.back()))
        << "higher levels aim better";
    auto local = rooms(ConfigProxy::ROOMS_LOCAL);
    ASSERT_EQ(local.size(), 6u);
    for (const auto& room : local) {
        int32_t level = ConfigXml::integer(room, "", "robotLevel");
        // Looks at the starting level alone. The test of the raw file adds the room's upgrade
        // limit to it and so is the stricter one.
        EXPECT_LE(level, static_cast<int32_t>(rows.size())) << ConfigXml::text(room, "", "type");
    }
}

TEST_F(ConfigProxyOnShippedFiles, FeedsTakeTheirTextsFromTheLanguageFile) {
    ASSERT_EQ(config_.feedCount(), 6u);
    const int32_t diamonds[] = {2, 2, 2, 0, 0, 0};
    for (int32_t id = 1; id <= 6; ++id) {
        auto feed = config_.getFeedConfigById(id);
        ASSERT_TRUE(feed) << id;
        EXPECT_EQ(feed->id, std::to_string(id));
        // Feed ids start at 1 and the array at 0, so feed 3 is checked against diamonds[2].
        EXPECT_EQ(feed->addDiamonds, diamonds[id - 1]);
        // Both sides come from the loaded language texts, so a reworded feed name needs no change
        // here.
        EXPECT_EQ(feed->nameOrigion, billiard::S::getByName("feedName" + std::to_string(id)));
        ASSERT_TRUE(feed->descriptionOrigion) << id;
        EXPECT_FALSE(feed->descriptionOrigion->empty()) << id;
    }
    // An absent caption and an empty one both pass, as value_or turns the first into the second.
    EXPECT_EQ(config_.getFeedConfigById(4)->caption.value_or(""), "") << "feed 4 has no caption text";
    EXPECT_EQ(config_.getFeedConfigById(3)->caption, billiard::S::getByName("feedCaption3"));
}

TEST_F(ConfigProxyOnShippedFiles, SingleValuesOfBothFiles) {
    EXPECT_EQ(config_.invitePersonAwardDiamonds(), 5);
    EXPECT_EQ(config_.dailyAwardShowMinCoin(), 2000);
    EXPECT_EQ(config_.errMoveCount(), 3);
    EXPECT_TRUE(config_.showRoomByLogin());
    EXPECT_EQ(config_.fbImgPostfix(), "/picture");
    EXPECT_EQ(config_.expAddFinishTrick(), 5);
    EXPECT_EQ(config_.expMinPublishTrick(), 30);
    EXPECT_EQ(config_.upgradeMinClientVer(), 1100200000);
    EXPECT_EQ(config_.upgradeMinEngineVer(), 1);
    EXPECT_EQ(config_.upgradeCurrClientVer(), 1100500000);
    EXPECT_EQ(config_.upgradeTips(), "There has new Version, upgrade ?");
    EXPECT_EQ(config_.rateGameStep(), 6);
    // The help texts need only be present; their wording is not fixed by this test.
    EXPECT_FALSE(config_.helpFouls().empty());
    EXPECT_FALSE(config_.helpOper().empty());
    EXPECT_FALSE(config_.helpHowToWin().empty());
}

TEST_F(ConfigProxyOnShippedFiles, ServerUrlsFromTheLobbyServerSection) {
    billiard::ServerConfigProxy servers;
    // The language source is installed before initConfig reads the server rows.
    servers.setLangSource([] { return std::string("zh-CN"); });
    servers.initConfig(section(ConfigProxy::LOBBY_SERVER).nodes);
    ASSERT_EQ(servers.servers().size(), 2u);
    EXPECT_EQ(servers.getRemotingSeverUrl(), "http://localhost:8080/Pool/mb/amf");
    EXPECT_EQ(servers.getSecureRemotingSeverUrl(), "http://localhost:8080/Pool/mb/amfsecure");
    EXPECT_TRUE(billiard::RemotingClient::isSecureEndpointAllowed(servers.getSecureRemotingSeverUrl()));
    EXPECT_EQ(servers.getMobileConfigUrl(), "http://127.0.0.1:8080/mc/");
    EXPECT_EQ(servers.getCuePicSeverUrl(), "http://localhost:8080/cues2/");
    // The configured path already ends in the question mark, so the t follows it directly.
    EXPECT_EQ(servers.getTrickshotOpenUrl(), "http://127.0.0.1:8080/oa.html?t");
}
