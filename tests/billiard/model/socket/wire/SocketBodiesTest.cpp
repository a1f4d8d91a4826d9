// The bodies of the match connection: what the client writes, byte for byte, and what it makes of
// what the server sends, good and bad.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketUtils.h"

namespace billiard {
namespace {

using Bytes = std::vector<std::uint8_t>;
using json = nlohmann::json;
using U = SocketUtils;

// The block built from this rack is 1 count byte plus 18 bytes for each of 16 balls, 289 in all.
// The coordinates are multiples of 0.25, which binary floating point holds exactly.
std::vector<BallSimpleDataVo> rack16() {
    std::vector<BallSimpleDataVo> balls;
    for (int i = 1; i <= 16; ++i) {
        BallSimpleDataVo b;
        b.number = i % 16;  // object balls first, the cue ball last
        b.state = 1;
        b.positionX = 100.5 + i;
        b.positionY = 200.25 - i;
        balls.push_back(b);
    }
    return balls;
}

// On the wire, count and power take one byte each and the six coordinates eight each, which gives
// the 50 bytes that the digest covers.
ServerHittingBallVo shot(int hc) {
    ServerHittingBallVo vo;
    vo.userId = "u1";
    vo.ballHittingCount = hc;
    vo.power = 55;
    vo.guideBallPointX = 0.25;
    vo.guideBallPointY = -0.5;
    vo.guideBallPositionX = 140;
    vo.guideBallPositionY = 190;
    vo.velocityX = 0.6;
    vo.velocityY = 0.8;
    return vo;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(SocketBodies, ShotFrameIs87BytesWithTheDigestOfItsFirst50) {
    Bytes body = U::genHitBallByteArray(shot(7));
    // 50 bytes of values, a two-byte digest length and 32 hex digits make 84. The length at 50 and
    // 51 is outside the digest.
    ASSERT_EQ(body.size(), 84u);
    EXPECT_EQ(body[0], 7);
    EXPECT_EQ(body[1], 55);
    EXPECT_EQ(body[50], 0);
    EXPECT_EQ(body[51], 32);
    EXPECT_EQ(std::string(body.begin() + 52, body.end()), U::md5Hex(body.data(), 50));
    Bytes frame = U::genMsgByteArray(MessageCode::R_HITTING_BALL, body);
    ASSERT_EQ(frame.size(), 87u);
    EXPECT_EQ(frame[0], 22);
    // The frame length is sent high byte first and includes the head: 84 + 3 = 87.
    EXPECT_EQ(frame[1], 0);
    EXPECT_EQ(frame[2], 87);
    // Read back: digests agree, the values are the bits sent.
    auto back = U::genHitBallVo(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ballHittingCount, 7);
    // 0.8 has no exact binary form, so plain equality needs the same eight bytes to come back; a
    // pass through float would fail here.
    EXPECT_EQ(back->velocityY, 0.8);
    ASSERT_TRUE(back->sourceHash && back->targetHash);
    EXPECT_EQ(*back->sourceHash, *back->targetHash);
}

TEST(SocketBodies, ShotHitCountsTravelAsTheirLowByte) {
    EXPECT_EQ(U::genHitBallByteArray(shot(200))[0], 200);
    // 300 is 256 + 44 and 44 is 0x2C; the higher part is not in the body. Reading must treat the
    // byte as unsigned, or 200 would return as -56.
    EXPECT_EQ(U::genHitBallByteArray(shot(300))[0], 0x2C);
    EXPECT_EQ(U::genHitBallVo(U::genHitBallByteArray(shot(200)))->ballHittingCount, 200);
}

TEST(SocketBodies, ShotBodiesThatCannotBeRead) {
    Bytes full = U::genHitBallByteArray(shot(3));
    // A cut exactly before the digest length gives a readable shot with both hashes unset, so a
    // caller must test them before comparing.
    auto bare = U::genHitBallVo(Bytes(full.begin(), full.begin() + 50));
    ASSERT_TRUE(bare) << "a 50-byte shot has no digest";
    EXPECT_FALSE(bare->sourceHash);
    EXPECT_FALSE(bare->targetHash);
    // 49 cuts the last value, 51 halves the digest length, 52 announces 32 digits that are not
    // there and 83 lacks the final digit. The reader must refuse these and say why.
    for (size_t n : {0ul, 1ul, 49ul, 51ul, 52ul, 83ul}) {
        std::string why;
        EXPECT_FALSE(U::genHitBallVo(Bytes(full.begin(), full.begin() + static_cast<long>(n)), &why)) << n;
        EXPECT_FALSE(why.empty());
    }
    // An altered byte is read but its digests differ.
    full[20] ^= 1;
    auto altered = U::genHitBallVo(full);
    ASSERT_TRUE(altered);
    EXPECT_NE(*altered->sourceHash, *altered->targetHash);
}

TEST(SocketBodies, EmptyReportGolden) {
    BallMoveFinishVo vo;
    vo.currHittingCount = 3;
    vo.faultCode = 0;
    vo.gameOverType = -1;
    Bytes block = U::genBallsByteArry(rack16());
    ASSERT_EQ(block.size(), 289u);
    Bytes body = U::genBallMoveFinishByteArray(vo, block);
    // The body adds up as 6 bytes up to the text, 11 of text, the 289-byte balls block, 2 of
    // digest length and 32 digits: 340. The digest covers what comes before its length, 6 + 11 +
    // 289 = 306.
    ASSERT_EQ(body.size(), 340u);
    // The type goes out as one two's complement byte, so -1 is 0xFF, -2 is 0xFE and 100 is 0x64.
    EXPECT_EQ(body[2], 0xFF) << "type -1";
    EXPECT_EQ(body[5], 11);
    // Byte 5 gives the length of this text, and its first entry is the length of the balls block.
    EXPECT_EQ(std::string(body.begin() + 6, body.begin() + 17), "[289,0,0,0]");
    EXPECT_EQ(U::genMsgByteArray(MessageCode::R_BALL_MOVE_FINISH, body).size(), 343u);
    EXPECT_EQ(std::string(body.end() - 32, body.end()), U::md5Hex(body.data(), 306));
    vo.gameOverType = 100;
    EXPECT_EQ(U::genBallMoveFinishByteArray(vo, block)[2], 0x64);
    vo.gameOverType = -2;
    EXPECT_EQ(U::genBallMoveFinishByteArray(vo, block)[2], 0xFE);
}

// Pockets, sides and operation data are filled here, unlike in the empty report, so a part read
// with a wrong length would shift the parts after it.
TEST(SocketBodies, FullReportRoundTrip) {
    BallMoveFinishVo vo;
    vo.currHittingCount = 10;
    vo.faultCode = 1 | 4;
    vo.gameOverType = 3;
    vo.ballCounts = 8;
    vo.comboBall = 4;
    vo.inPocketBalls = {8, 3};
    vo.ballSide = std::vector<std::string>{"u1", "u2"};
    vo.operDatas = "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
    Bytes body = U::genBallMoveFinishByteArray(vo, U::genBallsByteArry(rack16()));
    std::string why;
    auto back = U::readBallMoveFinish(body, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->vo.currHittingCount, 10);
    EXPECT_EQ(back->vo.faultCode, 5);
    EXPECT_EQ(back->vo.gameOverType, 3);
    EXPECT_EQ(back->vo.ballCounts, 8);
    EXPECT_EQ(back->vo.comboBall, 4);
    EXPECT_EQ(back->vo.inPocketBalls, (std::vector<int>{8, 3}));
    EXPECT_EQ(*back->vo.ballSide, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(*back->vo.operDatas, *vo.operDatas);
    EXPECT_EQ(back->balls.size(), 16u);
    // The order of the balls is kept: rack16 puts the cue ball at index 15.
    EXPECT_EQ(back->balls[15].number, 0);
    EXPECT_EQ(back->sourceHash, back->targetHash);
    // A report whose parts do not add up, or that is cut, is refused.
    for (size_t cut : {0ul, 5ul, 17ul, body.size() - 1})
        EXPECT_FALSE(U::readBallMoveFinish(Bytes(body.begin(), body.begin() + static_cast<long>(cut))));
}

TEST(SocketBodies, NextRoundDigestText) {
    json j = {{"uid", "u1"}, {"hc", 7},      {"cd", 30},       {"fs", json::array()},
              {"fb", true},  {"lto", false}, {"mm", {1, 0, 0}}};
    auto vo = U::genNextRoundVo(j);
    ASSERT_TRUE(vo);
    // The text is uid, hc, fb and lto as 1 or 0, the number of fouls in fs, then the mm entries:
    // u1, 7, 1, 0, 0, 100. cd is left out, so a changed countdown does not alter the digest.
    EXPECT_EQ(U::nextRoundDigestText(*vo), "u17100100");
    EXPECT_FALSE(vo->sourceHash) << "no digest without \"hash\"";
    // The foul values 1 and 32 are counted, not written out, so the text ends in 2.
    j["fs"] = {1, 32};
    j.erase("mm");  // absent "mm" adds nothing
    EXPECT_EQ(U::nextRoundDigestText(*U::genNextRoundVo(j)), "u17102");
    j["hash"] = "00000000000000000000000000000000";
    // A hash in the message makes the reader fill both fields; targetHash is worked out from the
    // values read and is not copied from the message.
    auto hashed = U::genNextRoundVo(j);
    ASSERT_TRUE(hashed && hashed->sourceHash && hashed->targetHash);
    EXPECT_EQ(*hashed->targetHash, U::md5Hex(text("u17102")));
    // The server's writer and the client's reader agree.
    NextRoundVo next = *vo;
    auto written = U::genNextRoundVo(U::genNextRoundJson(next, true));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written->sourceHash, *written->targetHash);
}

TEST(SocketBodies, MalformedNextTurns) {
    const json good = {{"uid", "u1"},         {"hc", 7},     {"cd", 30},
                       {"fs", json::array()}, {"fb", false}, {"lto", false}};
    ASSERT_TRUE(U::genNextRoundVo(good));
    struct Case {
        const char* what;
        // A null change leaves the good message alone apart from the removed key; an object
        // overwrites or adds the keys it names.
        json change;
        const char* removed;
    };
    // 4294967296 is 2 to the 32nd, so it would wrap to 0 if narrowed without a range check.
    // nlohmann json turns a list of pairs that start with a text into an object, which lets the
    // changes be written as key and value.
    const Case cases[] = {
        {"no uid", json(), "uid"},
        {"no hc", json(), "hc"},
        {"no cd", json(), "cd"},
        {"no fs", json(), "fs"},
        {"no fb", json(), "fb"},
        {"no lto", json(), "lto"},
        {"empty uid", {{"uid", ""}}, nullptr},
        {"numeric uid", {{"uid", 5}}, nullptr},
        {"hc past 32 bits", {{"hc", 4294967296LL}}, nullptr},
        {"hc a fraction", {{"hc", 7.5}}, nullptr},
        {"hc text", {{"hc", "7"}}, nullptr},
        {"fs not a list", {{"fs", 2}}, nullptr},
        {"fs of texts", {{"fs", {"2"}}}, nullptr},
        {"fb a number", {{"fb", 1}}, nullptr},
        {"mm of two", {{"mm", {1, 2}}}, nullptr},
        {"fds not lists", {{"fds", {{"u1", 3}}}}, nullptr},
        {"hash a number", {{"hash", 5}}, nullptr},
    };
    for (const auto& c : cases) {
        json j = good;
        if (c.removed) j.erase(c.removed);
        if (c.change.is_object())
            for (const auto& [k, v] : c.change.items()) j[k] = v;
        std::string why;
        EXPECT_FALSE(U::genNextRoundVo(j, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // The list and null are well-formed JSON but no object; the others do not parse, the last
    // because 0xFF is not valid UTF-8.
    for (const char* bad : {"", "{", "[]", "null", "{\"uid\":\"u1\"", "\xff\xfe"})
        EXPECT_FALSE(U::genNextRoundVo(text(bad))) << bad;
    // A negative countdown reads as 0, never wrapped.
    json neg = good;
    neg["cd"] = -4;
    EXPECT_EQ(U::genNextRoundVo(neg)->countDown, 0);
}

// The second user lacks chatVer and cueId, which is what brings out the reader's defaults.
json playersJson() {
    return {{"users",
             {{{"userId", "u1"},
               {"coin", 1000},
               {"username", "Ann"},
               {"picUrl", "p1"},
               {"exp", 5},
               {"chatVer", 1},
               {"cueId", "cue3"}},
              {{"userId", "400123"}, {"coin", 2000}, {"username", "Bob"}, {"picUrl", "p2"}, {"exp", 7}}}},
            {"rl", 0},
            {"fullname", "100201abcd"},
            {"vfRequestId", "req9"},
            {"entryCode", "123456"},
            {"ballsSide", {"u1", "400123"}}};
}

json nextJson(int hc) {
    return {{"uid", "u1"}, {"hc", hc}, {"cd", 30}, {"fs", json::array()}, {"fb", false}, {"lto", false}};
}

TEST(SocketBodies, StartPartsRoundTripWithDigests) {
    Bytes players = U::genStartGamePlayersPart(playersJson(), nextJson(1));
    Bytes balls = U::genStartGameBallsPart(U::genBallsByteArry(rack16()));
    // The first byte marks the part, 255 for players and 254 for balls, so swapped parts can be
    // told apart.
    EXPECT_EQ(players[0], 255);
    EXPECT_EQ(balls[0], 254);
    std::string why;
    auto vo = U::genStartGameDataV2(players, balls, &why);
    ASSERT_TRUE(vo) << why;
    EXPECT_EQ(vo->fullname, "100201abcd");
    ASSERT_EQ(vo->users.size(), 2u);
    EXPECT_EQ(vo->users[0]->chatVer, 1);
    EXPECT_EQ(vo->users[0]->cueId(), "cue3");
    EXPECT_EQ(vo->users[1]->cueId(), "cue0") << "no cueId gives cue0";
    EXPECT_EQ(vo->users[1]->chatVer, 0) << "no chatVer stays 0";
    EXPECT_EQ(vo->users[1]->userSource, 4);
    EXPECT_EQ(*vo->entryCode, "123456");
    EXPECT_EQ((*vo->ballsSide)[0], "u1");
    EXPECT_EQ(vo->nextRoundVo->hittingBallCount, 1);
    EXPECT_EQ(vo->balls.size(), 16u);
    EXPECT_EQ(*vo->sourceHash255, *vo->targetHash255);
    EXPECT_EQ(*vo->sourceHash254, *vo->targetHash254);
    // The players digest covers marker and both lengths, not the digest length.
    const size_t covered = players.size() - 34;
    EXPECT_EQ(*vo->targetHash255, U::md5Hex(players.data(), covered));
    // One altered byte of either part: decoded, digests differ.
    Bytes p2 = players;
    p2[10] ^= 0x20;
    auto alt = U::genStartGameDataV2(p2, balls);
    // The flipped bit may break the JSON text, and then nothing is returned; the digests are
    // compared when it still decodes.
    if (alt) {
        EXPECT_NE(*alt->sourceHash255, *alt->targetHash255);
    }
    Bytes b2 = balls;
    b2[20] ^= 1;
    auto alt2 = U::genStartGameDataV2(players, b2);
    // The balls are plain binary values, so a changed bit in them still decodes and a result is
    // required here.
    ASSERT_TRUE(alt2);
    EXPECT_NE(*alt2->sourceHash254, *alt2->targetHash254);
}

TEST(SocketBodies, MalformedStartPartsAreRefusedNotThrown) {
    Bytes balls = U::genStartGameBallsPart(U::genBallsByteArry(rack16()));
    // The same writer packs good and bad players, so the digests fit and a refusal comes from the
    // checks on the content.
    auto with = [](json players) { return U::genStartGamePlayersPart(players, nextJson(1)); };
    json one = playersJson();
    one["users"].erase(1);
    json three = playersJson();
    three["users"].push_back(three["users"][0]);
    json noId = playersJson();
    noId["users"][0]["userId"] = "";
    json same = playersJson();
    same["users"][1]["userId"] = "u1";
    json bigCoin = playersJson();
    bigCoin["users"][0]["coin"] = 1e12;
    json textExp = playersJson();
    textExp["users"][0]["exp"] = "5";
    json badName = playersJson();
    badName["fullname"] = "ab";
    json side = playersJson();
    side["ballsSide"] = {"u1"};
    // Both iterators of the cut below must come from one object, and two calls of with would give
    // two.
    const Bytes whole = with(playersJson());
    struct Case {
        const char* what;
        Bytes players;
        Bytes balls;
    };
    // A bad inner part fails the whole start: a next turn with a uid alone is enough. json("x") is
    // a JSON text but not an object, so it holds no users.
    const Case cases[] = {
        {"one user", with(one), balls},
        {"three users", with(three), balls},
        {"empty id", with(noId), balls},
        {"same ids", with(same), balls},
        {"coin past 32 bits", with(bigCoin), balls},
        {"exp as text", with(textExp), balls},
        {"match name without room type", with(badName), balls},
        {"one-sided ballsSide", with(side), balls},
        {"players cut", Bytes(whole.begin(), whole.begin() + 20), balls},
        {"balls cut", with(playersJson()), Bytes(balls.begin(), balls.begin() + 100)},
        {"parts swapped", balls, with(playersJson())},
        {"empty", Bytes{}, Bytes{}},
        {"next turn bad", U::genStartGamePlayersPart(playersJson(), json{{"uid", "u1"}}), balls},
        {"not JSON", U::genStartGamePlayersPart(json("x"), nextJson(1)), balls},
    };
    for (const auto& c : cases) {
        // An exception that got out would fail the test, so bad input must come back as an empty
        // result with a reason.
        std::string why;
        EXPECT_FALSE(U::genStartGameDataV2(c.players, c.balls, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // A balls block whose count does not fit its bytes.
    Bytes block = U::genBallsByteArry(rack16());
    // 17 balls need 1 + 17 * 18 = 307 bytes and the block has 289.
    block[0] = 17;
    EXPECT_FALSE(U::genStartGameDataV2(with(playersJson()), U::genStartGameBallsPart(block)));
}

TEST(SocketBodies, GameOverAndCloseNotices) {
    GameOverVo vo;
    vo.gameOverType = 1;
    vo.winPlayerId = "u1";
    vo.winCoin = 500;
    vo.hitBallCount = 31;
    vo.foulsDatas["u2"] = {2, 32};
    vo.userId = "u1";
    vo.coin = 1500;
    vo.diamonds = 3;
    vo.aimTools = {1, 2, 3};
    vo.tasksInfo = {4, -1};
    auto dump = [](const json& j) { return text(j.dump()); };
    // The true argument adds the self section, which carries userId, tools and tasks; with false
    // the userId and the tasks come back empty.
    auto back = U::genGameOverVo(dump(U::genGameOverJson(vo, true)));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isLocal);
    EXPECT_EQ(back->winPlayerId, "u1");
    EXPECT_EQ(back->hitBallCount, 31);
    EXPECT_EQ(back->foulsDatas.at("u2"), (std::vector<int>{2, 32}));
    EXPECT_EQ(back->aimTools, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(back->tasksInfo, (std::vector<int>{4, -1}));
    auto noSelf = U::genGameOverVo(dump(U::genGameOverJson(vo, false)));
    ASSERT_TRUE(noSelf);
    EXPECT_TRUE(noSelf->userId.empty());
    EXPECT_TRUE(noSelf->tasksInfo.empty()) << "taskDatas is read only with self";
    // The objects lack hitBallCount, then wuid, then carry got as text, then a self section that
    // falls short. Each is refused as a whole, not returned partly filled.
    for (const char* bad : {"", "[]", "{\"got\":1}", "{\"got\":1,\"hitBallCount\":3}",
                            "{\"got\":\"1\",\"hitBallCount\":3,\"wuid\":\"u1\"}",
                            "{\"got\":1,\"hitBallCount\":3,\"wuid\":\"u1\",\"self\":{\"aimTools\":[1]}}"})
        EXPECT_FALSE(U::genGameOverVo(text(bad))) << bad;

    EXPECT_EQ(U::readCloseErrCode(text(R"({"errCode":-37})")), -37);
    // A text, a missing key or a number beyond int such as 1e20 gives the fallback code in place
    // of a refusal, so the caller gets a close reason even from a bad body.
    for (const char* bad : {"", "x", "{}", R"({"errCode":"-37"})", R"({"errCode":1e20})"})
        EXPECT_EQ(U::readCloseErrCode(text(bad)), MessageCode::SERVER_SIDE_DICONNECT) << bad;
    EXPECT_EQ(U::readCloseErrCode(std::nullopt), MessageCode::SERVER_SIDE_DICONNECT);
}

TEST(SocketBodies, RelayPoints) {
    Bytes f = U::genMsgByteAndPoint(43, 5, 3.5, -1.25);
    // The three head bytes are cut off because the reader takes a bare body; the byte 5 in front
    // of the point stays in it.
    Bytes body(f.begin() + 3, f.end());
    auto p = U::getUpdatePointFromBa(body);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->first, 3.5);
    EXPECT_EQ(p->second, -1.25);
    EXPECT_FALSE(U::getUpdatePointFromBa(Bytes(body.begin(), body.end() - 1)));
    EXPECT_FALSE(U::getUpdatePointFromBa(Bytes{5}));
}

}  // namespace
}  // namespace billiard
