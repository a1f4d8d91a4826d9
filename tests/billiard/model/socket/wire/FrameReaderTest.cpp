// Cutting the client's reads into frames: frames split anywhere are put back together and
// delivered once; a code the client never receives drops everything.
#include <gtest/gtest.h>

#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/SocketUtils.h"

namespace billiard {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The body bytes step by 7 and wrap at 256, so the 84 values differ from one another and a lost or
// shifted byte shows up. Index 83 holds 581 - 512 = 69.
Bytes shotFrame() {
    Bytes body(84);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7);
    return SocketUtils::genMsgByteArray(23, body);
}

TEST(FrameReader, TwoFramesInOneReadComeOutInOrder) {
    FrameReader r;
    auto res = r.feed(cat({SocketUtils::genMsgSigle(11), SocketUtils::genMsgOneByte(15, 22)}));
    ASSERT_EQ(res.frames.size(), 2u);
    EXPECT_EQ(res.frames[0].code, 11);
    EXPECT_FALSE(res.frames[0].msg.has_value());
    EXPECT_EQ(res.frames[1].code, 15);
    EXPECT_EQ(*res.frames[1].msg, Bytes{22});
    EXPECT_FALSE(res.fault);
    EXPECT_EQ(r.held(), 0u);
}

TEST(FrameReader, AFrameCutAtEveryOffsetIsDeliveredOnce) {
    const Bytes all = cat({SocketUtils::genMsgSigle(11), shotFrame(), SocketUtils::genMsgOneByte(9, 4)});
    // The end value is included, so the first or the second feed may get zero bytes. At cut 50 the
    // first read yields code 11 and leaves 47 bytes of the shot held; the second brings its last
    // 40 bytes and the 4 of code 9.
    for (size_t cut = 0; cut <= all.size(); ++cut) {
        FrameReader r;
        std::vector<SocketMessage> got;
        auto a = r.feed(all.data(), cut);
        auto b = r.feed(all.data() + cut, all.size() - cut);
        for (auto* res : {&a, &b}) {
            EXPECT_FALSE(res->fault) << "cut " << cut;
            for (auto& f : res->frames) got.push_back(f);
        }
        ASSERT_EQ(got.size(), 3u) << "cut " << cut;
        EXPECT_EQ(got[0].code, 11);
        EXPECT_EQ(got[1].code, 23);
        ASSERT_TRUE(got[1].msg);
        EXPECT_EQ(got[1].msg->size(), 84u);
        EXPECT_EQ((*got[1].msg)[83], static_cast<std::uint8_t>(83 * 7));
        EXPECT_EQ(got[2].code, 9);
        EXPECT_EQ(r.held(), 0u);
    }
}

TEST(FrameReader, OneByteReadsBuildTheSameFrames) {
    const Bytes all = cat({shotFrame(), SocketUtils::genMsgStr(53, std::string("1,4"))});
    FrameReader r;
    std::vector<SocketMessage> got;
    // frames is a data member of the result, so the loop's reference keeps a returned temporary
    // alive until the pushes are done.
    for (auto byte : all)
        for (auto& f : r.feed(&byte, 1).frames) got.push_back(f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::string(got[1].msg->begin(), got[1].msg->end()), "1,4");
}

TEST(FrameReader, LengthFieldsBelowFourMeanNoBody) {
    for (int len : {0, 1, 2, 3}) {
        FrameReader r;
        // The length counts the three head bytes, so 3 already means an empty body. Lengths 0 to 2
        // must still use up the whole head, or the next frame would not start at code 17.
        Bytes in{13, 0, static_cast<std::uint8_t>(len), 17, 0, 3};
        auto res = r.feed(in);
        ASSERT_EQ(res.frames.size(), 2u) << len;
        EXPECT_EQ(res.frames[0].code, 13);
        EXPECT_FALSE(res.frames[0].msg);
        EXPECT_EQ(res.frames[1].code, 17);
    }
}

TEST(FrameReader, AnEvenCodeDropsEverythingAndReports2102) {
    FrameReader r;
    // A whole frame, an echo of client code 22, then more bytes: only the first is delivered.
    Bytes in = cat({SocketUtils::genMsgSigle(11), shotFrame(), SocketUtils::genMsgSigle(7)});
    // A frame without a body takes three bytes, so index 3 is the code of the shot frame. The read
    // is 3 + 87 + 3 = 93 bytes and the fault text becomes 22,84,93,90,1,11, where 84 is the bad
    // frame's body length and 90 the bytes from its start to the end.
    in[3] = 22;
    auto res = r.feed(in);
    ASSERT_EQ(res.frames.size(), 1u);
    ASSERT_TRUE(res.fault);
    EXPECT_EQ(res.fault->kind, FrameReader::FAULT_WRONG_CODE);
    EXPECT_EQ(res.fault->data(),
              "22,84," + std::to_string(in.size()) + "," + std::to_string(in.size() - 3) + ",1,11");
    EXPECT_EQ(r.held(), 0u);
    // An even code is seen in the head, before its body is there, and nothing is held for it.
    FrameReader h;
    Bytes echo = shotFrame();
    echo[0] = 22;
    auto res2 = h.feed(echo.data(), 40);
    EXPECT_TRUE(res2.frames.empty());
    ASSERT_TRUE(res2.fault);
    EXPECT_EQ(h.held(), 0u);
}

TEST(FrameReader, HoldsAtMostOneUnfinishedFrame) {
    FrameReader r;
    // 65532 body bytes plus the head make 65535, the largest value a two-byte length can hold. The
    // reader therefore has to keep 65534 bytes while the last one is awaited.
    Bytes big = SocketUtils::genMsgByteArray(1, Bytes(65532, 1));
    auto res = r.feed(big.data(), big.size() - 1);
    EXPECT_TRUE(res.frames.empty());
    EXPECT_EQ(r.held(), big.size() - 1);
    res = r.feed(&big.back(), 1);
    ASSERT_EQ(res.frames.size(), 1u);
    EXPECT_EQ(res.frames[0].msg->size(), 65532u);
    EXPECT_EQ(r.held(), 0u);
}

TEST(FrameReader, ServerSideTakesEvenCodes) {
    FrameReader r(FrameReader::Accept::EvenCodes);
    // This mode swaps the parity: even code 6 is delivered, and odd code 11, which a default
    // reader takes, becomes the fault.
    auto res = r.feed(cat({SocketUtils::genMsgSigle(6), SocketUtils::genMsgSigle(11)}));
    ASSERT_EQ(res.frames.size(), 1u);
    EXPECT_EQ(res.frames[0].code, 6);
    ASSERT_TRUE(res.fault);
    EXPECT_EQ(res.fault->code, 11);
}

}  // namespace
}  // namespace billiard
