#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "billiard/configs/CC.h"
#include "billiard/model/RoomsConfigProxy.h"

using namespace billiard;

namespace {

std::vector<pugi::xml_node> section(pugi::xml_document& doc, const char* xml, const char* name) {
    EXPECT_TRUE(doc.load_string(xml));
    return {doc.child(name)};
}

TEST(RoomsConfigProxy, RoomsReadIntoTheRoomRecordAndLocalRoomsKeepTheComputersLevel) {
    CC::resetForTests();
    RoomsConfigProxy rooms;
    pugi::xml_document online, local;
    rooms.initOnlineRooms(
        section(online,
                "<onlineRooms><room roomType=\"100203\" bet=\"50\" minCoin=\"60\" gLen=\"5\" "
                "tLen=\"4\" pow=\"2\" spin=\"3\" exp=\"30\" winExp=\"5\" lostExp=\"1\" "
                "multipleMode=\"1\"/></onlineRooms>",
                "onlineRooms"));
    rooms.initLocalRooms(
        section(local,
                "<localRooms><room type=\"100101\" bet=\"25\" minCoin=\"25\" robotLevel=\"3\"/>"
                "<room type=\"109901\" bet=\"0\" minCoin=\"0\" robotLevel=\"0\"/></localRooms>",
                "localRooms"));
    auto r = rooms.getRoom("100203");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bet, 50);
    EXPECT_EQ(r->minCoin, 60);
    EXPECT_EQ(r->guideLength, 5);
    EXPECT_EQ(r->targetLength, 4);
    EXPECT_EQ(r->maxPow, 2);
    EXPECT_EQ(r->maxSpin, 3);
    EXPECT_EQ(r->minExp, 30);
    EXPECT_EQ(r->winExp, 5);
    EXPECT_TRUE(r->isMultipleMode);
    EXPECT_FALSE(r->isLocal);
    auto l = rooms.getRoom("100101");
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->isLocal);
    EXPECT_EQ(l->guideLength, 0);  // absent attributes read as 0
    EXPECT_EQ(rooms.robotLevel("100101"), 3);
    EXPECT_EQ(rooms.robotLevel("109901"), 0);
    EXPECT_EQ(rooms.robotLevel("100203"), 0);  // online rooms have none
    EXPECT_EQ(rooms.robotLevel("999999"), 0);
    EXPECT_EQ(CC::MIN_COIN(), 25);
    CC::resetForTests();
}

}  // namespace
