/*
 * Feeds byte streams to FrameHeadCheck in pieces and checks when it refuses them. A frame is a
 * code byte and a two-byte length, high byte first, that counts the three head bytes too, so a
 * length below 3 is refused. The check carries its place in the frame from one feed to the next,
 * and a refusal lasts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/match/FrameHeadCheck.h"

namespace server {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every way of cutting the stream into two reads gives the same verdict as one read.
bool verdict(const Bytes& stream, size_t cut) {
    FrameHeadCheck c;
    const bool first = c.feed(stream.data(), cut);
    const bool second = c.feed(stream.data() + cut, stream.size() - cut);
    EXPECT_EQ(c.ok(), second);
    return first && second;
}

TEST(FrameHeadCheckTest, ShortLengthsAreCaughtWhereverTheReadsCut) {
    struct Row {
        const char* name;
        Bytes stream;
        bool ok;
    };
    const Row rows[] = {
        {"a keep-alive", {6, 0, 3}, true},
        {"two frames, the second with a body", {6, 0, 3, 22, 0, 5, 0xaa, 0x03}, true},
        {"a body holding what looks like a short head", {52, 0, 6, 0, 0, 0, 6, 0, 3}, true},
        {"length 0", {6, 0, 0}, false},
        {"length 2", {6, 0, 2}, false},
        {"a short head after a whole frame", {22, 0, 4, 0x00, 6, 0, 1}, false},
        {"a short head after bytes of a body", {52, 0, 5, 0x31, 0x2c, 8, 0, 2, 6, 0, 3}, false},
    };
    // The cut runs from 0 to the full size, so empty reads at either end are tried as well.
    for (const Row& r : rows)
        for (size_t cut = 0; cut <= r.stream.size(); ++cut)
            EXPECT_EQ(verdict(r.stream, cut), r.ok) << r.name << " cut at " << cut;
}

TEST(FrameHeadCheckTest, OneByteReadsAndAnUnfinishedFrameAreFine) {
    const Bytes stream = {22, 0x01, 0x00};  // a 256-byte frame, its body still coming
    FrameHeadCheck c;
    for (std::uint8_t b : stream) EXPECT_TRUE(c.feed(&b, 1));
    // 256 less the 3 head bytes leaves 253 to finish the frame, so the next byte starts a new
    // head.
    const Bytes body(253, 0x02);
    EXPECT_TRUE(c.feed(body.data(), body.size()));
    const Bytes bad = {6, 0, 1};
    EXPECT_FALSE(c.feed(bad.data(), bad.size()));
    EXPECT_FALSE(c.feed(stream.data(), stream.size()));  // stays refused
}

}  // namespace
}  // namespace server
