// Record strings come from other players, servers and stored reviews. The first byte picks the
// reader (its low three bits; the others are the reader's flags), the rest is the text. Every reader must
// accept or refuse without a crash; what it accepts must write back to a text it reads again to the same
// record.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/data/client/SimpleRoundRecordVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/model/game/RecordStrings.h"

namespace {

using namespace billiard;

// Rejections are expected by the thousand; keep none of them.
class QuietServices : public MatchServices {
  public:
    void logError(const std::string&, const std::string&) override {}
};

// Compares the bytes, not the values: a NaN matches the same NaN, where == would fail the round
// trip, and 0.0 differs from -0.0, so a sign lost in writing is caught.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameShot(const HittingBallVo& a, const HittingBallVo& b) {
    return a.plyaerId == b.plyaerId && a.power == b.power && a.isFreeBall == b.isFreeBall &&
           a.hitBallCount == b.hitBallCount && sameBits(a.guideBallPoint.x, b.guideBallPoint.x) &&
           sameBits(a.guideBallPoint.y, b.guideBallPoint.y) &&
           sameBits(a.guideBallPosition.x, b.guideBallPosition.x) &&
           sameBits(a.guideBallPosition.y, b.guideBallPosition.y) && sameBits(a.velocity.x, b.velocity.x) &&
           sameBits(a.velocity.y, b.velocity.y) && sameBits(a.veloWithPosition.x, b.veloWithPosition.x) &&
           sameBits(a.veloWithPosition.y, b.veloWithPosition.y);
}

// Order counts: the same balls in another sequence are a mismatch.
bool sameBalls(const std::vector<BallSimpleDataVo>& a, const std::vector<BallSimpleDataVo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].state != b[i].state || a[i].renderType != b[i].renderType ||
            !sameBits(a[i].positionX, b[i].positionX) || !sameBits(a[i].positionY, b[i].positionY))
            return false;
    return true;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The flags are the first byte shifted right by three. A first byte of 24 gives 24 & 7 = 0, which
// picks this reader, and 24 >> 3 = 3, which sets both changeRed and needCue.
void balls(const std::string& text, uint8_t flags) {
    const bool changeRed = flags & 1, needCue = flags & 2;
    auto read = RecordStrings::readBallsStr(text, changeRed, needCue);
    // The second read passes changeRed as false, so only a first read made the same way can be
    // compared with it.
    if (read && !changeRed) {
        auto again = RecordStrings::readBallsStr(RecordStrings::getBallsStr(*read), false, needCue);
        check(again && sameBalls(*again, *read));
    }
    // laid on the table as a received layout is, then cleared
    std::vector<BallSimpleDataVo> vos;
    // Runs for refused texts too, so the layout path has to cope with whatever the reader above
    // turned down.
    RecordStrings::initBallsFromBallsStr(text, changeRed, flags & 4, &vos);
    // The table is shared by every input of the process; balls left on it would carry over into
    // the next one.
    gameTable().releaseAllBalls();
}

void shots(const std::string& text) {
    std::vector<HittingBallVo> out;
    if (!RecordStrings::getHittingVosFromStr(text, out)) {
        check(out.empty());  // a refused text adds nothing
        return;
    }
    std::vector<HittingBallVo> again;
    check(RecordStrings::getHittingVosFromStr(RecordStrings::getHittingBallStr(out), again));
    // Must come before the loop, which indexes both lists by the size of the first.
    check(again.size() == out.size());
    for (size_t i = 0; i < out.size(); ++i) check(sameShot(again[i], out[i]));
}

void review(const std::string& text) {
    auto vo = RecordStrings::getReviewRecordVoFromStr(text);
    if (!vo) return;
    const std::string written = RecordStrings::getStrFromReviewRecordVo(*vo);
    auto again = RecordStrings::getReviewRecordVoFromStr(written);
    check(again.has_value());
    // Compares the two written texts, not the input: the input may spell the same record
    // differently, but once written the form has to be stable.
    check(RecordStrings::getStrFromReviewRecordVo(*again) == written);
}

void packedShot(const std::string& text, bool fromData) {
    auto h = RecordStrings::genHitVoFromString(text, fromData);
    if (!h) return;
    // Folds only A to F, so input in capitals still matches the lower-case hex written back. Any
    // other difference between the input and the rewritten bytes aborts.
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    check(RecordCodec::bytesHex(RecordStrings::hittingBallVoToByteArray(*h)) == lower);
}

// Rounds made of the input's bytes, whatever doubles they spell, into the error record.
void errorRecord(const uint8_t* data, size_t size) {
    std::vector<SimpleRoundRecordVo::Round> rounds;
    size_t at = 0;
    // Zeroes the target first, then copies what is left, so short input gives defined values: with
    // 3 bytes left, a double gets those 3 and 5 zero bytes. The position moves on by the full n
    // even past the end, which is what stops the loop below.
    auto take = [&](void* out, size_t n) {
        std::memset(out, 0, n);
        if (at < size) std::memcpy(out, data + at, std::min(n, size - at));
        at += n;
    };
    while (at < size && rounds.size() < 64) {
        SimpleRoundRecordVo::Round r;
        uint8_t count = 0;
        take(&count, 1);
        // The remainder keeps a round at 0 to 16 balls. A count byte of 20 gives 3 balls, and the
        // round then uses 1 + 3 * 20 + 17 = 78 bytes.
        for (int i = 0; i < count % 17; ++i) {
            SimpleRoundRecordVo::Ball b;
            take(&b.number, 4);
            take(&b.x, 8);
            take(&b.y, 8);
            r.balls.push_back(b);
        }
        take(&r.shot.vx, 8);
        take(&r.shot.cueY, 8);
        take(&r.shot.power, 1);
        rounds.push_back(std::move(r));
    }
    uint8_t keep = 0;
    take(&keep, 1);
    SimpleRoundRecordVo::Round table;
    table.balls.resize(size % 17);
    const auto rec = SimpleRoundRecordVo::fromRounds(rounds, table, keep % 12);
    for (const std::string& part : {rec.ballDatas, rec.hitDatas})
        for (char c : part) check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ',');
    for (const std::string& shot : RecordCodec::splitList(rec.hitDatas)) check(shot.size() == 100);
    // A number and two doubles make 20 bytes, or 40 hex digits, a ball. An empty layout passes,
    // since 0 is a multiple of 40.
    for (const std::string& layout : RecordCodec::splitList(rec.ballDatas)) check(layout.size() % 40 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs on the first call only; the services and both configurations then serve every later
    // input.
    static QuietServices* services = [] {
        auto* s = new QuietServices;
        MatchServices::install(s);
        gameTable().setTableConfig(std::make_shared<Table01Config>());
        gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        return s;
    }();
    (void)services;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The values 4 to 7 all fall to the default, so half of the first bytes go to errorRecord. A
    // first byte of 11 gives 3 here and has bit 8 set, so packedShot reads with fromData true.
    switch (pick & 7) {
        case 0:
            balls(text, pick >> 3);
            break;
        case 1:
            shots(text);
            break;
        case 2:
            review(text);
            break;
        case 3:
            packedShot(text, pick & 8);
            break;
        default:
            errorRecord(data + 1, size - 1);
            break;
    }
    return 0;
}
