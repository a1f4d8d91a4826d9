// The frames the client writes, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketUtils.h"

namespace billiard {
namespace {

using Bytes = std::vector<std::uint8_t>;
using MC = MessageCode;

// A frame is one code byte, a two-byte length with the high byte first, then the body. The length
// counts the three head bytes as well, so a frame without a body, like the keep-alive, carries 3.
TEST(FrameBuilders, GoldenHeadsAndSmallBodies) {
    struct Case {
        const char* what;
        Bytes got;
        Bytes want;
    };
    // Hit counts are cut to one byte: 300 is 0x12C and leaves 0x2C, so turns 256 apart look alike
    // on the wire. Absent text gives a bare head, the same bytes as a frame built without a body.
    const Case cases[] = {
        {"ack of S 21", SocketUtils::genMsgOneByte(MC::R_MSG_REVI_RESP, MC::S_NEXT_ROUND), {8, 0, 4, 21}},
        {"keep-alive", SocketUtils::genMsgSigle(MC::R_KEEP_ALIVE), {6, 0, 3}},
        {"power hc 7 power 55",
         SocketUtils::genMsgTwoBytes(MC::R_UPDATE_POWER, 7, 55),
         {0x2E, 0, 5, 7, 0x37}},
        {"hc 300 travels as its low byte",
         SocketUtils::genMsgTwoBytes(MC::R_UPDATE_POWER, 300, 55),
         {0x2E, 0, 5, 0x2C, 0x37}},
        {"absent text", SocketUtils::genMsgStr(MC::R_SYNC_EXIST_ROOM, std::nullopt), {4, 0, 3}},
        {"reason text", SocketUtils::genMsgStr(MC::R_SYNC_EXIST_ROOM, std::string("3")), {4, 0, 4, '3'}},
        {"replay flag", SocketUtils::genMsgOneByte(MC::R_REPLAY_AT_GAME_OVER, 1), {28, 0, 4, 1}},
        {"resend request", SocketUtils::genMsgTwoBytes(MC::R_NEED_RE_SEND_DATA, 21, 9), {38, 0, 5, 21, 9}},
        {"byte array cut to len",
         SocketUtils::genMsgByteArray(MC::R_CHANGE_CUE, Bytes{1, 2, 3}, 2),
         {34, 0, 5, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(FrameBuilders, SyncRequestAskingForAMissingTurn) {
    // Turn 12 missing while in state 4 at hit count 10.
    nlohmann::ordered_json ask = {{"type", 1}, {"data", 12}};
    Bytes f = SocketUtils::genMsgTwoBytesAndStr(MC::R_SYNC_NEXT_MSG, 4, 10, ask.dump());
    const std::string json = R"({"type":1,"data":12})";
    Bytes want(json.begin(), json.end());
    // The JSON is 20 characters, so the length byte is 5 + 20 = 25. The fixed zero before it holds
    // only while the whole frame stays under 256 bytes.
    const Bytes head{10, 0, static_cast<std::uint8_t>(5 + json.size()), 4, 10};
    want.insert(want.begin(), head.begin(), head.end());
    EXPECT_EQ(f, want);
    // Key order is not significant on the wire; the server reads the object.
    auto back = nlohmann::json::parse(std::string(f.begin() + 5, f.end()));
    EXPECT_EQ(back, nlohmann::json::parse(ask.dump()));
}

TEST(FrameBuilders, PointRelayIsTwentyBytes) {
    // Three head bytes, one for the hit count and two doubles of eight make 20. Both values are
    // exact in binary, so they can be compared without a tolerance.
    Bytes f = SocketUtils::genMsgByteAndPoint(MC::R_UPDATE_VELOCITY, 9, 1.5, -2.25);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(f[0], 44);
    EXPECT_EQ(f[2], 20);
    EXPECT_EQ(f[3], 9);
    SocketBytes r(Bytes(f.begin() + 4, f.end()));
    EXPECT_EQ(r.readDouble(), 1.5);
    EXPECT_EQ(r.readDouble(), -2.25);
    EXPECT_TRUE(r.ok());
}

TEST(FrameBuilders, ObjectFrameAndOversizedBody) {
    Bytes f = SocketUtils::genMsgObj(MC::R_USE_AIM_TOOLS, nlohmann::json{{"userId", "u1"}, {"type", 2}});
    EXPECT_EQ(std::string(f.begin() + 3, f.end()), R"({"type":2,"userId":"u1"})");
    EXPECT_EQ((f[1] << 8 | f[2]), static_cast<int>(f.size()));
    // The largest body fits; one byte more makes no frame at all.
    EXPECT_EQ(SocketUtils::genMsgByteArray(24, Bytes(65532, 7)).size(), 65535u);
    // 65533 + 3 is 65536, which no longer fits the two length bytes. The builder answers with an
    // empty vector, so a caller has to expect one.
    EXPECT_TRUE(SocketUtils::genMsgByteArray(24, Bytes(65533, 7)).empty());
}

TEST(FrameBuilders, DigestTrailer) {
    Bytes body{'a', 'b', 'c'};
    // The trailer goes onto the same vector: a two-byte length of 32, then the MD5 of the bytes
    // before it as lowercase hex text.
    SocketUtils::appendDigest(body);
    ASSERT_EQ(body.size(), 3u + 2 + 32);
    EXPECT_EQ(body[3], 0);
    EXPECT_EQ(body[4], 32);
    EXPECT_EQ(std::string(body.begin() + 5, body.end()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MessageCodeLists, AcknowledgementAndQueueingFollowTheLists) {
    // Client codes that wait for the server's acknowledgement.
    std::vector<int> waiting;
    // Client codes are even, hence the step of 2. Code 40 and 12 to 20 stay out of the comparison,
    // so this test does not pin their answer. The keep-alive (6) and the acknowledgement itself
    // (8) are checked and must not wait.
    for (int c = 0; c <= 52; c += 2)
        if (MC::waitsForAck(c) && (c <= 10 || (c >= 22 && c <= 52 && c != 40))) waiting.push_back(c);
    std::vector<int> want{0, 2, 4, 22, 24, 26, 28, 32, 34, 36, 38, 42};
    std::vector<int> known;
    for (int c : waiting)
        if (c != 12 && c != 14 && c != 16 && c != 18 && c != 20) known.push_back(c);
    EXPECT_EQ(known, want);
    struct Ack {
        int code;
        bool acked;
    };
    const Ack acks[] = {{1, true},   {9, true},   {11, false}, {15, false}, {21, true},
                        {27, false}, {43, false}, {53, false}, {51, true},  {63, false},
                        {65, false}, {71, false}, {255, false}};
    for (const auto& a : acks) EXPECT_EQ(MC::needsAck(a.code), a.acked) << a.code;
    // Both ends of the range, 61 and 79, count as closing, and so does 255 far outside it. Even
    // codes inside the range do not.
    for (int c : {61, 63, 65, 67, 69, 79, 255}) EXPECT_TRUE(MC::isCloseCode(c)) << c;
    for (int c : {60, 62, 78, 80, 81, 59, 254}) EXPECT_FALSE(MC::isCloseCode(c)) << c;
}

}  // namespace
}  // namespace billiard
