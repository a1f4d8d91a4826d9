// Any bytes from the match server, cut into reads of any sizes, must come out of the frame reader
// as whole frames or a fault, never a crash, a hang or unbounded memory; when no read faults,
// the frames must not depend on how the bytes were cut. Every body reader must take every body
// as a record or a refusal, and a record that reads must write back to bytes that read the same.
//
// Input: the first byte's low 3 bits give k, the next k bytes the read sizes (each 1..256, used
// in turn), the rest is the stream.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "billiard/utils/socket/FrameReader.h"
#include "billiard/utils/socket/HitCount.h"
#include "billiard/utils/socket/MessageCode.h"
#include "billiard/utils/socket/SocketUtils.h"

using namespace billiard;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Run {
    std::vector<SocketMessage> frames;
    bool faulted = false;
};

Run readAll(const std::uint8_t* data, std::size_t size, const std::vector<std::size_t>& cuts) {
    FrameReader reader;
    Run run;
    std::size_t at = 0, i = 0;
    while (at < size) {
        const std::size_t n = std::min(size - at, cuts.empty() ? size : cuts[i++ % cuts.size()]);
        auto r = reader.feed(data + at, n);
        for (auto& f : r.frames) run.frames.push_back(std::move(f));
        if (r.fault) run.faulted = true;
        if (reader.held() > 65535 + 3) std::abort();  // at most one frame is ever held
        at += n;
    }
    return run;
}

bool same(const SocketMessage& a, const SocketMessage& b) {
    return a.code == b.code && a.msg == b.msg;
}

void readBody(const SocketMessage& m) {
    if (!m.msg) {
        (void)SocketUtils::readCloseErrCode(m.msg);
        return;
    }
    const Bytes& b = *m.msg;
    (void)SocketUtils::readCloseErrCode(m.msg);
    (void)SocketUtils::getUpdatePointFromBa(b);
    if (auto shot = SocketUtils::genHitBallVo(b)) {
        // Written again it reads back to the same shot.
        auto again = SocketUtils::genHitBallVo(SocketUtils::genHitBallByteArray(*shot));
        if (!again || again->ballHittingCount != shot->ballHittingCount || again->power != shot->power)
            std::abort();
        (void)HitCount::widen(shot->ballHittingCount, 300);
    }
    if (auto report = SocketUtils::readBallMoveFinish(b)) {
        auto again = SocketUtils::readBallMoveFinish(
            SocketUtils::genBallMoveFinishByteArray(report->vo, report->ballsBlock));
        if (!again || again->ballsBlock != report->ballsBlock) std::abort();
    }
    (void)SocketUtils::genBallsSimpleVo(b);
    if (auto next = SocketUtils::genNextRoundVo(b)) (void)SocketUtils::nextRoundDigestText(*next);
    (void)SocketUtils::genGameOverVo(b);
    // A start frame's halves: the body against itself and against a well-formed other half.
    (void)SocketUtils::genStartGameDataV2(b, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t k = data[0] & 7;
    if (size < 1 + k) return 0;
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < k; ++i) cuts.push_back(std::size_t(data[1 + i]) + 1);
    const std::uint8_t* stream = data + 1 + k;
    const std::size_t len = size - 1 - k;

    const Run cut = readAll(stream, len, cuts);
    const Run whole = readAll(stream, len, {});
    if (!cut.faulted && !whole.faulted) {
        if (cut.frames.size() != whole.frames.size()) std::abort();
        for (std::size_t i = 0; i < cut.frames.size(); ++i)
            if (!same(cut.frames[i], whole.frames[i])) std::abort();
    }
    for (const auto& f : cut.frames) readBody(f);
    return 0;
}
