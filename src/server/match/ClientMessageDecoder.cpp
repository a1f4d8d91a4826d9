/*
 * Turns a raw client frame into a ClientMessage, or refuses it with a reason. decode copies the
 * body, checks the overall size and then branches on the code; log-ins, shots and ball-rest
 * reports go to their own readers, while the short layouts are read in place. The small helpers
 * check text, ids and JSON numbers before anything is converted. Nothing is kept between calls, so
 * the order of messages is not judged here.
 */
#include "server/match/ClientMessageDecoder.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/vo/HittingBallVo.h"

namespace server {

namespace {

using billiard::MessageCode;
using billiard::SocketBytes;
using billiard::SocketUtils;
using nlohmann::json;

// Positions beyond this many table units from the origin belong to no table.
constexpr double FAR_LIMIT = 10000;

// Returns false so that a check can refuse and give its reason in one statement; why may be null.
bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Copies the bytes as they are, without checking the encoding. A start at or past the end gives
// empty text, so callers need no length test of their own.
std::string textOf(const std::vector<std::uint8_t>& body, size_t from = 0) {
    return from >= body.size() ? std::string() : std::string(body.begin() + std::ptrdiff_t(from), body.end());
}

bool printableAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// An empty id is refused, unlike in printableAscii, where empty text passes.
bool plainId(const std::string& s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    return true;
}

bool digits(const std::string& s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A JSON object, or nothing: no exception leaves the parser.
std::optional<json> object(const std::string& text) {
    // With exceptions switched off, broken JSON comes back as a discarded value. Arrays and bare
    // numbers parse but are refused as well.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// The range is tested in 64 bits before narrowing to int, so a large number cannot wrap into the
// range. 5.0 is refused because it is a floating-point value. On failure out stays unchanged.
bool intIn(const json& j, const char* key, int64_t lo, int64_t hi, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// Fields are copied into m before they are checked, so m is usable only when this returns true.
bool decodeLogin(const std::vector<std::uint8_t>& body, ClientMessage& m, std::string* why) {
    if (body.size() > ClientMessageDecoder::MAX_LOGIN_BYTES) return fail(why, "log-in over 4 KiB");
    auto j = object(textOf(body));
    if (!j) return fail(why, "log-in is not a JSON object");
    auto token = j->find("token"), user = j->find("userId");
    if (token == j->end() || !token->is_string() || user == j->end() || !user->is_string())
        return fail(why, "log-in without token or user id");
    m.token = token->get<std::string>();
    m.userId = user->get<std::string>();
    if (m.token.empty() || m.token.size() > 1024 || !printableAscii(m.token))
        return fail(why, "token is not a token");
    if (!digits(m.userId, 32)) return fail(why, "user id is not digits");
    // An absent chatVer leaves the default 0, but one that is present must be a whole number of 0
    // to 1000; null is refused here, while a null fullname below counts as absent.
    if (j->contains("chatVer") && !intIn(*j, "chatVer", 0, 1000, m.chatVer)) return fail(why, "chatVer");
    if (auto f = j->find("fullname"); f != j->end() && !f->is_null()) {
        if (!f->is_string() || !plainId(f->get<std::string>(), 32)) return fail(why, "fullname");
        m.fullname = f->get<std::string>();
    }
    return true;
}

// A wrong digest does not refuse the shot: it only clears digestOk, and the caller of decode has
// to look at that flag. Both hashes must be present and equal for it to stay true.
bool decodeShot(const std::vector<std::uint8_t>& body, ClientMessage& m, std::string* why) {
    if (body.size() != ClientMessageDecoder::SHOT_BODY_BYTES) return fail(why, "a shot is 84 bytes");
    auto shot = SocketUtils::genHitBallVo(body);
    if (!shot) return fail(why, "shot cannot be read");
    m.shot = *shot;
    m.digestOk = shot->sourceHash && shot->targetHash && *shot->sourceHash == *shot->targetHash;
    return ClientMessageDecoder::validShot(m.shot, why);
}

}  // namespace

// Only the fields the engine's check needs are copied into a temporary shot. The cue-ball distance
// is tested afterwards, and only if the engine had no objection, so the reason given is the first
// one found.
bool ClientMessageDecoder::validShot(const billiard::ServerHittingBallVo& s, std::string* why) {
    billiard::HittingBallVo h;
    h.power = s.power;
    h.guideBallPoint = {s.guideBallPointX, s.guideBallPointY};
    h.guideBallPosition = {s.guideBallPositionX, s.guideBallPositionY};
    h.velocity = {s.velocityX, s.velocityY};
    std::string e = billiard::SimCollisionEngine::validateShot(h, MAX_POWER);
    if (e.empty() &&
        (std::fabs(s.guideBallPositionX) > FAR_LIMIT || std::fabs(s.guideBallPositionY) > FAR_LIMIT))
        e = "cue-ball position off the table";
    if (e.empty()) return true;
    return fail(why, "shot refused: " + e);
}

// Fills r step by step while checking, so after a false return r may be partly filled and must not
// be used.
bool ClientMessageDecoder::readReport(const std::vector<std::uint8_t>& body, BallRestReport& r,
                                      std::string* why) {
    std::string e;
    auto read = SocketUtils::readBallMoveFinish(body, &e);
    if (!read) return fail(why, "report: " + e);
    // Here a digest mismatch refuses the whole message, whereas decodeShot only records it in
    // digestOk.
    if (read->sourceHash != read->targetHash) return fail(why, "report digest");
    const billiard::BallMoveFinishVo& vo = read->vo;
    r.hitCountByte = vo.currHittingCount;
    r.faultCode = vo.faultCode;
    r.gameOverType = vo.gameOverType;
    r.ballCount = vo.ballCounts;
    r.comboBall = vo.comboBall;
    r.ballsBlock = read->ballsBlock;
    r.inPocketBalls = vo.inPocketBalls;
    // The optional parts become empty values when absent, and empty values pass the checks further
    // down.
    r.ballSide = vo.ballSide.value_or(std::vector<std::string>{});
    r.operDatas = vo.operDatas.value_or("");
    if (r.gameOverType != -1 && r.gameOverType != -2 && r.gameOverType != 100 &&
        (r.gameOverType < 1 || r.gameOverType > 4))
        return fail(why, "report game-over type " + std::to_string(r.gameOverType));
    if (r.ballCount > 8 || r.comboBall > 15) return fail(why, "report ball counts out of range");
    // The layout is checked as a stored one is before use: 16 balls at most, each number once,
    // the cue ball there, known states, positions on or near the table.
    if (read->balls.empty() || read->balls.size() > 16) return fail(why, "report balls block");
    // One counter for each ball number 0 to 15. The range tests stand before the increment because
    // they guard the index; the increment yields the old count, so the first ball 5 gives 0 and
    // passes, while a second gives 1 and is refused.
    std::vector<int> seen(16, 0);
    for (const auto& b : read->balls) {
        if (b.number < 0 || b.number > 15 || seen[size_t(b.number)]++)
            return fail(why, "report ball numbers");
        if (b.state < 0 || b.state > 3) return fail(why, "report ball state");
        // The finite test is needed beside the limit: a comparison with NaN is false, so NaN would
        // pass the distance test alone.
        if (!std::isfinite(b.positionX) || !std::isfinite(b.positionY) ||
            std::fabs(b.positionX) > FAR_LIMIT || std::fabs(b.positionY) > FAR_LIMIT)
            return fail(why, "report ball position");
    }
    // Balls may be missing from the layout, but number 0 may not.
    if (!seen[0]) return fail(why, "report without the cue ball");
    r.balls = read->balls;
    if (r.inPocketBalls.size() > 16) return fail(why, "report pocketed list");
    for (int n : r.inPocketBalls)
        if (n < 0 || n > 15) return fail(why, "report pocketed list");
    for (const std::string& u : r.ballSide)
        if (!digits(u, 32)) return fail(why, "report ball sides");
    if (r.operDatas.size() > 256 || !printableAscii(r.operDatas)) return fail(why, "report counters");
    return true;
}

// An empty result means refused, with the frame's code put in front of the reason. Each accepted
// code returns m from its own case, so a new code needs both its layout checks and its return
// there.
std::optional<ClientMessage> ClientMessageDecoder::decode(const billiard::SocketMessage& frame,
                                                          std::string* why) {
    ClientMessage m;
    m.code = frame.code;
    // A frame without a body is treated as one with an empty body, which the codes that take none
    // accept.
    if (frame.msg) m.body = *frame.msg;
    const std::vector<std::uint8_t>& body = m.body;
    auto refuse = [&](std::string text) -> std::optional<ClientMessage> {
        fail(why, "code " + std::to_string(frame.code) + ": " + text);
        return std::nullopt;
    };
    // The 3 added bytes are the frame head, so a body may have up to 8189 bytes; many codes set a
    // tighter limit below.
    if (body.size() + 3 > MAX_FRAME_BYTES) return refuse("frame over 8 KiB");
    std::string e;
    switch (frame.code) {
        case MessageCode::R_VAILD_TOKEN:
            if (!decodeLogin(body, m, &e)) return refuse(e);
            return m;
        case MessageCode::R_EXIT_WAIT_ROOM:
        case MessageCode::R_KEEP_ALIVE:
        case MessageCode::R_CLOSE_GAME_BY_LEAVE_ONE:
            if (!body.empty()) return refuse("takes no body");
            return m;
        case MessageCode::R_SYNC_EXIST_ROOM:
            m.text = textOf(body);
            if (m.text.size() > 512 || !printableAscii(m.text)) return refuse("reason is not short text");
            return m;
        case MessageCode::R_MSG_REVI_RESP:
        case MessageCode::R_REPLAY_AT_GAME_OVER:
            if (body.size() != 1) return refuse("takes one byte");
            m.byte1 = body[0];
            // Both codes share the one-byte layout, but only this one limits the byte to 0 or 1.
            if (frame.code == MessageCode::R_REPLAY_AT_GAME_OVER && m.byte1 > 1)
                return refuse("flag not 0 or 1");
            return m;
        // Two bytes come first, then optionally up to 256 bytes of JSON starting at offset 2. With
        // exactly two bytes syncRequestHitCount stays unset, which differs from a request carrying
        // 0.
        case MessageCode::R_SYNC_NEXT_MSG: {
            if (body.size() < 2 || body.size() > 2 + 256)
                return refuse("takes two bytes and a short request");
            m.byte1 = body[0];
            m.byte2 = body[1];
            if (body.size() > 2) {
                auto j = object(textOf(body, 2));
                int type = 0, data = 0;
                // The type must be exactly 1 and is then dropped; only the number is kept. Its
                // upper limit of 1 << 30 fits an int.
                if (!j || !intIn(*j, "type", 1, 1, type) || !intIn(*j, "data", 0, 1 << 30, data))
                    return refuse("request is not {\"type\":1,\"data\":N}");
                m.syncRequestHitCount = data;
            }
            return m;
        }
        case MessageCode::R_HITTING_BALL:
        case MessageCode::R_HITTING_BALL_WITH_COMPUTER:
            if (!decodeShot(body, m, &e)) return refuse(e);
            return m;
        case MessageCode::R_BALL_MOVE_FINISH:
            if (!readReport(body, m.report, &e)) return refuse(e);
            return m;
        case MessageCode::R_CHANGE_CUE:
            m.text = textOf(body);
            if (!plainId(m.text, 32)) return refuse("cue id is not 1-32 letters, digits or _");
            return m;
        case MessageCode::R_NEED_RE_SEND_DATA:
            if (body.size() != 2) return refuse("takes two bytes");
            m.byte1 = body[0];
            m.byte2 = body[1];
            return m;
        case MessageCode::R_USE_AIM_TOOLS: {
            if (body.size() > 256) return refuse("aim tool over 256 bytes");
            auto j = object(textOf(body));
            if (!j || !intIn(*j, "type", 0, 2, m.aimType)) return refuse("aim tool type not 0..2");
            auto u = j->find("userId");
            // The user id is required here and must be 1 to 32 digits, the same form the log-in
            // demands.
            if (u == j->end() || !u->is_string() || !digits(u->get<std::string>(), 32))
                return refuse("aim tool without user id");
            m.aimUserId = u->get<std::string>();
            return m;
        }
        case MessageCode::R_UPDATE_VELOCITY:
        case MessageCode::R_UPDATE_GUIDE_POSITION:
        case MessageCode::R_UPDATE_GUIDE_POINT: {
            // One byte and two 8-byte doubles make 17. The exact size is checked first, so the
            // three reads below have the bytes they need, and they must stay in this order.
            if (body.size() != POINT_BODY_BYTES) return refuse("a relay point is 17 bytes");
            SocketBytes in(body);
            m.byte1 = in.readUnsignedByte();
            m.x = in.readDouble();
            m.y = in.readDouble();
            // Three codes share this check, so a velocity and a spin point are held to the same
            // wide limit as a position.
            if (!std::isfinite(m.x) || !std::isfinite(m.y) || std::fabs(m.x) > FAR_LIMIT ||
                std::fabs(m.y) > FAR_LIMIT)
                return refuse("relay point not finite or off the table");
            return m;
        }
        case MessageCode::R_UPDATE_POWER:
            if (body.size() != 2) return refuse("a power relay is two bytes");
            m.byte1 = body[0];
            m.byte2 = body[1];
            if (m.byte2 > 100) return refuse("power relay above 100");
            return m;
        case MessageCode::R_SEND_CHAT: {
            m.text = textOf(body);
            // The text is "1," and one or two digits: "1,7" has 3 characters and "1,12" has 4. The
            // length test comes first so that substr(2) is within the text.
            if (m.text.size() < 3 || m.text.size() > 4 || m.text.compare(0, 2, "1,") != 0 ||
                !digits(m.text.substr(2), 2))
                return refuse("chat is not 1,n");
            // The digits test above means stoi gets one or two digits and cannot throw. "1,13"
            // fails the range and "1,07" fails the leading-zero test, so each phrase has one
            // spelling.
            m.chatIndex = std::stoi(m.text.substr(2));
            if (m.chatIndex < 1 || m.chatIndex > 12 || m.text[2] == '0')
                return refuse("chat phrase not 1..12");
            return m;
        }
        default:
            return refuse("unknown or reserved code");
    }
}

}  // namespace server
