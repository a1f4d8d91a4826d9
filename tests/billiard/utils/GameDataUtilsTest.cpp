/*
 * Checks how GameDataUtils turns a raw friend answer into buddy records and puts them on the
 * player. buddysOf reads the JSON, encodes each id and reports what it leaves out through a
 * callback, while processFacebookFriends replaces the player's list only when the answer held one.
 * The tests of the conversions need no set-up; those on the player use the one PlayerFixture
 * supplies.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../model/player/PlayerFixture.h"
#include "billiard/utils/GameDataUtils.h"
#include "platform/sdk/SocialUserId.h"

using namespace billiard;
using billiard::testing::PlayerFixture;

// The result is the type digit, "00", and then each digit d of the id replaced by entry d of the
// table. For "10a2" and type 4 that is "400", t[1], t[0], t[2]: the letter is dropped. Type 5 or a
// missing id gives no value.
TEST(GameDataUtils, EncoderUserIdUsesTheTableTheLobbyServerShares) {
    const std::string t(platform::SocialUserId::kDigitTable);
    struct Case {
        std::optional<std::string> id;
        int type;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", 1, "100"},
        {"0123456789", 1, "100" + t},
        {"10a2", 4, std::string("400") + t[1] + t[0] + t[2]},
        {"7", 0, std::string("000") + t[7]},
        {"7", 5, std::nullopt},
        {std::nullopt, 1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GameDataUtils::encoderUserId(c.id, c.type), c.expected) << c.type;
}

TEST(GameDataUtils, FriendsKeepTheirOrderAndBadEntriesAreSkipped) {
    std::vector<std::string> errors;
    const auto result = nlohmann::json::parse(R"({"data": [
        {"id": "12", "name": "Bob"},
        {"name": "no id"},
        {"id": "34"},
        {"id": "5x", "name": "letters"},
        {"id": "56", "name": "bad\u0007name"},
        {"id": 78, "name": "Numeric"},
        "not an object",
        {"id": "90", "name": "Carol"}]})");
    auto buddys = GameDataUtils::buddysOf(result, "http://img/", "/picture",
                                          [&](const std::string& l) { errors.push_back(l); });
    ASSERT_TRUE(buddys);
    ASSERT_EQ(buddys->size(), 3u);
    EXPECT_EQ((*buddys)[0].origionUserId, "12");
    EXPECT_EQ((*buddys)[0].username, "Bob");
    EXPECT_EQ((*buddys)[0].userId, GameDataUtils::encoderUserId("12", 1));
    // The address is built from the plain id, not from the encoded one.
    EXPECT_EQ((*buddys)[0].imgUrl, "http://img/12/picture");
    EXPECT_EQ((*buddys)[1].username, "Numeric");
    EXPECT_EQ((*buddys)[2].origionUserId, "90");
    // Eight entries went in and three came out, so each of the five others left one line.
    EXPECT_EQ(errors.size(), 5u);
}

TEST(GameDataUtils, AnswersWithoutAListGiveNothingAndLongListsStopAtTheLimit) {
    for (const char* text : {R"({"error": {"message": "x"}})", R"({"data": {}})", "[]", "null"})
        EXPECT_FALSE(GameDataUtils::buddysOf(nlohmann::json::parse(text), "", "", {})) << text;
    // An empty list is still an answer: the optional has a value, with no buddies in it.
    EXPECT_EQ(GameDataUtils::buddysOf(nlohmann::json::parse(R"({"data": []})"), "", "", {})->size(), 0u);

    nlohmann::json many = {{"data", nlohmann::json::array()}};
    for (int i = 0; i < 5003; ++i) many["data"].push_back({{"id", std::to_string(i + 1)}, {"name", "p"}});
    int errors = 0;
    auto buddys = GameDataUtils::buddysOf(many, "", "", [&](const std::string&) { ++errors; });
    EXPECT_EQ(buddys->size(), GameDataUtils::kMaxFriends);
    // The cut is reported once, not for each entry left out.
    EXPECT_EQ(errors, 1);
}

namespace {

struct ProcessFriends : PlayerFixture {};

TEST_F(ProcessFriends, AListReplacesTheFriendsAndAFailedRequestKeepsThem) {
    GameDataUtils::processFacebookFriends(
        nlohmann::json::parse(R"({"data": [{"id": "12", "name": "Bob"}]})"));
    ASSERT_TRUE(player->getBuddys());
    ASSERT_EQ(player->getBuddys()->size(), 1u);
    const auto* vo = std::any_cast<BuddyVo>(&player->getBuddys()->front().vo);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->username, "Bob");
    EXPECT_EQ(player->getBuddyIds(), (std::vector<std::string>{*GameDataUtils::encoderUserId("12", 1)}));

    GameDataUtils::processFacebookFriends(nlohmann::json::parse(R"({"error": "expired"})"));
    EXPECT_EQ(player->getBuddys()->size(), 1u) << "the earlier list stays";
    // Unlike the error above, an empty list is a real answer and clears the friends.
    GameDataUtils::processFacebookFriends(nlohmann::json::parse(R"({"data": []})"));
    EXPECT_TRUE(player->getBuddys()->empty());
}

TEST(GameDataUtils, UsableNamesAreShortTextsWithoutControlCharacters) {
    // Bytes above 0x7f are negative where char is signed, so a control character test must not
    // catch UTF-8 text.
    EXPECT_TRUE(GameDataUtils::isUsableName("Mei 梅"));
    EXPECT_FALSE(GameDataUtils::isUsableName(""));
    EXPECT_FALSE(GameDataUtils::isUsableName(std::string(65, 'a')));
    EXPECT_FALSE(GameDataUtils::isUsableName("tab\there"));
}

}  // namespace
