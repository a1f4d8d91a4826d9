/*
 * Builds outgoing frames and translates message bodies between bytes or JSON and the value objects
 * of the game. The frame makers all end in frame(), which puts the head before a body; the body
 * makers return bare bodies that still need such a head. Binary bodies end in an MD5 text added by
 * appendDigest(), and their parsers return both the received digest and one computed over the same
 * bytes without comparing them. Parsers give an empty result on bad input and put the reason in
 * `why` when the caller passes one. Counts written as one byte keep their low 8 bits only, so a
 * reader has to widen them again.
 */
#include "billiard/model/socket/wire/SocketUtils.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "billiard/ball/TableWorld.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketJson.h"

namespace billiard {

// Returns an empty vector when the body is too long for one frame. A real frame has at least its
// head, so an empty result can't be mistaken for one.
SocketUtils::Bytes SocketUtils::frame(int code, const std::uint8_t* body, std::size_t len) {
    if (len > MAX_FRAME_LENGTH - HEAD_LENGTH) return {};
    Bytes out;
    out.reserve(len + HEAD_LENGTH);
    // The length field counts the head too: a 300-byte body gives 303, sent as 01 2F. FrameReader
    // subtracts the head again.
    const std::size_t total = len + HEAD_LENGTH;
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
    out.push_back(static_cast<std::uint8_t>(total >> 8));
    out.push_back(static_cast<std::uint8_t>(total & 0xFF));
    if (len) out.insert(out.end(), body, body + len);
    return out;
}

SocketUtils::Bytes SocketUtils::genMsgSigle(int code) {
    return frame(code, nullptr, 0);
}

SocketUtils::Bytes SocketUtils::genMsgOneByte(int code, int byte) {
    const std::uint8_t b = static_cast<std::uint8_t>(byte & 0xFF);
    return frame(code, &b, 1);
}

SocketUtils::Bytes SocketUtils::genMsgTwoBytes(int code, int byte1, int byte2) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(byte1 & 0xFF),
                               static_cast<std::uint8_t>(byte2 & 0xFF)};
    return frame(code, b, 2);
}

// The body is 17 bytes: one byte, then x and y as 8-byte doubles. getUpdatePointFromBa() reads the
// same layout.
SocketUtils::Bytes SocketUtils::genMsgByteAndPoint(int code, int byte, double x, double y) {
    SocketBytes body;
    body.writeByte(byte);
    body.writeDouble(x);
    body.writeDouble(y);
    return frame(code, body.bytes().data(), body.size());
}

SocketUtils::Bytes SocketUtils::genMsgByteArray(int code, const Bytes& data, std::size_t len) {
    // Cut to the bytes that exist, because frame() copies `len` bytes without knowing the vector's
    // size.
    if (len > data.size()) len = data.size();
    return frame(code, data.data(), len);
}

SocketUtils::Bytes SocketUtils::genMsgStr(int code, const std::optional<std::string>& text) {
    // An absent text and an empty one give the same frame, a head alone, so the receiver can't
    // tell them apart.
    if (!text) return frame(code, nullptr, 0);
    return frame(code, reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
}

SocketUtils::Bytes SocketUtils::genMsgObj(int code, const nlohmann::json& object) {
    // Invalid UTF-8 in a text is replaced rather than thrown: a frame is always made.
    return genMsgStr(code, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SocketUtils::Bytes SocketUtils::genMsgTwoBytesAndStr(int code, int byte1, int byte2, std::string_view text) {
    SocketBytes body;
    body.writeByte(byte1);
    body.writeByte(byte2);
    body.writeText(text);
    return frame(code, body.bytes().data(), body.size());
}

std::string SocketUtils::md5Hex(const std::uint8_t* data, std::size_t len) {
    return Md5::hex(std::string(reinterpret_cast<const char*>(data), len));
}

// Call this last, once the body is complete: the digest covers just what is in it at this moment,
// and the parsers hash that same range.
void SocketUtils::appendDigest(Bytes& body) {
    const std::string digest = md5Hex(body);
    // Together with the next byte this forms a big-endian 16-bit length. An MD5 in hex has 32
    // characters, so it goes out as 00 20, which readUnsignedShort() takes back as 32.
    body.push_back(0);
    body.push_back(static_cast<std::uint8_t>(digest.size()));
    body.insert(body.end(), digest.begin(), digest.end());
}

// ---------------- bodies

namespace {

using json = nlohmann::json;
using J = SocketJson;

// Returns false so that a checking helper can report and leave in one statement. A null `why` just
// drops the reason.
bool fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

std::optional<json> parseJson(const std::uint8_t* data, std::size_t size, std::string* why) {
    // The false turns exceptions off; malformed text then comes back as a discarded value, which
    // has to be tested before use.
    json j = json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) {
        fail(why, "not JSON");
        return std::nullopt;
    }
    return j;
}

// A present key of another type is an error; an absent one leaves `out` as it is.
bool optString(const json& obj, const char* key, std::string& out, std::string* why) {
    auto it = obj.find(key);
    // A null counts as absent, so the caller's default survives.
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) return fail(why, std::string("\"") + key + "\" is not text");
    out = it->get<std::string>();
    return true;
}

// Follows the same rule as optString(): absent or null keeps the default, a value that is no
// 32-bit integer is an error.
bool optInt(const json& obj, const char* key, int& out, std::string* why) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!SocketUtils::readInt(obj, key, out))
        return fail(why, std::string("\"") + key + "\" is not a 32-bit integer");
    return true;
}

// Adds the presence test; a key that holds null counts as present and leaves `out` as it was.
bool needInt(const json& obj, const char* key, int& out, std::string* why) {
    if (!obj.contains(key)) return fail(why, std::string("no \"") + key + "\"");
    return optInt(obj, key, out, why);
}

// On failure `out` can hold the entries before the bad one, so callers must drop it. An empty
// array is accepted, and callers that need a fixed count check the size themselves.
bool readStringList(const json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    out.clear();
    for (const auto& e : v) {
        if (!e.is_string()) return false;
        out.push_back(e.get<std::string>());
    }
    return true;
}

bool readFoulMap(const json& v, std::map<std::string, std::vector<int>>& out) {
    if (!v.is_object()) return false;
    out.clear();
    for (const auto& [k, e] : v.items()) {
        std::vector<int> list;
        if (!SocketUtils::readIntList(e, list)) return false;
        // Reached only with a complete list, so no user id is stored with half its values, though
        // earlier ids remain when a later one fails.
        out[k] = std::move(list);
    }
    return true;
}

}  // namespace

namespace {
// Writes `out` only on success, so a rejected value leaves a default intact. Booleans and numeric
// text are rejected.
bool toInt(const json& v, int& out) {
    if (v.is_number_integer()) {
        // The JSON library keeps non-negative parsed integers as unsigned. They are compared
        // unsigned, since a value past the signed 64-bit range could turn negative and slip
        // through the check below.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        // Some writers give whole numbers a point; a fraction or a number past 32 bits is wrong.
        const double d = v.get<double>();
        // 5.0 passes as 5, while 5.5 and 3e9 are refused. The range has to be checked before the
        // cast, because casting a double that int can't hold is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}
}  // namespace

// Unlike optInt(), an absent key is a failure here, and so is a null; `out` keeps its value in
// both cases.
bool SocketUtils::readInt(const json& obj, const char* key, int& out) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    return it != obj.end() && toInt(*it, out);
}

bool SocketUtils::readIntList(const json& v, std::vector<int>& out) {
    if (!v.is_array()) return false;
    // Earlier contents are dropped first. A bad element ends the read with the numbers before it
    // still in `out`, so the result counts only when true is returned.
    out.clear();
    for (const auto& e : v) {
        int n = 0;
        if (!toInt(e, n)) return false;
        out.push_back(n);
    }
    return true;
}

SocketUtils::Bytes SocketUtils::genBallsByteArry(const TableWorld& world) {
    std::vector<BallSimpleDataVo> balls;
    for (const auto& b : world.balls) {
        // Empty slots are left out, so the count byte gives the balls present and a ball is known
        // by its number, not by its place in the list.
        if (!b) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        balls.push_back(s);
    }
    return genBallsByteArry(balls);
}

// Layout: a count byte, then 18 bytes for each ball (number, state, x, y). Sixteen balls take 1 +
// 16 * 18 = 289 bytes.
SocketUtils::Bytes SocketUtils::genBallsByteArry(const std::vector<BallSimpleDataVo>& balls) {
    SocketBytes out;
    // The count has a single byte, so balls past the 255th are not written; count and entries stay
    // in step because both use `n`.
    const std::size_t n = std::min<std::size_t>(balls.size(), 255);
    out.writeByte(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        out.writeByte(balls[i].number);
        out.writeByte(balls[i].state);
        out.writeDouble(balls[i].positionX);
        out.writeDouble(balls[i].positionY);
    }
    return out.release();
}

std::optional<std::vector<BallSimpleDataVo>> SocketUtils::genBallsSimpleVo(const Bytes& block,
                                                                           std::string* why) {
    SocketBytes in(block);
    const int n = in.readUnsignedByte();
    if (!in.ok()) {
        fail(why, "empty balls block");
        return std::nullopt;
    }
    // Demands the exact size, neither short nor long. Two balls need 36 bytes after the count, and
    // once this holds none of the reads in the loop below can fail.
    if (in.available() != static_cast<std::size_t>(n) * BALL_BYTES) {
        fail(why,
             "balls block of " + std::to_string(block.size()) + " bytes for " + std::to_string(n) + " balls");
        return std::nullopt;
    }
    std::vector<BallSimpleDataVo> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        BallSimpleDataVo b;
        b.number = in.readUnsignedByte();
        b.state = in.readUnsignedByte();
        b.positionX = in.readDouble();
        b.positionY = in.readDouble();
        out.push_back(b);
    }
    return out;
}

// Two bytes and six doubles make 50 bytes, and the digest with its length adds 34. The order of
// the writes is the format, so genHitBallVo() must change together with it.
SocketUtils::Bytes SocketUtils::genHitBallByteArray(const ServerHittingBallVo& vo) {
    SocketBytes out;
    // Keeps the low 8 bits: turn 300 goes out as 44, and HitCount::widen() can restore it from a
    // nearby count.
    out.writeByte(vo.ballHittingCount);
    out.writeByte(vo.power);
    out.writeDouble(vo.guideBallPointX);
    out.writeDouble(vo.guideBallPointY);
    out.writeDouble(vo.guideBallPositionX);
    out.writeDouble(vo.guideBallPositionY);
    out.writeDouble(vo.velocityX);
    out.writeDouble(vo.velocityY);
    Bytes body = out.release();
    appendDigest(body);
    return body;
}

std::optional<ServerHittingBallVo> SocketUtils::genHitBallVo(const Bytes& body, std::string* why) {
    // Guarantees the eight fixed fields, so their reads need no check of their own.
    if (body.size() < HIT_BALL_VO_LEN) {
        fail(why, "shot body of " + std::to_string(body.size()) + " bytes");
        return std::nullopt;
    }
    SocketBytes in(body);
    ServerHittingBallVo vo;
    vo.ballHittingCount = in.readUnsignedByte();
    vo.power = in.readUnsignedByte();
    vo.guideBallPointX = in.readDouble();
    vo.guideBallPointY = in.readDouble();
    vo.guideBallPositionX = in.readDouble();
    vo.guideBallPositionY = in.readDouble();
    vo.velocityX = in.readDouble();
    vo.velocityY = in.readDouble();
    // The digest is optional. A body of exactly the fixed length is accepted, and both hashes then
    // stay as they were initialised.
    if (body.size() > HIT_BALL_VO_LEN) {
        const int len = in.readUnsignedShort();
        std::string digest = in.readText(static_cast<std::size_t>(len));
        if (!in.ok()) {
            fail(why, "shot digest cut");
            return std::nullopt;
        }
        vo.sourceHash = std::move(digest);
        // Hashes the fixed fields alone, the range the sender's digest covered. The two hashes are
        // left for the caller to compare.
        vo.targetHash = md5Hex(body.data(), HIT_BALL_VO_LEN);
    }
    return vo;
}

SocketUtils::Bytes SocketUtils::genBallMoveFinishByteArray(const BallMoveFinishVo& vo,
                                                           const TableWorld& world) {
    return genBallMoveFinishByteArray(vo, genBallsByteArry(world));
}

// Layout: five single bytes, a length byte with a JSON list of four part lengths, the four parts,
// then the digest. The parts have no separators, so they can be cut apart only through that list.
SocketUtils::Bytes SocketUtils::genBallMoveFinishByteArray(const BallMoveFinishVo& vo,
                                                           const Bytes& ballsBlock) {
    SocketBytes out;
    out.writeByte(vo.currHittingCount);
    out.writeByte(vo.faultCode);
    out.writeByte(vo.gameOverType);
    out.writeByte(vo.ballCounts);
    out.writeByte(vo.comboBall);
    std::string pocket, side, oper;
    // An empty list becomes a part of length 0 rather than "[]"; the reader leaves the field alone
    // for a part of that length.
    if (!vo.inPocketBalls.empty()) pocket = json(vo.inPocketBalls).dump();
    if (vo.ballSide && !vo.ballSide->empty())
        side = json(*vo.ballSide).dump(-1, ' ', false, json::error_handler_t::replace);
    if (vo.operDatas) oper = *vo.operDatas;
    const std::string lengths =
        json::array({ballsBlock.size(), pocket.size(), side.size(), oper.size()}).dump();
    // One byte is enough: a list such as [289,5,0,0] is 11 characters, and four 64-bit numbers
    // would still stay below 255.
    out.writeByte(static_cast<int>(lengths.size()));
    out.writeText(lengths);
    out.writeBytes(ballsBlock);
    out.writeText(pocket);
    out.writeText(side);
    out.writeText(oper);
    Bytes body = out.release();
    appendDigest(body);
    return body;
}

// Works in the order of the layout: fixed bytes, length list, size check, the parts, digest, and
// only then the meaning of each part. Any failure drops the whole report, so no half-filled one is
// returned.
std::optional<SocketUtils::BallMoveFinishBody> SocketUtils::readBallMoveFinish(const Bytes& body,
                                                                               std::string* why) {
    SocketBytes in(body);
    BallMoveFinishBody out;
    out.vo.currHittingCount = in.readUnsignedByte();
    out.vo.faultCode = in.readUnsignedByte();
    // Read as signed, unlike its neighbours, so a -1 written as FF comes back as -1 and not as
    // 255.
    out.vo.gameOverType = in.readSignedByte();
    out.vo.ballCounts = in.readUnsignedByte();
    out.vo.comboBall = in.readUnsignedByte();
    const int listLen = in.readUnsignedByte();
    const std::string listText = in.readText(static_cast<std::size_t>(listLen));
    if (!in.ok()) {
        fail(why, "report head cut");
        return std::nullopt;
    }
    json lens = json::parse(listText, nullptr, false);
    std::vector<int> parts;
    if (lens.is_discarded() || !readIntList(lens, parts) || parts.size() != 4) {
        fail(why, "report length list is not four integers");
        return std::nullopt;
    }
    std::size_t sum = 0;
    for (int p : parts) {
        // A negative length must be stopped here, since converted to an unsigned size it would
        // become huge and spoil the sum.
        if (p < 0) {
            fail(why, "negative part length");
            return std::nullopt;
        }
        sum += static_cast<std::size_t>(p);
    }
    // The parts and the digest with its 2-byte length must fill the rest exactly. Parts of 289, 5,
    // 0 and 0 bytes leave 294 + 2 plus the digest text.
    if (in.available() != sum + 2 + DIGEST_LENGTH) {
        fail(why, "report of " + std::to_string(body.size()) + " bytes does not match its lengths");
        return std::nullopt;
    }
    out.ballsBlock = in.readBytes(static_cast<std::size_t>(parts[0]));
    const std::string pocket = in.readText(static_cast<std::size_t>(parts[1]));
    const std::string side = in.readText(static_cast<std::size_t>(parts[2]));
    const std::string oper = in.readText(static_cast<std::size_t>(parts[3]));
    // Taken before the digest is read: this is where the hashed bytes end. Any later and the
    // digest would be hashed into itself.
    const std::size_t covered = in.position();
    const int digestLen = in.readUnsignedShort();
    out.sourceHash = in.readText(static_cast<std::size_t>(digestLen));
    if (!in.ok() || digestLen != DIGEST_LENGTH) {
        fail(why, "report digest cut");
        return std::nullopt;
    }
    out.targetHash = md5Hex(body.data(), covered);
    // Sets `why` itself on failure, so no reason is added here.
    auto balls = genBallsSimpleVo(out.ballsBlock, why);
    if (!balls) return std::nullopt;
    out.balls = std::move(*balls);
    if (!pocket.empty()) {
        json p = json::parse(pocket, nullptr, false);
        if (p.is_discarded() || !readIntList(p, out.vo.inPocketBalls)) {
            fail(why, "in-pocket text is not a list of integers");
            return std::nullopt;
        }
    }
    if (!side.empty()) {
        json sd = json::parse(side, nullptr, false);
        std::vector<std::string> ids;
        // An empty part means no sides are set; one that is present must name both players.
        if (sd.is_discarded() || !readStringList(sd, ids) || ids.size() != 2) {
            fail(why, "ball-side text is not two user ids");
            return std::nullopt;
        }
        out.vo.ballSide = std::move(ids);
    }
    if (!oper.empty()) out.vo.operDatas = oper;
    return out;
}

// Checks come in steps: all six required keys first, then their types, then the optional "fds",
// "mm" and "hash". An optional key holding null is treated as absent.
std::optional<NextRoundVo> SocketUtils::genNextRoundVo(const json& j, std::string* why) {
    if (!j.is_object()) {
        fail(why, "next turn is not an object");
        return std::nullopt;
    }
    // This has to come before the j["..."] lookups below, because the JSON library leaves indexing
    // a const object by a missing key undefined.
    for (const char* key : {"uid", "hc", "cd", "fs", "fb", "lto"})
        if (!j.contains(key)) {
            fail(why, std::string("next turn without \"") + key + "\"");
            return std::nullopt;
        }
    NextRoundVo vo;
    const auto& uid = j["uid"];
    // The type test must stand first, since get_ref() throws on a value that is not a string.
    if (!uid.is_string() || uid.get_ref<const std::string&>().empty()) {
        fail(why, "\"uid\" is not a user id");
        return std::nullopt;
    }
    vo.nextRoundUserId = uid.get<std::string>();
    if (!needInt(j, "hc", vo.hittingBallCount, why) || !needInt(j, "cd", vo.countDown, why))
        return std::nullopt;
    // A negative countdown is taken as 0 instead of refusing the turn; genNextRoundJson() applies
    // the same floor when writing.
    if (vo.countDown < 0) vo.countDown = 0;
    std::vector<int> fouls;
    if (!readIntList(j["fs"], fouls)) {
        fail(why, "\"fs\" is not a list of integers");
        return std::nullopt;
    }
    vo.fouls = std::move(fouls);
    if (!j["fb"].is_boolean() || !j["lto"].is_boolean()) {
        fail(why, "\"fb\" or \"lto\" is not a flag");
        return std::nullopt;
    }
    vo.nextRoundIsFreeBall = j["fb"].get<bool>();
    vo.lastRoundIsTimeout = j["lto"].get<bool>();
    if (auto it = j.find("fds"); it != j.end() && !it->is_null()) {
        std::map<std::string, std::vector<int>> fds;
        if (!readFoulMap(*it, fds)) {
            fail(why, "\"fds\" is not foul lists by user id");
            return std::nullopt;
        }
        vo.foulDatas = std::move(fds);
    }
    if (auto it = j.find("mm"); it != j.end() && !it->is_null()) {
        std::vector<int> mm;
        // Exactly three numbers are required, because all of them enter the digest text.
        if (!readIntList(*it, mm) || mm.size() != 3) {
            fail(why, "\"mm\" is not three integers");
            return std::nullopt;
        }
        vo.multiples = std::move(mm);
    }
    if (auto it = j.find("hash"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) {
            fail(why, "\"hash\" is not text");
            return std::nullopt;
        }
        vo.sourceHash = it->get<std::string>();
        // Must stay after the other fields are filled in, since the digest text is built from
        // `vo`. With no "hash" key neither hash is set.
        vo.targetHash = Md5::hex(nextRoundDigestText(vo));
    }
    return vo;
}

std::optional<NextRoundVo> SocketUtils::genNextRoundVo(const Bytes& body, std::string* why) {
    auto j = parseJson(body.data(), body.size(), why);
    if (!j) return std::nullopt;
    return genNextRoundVo(*j, why);
}

// Both ends must build this text character for character. User u7, count 12, free ball, no
// timeout, two fouls and multiples 1, 2, 3 give "u7" "12" "1" "0" "2" "123", joined as u712102123.
// Of the fouls just their number enters; the countdown and the fouls by user do not, so a change
// in them leaves the digest as it was.
std::string SocketUtils::nextRoundDigestText(const NextRoundVo& vo) {
    std::string t = vo.nextRoundUserId + std::to_string(vo.hittingBallCount) +
                    (vo.nextRoundIsFreeBall ? "1" : "0") + (vo.lastRoundIsTimeout ? "1" : "0") +
                    std::to_string(vo.fouls ? vo.fouls->size() : 0);
    if (vo.multiples)
        for (int m : *vo.multiples) t += std::to_string(m);
    return t;
}

// The inverse of genNextRoundVo(). Unset fouls are written as an empty list because the reader
// requires "fs", while the two unset optionals are left out.
json SocketUtils::genNextRoundJson(const NextRoundVo& vo, bool withHash) {
    json j = {{"uid", vo.nextRoundUserId},
              {"hc", vo.hittingBallCount},
              {"cd", vo.countDown < 0 ? 0 : vo.countDown},
              {"fs", vo.fouls.value_or(std::vector<int>{})},
              {"fb", vo.nextRoundIsFreeBall},
              {"lto", vo.lastRoundIsTimeout}};
    if (vo.foulDatas) j["fds"] = *vo.foulDatas;
    if (vo.multiples) j["mm"] = *vo.multiples;
    if (withHash) j["hash"] = Md5::hex(nextRoundDigestText(vo));
    return j;
}

// Layout: marker, length and text of the players, length and text of the next turn, digest. The
// texts may hold up to 32767 bytes each, as genStartGameDataV2() reads the lengths as signed
// shorts.
SocketUtils::Bytes SocketUtils::genStartGamePlayersPart(const json& players, const json& nextRound) {
    const std::string p = players.dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string n = nextRound.dump(-1, ' ', false, json::error_handler_t::replace);
    SocketBytes out;
    out.writeByte(PLAYERS_PART);
    out.writeShort(static_cast<int>(p.size()));
    out.writeText(p);
    out.writeShort(static_cast<int>(n.size()));
    out.writeText(n);
    Bytes body = out.release();
    appendDigest(body);
    return body;
}

// Carries the other half of the start data under its own marker and with its own digest, so each
// half can be checked by itself.
SocketUtils::Bytes SocketUtils::genStartGameBallsPart(const Bytes& ballsBlock) {
    SocketBytes out;
    out.writeByte(BALLS_PART);
    out.writeShort(static_cast<int>(ballsBlock.size()));
    out.writeBytes(ballsBlock);
    Bytes body = out.release();
    appendDigest(body);
    return body;
}

// Returns null on failure with the reason in `why`. The user id is the one required field; the
// others fall back to defaults when absent.
UserInfoVoPtr SocketUtils::genUserInfoVo(const json& p, std::string* why) {
    if (!p.is_object()) {
        fail(why, "player is not an object");
        return nullptr;
    }
    auto vo = std::make_shared<UserInfoVo>();
    if (!optString(p, J::JSON_USER_ID, vo->userId, why)) return nullptr;
    if (vo->userId.empty()) {
        fail(why, "player without a user id");
        return nullptr;
    }
    // Starting at 0 means that an absent key ends up as 0 in the player.
    int coin = 0, exp = 0, chatVer = 0;
    std::string cue;
    if (!optInt(p, J::JSON_COIN, coin, why) || !optString(p, J::JSON_USERNAME, vo->username, why) ||
        !optString(p, J::JSON_PIC_URL, vo->imgUrl, why) || !optInt(p, J::JSON_EXP, exp, why) ||
        !optInt(p, J::CHAT_VER, chatVer, why) || !optString(p, J::CUE_ID, cue, why))
        return nullptr;
    vo->coin = coin;
    vo->exp = exp;
    vo->chatVer = chatVer;
    const char first = vo->userId.front();
    // A leading digit of the user id gives the source: "3abc" yields 3 and "abc" yields 0. front()
    // needs the check above that the id is not empty.
    vo->userSource = first >= '0' && first <= '9' ? first - '0' : 0;
    // An absent, null or empty cue id all become "cue0".
    vo->setCueId(cue.empty() ? std::string("cue0") : cue);
    return vo;
}

// Takes both halves of the start data and returns a game only if each is well formed. The binary
// cutting and hashing of both comes first, then the JSON is parsed and the balls are read, so a
// cut part is reported before anything about its contents.
std::optional<StartGameVo> SocketUtils::genStartGameDataV2(const Bytes& playersPart, const Bytes& ballsPart,
                                                           std::string* why) {
    StartGameVo out;
    // Players part.
    SocketBytes in(playersPart);
    const int marker = in.readUnsignedByte();
    const int len1 = in.readShort();
    // The lengths are signed, so FF FF reads as -1; it is refused here because the cast to an
    // unsigned size would make it huge.
    if (!in.ok() || marker != PLAYERS_PART || len1 < 0) {
        fail(why, "players part head");
        return std::nullopt;
    }
    const std::string playersText = in.readText(static_cast<std::size_t>(len1));
    const int len2 = in.readShort();
    if (!in.ok() || len2 < 0) {
        fail(why, "players part cut");
        return std::nullopt;
    }
    const std::string nextText = in.readText(static_cast<std::size_t>(len2));
    const int d1 = in.readShort();
    if (!in.ok() || d1 < 0) {
        fail(why, "players part cut");
        return std::nullopt;
    }
    out.sourceHash255 = in.readText(static_cast<std::size_t>(d1));
    if (!in.ok()) {
        fail(why, "players digest cut");
        return std::nullopt;
    }
    // The 5 is the marker byte plus two 2-byte lengths, so texts of 100 and 60 bytes hash the
    // first 165 bytes. The digest's own length and text stay outside.
    out.targetHash255 =
        md5Hex(playersPart.data(), 5 + static_cast<std::size_t>(len1) + static_cast<std::size_t>(len2));

    // Balls part.
    SocketBytes b(ballsPart);
    const int marker2 = b.readUnsignedByte();
    const int blen = b.readShort();
    if (!b.ok() || marker2 != BALLS_PART || blen < 0) {
        fail(why, "balls part head");
        return std::nullopt;
    }
    const Bytes block = b.readBytes(static_cast<std::size_t>(blen));
    const int d2 = b.readShort();
    if (!b.ok() || d2 < 0) {
        fail(why, "balls part cut");
        return std::nullopt;
    }
    out.sourceHash254 = b.readText(static_cast<std::size_t>(d2));
    if (!b.ok()) {
        fail(why, "balls digest cut");
        return std::nullopt;
    }
    // Here 3 covers the marker and the single length that stand before the balls block.
    out.targetHash254 = md5Hex(ballsPart.data(), 3 + static_cast<std::size_t>(blen));

    auto players = json::parse(playersText, nullptr, false);
    if (players.is_discarded() || !players.is_object()) {
        fail(why, "players JSON");
        return std::nullopt;
    }
    auto users = players.find(J::JSON_USERS);
    if (users == players.end() || !users->is_array() || users->size() != 2) {
        fail(why, "\"users\" is not two players");
        return std::nullopt;
    }
    for (const auto& u : *users) {
        auto vo = genUserInfoVo(u, why);
        if (!vo) return std::nullopt;
        out.users.push_back(vo);
    }
    // Ids are how turns, fouls and sides refer to a player, so two equal ones could not be told
    // apart.
    if (out.users[0]->userId == out.users[1]->userId) {
        fail(why, "both players have one user id");
        return std::nullopt;
    }
    int rl = 0;
    if (!optInt(players, J::JSON_ROBOT_LEVEL, rl, why)) return std::nullopt;
    out.robotLevel = rl < 0 ? 0 : rl;
    if (!optString(players, J::JSON_ROOM_FULLNAME, out.fullname, why)) return std::nullopt;
    // The match name must start with six digits. The size test guards the indexing, and the loop
    // stops at the first character that is no digit; an absent name stays empty and fails too.
    bool roomDigits = out.fullname.size() >= 6;
    for (std::size_t i = 0; roomDigits && i < 6; ++i)
        roomDigits = out.fullname[i] >= '0' && out.fullname[i] <= '9';
    if (!roomDigits) {
        fail(why, "match name does not begin with a room type");
        return std::nullopt;
    }
    std::string vf;
    if (!optString(players, J::JSON_VF_REQUEST_ID, vf, why)) return std::nullopt;
    // optString() can't tell an absent key from an empty text, so presence is tested again: an
    // empty id is stored, an absent or null one leaves the field unset.
    if (players.contains(J::JSON_VF_REQUEST_ID) && !players[J::JSON_VF_REQUEST_ID].is_null()) {
        out.vfRequestId = vf;
        if (!vf.empty()) {
            std::string code;
            if (!optString(players, J::JSON_VF_ENTRY_CODE, code, why)) return std::nullopt;
            // If the entry code is absent while a request id is given, an empty text is stored.
            out.entryCode = code;
        }
    }
    if (auto it = players.find(J::JSON_BALLS_SIDE); it != players.end() && !it->is_null()) {
        std::vector<std::string> side;
        if (!readStringList(*it, side) || side.size() != 2) {
            fail(why, "\"ballsSide\" is not two user ids");
            return std::nullopt;
        }
        out.ballsSide = std::move(side);
    }
    auto next = json::parse(nextText, nullptr, false);
    // Only the syntax is judged here; genNextRoundVo() checks the shape and gives its own reason.
    if (next.is_discarded()) {
        fail(why, "next-turn JSON");
        return std::nullopt;
    }
    auto nr = genNextRoundVo(next, why);
    if (!nr) return std::nullopt;
    out.nextRoundVo = std::make_shared<NextRoundVo>(std::move(*nr));
    auto balls = genBallsSimpleVo(block, why);
    if (!balls) return std::nullopt;
    out.balls = std::move(*balls);
    return out;
}

// Reads the result in two layers: what concerns the match, then the receiving player's own values
// when "self" is present. Without it those keep their defaults.
std::optional<GameOverVo> SocketUtils::genGameOverVo(const Bytes& body, std::string* why) {
    auto parsed = parseJson(body.data(), body.size(), why);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    if (!j.is_object()) {
        fail(why, "result is not an object");
        return std::nullopt;
    }
    GameOverVo vo;
    vo.isLocal = false;
    // The chain stops at the first failure, so `why` names the first bad field.
    if (!needInt(j, "got", vo.gameOverType, why) || !needInt(j, "hitBallCount", vo.hitBallCount, why) ||
        !optInt(j, "winCoin", vo.winCoin, why) || !optInt(j, "winExp", vo.winExp, why) ||
        !optInt(j, "lostExp", vo.lostExp, why) || !optString(j, "wuid", vo.winPlayerId, why))
        return std::nullopt;
    // optString() lets an absent winner pass, so this turns both a missing and an empty id into an
    // error.
    if (vo.winPlayerId.empty()) {
        fail(why, "result without a winner");
        return std::nullopt;
    }
    if (auto it = j.find("faultDatas"); it != j.end() && !it->is_null() && !readFoulMap(*it, vo.foulsDatas)) {
        fail(why, "\"faultDatas\" is not foul lists by user id");
        return std::nullopt;
    }
    if (auto it = j.find(J::JSON_MULTIPLES); it != j.end() && !it->is_null()) {
        std::vector<int> m;
        // Any number of entries is accepted, unlike the three that a next turn requires.
        if (!readIntList(*it, m)) {
            fail(why, "\"multiples\" is not a list of integers");
            return std::nullopt;
        }
        vo.multiple = std::move(m);
    }
    if (auto self = j.find("self"); self != j.end() && !self->is_null()) {
        if (!self->is_object()) {
            fail(why, "\"self\" is not an object");
            return std::nullopt;
        }
        if (!optString(*self, J::JSON_USER_ID, vo.userId, why) ||
            !optInt(*self, J::JSON_COIN, vo.coin, why) || !optInt(*self, J::JSON_DIAMONDS, vo.diamonds, why))
            return std::nullopt;
        if (auto t = self->find(J::JSON_AIM_TOOLS); t != self->end() && !t->is_null()) {
            if (!readIntList(*t, vo.aimTools) || vo.aimTools.size() != 3) {
                fail(why, "\"aimTools\" is not three counts");
                return std::nullopt;
            }
        }
        // The key sits beside "self" in the outer object but is read only when "self" is there,
        // matching where genGameOverJson() puts it.
        if (auto t = j.find(J::JSON_TASK_DATAS); t != j.end() && !t->is_null()) {
            if (!readIntList(*t, vo.tasksInfo) || vo.tasksInfo.size() != 2) {
                fail(why, "\"taskDatas\" is not two values");
                return std::nullopt;
            }
        }
    }
    return vo;
}

// Writes the shape genGameOverVo() reads. With `withSelf`, the aim tools need three entries and
// the task values two, or that parser will refuse the result.
json SocketUtils::genGameOverJson(const GameOverVo& vo, bool withSelf) {
    json j = {{"got", vo.gameOverType}, {"faultDatas", vo.foulsDatas},     {"wuid", vo.winPlayerId},
              {"winCoin", vo.winCoin},  {"hitBallCount", vo.hitBallCount}, {"winExp", vo.winExp},
              {"lostExp", vo.lostExp}};
    if (vo.multiple) j[J::JSON_MULTIPLES] = *vo.multiple;
    if (withSelf) {
        j["self"] = {{J::JSON_USER_ID, vo.userId},
                     {J::JSON_COIN, vo.coin},
                     {J::JSON_DIAMONDS, vo.diamonds},
                     {J::JSON_AIM_TOOLS, vo.aimTools}};
        j[J::JSON_TASK_DATAS] = vo.tasksInfo;
    }
    return j;
}

std::optional<std::pair<double, double>> SocketUtils::getUpdatePointFromBa(const Bytes& body) {
    SocketBytes in(body);
    // The leading byte is skipped, not returned; leaving this read out would shift both doubles by
    // one byte.
    in.readUnsignedByte();
    const double x = in.readDouble();
    const double y = in.readDouble();
    // One check covers all three reads, since a failure in any of them sticks.
    if (!in.ok()) return std::nullopt;
    return std::make_pair(x, y);
}

// Never fails: no body, broken JSON, a value that is not an object, or an "errCode" that is
// missing or no integer all give SERVER_SIDE_DICONNECT.
int SocketUtils::readCloseErrCode(const std::optional<Bytes>& body) {
    if (!body) return MessageCode::SERVER_SIDE_DICONNECT;
    json j = json::parse(body->begin(), body->end(), nullptr, false);
    int code = 0;
    if (j.is_discarded() || !j.is_object() || !readInt(j, J::JSON_ERR_CODE, code))
        return MessageCode::SERVER_SIDE_DICONNECT;
    return code;
}

}  // namespace billiard
