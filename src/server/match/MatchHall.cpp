/*
 * Takes the bytes of each connection from greeting to close and turns them into log-ins, seats and
 * messages for rooms. received() cuts bytes into frames, frame() checks and decodes them, and
 * login() finds the player's old seat or a new one through seatFor(); later messages go to the
 * room named by the session's roomKey. Sessions, logged-in users and rooms live in three maps that
 * must agree, and endSession() and release() are where entries leave them. Many calls here can end
 * the session they were given, so a caller must return or look it up again by id afterwards. Used
 * tokens, opened room keys and calls to the lobby go through the ledger.
 */
#include "server/match/MatchHall.h"

#include <nlohmann/json.hpp>

#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "server/match/ClientMessageDecoder.h"
#include "server/match/MatchRoom.h"

namespace server {

namespace {

using billiard::MessageCode;
using billiard::SocketUtils;
using nlohmann::json;

// Judged by form alone: six characters with "80" as the third and fourth, so "118012" passes and
// "180012" does not.
bool friendRoomType(const std::string& roomType) {
    return roomType.size() == 6 && roomType.compare(2, 2, "80") == 0;
}

// Client codes the server acknowledges with S 15 once it has read them.
bool acknowledged(int code) {
    return MessageCode::waitsForAck(code);
}

// The codes that count against the tighter relay limit in flooded(), on top of the limit for all
// frames.
bool relayCode(int code) {
    return code == MessageCode::R_UPDATE_VELOCITY || code == MessageCode::R_UPDATE_POWER ||
           code == MessageCode::R_UPDATE_GUIDE_POSITION || code == MessageCode::R_UPDATE_GUIDE_POINT;
}

}  // namespace

MatchHall::MatchHall(Services services, MatchOptions options)
    : _s(std::move(services)), _options(std::move(options)), _racks(_s.seed) {
    _ledger = _s.ledger;
    // With no ledger given, one in memory serves this run. Should that fail to open too, _ledger
    // stays null: lobbyPost() then answers 0, and no new seat is given, since tokens and room keys
    // cannot be booked.
    if (!_ledger) {
        _ownLedger = MatchLedger::open(":memory:", _s.timers, _s.log);
        _ledger = _ownLedger.get();
        if (_ledger) _ledger->setLobby(_s.lobby);
    }
}

// The flag goes down first, so that a lobby answer arriving late does not touch the hall. The
// session timers capture this and must be cancelled here as well.
MatchHall::~MatchHall() {
    *_alive = false;
    // Rooms first: they cancel their timers through the hall.
    _rooms.clear();
    _released.clear();
    _s.timers.cancel(_sweepTimer);
    for (auto& [id, s] : _sessions) {
        _s.timers.cancel(s->loginTimer);
        _s.timers.cancel(s->idleTimer);
    }
}

void MatchHall::log(const std::string& line) const {
    if (_s.log) _s.log(line);
}

// The pointer is good only until endSession() erases the entry, so timers keep the id and ask
// again.
MatchSession* MatchHall::session(ConnectionId id) {
    auto it = _sessions.find(id);
    return it == _sessions.end() ? nullptr : it->second.get();
}

// Walks all rooms, because the map is keyed by match key and not by name.
const MatchRoom* MatchHall::room(const std::string& name) const {
    for (const auto& [key, r] : _rooms)
        if (r->name() == name) return r.get();
    return nullptr;
}

void MatchHall::send(ConnectionId id, std::vector<std::uint8_t> frame) {
    MatchSession* s = session(id);
    if (!s || s->closing || frame.empty()) return;
    _s.out.send(id, std::move(frame));
}

// Destroys the session before it returns: a reference to it must not be used afterwards. The
// closing flag goes up before the outbox is told to close, so a nested send or close for this id
// does nothing.
void MatchHall::closeWith(ConnectionId id, int code, int errCode) {
    MatchSession* s = session(id);
    if (!s || s->closing) return;
    if (code == MessageCode::S_DISCONNECT_BY_SERVER)
        _s.out.send(id, SocketUtils::genMsgObj(code, json{{"errCode", errCode}}));
    else
        _s.out.send(id, SocketUtils::genMsgSigle(code));
    s->closing = true;
    _s.out.close(id);
    endSession(id, false, false);
}

void MatchHall::drop(ConnectionId id) {
    if (!session(id)) return;
    _s.out.abort(id);
    endSession(id, true, false);
}

void MatchHall::refuse(MatchSession& s, int errCode, const std::string& why) {
    log("connection " + std::to_string(s.id) + (s.userId.empty() ? "" : " (" + s.userId + ")") +
        " refused: " + why);
    // Copied first, because closeWith() destroys s, and the room can be told only after that.
    // Callers must not touch s after refuse() either.
    const bool seated = !s.roomKey.empty();
    const std::string user = s.userId, roomName = s.roomKey;
    const ConnectionId id = s.id;
    closeWith(id, MessageCode::S_DISCONNECT_BY_SERVER, errCode);
    // Breaking the protocol at the table gives the game away.
    if (seated)
        if (auto it = _rooms.find(roomName); it != _rooms.end()) it->second->left(user, true);
}

void MatchHall::endSession(ConnectionId id, bool tellRoom, bool forfeit) {
    auto it = _sessions.find(id);
    if (it == _sessions.end()) return;
    // Taken out of the map before the room is told, so a room that calls back into the hall finds
    // no session for this id.
    std::unique_ptr<MatchSession> s = std::move(it->second);
    _sessions.erase(it);
    _s.timers.cancel(s->loginTimer);
    _s.timers.cancel(s->idleTimer);
    if (!s->userId.empty()) {
        auto u = _users.find(s->userId);
        // The user may already belong to a newer connection; only an entry still pointing at this
        // one goes.
        if (u != _users.end() && u->second == id) _users.erase(u);
    }
    if (tellRoom && !s->roomKey.empty())
        if (auto r = _rooms.find(s->roomKey); r != _rooms.end()) r->second->left(s->userId, forfeit);
}

// Takes the room out of the map at once, so its key no longer leads to it, but keeps the object
// until a timer of 0 ms fires. Sessions lose the key too, so their next messages reach no room.
// Rooms released before the timer fires share one sweep.
void MatchHall::release(const std::string& roomKey) {
    auto it = _rooms.find(roomKey);
    if (it == _rooms.end()) return;
    // Deleted after the handler on the stack returns; a later room may take the name.
    _released.push_back(it->second);
    _rooms.erase(it);
    for (auto& [id, s] : _sessions)
        if (s->roomKey == roomKey) s->roomKey.clear();
    if (_sweepTimer == 0)
        _sweepTimer = _s.timers.setTimeout(0, [this] {
            _sweepTimer = 0;
            _released.clear();
        });
}

// Without a lobby or ledger, done runs before this returns, so a caller must be ready for that.
void MatchHall::lobbyPost(const json& body, std::function<void(int, const std::string&)> done) {
    if (!_s.lobby || !_ledger) {
        done(0, "");
        return;
    }
    if (!_ledger->post(body.dump(), std::move(done))) log("a call to the lobby was lost: " + body.dump());
}

// True once at most in the life of the hall, for the configured user, hit count and moment.
bool MatchHall::testDropDue(const std::string& userId, int hitCount, bool atShot) {
    if (_testDropDone || !_options.testDrop) return false;
    const auto& d = *_options.testDrop;
    if (d.userId != userId || d.hitCount != hitCount || d.atShot != atShot) return false;
    _testDropDone = true;
    return true;
}

// ---------------------------------------------------------------- the network

void MatchHall::opened(ConnectionId id) {
    auto s = std::make_unique<MatchSession>(id);
    s->lastHeardMs = nowMs();
    s->windowStartMs = nowMs();
    // A greeting line alone; the client answers it with its log-in.
    const std::string g = GREETING;
    _s.out.send(id, std::vector<std::uint8_t>(g.begin(), g.end()));
    // Captures the id and not the session, which may be gone when the timer fires. The stored
    // timer id is zeroed first, as a fired timer has nothing left to cancel.
    s->loginTimer = _s.timers.setTimeout(LOGIN_WAIT_MS, [this, id] {
        if (MatchSession* m = session(id)) {
            m->loginTimer = 0;
            if (!m->loggedIn) refuse(*m, MessageCode::INVALID_TOKEN_DATA, "no log-in within 10 s");
        }
    });
    _sessions[id] = std::move(s);
}

void MatchHall::closed(ConnectionId id) {
    if (MatchSession* s = session(id)) {
        if (!s->userId.empty()) log("connection " + std::to_string(id) + " (" + s->userId + ") lost");
        endSession(id, true, false);
    }
}

// Notes the time and leaves a running idle timer alone, so busy connections do not reset a timer
// with each packet; idleCheck() works out the rest from lastHeardMs.
void MatchHall::heard(MatchSession& s) {
    s.lastHeardMs = nowMs();
    s.aliveCheckSent = false;
    if (s.loggedIn && s.idleTimer == 0) {
        const ConnectionId id = s.id;
        s.idleTimer = _s.timers.setTimeout(IDLE_CHECK_MS, [this, id] { idleCheck(id); });
    }
}

// Rearms itself for the moment the next limit could be reached. Last heard at 30000, the check at
// 45000 finds 15000 of silence and waits 30000 more; at 75000 it sends the alive question and
// waits 15000; at 90000 the silence is 60000 and the connection is dropped.
void MatchHall::idleCheck(ConnectionId id) {
    MatchSession* s = session(id);
    if (!s) return;
    s->idleTimer = 0;
    const int64_t silent = nowMs() - s->lastHeardMs;
    if (silent >= IDLE_DROP_MS) {
        log("connection " + std::to_string(id) + " (" + s->userId + ") silent, dropped");
        drop(id);
        return;
    }
    if (silent >= IDLE_CHECK_MS && !s->aliveCheckSent) {
        s->aliveCheckSent = true;
        send(id, SocketUtils::genMsgSigle(MessageCode::S_CHECK_CLIENT_ALIVE));
    }
    const int64_t next = silent >= IDLE_CHECK_MS ? IDLE_DROP_MS - silent : IDLE_CHECK_MS - silent;
    s->idleTimer = _s.timers.setTimeout(std::max<int64_t>(1, next), [this, id] { idleCheck(id); });
}

// Counts in windows of at least one second, each opened by the first frame after the last ran out.
// The 200th frame in a window passes and the 201st is a flood; for relay codes the 61st already
// is.
bool MatchHall::flooded(MatchSession& s, int code) {
    const int64_t t = nowMs();
    if (t - s.windowStartMs >= 1000) {
        s.windowStartMs = t;
        s.framesInWindow = 0;
        s.relaysInWindow = 0;
    }
    if (++s.framesInWindow > MAX_FRAMES_PER_SECOND) return true;
    if (relayCode(code) && ++s.relaysInWindow > MAX_RELAYS_PER_SECOND) return true;
    return false;
}

void MatchHall::received(ConnectionId id, const std::uint8_t* data, std::size_t size) {
    MatchSession* s = session(id);
    if (!s || s->closing) return;
    // Any bytes count as a sign of life, even part of a frame.
    heard(*s);
    if (!s->heads.feed(data, size)) {
        refuse(*s, s->loggedIn ? MessageCode::WRONG_DATA : MessageCode::INVALID_TOKEN_DATA,
               "a frame length below its head");
        return;
    }
    billiard::FrameReader::Result r = s->reader.feed(data, size);
    const size_t limit =
        s->loggedIn ? ClientMessageDecoder::MAX_FRAME_BYTES : ClientMessageDecoder::MAX_LOGIN_BYTES + 3;
    for (const billiard::SocketMessage& f : r.frames) {
        frame(*s, f);
        // The frame may have ended the session, so it is looked up afresh before the next one.
        s = session(id);
        if (!s || s->closing) return;
    }
    // Looked at only now, so the good frames that came ahead of the bad one have been handled.
    if (r.fault) {
        refuse(*s, s->loggedIn ? MessageCode::WRONG_DATA : MessageCode::INVALID_TOKEN_DATA,
               "code " + std::to_string(r.fault->code) + " is no client code");
        return;
    }
    // No frame a client sends is this long: what is held cannot end well.
    if (s->reader.held() > limit)
        refuse(*s, s->loggedIn ? MessageCode::WRONG_DATA : MessageCode::INVALID_TOKEN_DATA, "frame too long");
}

void MatchHall::frame(MatchSession& s, const billiard::SocketMessage& f) {
    // Before the log-in each fault is reported as a bad token, after it as wrong data.
    const int refusal = s.loggedIn ? MessageCode::WRONG_DATA : MessageCode::INVALID_TOKEN_DATA;
    if (!s.loggedIn && f.code != MessageCode::R_VAILD_TOKEN) {
        refuse(s, refusal, "code " + std::to_string(f.code) + " before the log-in");
        return;
    }
    // Checked before decoding, so a flood costs as little work as possible.
    if (flooded(s, f.code)) {
        refuse(s, refusal, "too many messages");
        return;
    }
    std::string why;
    std::optional<ClientMessage> m = ClientMessageDecoder::decode(f, &why);
    if (!m) {
        refuse(s, refusal, why);
        return;
    }
    // Goes out before the message is acted on, since handling it may close the connection, after
    // which send() drops frames.
    if (acknowledged(m->code)) send(s.id, SocketUtils::genMsgOneByte(MessageCode::S_MSG_REVI_RESP, m->code));
    switch (m->code) {
        case MessageCode::R_VAILD_TOKEN:
            if (s.loggedIn) {
                refuse(s, MessageCode::WRONG_DATA, "a second log-in on one connection");
                return;
            }
            login(s, *m);
            return;
        case MessageCode::R_KEEP_ALIVE:
            send(s.id, SocketUtils::genMsgSigle(MessageCode::S_KEEP_ALIVE));
            return;
        case MessageCode::R_MSG_REVI_RESP:
            return;
        case MessageCode::R_SEND_CHAT: {
            // One phrase per gap; a stream of them inside one gap is a flood.
            const int64_t t = nowMs();
            // With a chat at 0 ms, those at 1000, 2000 and 3000 are swallowed and one at 4000 is
            // refused; without that fourth, a chat at 5000 passes. Swallowed chats do not move
            // lastChatMs, so the gap does not stretch.
            if (s.lastChatMs >= 0 && t - s.lastChatMs < CHAT_GAP_MS) {
                if (++s.chatsInGap > MAX_CHATS_IN_GAP) refuse(s, MessageCode::WRONG_DATA, "chat flood");
                return;
            }
            s.lastChatMs = t;
            s.chatsInGap = 0;
            break;
        }
        default:
            break;
    }
    // With no seat only the wish to leave the waiting room has an answer; other messages are
    // ignored.
    if (s.roomKey.empty()) {
        if (m->code == MessageCode::R_EXIT_WAIT_ROOM) closeWith(s.id, MessageCode::S_CLOSE_EXIT_WAIT_ROOM);
        return;
    }
    auto it = _rooms.find(s.roomKey);
    if (it == _rooms.end()) return;
    // A copy of the pointer, so the room outlives its own handler even if it is released inside
    // it.
    std::shared_ptr<MatchRoom> room = it->second;
    room->handle(s.userId, *m);
}

// Runs its checks before it changes anything: a bad token or an unserved room type must not push
// out the connection the user already has. After that it tries the old seat, then a stale match,
// then a new seat.
void MatchHall::login(MatchSession& s, const ClientMessage& m) {
    RoomTokenSigner::Checked c = _s.tokens.verify(m.token);
    if (!c.ok() || c.token.userId != m.userId) {
        refuse(s, MessageCode::INVALID_TOKEN_DATA,
               std::string("token ") + (c.ok() ? "of another user" : RoomTokenSigner::faultText(c.fault)));
        return;
    }
    const LobbyRoom* roomCfg = _s.config.onlineRoom(c.token.roomType);
    if (!roomCfg || (roomCfg->multipleMode && !_s.config.multipleTable(roomCfg->roomType))) {
        refuse(s, MessageCode::WRONG_ROOM_TYPE, "room type " + c.token.roomType + " is not served");
        return;
    }
    _s.timers.cancel(s.loginTimer);
    s.loginTimer = 0;
    // The newer log-in of a user wins; the older connection is told why it ends.
    if (auto u = _users.find(m.userId); u != _users.end() && u->second != s.id) {
        const ConnectionId old = u->second;
        _users.erase(u);
        // The old session lets go of the seat without the room hearing of it, so the new
        // connection can take it back below.
        if (MatchSession* o = session(old)) o->roomKey.clear();
        log("user " + m.userId + " logged in again; connection " + std::to_string(old) + " ends");
        closeWith(old, MessageCode::S_DISCONNECT_BY_SERVER, MessageCode::S_DUPL_USER);
    }
    s.loggedIn = true;
    s.userId = m.userId;
    s.chatVer = m.chatVer;
    _users[m.userId] = s.id;
    // Called again because the call in received() came before loggedIn was set and so started no
    // idle timer.
    heard(s);

    // Back to the seat the player has, wherever the token points.
    for (auto& [key, room] : _rooms)
        if (room->seats(m.userId) && room->phase() != MatchRoom::Phase::Ended) {
            // Set before the room is called, so that a release() during the call can clear it
            // again. The copied pointer guards the room against the same case, as the loop only
            // has a reference into the map.
            s.roomKey = key;
            std::shared_ptr<MatchRoom> keep = room;
            keep->seatBack(s.id, m.userId, m.chatVer);
            return;
        }
    // A player who believes to be in a match the server no longer holds goes back to the lobby.
    if (!m.fullname.empty()) {
        if (_s.lobby)
            lobbyPost({{"op", "clear"}, {"userId", m.userId}, {"matchName", m.fullname}},
                      [](int, const std::string&) {});
        refuse(s, MessageCode::ROOM_COLLECTION_NOT_ROOM, "match " + m.fullname + " is not held");
        return;
    }
    // A token seats once; a seat it gave is found above while its room lives.
    const platform::Clock& wall = _s.wallClock ? *_s.wallClock : _s.clock;
    // Token expiry is compared with the wall clock where one is given, as the hall's own clock may
    // be a virtual one.
    if (!_ledger || !_ledger->useToken(c.token.nonce, c.token.expiresAtMs, wall.nowMs())) {
        refuse(s, MessageCode::ROOM_COLLECTION_NOT_ROOM, "token of match " + c.token.matchName + " was used");
        return;
    }
    std::shared_ptr<MatchRoom> room = seatFor(s, c.token, *roomCfg);
    if (!room) {
        refuse(s, MessageCode::CAN_NOT_JOIN_THIS_ROOM, "match " + c.token.matchName + " is taken or over");
        return;
    }
    // Taken from the room and not from the token, because seatFor() may have chosen another room.
    s.roomKey = room->key();
    room->sit(s.id, m.userId, m.chatVer);
}

// Gives null when the key was ever booked in the ledger, even if its room is long gone; callers
// must expect that.
std::shared_ptr<MatchRoom> MatchHall::openRoom(const std::string& key, const std::string& name,
                                               int64_t matchId, const LobbyRoom& cfg, bool vsFriend) {
    // A key is opened once, ever: its games are booked under it.
    if (!_ledger || !_ledger->openRoom(key, (_s.wallClock ? *_s.wallClock : _s.clock).nowMs()))
        return nullptr;
    auto r = std::make_shared<MatchRoom>(*this, key, name, matchId, cfg, vsFriend);
    _rooms[key] = r;
    return r;
}

// Gives an open room or a new one, or null when there is neither. With match id 42 and user "u7"
// the shared room has key "42", and a room of the player's own has "42.u7".
std::shared_ptr<MatchRoom> MatchHall::seatFor(MatchSession& s, const RoomToken& token, const LobbyRoom& cfg) {
    const bool vsFriend = friendRoomType(token.roomType);
    // The lobby's id keys the room; tokens of no lobby name it.
    const std::string key = token.matchId > 0 ? std::to_string(token.matchId) : token.matchName;
    auto named = _rooms.find(key);
    if (vsFriend) {
        // A friend room is the one its code named: its creator opens it, the friend joins it.
        if (named == _rooms.end()) return openRoom(key, token.matchName, token.matchId, cfg, true);
        // A full or finished friend room gives null and not another room: a friend must not land
        // among strangers.
        return named->second->open() ? named->second : nullptr;
    }
    // The lobby pairs two players of a room type under one match; that room is theirs.
    if (named != _rooms.end() && named->second->open()) return named->second;
    // Reached with no live room under the key. If the key was booked earlier, openRoom() gives
    // null and the search goes on below.
    if (named == _rooms.end())
        if (auto r = openRoom(key, token.matchName, token.matchId, cfg, false)) {
            armRobot(r);
            return r;
        }
    // Its room went on without this player (the computer took the seat) or is over: an open
    // room of the type, else one of its own under the match and this player.
    for (auto& [k, r] : _rooms)
        if (!r->vsFriend() && r->roomType() == token.roomType && r->open()) return r;
    std::string name = token.matchName;
    auto nameTaken = [this](const std::string& n) { return room(n) != nullptr; };
    while (nameTaken(name) || name == token.matchName) name = token.roomType + _racks.letters(4);
    auto r = openRoom(key + "." + s.userId, name, token.matchId, cfg, false);
    if (r) armRobot(r);
    return r;
}

void MatchHall::armRobot(const std::shared_ptr<MatchRoom>& room) {
    if (_options.robotAfterMs <= 0) return;
    std::weak_ptr<MatchRoom> weak = room;
    // Holds the room weakly: it may be gone, or no longer open, when this fires.
    _s.timers.setTimeout(_options.robotAfterMs, [this, weak] { robotDue(weak); });
}

void MatchHall::robotDue(const std::weak_ptr<MatchRoom>& weak) {
    auto room = weak.lock();
    // A second player may have sat down, or the room may have ended, since the timer was set.
    if (!room || !room->open()) return;
    if (!_s.lobby || room->matchId() <= 0) {
        room->seatRobot();
        return;
    }
    // The lobby may have paired a second player who is on the way: the seat waits for that one.
    std::weak_ptr<bool> alive = _alive;
    // Asked directly and not through the ledger: the question matters only now, so it is neither
    // kept nor repeated after a failure.
    _s.lobby->post(json{{"op", "robot"}, {"matchId", room->matchId()}}.dump(),
                   [this, alive, weak](int status, const std::string& body) {
                       auto a = alive.lock();
                       auto r = weak.lock();
                       if (!a || !*a || !r || !r->open()) return;
                       const json j = json::parse(body, nullptr, false);
                       // Only a 200 with "ok" false keeps the seat free, for another full wait.
                       // Status 0 comes with an empty body, which parses to no object, so the
                       // robot sits down.
                       if (status == 200 && j.is_object() && j.value("ok", true) == false) {
                           armRobot(r);
                           return;
                       }
                       // Taken, or no lobby to ask: a lobby that is down pairs no one either.
                       r->seatRobot();
                   });
}

}  // namespace server
