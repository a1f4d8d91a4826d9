/*
 * Hands out seats in matches, each as a ticket whose token names the player, room type and match.
 * Online entry pairs a request with the oldest waiting seat of the same room type or opens a new
 * match; friend rooms are created and joined through a code that admits one guest. Every granted
 * seat comes from ticketFor, after the database work has succeeded. Coins are only compared with
 * the room's minimum and bet; the one balance changed is the diamonds of a paid friend room.
 */
#include "server/lobby/RoomDesk.h"

#include "server/common/ServerCrypto.h"
#include "server/lobby/AccountStore.h"

namespace server {

namespace {

// Matches by position: six characters with "10" first and "80" next, the last two free. "108012"
// passes, "801012" does not. enterRoom uses it to turn friend types away even when the config
// lists them as online rooms.
bool isFriendKind(const std::string& roomType) {
    return roomType.size() == 6 && roomType.compare(0, 2, "10") == 0 && roomType.compare(2, 2, "80") == 0;
}

}  // namespace

const char* RoomDesk::refusalText(Refusal r) {
    switch (r) {
        case Refusal::None:
            return "none";
        case Refusal::NoSuchRoom:
            return "no such online room";
        case Refusal::FriendRoomKind:
            return "friend rooms are created or joined by code";
        case Refusal::MultipleMode:
            return "multiple-mode online rooms are not served";
        case Refusal::NotEnoughCoins:
            return "not enough coins";
        case Refusal::NotEnoughExp:
            return "not enough experience";
        case Refusal::NoUnfinishedMatch:
            return "no unfinished match";
        case Refusal::NotEnoughDiamonds:
            return "not enough diamonds";
        case Refusal::CreationLimit:
            return "no free friend room left today";
        case Refusal::NoSuchCode:
            return "no open friend room with that code";
        case Refusal::OwnRoom:
            return "the player's own friend room";
        case Refusal::Storage:
            return "storage failure";
    }
    return "?";
}

// Checks the shape matchNameOf builds: six decimal digits of room type, then four base-62
// characters. "1080120101" passes; a letter among the first six or any other length fails.
// returnRoom relies on this before it cuts the room type off the front.
bool RoomDesk::isMatchName(const std::string& name) {
    if (name.size() != 10) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    for (size_t i = 0; i < 6; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string RoomDesk::matchNameOf(const std::string& roomType, int64_t matchId) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string tail(4, '0');
    int64_t n = matchId;
    // Fills the tail from its last character, so short ids are padded with zeros on the left. Id
    // 3845 is 1*62*62 + 0*62 + 1 and gives "0101". Only four digits are kept, so ids 14776336
    // (62^4) apart share a tail.
    for (size_t i = 4; i-- > 0; n /= 62) tail[i] = kDigits[n % 62];
    return roomType + tail;
}

// The name is derived from the id, which exists only after the insert, so the row starts with an
// empty name and is updated at once. Both callers run this within the transaction that also stores
// the seat or friend room of the match.
std::optional<RoomDesk::NewMatch> RoomDesk::newMatch(const std::string& roomType) {
    // Ids come from the table's own sequence, so none is ever given twice, across restarts too.
    auto add = _db.prepare("INSERT INTO matches (match_name, room_type, created_at) VALUES ('', ?1, ?2)");
    add.bind(1, roomType).bind(2, _clock.nowMs());
    if (!add.run()) return std::nullopt;
    // Must be read before another insert on this connection replaces the value.
    NewMatch m{_db.lastInsertId(), {}};
    m.name = matchNameOf(roomType, m.id);
    auto name = _db.prepare("UPDATE matches SET match_name = ?1 WHERE match_id = ?2");
    name.bind(1, m.name).bind(2, m.id);
    if (!name.run()) return std::nullopt;
    return m;
}

// Names can repeat once ids outgrow four base-62 digits, so the newest match of that name wins.
// Returns 0 when there is none.
int64_t RoomDesk::matchIdOf(const std::string& matchName) {
    auto q = _db.prepare("SELECT match_id FROM matches WHERE match_name = ?1 ORDER BY match_id DESC LIMIT 1");
    q.bind(1, matchName);
    return q.step() ? q.integer(0) : 0;
}

RoomDesk::Answer RoomDesk::ticketFor(const Account& who, const std::string& roomType,
                                     const std::string& matchName, int64_t matchId,
                                     const std::string& entryCode, const std::string& vfRequestId) {
    Answer a;
    auto token = _tokens.issue(who.userId, roomType, matchName, matchId);
    if (!token) {
        a.refusal = Refusal::Storage;
        return a;
    }
    // Filled by position, so this list must stay in step with the field order of RoomTicket. The
    // token was issued for the same user, room type, name and id.
    a.ticket = RoomTicket{who.userId, roomType, matchName, matchId,    _matchHost,
                          _matchPort, *token,   entryCode, vfRequestId};
    return a;
}

RoomDesk::Answer RoomDesk::enterRoom(const Account& who, const std::string& roomType) {
    Answer refused;
    // The first failing check decides the refusal. Coins must cover both limits: with minCoin 500
    // and bet 200, a player with 300 is refused.
    const LobbyRoom* room = _config.onlineRoom(roomType);
    if (!room)
        refused.refusal = Refusal::NoSuchRoom;
    else if (isFriendKind(roomType))
        refused.refusal = Refusal::FriendRoomKind;
    else if (room->multipleMode && !_config.multipleTable(roomType))
        refused.refusal = Refusal::MultipleMode;  // no multiplier table to play it by
    else if (who.coin < room->minCoin || who.coin < room->bet)
        refused.refusal = Refusal::NotEnoughCoins;
    else if (who.exp < room->minExp)
        refused.refusal = Refusal::NotEnoughExp;
    if (refused.refusal != Refusal::None) return refused;

    // Pair with the oldest player waiting for this room type; a waiting seat lasts as long as its
    // token, or until the match server starts its game (with the computer, say).
    std::string matchName;
    int64_t matchId = 0;
    bool ok = _db.transaction([&] {
        const int64_t now = _clock.nowMs();
        // Seats as old as a token's lifetime are dropped first, in every room type, so that nobody
        // is paired with one of them below.
        auto stale = _db.prepare("DELETE FROM waiting_seats WHERE created_at <= ?1");
        stale.bind(1, now - RoomTokenSigner::LIFETIME_MS);
        if (!stale.run()) return false;
        // A repeated request gets the player's own waiting match again with a fresh token, instead
        // of a second seat. The seat keeps its created_at and so its place in the queue.
        auto mine = _db.prepare(
            "SELECT w.match_id, m.match_name FROM waiting_seats w JOIN matches m ON m.match_id = w.match_id "
            "WHERE w.room_type = ?1 AND w.user_id = ?2");
        mine.bind(1, roomType).bind(2, who.userId);
        if (mine.step()) {
            matchId = mine.integer(0);
            matchName = mine.text(1);
            return true;
        }
        auto waiting = _db.prepare(
            "SELECT w.match_id, m.match_name FROM waiting_seats w JOIN matches m ON m.match_id = w.match_id "
            "WHERE w.room_type = ?1 AND w.user_id <> ?2 ORDER BY w.created_at, w.match_id LIMIT 1");
        waiting.bind(1, roomType).bind(2, who.userId);
        if (waiting.step()) {
            matchId = waiting.integer(0);
            matchName = waiting.text(1);
            // The seat is removed in the same transaction that found it, so a third player is not
            // given this match.
            auto take = _db.prepare("DELETE FROM waiting_seats WHERE match_id = ?1");
            take.bind(1, matchId);
            auto paired = _db.prepare("UPDATE matches SET paired_at = ?1 WHERE match_id = ?2");
            paired.bind(1, now).bind(2, matchId);
            return take.run() && paired.run();
        }
        auto made = newMatch(roomType);
        if (!made) return false;
        matchId = made->id;
        matchName = made->name;
        auto open = _db.prepare(
            "INSERT INTO waiting_seats (match_id, room_type, user_id, created_at) VALUES (?1, ?2, ?3, ?4)");
        open.bind(1, matchId).bind(2, roomType).bind(3, who.userId).bind(4, now);
        return open.run();
    });
    if (!ok) {
        refused.refusal = Refusal::Storage;
        return refused;
    }
    return ticketFor(who, roomType, matchName, matchId);
}

RoomDesk::Answer RoomDesk::returnRoom(const Account& who) {
    if (!who.matchName || !isMatchName(*who.matchName)) {
        Answer a;
        a.refusal = Refusal::NoUnfinishedMatch;
        return a;
    }
    const std::string& name = *who.matchName;
    // The match the match server marked the player in; a mark without an id (a match server
    // of tokens without one) goes by the name.
    auto marked = _db.prepare("SELECT match_id FROM match_marks WHERE user_id = ?1 AND match_name = ?2");
    marked.bind(1, who.userId).bind(2, name);
    // The mark's id points at one match, while the lookup by name can only take the newest of that
    // name.
    const int64_t matchId = marked.step() ? marked.integer(0) : matchIdOf(name);
    std::string code, request;
    auto friendRoom = _db.prepare("SELECT entry_code, request_id FROM vs_friend_rooms WHERE match_name = ?1");
    friendRoom.bind(1, name);
    if (friendRoom.step()) {
        code = friendRoom.text(0);
        request = friendRoom.text(1);
    }
    return ticketFor(who, name.substr(0, 6), name, matchId, code, request);
}

RoomDesk::Answer RoomDesk::createFriendRoom(Account& who, bool useDiamonds) {
    Answer a;
    const LobbyRoom* room = _config.vsFriendRoom();
    if (!room) {
        a.refusal = Refusal::NoSuchRoom;
        return a;
    }
    if (who.coin < room->minCoin || who.coin < room->bet) {
        a.refusal = Refusal::NotEnoughCoins;
        return a;
    }
    const int64_t now = _clock.nowMs();
    const int64_t today = AccountStore::dayOf(now);
    // Only unpaid rooms of the day count, so paid ones don't use up the free allowance.
    auto count =
        _db.prepare("SELECT COUNT(*) FROM vs_friend_rooms WHERE creator_id = ?1 AND day = ?2 AND paid = 0");
    count.bind(1, who.userId).bind(2, today);
    const int64_t freeUsed = count.step() ? count.integer(0) : 0;
    bool paid = false;
    // useDiamonds matters only once the free rooms are used up. After three free rooms today, a
    // fourth request without it gets CreationLimit with limitText "3,20"; with it, 25 diamonds
    // become 5.
    if (freeUsed >= FREE_FRIEND_ROOMS_PER_DAY) {
        if (!useDiamonds) {
            a.refusal = Refusal::CreationLimit;
            a.limitText =
                std::to_string(FREE_FRIEND_ROOMS_PER_DAY) + "," + std::to_string(PAID_FRIEND_ROOM_DIAMONDS);
            return a;
        }
        if (who.diamond < PAID_FRIEND_ROOM_DIAMONDS) {
            a.refusal = Refusal::NotEnoughDiamonds;
            return a;
        }
        paid = true;
    }
    std::string code, matchName, request = ServerCrypto::randomHex(8);
    int64_t matchId = 0;
    bool ok = !request.empty() && _db.transaction([&] {
        // Codes of open rooms are unique; a few random draws find a free one.
        for (int attempt = 0; attempt < 50 && code.empty(); ++attempt) {
            std::string r = ServerCrypto::randomHex(4);
            if (r.empty()) return false;
            // Maps the random number to 100000..999999, so a code has six digits and no leading
            // zero: "000f4240" is 1000000, modulo 900000 leaves 100000, and the code is 200000.
            std::string candidate = std::to_string(100000 + std::stoul(r, nullptr, 16) % 900000);
            auto used = _db.prepare("SELECT 1 FROM vs_friend_rooms WHERE entry_code = ?1 AND open = 1");
            used.bind(1, candidate);
            if (!used.step()) code = candidate;
        }
        // No free code after 50 draws means no match is made, and the request ends as Storage.
        auto made = code.empty() ? std::nullopt : newMatch(room->roomType);
        if (!made) return false;
        matchName = made->name;
        matchId = made->id;
        auto add = _db.prepare(
            "INSERT OR REPLACE INTO vs_friend_rooms (entry_code, creator_id, match_name, request_id, day, "
            "paid, "
            "created_at, open) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1)");
        add.bind(1, code).bind(2, who.userId).bind(3, matchName).bind(4, request).bind(5, today);
        add.bind(6, int64_t(paid)).bind(7, now);
        return add.run();
    });
    if (!ok) {
        a.refusal = Refusal::Storage;
        return a;
    }
    // Charged only after the room is stored, so a failed transaction leaves the balance alone.
    if (paid) who.diamond -= PAID_FRIEND_ROOM_DIAMONDS;
    return ticketFor(who, room->roomType, matchName, matchId, code, request);
}

RoomDesk::Answer RoomDesk::joinFriendRoom(const Account& who, const std::string& entryCode) {
    Answer a;
    auto q = _db.prepare(
        "SELECT creator_id, match_name, request_id, created_at FROM vs_friend_rooms WHERE entry_code = ?1 "
        "AND open = 1");
    q.bind(1, entryCode);
    // A room as old as a token's lifetime is answered like an unknown code, even while its row
    // still says open.
    if (!q.step() || q.integer(3) <= _clock.nowMs() - RoomTokenSigner::LIFETIME_MS) {
        a.refusal = Refusal::NoSuchCode;
        return a;
    }
    if (q.text(0) == who.userId) {
        a.refusal = Refusal::OwnRoom;
        return a;
    }
    const LobbyRoom* room = _config.vsFriendRoom();
    if (room && (who.coin < room->minCoin || who.coin < room->bet)) {
        a.refusal = Refusal::NotEnoughCoins;
        return a;
    }
    std::string matchName = q.text(1), request = q.text(2);
    // The refusals above come before this write, so a player turned away leaves the code usable
    // for the next one.
    auto close = _db.prepare("UPDATE vs_friend_rooms SET open = 0 WHERE entry_code = ?1");
    close.bind(1, entryCode);
    if (!close.run()) {
        a.refusal = Refusal::Storage;
        return a;
    }
    return ticketFor(who, matchName.substr(0, 6), matchName, matchIdOf(matchName), entryCode, request);
}

// joinByInvitation looks the row up under the same "room:" key, so the prefix must change in both
// places. invited_id holds the request id of the friend room, which is what the join there goes
// by.
bool RoomDesk::recordInvitation(const std::string& userId, const std::string& socialRequestId,
                                const std::string& vfRequestId) {
    auto q = _db.prepare(
        "INSERT OR IGNORE INTO invites (user_id, request_id, invited_id, at) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, userId).bind(2, "room:" + socialRequestId).bind(3, vfRequestId).bind(4, _clock.nowMs());
    return q.run();
}

// Goes from the invitation to the friend room's request id and on to its code. Expiry, own room
// and coins are left to joinFriendRoom, so both ways in keep the same rules.
RoomDesk::Answer RoomDesk::joinByInvitation(const Account& who, const std::string& socialRequestId) {
    auto q = _db.prepare(
        "SELECT r.entry_code FROM invites i JOIN vs_friend_rooms r ON r.request_id = i.invited_id "
        "WHERE i.request_id = ?1 AND r.open = 1 ORDER BY r.created_at DESC LIMIT 1");
    q.bind(1, "room:" + socialRequestId);
    if (!q.step()) {
        Answer a;
        a.refusal = Refusal::NoSuchCode;
        return a;
    }
    return joinFriendRoom(who, q.text(0));
}

}  // namespace server
