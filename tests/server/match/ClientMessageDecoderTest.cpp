/*
 * Feeds hand-built socket frames to the decoder and checks whether they are read, read but marked,
 * or refused with a reason. Shot and report bodies come from the same encoders in SocketUtils that
 * define the wire form, so their digests match unless a test alters bytes afterwards. Small
 * helpers wrap the bodies into messages, and the tests then change one thing at a time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "server/match/ClientMessageDecoder.h"

namespace server {
namespace {

using billiard::MessageCode;
using billiard::SocketMessage;
using billiard::SocketUtils;
using Bytes = std::vector<std::uint8_t>;

// An empty body is turned into no body at all, so passing {} below means a frame that carries only
// its code.
SocketMessage msg(int code, Bytes body) {
    return SocketMessage(code, body.empty() ? std::nullopt : std::optional<Bytes>(std::move(body)));
}
Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// The defaults make an acceptable shot. Since the digest is computed after the values are set, a
// NaN speed or a power of 251 is refused for the value itself, not for a wrong digest.
Bytes shotBody(double vx = 1, int power = 50) {
    billiard::ServerHittingBallVo s;
    s.ballHittingCount = 7;
    s.power = power;
    s.velocityX = vx;
    s.guideBallPositionX = 100;
    s.guideBallPositionY = 50;
    return SocketUtils::genHitBallByteArray(s);
}
// Builds a report on a full set of sixteen balls with its digest. The two parameters let a test
// set the game-over type or the pocketed balls without disturbing the rest.
Bytes reportBody(int gameOverType = -1, std::vector<int> pocketed = {}) {
    std::vector<billiard::BallSimpleDataVo> balls(16);
    for (int i = 0; i < 16; ++i) {
        // Numbers run from 1 to 15 and end with 0, as 16 % 16 is 0, so the set holds each ball
        // once.
        balls[size_t(i)].number = (i + 1) % 16;
        balls[size_t(i)].state = 1;
        balls[size_t(i)].positionX = 10.0 * i;
        balls[size_t(i)].positionY = 5;
    }
    billiard::BallMoveFinishVo vo;
    vo.currHittingCount = 3;
    vo.gameOverType = gameOverType;
    vo.inPocketBalls = std::move(pocketed);
    return SocketUtils::genBallMoveFinishByteArray(vo, SocketUtils::genBallsByteArry(balls));
}

TEST(ClientMessageDecoderTest, WellFormedFramesAreRead) {
    std::string why;
    auto login = ClientMessageDecoder::decode(
        msg(0,
            bytes(
                R"({"token":"t.x","userId":"200001","needResp":true,"chatVer":1,"fullname":"1002030001"})")),
        &why);
    ASSERT_TRUE(login) << why;
    EXPECT_EQ(login->token, "t.x");
    EXPECT_EQ(login->userId, "200001");
    EXPECT_EQ(login->chatVer, 1);
    EXPECT_EQ(login->fullname, "1002030001");

    auto shot = ClientMessageDecoder::decode(msg(22, shotBody()), &why);
    ASSERT_TRUE(shot) << why;
    EXPECT_TRUE(shot->digestOk);
    EXPECT_EQ(shot->shot.power, 50);
    EXPECT_EQ(shot->body.size(), 84u);

    auto report = ClientMessageDecoder::decode(msg(24, reportBody(-1, {3, 0})), &why);
    ASSERT_TRUE(report) << why;
    EXPECT_EQ(report->report.hitCountByte, 3);
    EXPECT_EQ(report->report.gameOverType, -1);
    // The pocketed balls come back in the order they were reported, here the cue ball after ball
    // 3.
    EXPECT_EQ(report->report.inPocketBalls, (std::vector<int>{3, 0}));
    EXPECT_EQ(report->report.balls.size(), 16u);

    auto sync = ClientMessageDecoder::decode(msg(10,
                                                 [] {
                                                     // Two raw bytes stand before the JSON text. The
                                                     // first is read back as byte1, and the number under
                                                     // "data" becomes the requested hit count.
                                                     Bytes b = {4, 10};
                                                     for (char c : std::string(R"({"type":1,"data":12})"))
                                                         b.push_back(c);
                                                     return b;
                                                 }()),
                                             &why);
    ASSERT_TRUE(sync) << why;
    EXPECT_EQ(sync->byte1, 4);
    EXPECT_EQ(*sync->syncRequestHitCount, 12);

    auto chat = ClientMessageDecoder::decode(msg(52, bytes("1,12")), &why);
    ASSERT_TRUE(chat) << why;
    EXPECT_EQ(chat->chatIndex, 12);

    // These codes are valid without a body; a keep-alive (6) that does carry one is refused in the
    // malformed cases.
    for (int code : {2, 6, 36}) EXPECT_TRUE(ClientMessageDecoder::decode(msg(code, {}), &why)) << code;
    EXPECT_TRUE(ClientMessageDecoder::decode(msg(46, {7, 55}), &why));
    EXPECT_TRUE(ClientMessageDecoder::decode(msg(34, bytes("cue_2")), &why));
    EXPECT_TRUE(ClientMessageDecoder::decode(msg(42, bytes(R"({"userId":"1","type":2})")), &why));
}

TEST(ClientMessageDecoderTest, AWrongShotDigestIsReadButMarked) {
    Bytes b = shotBody();
    // Changes the last of the 84 bytes, which belongs to the digest, to a digit it surely was not.
    // The shot's own values stay intact.
    b[83] = b[83] == '0' ? '1' : '0';
    // The reason is optional, so a caller not interested in it may pass a null pointer.
    auto m = ClientMessageDecoder::decode(msg(22, b), nullptr);
    ASSERT_TRUE(m);
    // A shot with a wrong digest is still handed on, with the flag cleared for the caller to act
    // on, whereas a report with a wrong digest is refused outright.
    EXPECT_FALSE(m->digestOk);
}

TEST(ClientMessageDecoderTest, MalformedFramesAreRefusedWithAReason) {
    Bytes cutReport = reportBody();
    cutReport.pop_back();
    Bytes badReportDigest = reportBody();
    // Flipping one bit keeps the length right, so the frame gets past the size check and fails on
    // the digest.
    badReportDigest[10] ^= 1;
    // A relay point is one leading byte and two big-endian doubles, 17 bytes in all, so the first
    // double starts at index 1.
    Bytes point(17, 0);
    point[1] = 0x7F;  // the first double's exponent all ones: NaN
    point[2] = 0xF8;
    // Many cases sit right beside an accepted value: shots of 83 bytes where 84 are read, chat 13
    // where 12 is read, aim tool type 3 where 2 is read. Chat "07" shows that a leading zero is
    // refused even though 7 lies in range.
    const std::vector<std::pair<const char*, SocketMessage>> cases = {
        {"log-in not JSON", msg(0, bytes("{"))},
        {"log-in without token", msg(0, bytes(R"({"userId":"1"})"))},
        {"log-in token not text", msg(0, bytes(R"({"token":5,"userId":"1"})"))},
        {"log-in over 4 KiB",
         msg(0, bytes(R"({"token":"t","userId":"1","x":")" + std::string(4100, 'a') + "\"}"))},
        {"log-in chatVer a text", msg(0, bytes(R"({"token":"t","userId":"1","chatVer":"1"})"))},
        {"keep-alive with a body", msg(6, {1})},
        {"ack without its byte", msg(8, {})},
        {"replay flag 2", msg(28, {2})},
        {"shot of 83 bytes", msg(22, Bytes(83, 0))},
        {"shot of 87 bytes", msg(22, Bytes(87, 0))},
        {"shot NaN", msg(22, shotBody(std::nan("")))},
        {"shot power 251", msg(22, shotBody(1, 251))},
        {"report cut", msg(24, cutReport)},
        {"report digest", msg(24, badReportDigest)},
        {"report type 7", msg(24, reportBody(7))},
        {"report ball 16", msg(24, reportBody(-1, {16}))},
        {"report empty", msg(24, {})},
        {"sync request not its JSON", msg(10, {4, 1, '{', '}'})},
        {"sync one byte", msg(10, {4})},
        {"resend three bytes", msg(38, {21, 1, 1})},
        {"cue id with a space", msg(34, bytes("cue 1"))},
        {"cue id too long", msg(34, bytes(std::string(33, 'c')))},
        {"aim tool type 3", msg(42, bytes(R"({"userId":"1","type":3})"))},
        {"relay point of 16 bytes", msg(44, Bytes(16, 0))},
        {"relay point NaN", msg(50, point)},
        {"power relay 101", msg(46, {1, 101})},
        {"chat 13", msg(52, bytes("1,13"))},
        {"chat 0", msg(52, bytes("1,0"))},
        {"chat of another kind", msg(52, bytes("2,3"))},
        {"chat 07", msg(52, bytes("1,07"))},
        {"reserved 30", msg(30, {})},
        {"reserved 32", msg(32, {1})},
        {"unknown 40", msg(40, {})},
        {"unknown 200", msg(200, {})},
        {"frame over 8 KiB", msg(4, Bytes(8190, 'a'))},
    };
    for (const auto& [name, m] : cases) {
        // The reason starts empty for each frame, so text left by an earlier case cannot satisfy
        // the check.
        std::string why;
        EXPECT_FALSE(ClientMessageDecoder::decode(m, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

}  // namespace
}  // namespace server
