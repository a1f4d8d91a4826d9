/*
 * Checks how the lobby's configuration is read, from the shipped file and from short XML texts,
 * and that text which is no configuration or a path that cannot be read gives a result testing
 * false.
 */
#include <gtest/gtest.h>

#include "server/lobby/LobbyConfig.h"

namespace {

using server::LobbyConfig;

TEST(LobbyConfig, ReadsTheShippedRoomsAndStartValues) {
    std::string error;
    auto c = LobbyConfig::load(std::filesystem::path(ORVANTA_SOURCE_DIR) / "assets/xml/config.xml", &error);
    ASSERT_TRUE(c) << error;
    // A room that is not found comes back as a null pointer, so the lookup is asserted before the
    // fields behind it are read.
    ASSERT_NE(c->onlineRoom("100203"), nullptr);
    EXPECT_EQ(c->onlineRoom("100203")->bet, 50);
    EXPECT_EQ(c->onlineRoom("100303")->minExp, 30);
    EXPECT_TRUE(c->onlineRoom("100903")->multipleMode);
    ASSERT_NE(c->vsFriendRoom(), nullptr);
    EXPECT_EQ(c->vsFriendRoom()->roomType, "108003");
    ASSERT_NE(c->localRoom("100101"), nullptr);
    EXPECT_EQ(c->localRoom("100101")->syncType, 121);
    EXPECT_EQ(c->initCoins, 1000);
    EXPECT_EQ(c->initDiamonds, 10);
    EXPECT_EQ(c->initAimTools[2], 3);
    EXPECT_EQ(c->localGameLimit, 24);
    EXPECT_EQ(c->feedDiamonds.at(1), 2);
    EXPECT_EQ(c->maxHeartFor(0), 5);
    EXPECT_EQ(c->maxHeartFor(235), 10);
    EXPECT_EQ(c->task(false, 1)->awardVal, 100);
    EXPECT_EQ(c->folder, std::filesystem::path(ORVANTA_SOURCE_DIR) / "assets/xml");
}

TEST(LobbyConfig, RoomCorrectionsListEveryRoomAndTheDefaultCue) {
    auto c = LobbyConfig::parse(R"(<config>
      <onlineRooms><room roomType="100203" gLen="5" tLen="4" spin="3" pow="2"/></onlineRooms>
      <localRooms><room type="100101" gLen="1" tLen="2" spin="0" pow="9"/></localRooms>
      <trickShotRooms><room roomType="200101" gLen="3" tLen="3"/><room roomType="bad"/></trickShotRooms>
      <cuesConfig><cue0 gLen="3" tLen="3" aim="1" spin="0" power="0"/></cuesConfig></config>)");
    ASSERT_TRUE(c);
    // Online rooms come first, then local, trick shot and cue entries, joined by '#'. Room 100203
    // with gLen 5, tLen 4, spin 3 and pow 2 gives "100203,5,4,3,2"; room 200101 has neither spin
    // nor pow, so both read 0. The room typed "bad" is left out.
    EXPECT_EQ(c->roomConfigsText(), "100203,5,4,3,2#100101,1,2,0,9#200101,3,3,0,0#cue0,3,3,1,0,0");
}

TEST(LobbyConfig, AFileThatIsNoConfigurationIsRefused) {
    std::string error;
    EXPECT_FALSE(LobbyConfig::parse("<notconfig/>", &error));
    EXPECT_FALSE(error.empty());
    // Broken XML has to fail as a whole, even though its root element is the right one.
    EXPECT_FALSE(LobbyConfig::parse("<config><unclosed></config>", &error));
    EXPECT_FALSE(LobbyConfig::load("/nonexistent/config.xml", &error));
}

}  // namespace
