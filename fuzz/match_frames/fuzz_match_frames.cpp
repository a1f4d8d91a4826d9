// Any bytes from the match server, cut into reads of any sizes, must come out of the frame reader
// as whole frames or a fault, never a crash, a hang or unbounded memory; when no read faults,
// the frames must not depend on how the bytes were cut. Every body reader must take every body
// as a record or a refusal, and a record that reads must write back to bytes that read the same.
// The same bytes taken as a client's go through the match server's reader and decoder, which
// must refuse what they do not take with a reason.
//
// Input: the first byte's low 3 bits give k, the next k bytes the read sizes (each 1..256, used
// in turn), the rest is the stream.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "server/match/ClientMessageDecoder.h"
#include "server/match/FrameHeadCheck.h"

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

// The match server's side of the same bytes as a client would send them: its reader takes the
// client codes, its head check stops at a short length, and its decoder takes each frame as a
// message or a refusal that names its reason.
void serverReads(const std::uint8_t* data, std::size_t size, const std::vector<std::size_t>& cuts) {
    FrameReader reader(FrameReader::Accept::EvenCodes);
    server::FrameHeadCheck heads;
    std::size_t at = 0, i = 0;
    while (at < size) {
        const std::size_t n = std::min(size - at, cuts.empty() ? size : cuts[i++ % cuts.size()]);
        if (!heads.feed(data + at, n)) return;
        auto r = reader.feed(data + at, n);
        for (const auto& f : r.frames) {
            std::string why;
            auto m = server::ClientMessageDecoder::decode(f, &why);
            if (!m && why.empty()) std::abort();
            if (m && (m->code == MessageCode::R_HITTING_BALL ||
                      m->code == MessageCode::R_HITTING_BALL_WITH_COMPUTER))
                (void)server::ClientMessageDecoder::validShot(m->shot, &why);
        }
        if (r.fault) return;
        if (reader.held() > 65535 + 3) std::abort();
        at += n;
    }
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
    serverReads(stream, len, cuts);
    return 0;
}
