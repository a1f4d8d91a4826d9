/*
 * Writes and reads the text forms of a game: the ball layout, the shots, the review record that
 * nests both, and a packed single shot; the error-record and clip texts are only written here.
 * Separators are layered, with ":" between the fields of a record, ";" inside a layout or shots
 * string, and "," or "?" inside lists. Readers check field counts and sizes before they index,
 * then check the values. They hand over a result only when the whole text has passed, so a
 * rejected text leaves the table and the caller's lists as they were.
 */
#include "billiard/model/game/RecordStrings.h"

#include <cmath>
#include <initializer_list>
#include <set>

#include "billiard/GameTable.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/model/data/client/InPocketVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/model/game/TableProxy.h"
#include "platform/core/LogText.h"

namespace billiard {

namespace {
using C = RecordCodec;

// Ball numbers run from 0 to 15, so this is one full set with the cue ball.
constexpr int kMaxBalls = 16;
// The highest power isValidShot lets the simulation's check accept; it also fits the single byte
// of the packed shot.
constexpr int kMaxPower = 150;
// Positions of pocketed balls are free, but never absurd.
constexpr double kFarLimit = 10000.0;
// A ball in play may lie this far outside the table range (the off-table rule's tolerance).
constexpr double kRangeSlack = 15.0;

void reject(const char* what, const std::string& why) {
    MatchServices::current().logError(what, why);
}

bool finite(double v) {
    return std::isfinite(v);
}

// Without a table configuration there is no range to test, so only the far limit applies.
// TABLE_RANGE is read as lowest x, highest x, lowest y, highest y, and the edges of the widened
// range still count as inside.
bool inPlayPositionOk(double x, double y) {
    if (!gameTable().tableConfig) return std::fabs(x) <= kFarLimit && std::fabs(y) <= kFarLimit;
    const auto* r = gameTable().tableConfig->TABLE_RANGE;
    return x >= r[0] - kRangeSlack && x <= r[1] + kRangeSlack && y >= r[2] - kRangeSlack &&
           y <= r[3] + kRangeSlack;
}

std::string hashJoined(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : "#") + std::to_string(v);
    return out;
}
}  // namespace

// ---------------- balls string ----------------

std::string RecordStrings::getBallsStr(const std::vector<BallSimpleDataVo>& balls) {
    // The four fields are numbers, render types, positions and states, all in the same ball order.
    // Positions need no separator because each double takes exactly 16 digits: two balls give 64.
    std::vector<int> numbers, types, states;
    std::string positions;
    for (const auto& b : balls) {
        numbers.push_back(b.number);
        types.push_back(b.renderType);
        states.push_back(b.state);
        C::appendDouble(positions, b.positionX);
        C::appendDouble(positions, b.positionY);
    }
    return C::joinInts(numbers) + ";" + C::joinInts(types) + ";" + positions + ";" + C::joinInts(states);
}

// Checks the shape of the text first and each ball second, and renumbers last, so the duplicate
// test sees the numbers as they were written. The result holds all balls or nothing.
std::optional<std::vector<BallSimpleDataVo>> RecordStrings::readBallsStr(const std::string& ballStr,
                                                                         bool changeRedBall,
                                                                         bool needCueBall) {
    static const char* tag = "GameUtils_initBallsFromBallsStr";
    auto fields = C::split(ballStr, ';');
    // The form with three fields carries no states.
    if (fields.size() != 3 && fields.size() != 4) {
        reject(tag, "field count " + std::to_string(fields.size()));
        return std::nullopt;
    }
    auto numbers = C::parseIntList(fields[0]);
    auto types = C::parseIntList(fields[1]);
    if (!numbers || !types) {
        reject(tag, "numbers or render types are not integers");
        return std::nullopt;
    }
    const size_t n = numbers->size();
    // Tested before any indexing, since the loop below uses one index for all lists. Zero balls
    // pass here.
    if (n > static_cast<size_t>(kMaxBalls) || types->size() != n) {
        reject(tag, "ball count " + std::to_string(n) + " with " + std::to_string(types->size()) +
                        " render types");
        return std::nullopt;
    }
    auto coords = C::doublesFromHex(fields[2]);
    // Sixteen balls need 32 doubles, which is 512 digits.
    if (!coords || coords->size() != 2 * n) {
        reject(tag, "positions do not hold two doubles a ball");
        return std::nullopt;
    }
    // Stands when the text has no states field: every ball then counts as in play and must lie in
    // the table range.
    std::vector<int> states(n, BallData::nSTATE_IN_PLAY);
    if (fields.size() == 4) {
        auto s = C::parseIntList(fields[3]);
        if (!s || s->size() != n) {
            reject(tag, "states do not match the balls");
            return std::nullopt;
        }
        states = *s;
    }
    std::vector<BallSimpleDataVo> out;
    std::set<int> numbered;
    int cueBalls = 0;
    for (size_t i = 0; i < n; ++i) {
        BallSimpleDataVo vo;
        vo.number = (*numbers)[i];
        vo.renderType = (*types)[i];
        vo.state = states[i];
        vo.positionX = (*coords)[2 * i];
        vo.positionY = (*coords)[2 * i + 1];
        if (vo.number < 0 || vo.number > 15 || vo.renderType < 1 || vo.renderType > 3 || vo.state < 0 ||
            vo.state > 3) {
            reject(tag, "ball " + std::to_string(i) + " has a number, render type or state out of range");
            return std::nullopt;
        }
        // Any bit pattern can arrive as a double. NaN makes every comparison false and would slip
        // through the limit tests, so finiteness is tested as well. Balls in play must also lie on
        // or near the table; the others only have to keep within the far limit.
        if (!finite(vo.positionX) || !finite(vo.positionY) || std::fabs(vo.positionX) > kFarLimit ||
            std::fabs(vo.positionY) > kFarLimit ||
            (vo.state == BallData::nSTATE_IN_PLAY && !inPlayPositionOk(vo.positionX, vo.positionY))) {
            reject(tag, "ball " + std::to_string(vo.number) + " lies outside the table");
            return std::nullopt;
        }
        // Plain red and yellow balls may share numbers, so only normally rendered ones must be
        // unique. Number 0 is the cue ball only with this render type.
        if (vo.renderType == BallData::RENDER_TYPE_NORMAL) {
            if (!numbered.insert(vo.number).second) {
                reject(tag, "ball " + std::to_string(vo.number) + " appears twice");
                return std::nullopt;
            }
            if (vo.number == 0) ++cueBalls;
        }
        out.push_back(vo);
    }
    // Without needCueBall a layout with no cue ball is accepted, even an empty one.
    if (cueBalls > 1 || (needCueBall && cueBalls != 1)) {
        reject(tag, "layout needs exactly one cue ball, has " + std::to_string(cueBalls));
        return std::nullopt;
    }
    if (changeRedBall) {
        // Old trick layouts: plain red balls become numbered ones counted up from 1 together with
        // the numbered object balls, plain yellow ones count down from 15.
        int up = 1, down = 15;
        // For example, the cue ball, a red, the numbered 5, a yellow and another red become 0, 1,
        // 2, 15 and 3. Reds turn into normal balls, yellows keep their render type, and the cue
        // ball keeps 0.
        for (auto& vo : out) {
            if (vo.renderType == BallData::RENDER_TYPE_RED) {
                vo.renderType = BallData::RENDER_TYPE_NORMAL;
                vo.number = up++;
            } else if (vo.renderType == BallData::RENDER_TYPE_YELLOW) {
                vo.number = down--;
            } else if (vo.number != 0) {
                vo.number = up++;
            }
        }
    }
    return out;
}

bool RecordStrings::initBallsFromBallsStr(const std::string& ballStr, bool changeRedBall, bool onlyToVector,
                                          std::vector<BallSimpleDataVo>* vos) {
    // A layout that goes onto the table must have its cue ball; one that is only read into a
    // vector need not.
    auto snaps = readBallsStr(ballStr, changeRedBall, !onlyToVector);
    if (!snaps) return false;
    if (onlyToVector) {
        // Appends, so entries already in the vector stay. With a null vector the call only checks
        // the text.
        if (vos) vos->insert(vos->end(), snaps->begin(), snaps->end());
        return true;
    }
    // The fixed radius stands in while no ball configuration is loaded.
    double radius = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12.0;
    std::vector<BallPtr> balls;
    BallPtr cue;
    for (const auto& s : *snaps) {
        BallPtr b = gameTable().getBallData(s.number, radius, s.renderType);
        // Plain red and yellow balls come back from the pool under the number they last had.
        b->setNumber(s.number);
        b->setState(s.state);
        b->setPosition(s.positionX, s.positionY);
        // The cue ball is kept out of the list because initBalls takes it as a separate argument.
        if (s.number == 0 && s.renderType == BallData::RENDER_TYPE_NORMAL)
            cue = b;
        else
            balls.push_back(b);
    }
    if (auto* table = TableProxy::tableProxy())
        table->initBalls(static_cast<int>(balls.size()), std::move(balls), cue);
    else {
        // Without a table model the balls go straight to the game table, whose list includes the
        // cue ball, here as the last entry. It is never null, since the layout was read with
        // needCueBall set.
        balls.push_back(cue);
        gameTable().setBalls(balls, cue);
    }
    return true;
}

// ---------------- shots string ----------------

std::string RecordStrings::getHittingBallStr(const std::vector<HittingBallVo>& hittingVos) {
    std::vector<int> shooters, powers, flags, turns;
    std::string doubles;
    for (const auto& h : hittingVos) {
        shooters.push_back(h.plyaerId);
        powers.push_back(h.power);
        flags.push_back(h.isFreeBall ? 1 : 0);
        turns.push_back(static_cast<int>(h.hitBallCount));
        // getHittingVosFromStr picks the values by position, so this order must match its indexes.
        // Each shot takes eight doubles, or 128 digits.
        for (double v : {h.guideBallPoint.x, h.guideBallPoint.y, h.guideBallPosition.x, h.guideBallPosition.y,
                         h.velocity.x, h.velocity.y, h.veloWithPosition.x, h.veloWithPosition.y})
            C::appendDouble(doubles, v);
    }
    return C::joinInts(shooters) + ";" + C::joinInts(powers) + ";" + doubles + ";" + C::joinInts(flags) +
           ";" + C::joinInts(turns);
}

bool RecordStrings::isValidShot(const HittingBallVo& vo, std::string* why) {
    // The simulation's own checks first, so a record accepted here is one it plays.
    std::string e = SimCollisionEngine::validateShot(vo, kMaxPower);
    // Later tests run only when the earlier ones passed, so the reason given is the first one
    // found. The aim point is tested for finiteness before the limits because NaN would pass them.
    if (e.empty()) {
        if (!finite(vo.veloWithPosition.x) || !finite(vo.veloWithPosition.y))
            e = "aim point is not finite";
        else if (std::fabs(vo.guideBallPosition.x) > kFarLimit ||
                 std::fabs(vo.guideBallPosition.y) > kFarLimit ||
                 std::fabs(vo.veloWithPosition.x) > kFarLimit || std::fabs(vo.veloWithPosition.y) > kFarLimit)
            e = "position out of range";
    }
    if (e.empty()) return true;
    // Written only on failure; callers that need no reason pass null.
    if (why) *why = e;
    return false;
}

// Shots are collected in a local list and appended to retVal at the end, so a bad shot anywhere
// leaves retVal unchanged.
bool RecordStrings::getHittingVosFromStr(const std::string& hitStr, std::vector<HittingBallVo>& retVal) {
    static const char* tag = "GameUtils_getHittingVosFromStr";
    auto fields = C::split(hitStr, ';');
    // The fourth and fifth fields, free-ball flags and turn numbers, may be absent.
    if (fields.size() < 3 || fields.size() > 5) {
        reject(tag, "field count " + std::to_string(fields.size()));
        return false;
    }
    auto shooters = C::parseIntList(fields[0]);
    auto powers = C::parseIntList(fields[1]);
    if (!shooters || !powers || powers->size() != shooters->size()) {
        reject(tag, "shooters and powers do not match");
        return false;
    }
    const size_t n = shooters->size();
    auto doubles = C::doublesFromHex(fields[2]);
    if (!doubles || doubles->size() != 8 * n) {
        reject(tag, "shot data do not hold eight doubles a shot");
        return false;
    }
    // Zeros stand for absent fields: no free ball and turn 0.
    std::vector<int> flags(n, 0), turns(n, 0);
    if (fields.size() >= 4) {
        auto f = C::parseIntList(fields[3]);
        if (!f || f->size() != n) {
            reject(tag, "free-ball flags do not match the shots");
            return false;
        }
        flags = *f;
    }
    if (fields.size() == 5) {
        auto t = C::parseIntList(fields[4]);
        if (!t || t->size() != n) {
            reject(tag, "turn numbers do not match the shots");
            return false;
        }
        turns = *t;
    }
    std::vector<HittingBallVo> shots;
    for (size_t i = 0; i < n; ++i) {
        HittingBallVo h;
        h.plyaerId = (*shooters)[i];
        h.power = (*powers)[i];
        // Shot i owns the doubles from 8 * i on, so the third shot starts at index 16.
        const double* d = doubles->data() + 8 * i;
        h.guideBallPoint = {d[0], d[1]};
        h.guideBallPosition = {d[2], d[3]};
        h.velocity = {d[4], d[5]};
        h.veloWithPosition = {d[6], d[7]};
        h.isFromData = true;
        if (flags[i] != 0 && flags[i] != 1) {
            reject(tag, "free-ball flag is not 0 or 1");
            return false;
        }
        h.isFreeBall = flags[i] == 1;
        // A negative turn would become a huge number in the unsigned cast below. The shooter's
        // range is what one byte holds, as in the packed shot.
        if (turns[i] < 0 || h.plyaerId < 0 || h.plyaerId > 255) {
            reject(tag, "turn number or shooter out of range");
            return false;
        }
        h.hitBallCount = static_cast<std::uint32_t>(turns[i]);
        std::string why;
        // Checked after all fields are set, since the test needs power, positions and velocity
        // together.
        if (!isValidShot(h, &why)) {
            reject(tag, "shot " + std::to_string(i) + ": " + why);
            return false;
        }
        shots.push_back(h);
    }
    retVal.insert(retVal.end(), shots.begin(), shots.end());
    return true;
}

// ---------------- review record ----------------

std::string RecordStrings::escapeField(const std::string& text) {
    // A text without ":" keeps its plain form unless reading would change it (it holds one of
    // the escape codes itself); only then is it escaped, "%" included.
    if (text.find(':') == std::string::npos && unescapeField(text) == text) return text;
    // "a:b%" becomes "a%3Ab%25". "100%" never gets here because reading leaves it alone, but
    // "50%25" does and becomes "50%2525"; written plainly it would come back as "50%".
    std::string out;
    for (char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == ':')
            out += "%3A";
        else
            out += c;
    }
    return out;
}

std::string RecordStrings::unescapeField(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A code needs two characters after the "%". A "%" nearer the end, or one before any other
        // pair, is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            std::string code = text.substr(i + 1, 2);
            if (code == "25") {
                out += '%';
                // Skips the code, so the character just produced is not looked at again: "%253A"
                // gives "%3A", not ":".
                i += 2;
                continue;
            }
            if (code == "3A" || code == "3a") {
                out += ':';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string RecordStrings::getStrFromReviewRecordVo(const ReviewRecordVo& vo) {
    // The reader finds the fifteen fields by index, so their order is fixed, and a new field would
    // also upset the counting from the end used for older records.
    std::vector<std::string> f;
    f.push_back(getBallsStr(vo.initBalls));
    f.push_back(getHittingBallStr(vo.hitVos));
    f.push_back(C::join(vo.comboDatas, "?"));
    f.push_back(C::join(vo.oneShotDatas, "?"));
    f.push_back(C::join(vo.ballInPocketDatas, "?"));
    f.push_back(std::to_string(vo.totalShots));
    // Names, addresses and the room type may contain ":", which would shift every later field; the
    // other fields are joined unescaped.
    f.push_back(escapeField(vo.oppoId));
    f.push_back(escapeField(vo.oppoUsername));
    f.push_back(escapeField(vo.oppoImgUrl));
    f.push_back(escapeField(vo.fullname));
    f.push_back(escapeField(vo.roomType));
    f.push_back(std::to_string(vo.comboStartHitCount));
    f.push_back(std::to_string(vo.comboEndHitCount));
    f.push_back(C::join(vo.currComboDatas, "?"));
    f.push_back(std::to_string(vo.comboCount));
    return C::join(f, ":");
}

std::optional<ReviewRecordVo> RecordStrings::getReviewRecordVoFromStr(const std::string& str) {
    static const char* tag = "GameUtils_getReviewRecordVoFromStr";
    auto parts = C::split(str, ':');
    // Fourteen fields are enough because the last one, comboCount, may be missing.
    if (parts.size() < 14) {
        reject(tag, "fewer than fourteen fields: " + platform::LogText::cut(str));
        return std::nullopt;
    }
    std::vector<std::string> f;
    if (parts.size() <= 15) {
        f = parts;
        // Indexes 6 to 10 are the five texts that getStrFromReviewRecordVo escapes.
        for (size_t i = 6; i <= 10 && i < f.size(); ++i) f[i] = unescapeField(f[i]);
    } else {
        // Written before the texts were escaped: the picture address holds the extra ":"; the
        // fields after it are counted from the end.
        const size_t n = parts.size();
        // Eight fields stand before the address and six after it. With 16 parts, parts 8 and 9 are
        // joined again with ":" and the result has fifteen fields.
        f.assign(parts.begin(), parts.begin() + 8);
        std::vector<std::string> url(parts.begin() + 8, parts.begin() + static_cast<long>(n - 6));
        f.push_back(C::join(url, ":"));
        f.insert(f.end(), parts.end() - 6, parts.end());
    }
    ReviewRecordVo vo;
    // The layout is kept as recorded: no renumbering of red balls, and a missing cue ball is
    // allowed.
    auto balls = readBallsStr(f[0], false, false);
    if (!balls) {
        reject(tag, "start layout rejected: " + platform::LogText::cut(str));
        return std::nullopt;
    }
    vo.initBalls = *balls;
    // An empty field means no shots. It is skipped because the shots reader would reject it for
    // having a single field.
    if (!f[1].empty() && !getHittingVosFromStr(f[1], vo.hitVos)) {
        reject(tag, "shots rejected: " + platform::LogText::cut(str));
        return std::nullopt;
    }
    // As in splitList, the empty text must give no entries rather than one empty entry.
    auto list = [](const std::string& s) {
        return s.empty() ? std::vector<std::string>{} : C::split(s, '?');
    };
    vo.comboDatas = list(f[2]);
    vo.oneShotDatas = list(f[3]);
    vo.ballInPocketDatas = list(f[4]);
    int total = C::parseIntOr0(f[5]);
    // A negative or unreadable total becomes 0 instead of wrapping to a huge unsigned number.
    vo.totalShots = total > 0 ? static_cast<std::uint32_t>(total) : 0;
    vo.oppoId = f[6];
    vo.oppoUsername = f[7];
    vo.oppoImgUrl = f[8];
    vo.fullname = f[9];
    vo.roomType = f[10];
    vo.comboStartHitCount = C::parseIntOr0(f[11]);
    vo.comboEndHitCount = C::parseIntOr0(f[12]);
    vo.currComboDatas = list(f[13]);
    vo.comboCount = f.size() > 14 ? C::parseIntOr0(f[14]) : 0;
    return vo;
}

// ---------------- packed shot ----------------

std::vector<std::uint8_t> RecordStrings::hittingBallVoToByteArray(const HittingBallVo& h) {
    // Six doubles of 8 bytes plus one byte each for shooter and power make 50 bytes. Velocity
    // comes first, unlike in the shots string. The aim point, free-ball flag and turn number are
    // not stored.
    std::vector<std::uint8_t> out;
    out.reserve(50);
    for (double v : {h.velocity.x, h.velocity.y, h.guideBallPoint.x, h.guideBallPoint.y,
                     h.guideBallPosition.x, h.guideBallPosition.y})
        C::putDouble(out, v);
    out.push_back(static_cast<std::uint8_t>(h.plyaerId & 0xff));
    // Only the low eight bits are kept; powers up to kMaxPower fit.
    out.push_back(static_cast<std::uint8_t>(h.power & 0xff));
    return out;
}

std::optional<HittingBallVo> RecordStrings::genHitVoFromString(const std::string& str, bool isFromData) {
    // 100 digits are exactly the 50 bytes of hittingBallVoToByteArray, which keeps the fixed
    // offsets below, up to p[49], in range.
    if (str.size() != 100) return std::nullopt;
    auto bytes = C::bytesFromHex(str);
    if (!bytes) return std::nullopt;
    const auto* p = bytes->data();
    HittingBallVo h;
    h.velocity = {C::readDouble(p), C::readDouble(p + 8)};
    h.guideBallPoint = {C::readDouble(p + 16), C::readDouble(p + 24)};
    h.guideBallPosition = {C::readDouble(p + 32), C::readDouble(p + 40)};
    h.plyaerId = p[48];
    h.power = p[49];
    // The packed form has no aim point, so it is set to the ball's position plus the velocity:
    // position 10 and velocity 3 give 13. This must precede isValidShot, which tests the aim point
    // too.
    h.veloWithPosition = {h.guideBallPosition.x + h.velocity.x, h.guideBallPosition.y + h.velocity.y};
    h.isFromData = isFromData;
    // No reason is requested and nothing is logged; the caller learns of a failure only from the
    // empty result.
    if (!isValidShot(h)) return std::nullopt;
    return h;
}

// ---------------- error record ----------------

std::string RecordStrings::layoutText(const RoundRecordVo& record) {
    std::string out;
    // Stops at the shorter list, so a number without a position is left out. Each ball takes 40
    // digits: 8 for the number and 32 for the position.
    for (size_t i = 0; i < record.ballsNumber.size() && i < record.ballsPosition.size(); ++i) {
        C::appendWord(out, static_cast<std::uint32_t>(record.ballsNumber[i]));
        C::appendDouble(out, record.ballsPosition[i].x);
        C::appendDouble(out, record.ballsPosition[i].y);
    }
    return out;
}

RoundRecordSeralVo RecordStrings::genRoundRecordSeralVo(const RoundRecordVo& vo) {
    RoundRecordSeralVo out;
    out.faultType = vo.faultType;
    out.ballNumbers = C::joinInts(vo.ballsNumber);
    out.ballsInPocket = C::joinInts(vo.inPocketBall);
    // Unlike in layoutText, each ball gets a string of its own, and its number takes one byte
    // instead of a word, so an entry has 34 digits. Here too the shorter list sets the end.
    for (size_t i = 0; i < vo.ballsNumber.size() && i < vo.ballsPosition.size(); ++i) {
        std::string e;
        C::appendByte(e, static_cast<std::uint8_t>(vo.ballsNumber[i] & 0xff));
        C::appendDouble(e, vo.ballsPosition[i].x);
        C::appendDouble(e, vo.ballsPosition[i].y);
        out.postionDatas.push_back(e);
    }
    return out;
}

// ---------------- review texts ----------------

std::string RecordStrings::oneShotClipText(int shot, int role, int credited, int potted) {
    // Shot 3, role 0, 2 credited and 4 potted give "3#0#2#4".
    return hashJoined({shot, role, credited, potted});
}

std::string RecordStrings::comboClipText(int start, int end, int role, int credited, int entries) {
    return hashJoined({start, end, role, credited, entries});
}

std::string RecordStrings::inPocketText(const std::array<int, 4>& entry) {
    return InPocketVo::textOf(entry[0], entry[1], entry[2], entry[3]);
}

std::string RecordStrings::genGameDatas(const ReviewRecordVo& record) {
    // Layout and shots contain ";" themselves, so ":" parts the three sections. The pocketed-ball
    // entries are joined with ";" here, but with "?" in the review record.
    return getBallsStr(record.initBalls) + ":" + getHittingBallStr(record.hitVos) + ":" +
           C::join(record.ballInPocketDatas, ";");
}

std::string RecordStrings::genSpecDatas(const ReviewRecordVo& record, bool isWin) {
    // The second field is always 1, and the two flags are written as 1 or 0. The one-shot list
    // comes before the combo list, the reverse of their order in the review record.
    return std::to_string(record.totalShots) + ":1:" + (isWin ? "1" : "0") + ":" +
           (record.isRestoreFromSO ? "1" : "0") + ":" + C::join(record.oneShotDatas, "?") + ":" +
           C::join(record.comboDatas, "?");
}

}  // namespace billiard
