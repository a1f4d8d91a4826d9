/*
 * Runs one two-seat billiards room as a state machine on _phase: Waiting for players, AwaitShot
 * and Moving in turn, Booking while the lobby is asked, Over while a replay is chosen, then Ended.
 * The room plays a stroke on its own table before passing it on; the players' reports then tell it
 * when to decide, and are checked against its own play. Messages come in through handle and time
 * through the timers; _phase and the turn number _hc sort out what comes late. Finished games pass
 * through finishGame, book and deliverResult, and a room closes through endRoom.
 */
#include "server/match/MatchRoom.h"

#include <algorithm>

#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/rules/TurnChangeRule.h"
#include "server/match/MatchHall.h"

namespace server {

namespace {

using billiard::HitCount;
using billiard::MessageCode;
using billiard::NextRoundVo;
using billiard::SocketUtils;
using billiard::TurnChangeRule;
using nlohmann::json;

// Codes for how a stroke or game ended, in the players' reports and in the game over frame. Ball
// out and rerack are only compared with reports here, as decide leaves by other ways for them. The
// three-fault code also serves for forfeits and for a win over a player who stayed away.
constexpr int GAME_OVER_NONE = -1;
constexpr int GAME_OVER_BALL_OUT = -2;
constexpr int GAME_OVER_ALL_CLEAR = 1;
constexpr int GAME_OVER_THREE_FAULT = 4;
constexpr int GAME_OVER_RERACK = 100;

// Two overloads, so that listText prints ball numbers and user ids alike.
std::string asText(int v) {
    return std::to_string(v);
}
std::string asText(const std::string& v) {
    return v;
}
// "[a,b,c]", for the log.
template <typename T>
std::string listText(const std::vector<T>& v) {
    std::string t;
    for (const T& x : v) t += (t.empty() ? "" : ",") + asText(x);
    return "[" + t + "]";
}

}  // namespace

MatchRoom::MatchRoom(MatchHall& hall, std::string key, std::string name, int64_t matchId,
                     const LobbyRoom& room, bool vsFriend)
    : _hall(hall),
      _key(std::move(key)),
      _name(std::move(name)),
      _matchId(matchId),
      _room(room),
      _vsFriend(vsFriend) {}

// The timer callbacks hold a bare this, so none may stay set once the room is gone. The callbacks
// given to the lobby need no such care: they hold a weak pointer or nothing of the room.
MatchRoom::~MatchRoom() {
    auto& t = _hall.timers();
    for (TimerQueue::Id id :
         {_turnTimer, _reportTimer, _bookTimer, _seats[0].graceTimer, _seats[1].graceTimer})
        t.cancel(id);
}

// Looks at human seats only, so the computer's id gives -1 and onAimTool has to test for that id
// itself.
int MatchRoom::seatOf(const std::string& userId) const {
    for (int i = 0; i < 2; ++i)
        if (_seats[size_t(i)].human() && _seats[size_t(i)].userId == userId) return i;
    return -1;
}

int64_t MatchRoom::now() const {
    return _hall.nowMs();
}

// A frame for a seat that is not present is dropped, not kept for later; seatBack brings a
// returning player up to date instead. Callers may therefore address either seat without checking
// it.
void MatchRoom::toSeat(int seat, const std::vector<std::uint8_t>& frame) {
    const Seat& s = _seats[size_t(seat)];
    if (s.present() && !frame.empty()) _hall.send(s.conn, frame);
}

void MatchRoom::toPlayers(const std::vector<std::uint8_t>& frame) {
    toSeat(0, frame);
    toSeat(1, frame);
}

// ---------------------------------------------------------------- seats

void MatchRoom::sit(ConnectionId conn, const std::string& userId, int chatVer) {
    if (_seated >= 2) return;
    Seat& s = _seats[size_t(_seated)];
    s = Seat{};
    s.userId = userId;
    s.conn = conn;
    s.chatVer = chatVer;
    ++_seated;
    // 0 for a newcomer; seatBack sends the low byte of the running hit count in the same place.
    _hall.send(conn, SocketUtils::genMsgOneByte(MessageCode::S_ENTER_ROOM_READY, 0));
    if (_seated == 1) {
        // A friend room is open once its creator is in; the creator invites with its name.
        if (_vsFriend) _hall.send(conn, SocketUtils::genMsgStr(MessageCode::S_VF_ROOM_READY_INVITE, _name));
        return;
    }
    startGame(true);
}

// The computer takes seat 1, so the human of a computer room is seat 0. onShot, onAimTool and
// deliverResult count on these fixed places.
void MatchRoom::seatRobot() {
    if (!open() || _vsFriend) return;
    Seat& s = _seats[1];
    s = Seat{};
    s.userId = ROBOT_USER_ID;
    s.robot = true;
    _seated = 2;
    _hall.log("room " + _name + ": the computer takes the second seat");
    startGame(true);
}

// Binds the seat to a new connection and leaves fouls, cue, report and replay answer as they were.
// What is sent next depends on the phase: the invitation, a snapshot of the game or its result.
void MatchRoom::seatBack(ConnectionId conn, const std::string& userId, int chatVer) {
    const int i = seatOf(userId);
    if (i < 0) return;
    Seat& s = _seats[size_t(i)];
    s.conn = conn;
    s.chatVer = chatVer;
    // With the clock stopped and pastGrace taken back, the other player can no longer claim the
    // win through onLeaveOne.
    _hall.timers().cancel(s.graceTimer);
    s.graceTimer = 0;
    s.pastGrace = false;
    _hall.send(conn, SocketUtils::genMsgOneByte(MessageCode::S_ENTER_ROOM_READY, HitCount::lowByte(_hc)));
    switch (_phase) {
        case Phase::Waiting:
            if (_vsFriend)
                _hall.send(conn, SocketUtils::genMsgStr(MessageCode::S_VF_ROOM_READY_INVITE, _name));
            break;
        case Phase::AwaitShot:
        case Phase::Moving:
        case Phase::Booking:
            sendSnapshot(i);
            break;
        case Phase::Over:
            if (_resultSent) toSeat(i, gameOverFrame(i));
            break;
        case Phase::Ended:
            break;
    }
}

// One exit for lost connections and for forfeits. While waiting it ends the room, apart from the
// grace given to a friend room's creator; after a game it counts as a no to the replay. During
// play a forfeit loses at once, while a lost connection starts the grace clock.
void MatchRoom::left(const std::string& userId, bool forfeit) {
    const int i = seatOf(userId);
    if (i < 0) return;
    Seat& s = _seats[size_t(i)];
    // Cleared before anything else, so the frames and closings that follow no longer go to this
    // player.
    s.conn = 0;
    const bool playing = _phase == Phase::AwaitShot || _phase == Phase::Moving;
    if (_phase == Phase::Waiting) {
        // Nobody to play with yet: the seat goes, and an empty room with it.
        if (_vsFriend && !forfeit) {
            // The creator may come back on a new connection while the code is good.
            s.graceTimer = _hall.timers().setTimeout(_hall.options().reentryGraceMs, [this, i] {
                _seats[size_t(i)].graceTimer = 0;
                endRoom(0, 0);
            });
            return;
        }
        endRoom(0, 0);
        return;
    }
    if (_phase == Phase::Over) {
        onReplay(i, false);
        return;
    }
    if (forfeit) {
        // Also kept when the result is already being booked: it changes no winner then, but
        // deliverResult turns it into a no to another game.
        s.forfeited = true;
        if (playing) {
            _hall.log("room " + _name + ": " + userId + " forfeits the game");
            finishGame(other(i), GAME_OVER_THREE_FAULT);
        }
        return;
    }
    if (playing) {
        // A seat that was waited for makes no report: the others may be enough now.
        if (_phase == Phase::Moving) reportsDue();
        // One clock for one absence: a running clock is not started anew, and once it has run out
        // none starts until seatBack clears pastGrace.
        if (_seats[size_t(i)].graceTimer == 0 && !s.pastGrace)
            s.graceTimer =
                _hall.timers().setTimeout(_hall.options().reentryGraceMs, [this, i] { graceOver(i); });
    }
}

// The end of the grace time does not decide the game while the other player is there. That player
// is only told, and the win is given when its answer reaches onLeaveOne.
void MatchRoom::graceOver(int seat) {
    Seat& s = _seats[size_t(seat)];
    s.graceTimer = 0;
    if (s.conn != 0) return;
    s.pastGrace = true;
    const Seat& o = _seats[size_t(other(seat))];
    if (!o.present()) {
        // Nobody is left at the table: the match ends unbooked.
        endRoom(0, 0);
        return;
    }
    toSeat(other(seat), SocketUtils::genMsgSigle(MessageCode::S_CLOSE_GAME_BY_LEAVE_ONE));
}

// ---------------------------------------------------------------- the game

json MatchRoom::playerObject(const Seat& s) const {
    json p = {{"userId", s.userId},
              {"username", s.robot ? "Computer" : "Player " + s.userId},
              {"picUrl", ""},
              {"coin", 0},
              {"exp", s.robot ? _room.minExp : 0},
              {"chatVer", s.robot ? 0 : s.chatVer},
              {"cueId", s.cueId}};
    // The room knows no balance of its own: 0 is sent until the lobby has answered a first result,
    // and from then on the coins it booked.
    if (s.self.is_object() && s.self.contains("coin")) p["coin"] = s.self["coin"];
    return p;
}

json MatchRoom::playersJson() const {
    json j = {{"users", {playerObject(_seats[0]), playerObject(_seats[1])}},
              {"rl", hasRobot() ? ROBOT_LEVEL : 0},
              {"fullname", _name}};
    // Sent only once both groups have an owner; decide fills the list and startGame empties it.
    if (_ballsSide.size() == 2) j["ballsSide"] = _ballsSide;
    return j;
}

// Racks and opens a game. With newGame false it is the same game on a new rack: the game number,
// the aim tools already counted and the marks at the lobby stay, while fouls, reports, multiples
// and the start time begin again. Everything is set up before the first frame goes out, since the
// frames are built from it.
void MatchRoom::startGame(bool newGame) {
    if (newGame) ++_gameNo;
    _hall.timers().cancel(_turnTimer);
    _hall.timers().cancel(_reportTimer);
    _turnTimer = _reportTimer = 0;
    _table.rack(_hall.racks().rack());
    // The layout is kept in its wire form, and start frames and snapshots use these bytes until
    // decide adopts a new one.
    _ballsBlock = SocketUtils::genBallsByteArry(_table.balls());
    _played.reset();
    _ballsSide.clear();
    _turns.clear();
    _shotBody.reset();
    _resultSent = false;
    _winner = -1;
    for (Seat& s : _seats) {
        s.fouls.clear();
        s.report.reset();
        s.relay = false;
        s.replay = -1;
        s.earlyReplay = -1;
        s.aimToolThisTurn = false;
        if (newGame) s.aimToolsUsed = {0, 0, 0};
    }
    _multiple.reset();
    // Without multiple mode, or without a table for this room type, _multiple stays empty and the
    // stake is the plain bet.
    if (const LobbyMultiple* t = _room.multipleMode ? _hall.config().multipleTable(_room.roomType) : nullptr)
        _multiple = billiard::MultipleRule({t->combo, t->onShot, t->foulAdd, t->foulMax});
    _run = 0;
    _stake = _room.bet;
    _gameStartMs = now();
    _shooter = _hall.racks().breaker();
    _hc = 1;
    NextRoundVo first;
    first.nextRoundUserId = _seats[size_t(_shooter)].userId;
    first.hittingBallCount = 1;
    first.countDown = _hall.options().turnSeconds;
    first.fouls = std::vector<int>{};
    first.multiples = multiplesList();
    // The turns of a game stay in this map under their hit count, so a device that missed one can
    // ask for it by number.
    _turns[1] = first;
    // Both halves of the start are stored, so a request to send them again gets the same bytes,
    // even some turns later.
    _startPlayers =
        SocketUtils::genStartGamePlayersPart(playersJson(), SocketUtils::genNextRoundJson(first, true));
    _startBalls = SocketUtils::genStartGameBallsPart(_ballsBlock);
    _phase = Phase::AwaitShot;
    _hall.log("room " + _name + ": game " + std::to_string(_gameNo) + " starts, " + first.nextRoundUserId +
              " breaks");
    sendStart(0);
    sendStart(1);
    if (newGame) lobbyMark(true);
    armTurnClock(int64_t(first.countDown) * 1000);
    // Comes last, so that a dropped connection finds the turn and its clock already in place.
    checkTestDrop(false);
}

void MatchRoom::sendStart(int seat) {
    toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_START_GAME, _startPlayers));
    toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_START_GAME, _startBalls));
}

// The turn under _hc as it was announced or, for a snapshot, with the figures of this moment; the
// stored turn itself is not changed.
NextRoundVo MatchRoom::currentTurn(bool forSnapshot) const {
    NextRoundVo vo;
    auto it = _turns.find(_hc);
    if (it != _turns.end()) vo = it->second;
    if (forSnapshot) {
        // The seconds left of the running turn, and both players' fouls.
        const int64_t left = std::max<int64_t>(0, _turnDeadlineMs - now());
        // Rounded up to whole seconds: 1200 ms left gives (1200 + 999) / 1000 = 2, and 0 ms gives
        // 0. Outside AwaitShot no clock runs, so 0 is sent.
        vo.countDown = _phase == Phase::AwaitShot ? int((left + 999) / 1000) : 0;
        std::map<std::string, std::vector<int>> fds;
        for (const Seat& s : _seats)
            if (!s.userId.empty()) fds[s.userId] = s.fouls;
        vo.foulDatas = fds;
    }
    return vo;
}

// Opens a turn after the first one. The old stroke, the room's play of it and both reports are
// cleared before the phase changes, so nothing of the last turn can be taken for this one.
void MatchRoom::beginTurn(NextRoundVo turn) {
    _hc = turn.hittingBallCount;
    _shooter = turn.nextRoundUserId == _seats[0].userId ? 0 : 1;
    _turns[_hc] = turn;
    _shotBody.reset();
    _played.reset();
    for (Seat& s : _seats) {
        s.report.reset();
        s.aimToolThisTurn = false;
    }
    _phase = Phase::AwaitShot;
    toPlayers(SocketUtils::genMsgObj(MessageCode::S_NEXT_ROUND, SocketUtils::genNextRoundJson(turn, true)));
    armTurnClock(int64_t(turn.countDown) * 1000);
    checkTestDrop(false);
}

// The deadline shown to the players lies delayMs ahead, but the timer fires TURN_SLACK_MS later. A
// shot arriving in between still counts, because onShot looks at the phase and not at the
// deadline. An earlier clock is replaced.
void MatchRoom::armTurnClock(int64_t delayMs) {
    _hall.timers().cancel(_turnTimer);
    _turnDeadlineMs = now() + delayMs;
    _turnTimer = _hall.timers().setTimeout(delayMs + TURN_SLACK_MS, [this] {
        _turnTimer = 0;
        turnClockOut();
    });
}

// Running out of time is judged as a foul of the shooter: the third in a row loses the game, any
// other gives the opponent the next turn with a free ball.
void MatchRoom::turnClockOut() {
    if (_phase != Phase::AwaitShot) return;
    Seat& s = _seats[size_t(_shooter)];
    TurnChangeRule::Result rule = TurnChangeRule::afterShot(TurnChangeRule::FAULT_SHOT_TIME_OUT, 0, s.fouls);
    _hall.log("room " + _name + ": the clock ran out for " + s.userId + " at " + std::to_string(_hc));
    if (rule.threeFouls) {
        // Set before finishGame, which copies the fouls for the result; the frame then shows this
        // last foul too. The multiples are likewise brought up to date first, because the stake is
        // worked out from their total there.
        s.fouls = rule.foulsWithShot;
        if (_multiple) _multiple->atGameOver(_run, 0, true);
        finishGame(other(_shooter), GAME_OVER_THREE_FAULT);
        return;
    }
    // The seat goes on with foulsAfter, while the message below carries foulsWithShot, the list
    // with this foul in it.
    s.fouls = rule.foulsAfter;
    if (_multiple) {
        _multiple->foul();
        _multiple->combo(_run);
    }
    // Zeroed only after combo has been given the run that this timeout closes.
    _run = 0;
    NextRoundVo next;
    next.multiples = multiplesList();
    next.nextRoundUserId = _seats[size_t(other(_shooter))].userId;
    next.hittingBallCount = _hc + 1;
    next.countDown = _hall.options().turnSeconds;
    next.fouls = rule.foulsWithShot;
    next.nextRoundIsFreeBall = true;
    next.lastRoundIsTimeout = true;
    beginTurn(next);
}

// atShot is true as the balls start to move and false as a turn opens, to match the two kinds of
// test drop. At most one connection is dropped in a call.
void MatchRoom::checkTestDrop(bool atShot) {
    for (const Seat& s : _seats)
        if (s.present() && _hall.testDropDue(s.userId, _hc, atShot)) {
            _hall.log("room " + _name + ": test drop of " + s.userId + " at " + std::to_string(_hc));
            _hall.drop(s.conn);
            return;
        }
}

// The checks run in a fixed order: a repeated stroke is echoed, one for another turn is ignored,
// one from the wrong seat costs the game, and a damaged one is asked for again. Only then is the
// stroke played on the room's table, and either refused or passed on.
void MatchRoom::onShot(int seat, const ClientMessage& m) {
    const bool forRobot = m.code == MessageCode::R_HITTING_BALL_WITH_COMPUTER;
    // The message holds one byte of the hit count, which widen makes comparable with _hc. An empty
    // body reads as 0.
    const int hc = HitCount::widen(m.body.empty() ? 0 : m.body[0], _hc);
    if (_phase == Phase::Moving && hc == _hc && _shotBody && (seat == _shooter || (forRobot && hasRobot()))) {
        // The shooter sends again when the echo is slow: echo again, to it alone.
        toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_HITTING_BALL, *_shotBody));
        return;
    }
    if (_phase != Phase::AwaitShot || hc != _hc) return;  // late, early or stale: ignored
    const bool robotTurn = hasRobot() && _shooter == 1;
    // A stroke for the computer has to come from seat 0 while the computer is on turn. An ordinary
    // one has to come from the shooter, and never during the computer's turn.
    if (forRobot ? !(robotTurn && seat == 0) : (seat != _shooter || robotTurn)) {
        _hall.log("room " + _name + ": a shot from the seat not on turn, " + _seats[size_t(seat)].userId);
        _hall.closeWith(_seats[size_t(seat)].conn, MessageCode::S_DISCONNECT_BY_SERVER,
                        MessageCode::WRONG_DATA);
        // Counts as a forfeit, so the game goes to the other player at once, without grace.
        left(_seats[size_t(seat)].userId, true);
        return;
    }
    // Phase and clock stay as they are, so the stroke sent again finds the turn still open if it
    // comes in time.
    if (!m.digestOk) {
        toSeat(seat,
               SocketUtils::genMsgTwoBytes(MessageCode::S_NEED_RE_SEND_DATA, m.code, HitCount::lowByte(hc)));
        return;
    }
    // The room plays the stroke from its own layout before anyone sees it.
    const bool freeBall = _turns.count(_hc) && _turns[_hc].nextRoundIsFreeBall;
    MatchTable::Played played =
        _table.play(MatchTable::stroke(m.shot), _shooter, _hc, freeBall, _seats[size_t(_shooter)].fouls);
    if (!played.refused.empty()) {
        refuseShot(seat, played.refused);
        return;
    }
    // The outcome is only parked here. Until decide adopts it, _ballsBlock holds the layout before
    // the stroke, which a snapshot needs because it sends the stroke after it.
    _played = std::move(played);
    _hall.timers().cancel(_turnTimer);
    _turnTimer = 0;
    _shotBody = m.body;
    _phase = Phase::Moving;
    // The shooter gets its own stroke back too: this echo is its sign that the stroke was taken.
    toPlayers(SocketUtils::genMsgByteArray(MessageCode::S_HITTING_BALL, *_shotBody));
    _hall.timers().cancel(_reportTimer);
    _reportTimer = _hall.timers().setTimeout(REPORT_WAIT_MS, [this] { reportWaitOver(); });
    checkTestDrop(true);
}

// Phase, hit count and clock stay, so the player may shoot again in what is left of the turn. In
// the computer's turn the count goes to the human's seat, whose device sent the stroke.
void MatchRoom::refuseShot(int seat, const std::string& why) {
    Seat& s = _seats[size_t(seat)];
    ++s.misreports;
    _hall.log("room " + _name + ": stroke " + std::to_string(_hc) + " of " + s.userId + " refused: " + why);
    // The device's table is not the room's: it is laid again and the turn goes on.
    sendSnapshot(seat);
}

void MatchRoom::reportWaitOver() {
    _reportTimer = 0;
    // The room knows the rest already; a player who stays silent is not waited for longer.
    if (_phase == Phase::Moving) decide();
}

// Takes the first report of a seat for the running stroke; repeats and reports for other turns are
// ignored.
void MatchRoom::onReport(int seat, const ClientMessage& m) {
    const int hc = HitCount::widen(m.report.hitCountByte, _hc);
    if (_phase != Phase::Moving || hc != _hc) return;
    Seat& s = _seats[size_t(seat)];
    if (s.report) return;
    s.report = m.report;
    // Has to run before reportsDue, as that may call decide, which takes _played away and leaves
    // nothing to compare with.
    checkReport(seat, m.report);
    const Seat& o = _seats[size_t(other(seat))];
    if (o.present() && !o.report)
        toSeat(other(seat), SocketUtils::genMsgSigle(MessageCode::S_WAIT_BALL_MOVE_FINISH));
    reportsDue();
}

// Compares a device's account of the stroke with the room's own. A difference never changes the
// judgement: it is logged, counted once per report however many points differ, and for a differing
// layout the seat is marked to get the table again.
void MatchRoom::checkReport(int seat, const BallRestReport& r) {
    if (!_played) return;
    const MatchTable::Played& p = *_played;
    const auto& j = p.judgement;
    // Same order as the tests in decide: ball out, then rerack, then the verdict, and none of them
    // when the game goes on.
    const int type = p.ballOut         ? GAME_OVER_BALL_OUT
                     : j.needResetGame ? GAME_OVER_RERACK
                                       : j.verdict.value_or(GAME_OVER_NONE);
    std::vector<std::string> side;
    if (p.groups.closed())
        side = {_seats[size_t(p.groups.owner[0])].userId, _seats[size_t(p.groups.owner[1])].userId};
    std::vector<std::string> parts;
    if (r.faultCode != int(j.faultMask))
        parts.push_back("fault " + std::to_string(r.faultCode) + " (room " + std::to_string(j.faultMask) +
                        ")");
    if (r.gameOverType != type)
        parts.push_back("game over " + std::to_string(r.gameOverType) + " (room " + std::to_string(type) +
                        ")");
    if (r.inPocketBalls != p.pots)
        parts.push_back("pocketed " + listText(r.inPocketBalls) + " (room " + listText(p.pots) + ")");
    if (r.ballSide != side)
        parts.push_back("groups " + listText(r.ballSide) + " (room " + listText(side) + ")");
    // The layout is compared only where the game goes on from it.
    const std::string layout = type == GAME_OVER_NONE ? MatchTable::difference(p.balls, r.balls) : "";
    if (!layout.empty()) {
        parts.push_back("table: " + layout);
        _seats[size_t(seat)].relay = true;
    } else if (type == GAME_OVER_NONE && !_played->downedPlaced) {
        // The first report whose layout agrees settles where the pocketed balls lie; the flag
        // keeps a second one from placing them again.
        MatchTable::placeDownedBalls(_played->balls, r.balls);
        _played->downedPlaced = true;
    }
    if (parts.empty()) return;
    Seat& s = _seats[size_t(seat)];
    ++s.misreports;
    std::string line;
    for (const std::string& x : parts) line += (line.empty() ? "" : "; ") + x;
    _hall.log("room " + _name + ": the report of " + s.userId + " at " + std::to_string(_hc) +
              " differs from the room's play: " + line);
}

// Decides as soon as no present player owes a report. Absent seats are passed over, which is why
// left calls this too when a connection is lost while the balls move.
void MatchRoom::reportsDue() {
    if (_phase != Phase::Moving) return;
    for (const Seat& s : _seats)
        if (s.present() && !s.report) return;  // still waited for
    decide();
}

// Adds up refused strokes and differing reports. startGame does not reset the count, so it runs on
// over the games of a room; an unknown user gives 0.
int MatchRoom::misreports(const std::string& userId) const {
    const int i = seatOf(userId);
    return i < 0 ? 0 : _seats[size_t(i)].misreports;
}

// Turns the parked play into what comes next: the end of the room, a new rack, the end of the game
// or the next turn. It runs on the last awaited report or on the report timer, whichever is first.
void MatchRoom::decide() {
    _hall.timers().cancel(_reportTimer);
    _reportTimer = 0;
    if (!_played) return;
    // Taken out and emptied first, so a second call for the same stroke finds nothing and returns.
    const MatchTable::Played p = std::move(*_played);
    _played.reset();
    // No winner can be named, so the room closes for both players and no result is booked.
    if (p.ballOut) {
        _hall.log("room " + _name + ": a ball left the table at " + std::to_string(_hc));
        endRoom(MessageCode::S_DISCONNECT_BY_SERVER, MessageCode::S_SYNC_ROOM_ERROR);
        return;
    }
    const auto& j = p.judgement;
    if (j.needResetGame) {
        // The 8 went down on the break: the same game again on a new rack.
        startGame(false);
        return;
    }
    // Only past the two exits above does the room's table take over the outcome; the bytes for
    // snapshots are rebuilt from it at once.
    _table.adopt(p);
    _ballsBlock = SocketUtils::genBallsByteArry(_table.balls());
    if (p.groups.closed())
        _ballsSide = {_seats[size_t(p.groups.owner[0])].userId, _seats[size_t(p.groups.owner[1])].userId};
    Seat& s = _seats[size_t(_shooter)];
    const int counted = p.counted;
    // Added before the verdict is looked at, because atGameOver needs the run with this stroke in
    // it.
    _run += counted;
    s.fouls = j.fouls;
    if (j.verdict) {
        if (_multiple) _multiple->atGameOver(_run, counted, *j.verdict != GAME_OVER_ALL_CLEAR);
        finishGame(j.winner, *j.verdict);
        return;
    }
    // Pocketing an opponent's ball is masked out: on its own it leaves 0 and is no foul for the
    // multiples, while any other bit beside it still makes one.
    const bool foul = (j.faultMask & ~TurnChangeRule::FAULT_OPPONENT_BALL_IN_POCKET) != 0;
    const bool passes = j.nextRole != _shooter;
    if (_multiple) {
        // The order the referee steps it in: the foul, the shot, then the run the turn closes.
        if (foul) _multiple->foul();
        _multiple->oneShot(counted);
        if (passes) _multiple->combo(_run);
    }
    // Strokes counting 2, 1 and 0, with the last passing the turn, hand combo a run of 3; the next
    // player starts from 0.
    if (passes) _run = 0;
    NextRoundVo next;
    next.multiples = multiplesList();
    next.nextRoundUserId = _seats[size_t(j.nextRole)].userId;
    next.hittingBallCount = _hc + 1;
    next.countDown = _hall.options().turnSeconds;
    next.fouls = j.fouls;
    next.nextRoundIsFreeBall = j.nextIsFreeBall;
    beginTurn(next);
    // A device whose table parted from the room's is laid again from the room's.
    for (int i = 0; i < 2; ++i)
        if (_seats[size_t(i)].relay) {
            // Done after beginTurn, so the snapshot shows the new turn and the adopted layout.
            _seats[size_t(i)].relay = false;
            _hall.log("room " + _name + ": " + _seats[size_t(i)].userId + " gets the room's table again");
            sendSnapshot(i);
        }
}

// The first end of a game stands. The guard makes later ones, such as a player leaving during the
// booking, change neither winner nor type.
void MatchRoom::finishGame(int winner, int gameOverType) {
    if (_phase == Phase::Booking || _phase == Phase::Over || _phase == Phase::Ended) return;
    auto& t = _hall.timers();
    t.cancel(_turnTimer);
    t.cancel(_reportTimer);
    _turnTimer = _reportTimer = 0;
    _phase = Phase::Booking;
    _winner = winner;
    _resultType = gameOverType;
    // Multiplied in 64 bits and capped before narrowing: a bet of 1000000 at a total of 300 would
    // be 300000000 and becomes 100000000. A negative total counts as 0.
    _stake = _multiple
                 ? int32_t(std::min<int64_t>(int64_t(_room.bet) * std::max(0, _multiple->total()), 100000000))
                 : _room.bet;
    // Copied now, so that the game over frame can be built again on request from the same figures.
    _foulsAtEnd.clear();
    for (const Seat& s : _seats)
        if (!s.userId.empty()) _foulsAtEnd[s.userId] = s.fouls;
    _hall.log("room " + _name + ": game " + std::to_string(_gameNo) + " won by " +
              _seats[size_t(winner)].userId + " (type " + std::to_string(gameOverType) + ")");
    const int64_t delay = _hall.options().testDelayGameOverMs;
    // The phase is Booking already during the hold, so strokes and timeouts no longer count and
    // early replay answers are put aside.
    if (delay > 0)
        _bookTimer = t.setTimeout(delay, [this] {
            _bookTimer = 0;
            book();
        });
    else
        book();
}

std::optional<std::vector<int>> MatchRoom::multiplesList() const {
    if (!_multiple) return std::nullopt;
    return std::vector<int>(_multiple->parts.begin(), _multiple->parts.end());
}

// Sends the result to the lobby and sees that the players hear an outcome either way. Status 0
// stands for no answer: it is used at once without a lobby, and after BOOKING_WAIT_MS with a slow
// one.
void MatchRoom::book() {
    if (!_hall.hasLobby()) {
        deliverResult(0, "");
        return;
    }
    const Seat& w = _seats[size_t(_winner)];
    const Seat& l = _seats[size_t(other(_winner))];
    json used = json::object();
    for (const Seat& s : _seats)
        if (s.human()) used[s.userId] = s.aimToolsUsed;
    // The game time is in whole seconds, at most 86400, so 95400 ms is booked as 95. After a
    // rerack it counts from the new rack.
    json body = {
        {"op", "result"},           {"matchKey", _key},
        {"matchName", _name},       {"gameNo", _gameNo},
        {"winnerId", w.userId},     {"loserId", l.userId},
        {"winCoin", _stake},        {"winExp", _room.winExp},
        {"lostExp", _room.lostExp}, {"gameTime", std::min<int64_t>(86400, (now() - _gameStartMs) / 1000)},
        {"usedAimTools", used}};
    if (hasRobot()) body["computerId"] = ROBOT_USER_ID;
    // The answer may come long after the room is gone, so the callback must not keep the room
    // alive or rely on it.
    std::weak_ptr<MatchRoom> self = weak_from_this();
    const int gameNo = _gameNo;
    // The ledger keeps the result until the lobby takes it, however long that is; the players
    // hear it as booked if that happens soon, else as pending.
    _hall.lobbyPost(body, [self, gameNo](int status, const std::string& answer) {
        auto room = self.lock();
        // The phase alone is not enough: a late answer for game 1 may arrive while game 2 is being
        // booked, and only the game number tells them apart.
        if (!room || room->_phase != Phase::Booking || room->_gameNo != gameNo) return;
        room->_hall.timers().cancel(room->_bookTimer);
        room->_bookTimer = 0;
        room->deliverResult(status, answer);
    });
    // If the answer came within the call above, the result is out already and no timer is needed.
    if (_phase == Phase::Booking)
        _bookTimer = _hall.timers().setTimeout(BOOKING_WAIT_MS, [this] {
            _bookTimer = 0;
            if (_phase == Phase::Booking) deliverResult(0, "");
        });
}

// Announces the result whatever the lobby said: 200 is booked, 0 is not answered yet, and any
// other status is a refusal. Then it settles the replay answers that are already known.
void MatchRoom::deliverResult(int status, const std::string& answer) {
    if (status == 200) {
        // Parsed without exceptions; a malformed answer leaves stake and players as they are. The
        // booked sum can only lower the stake: 300 for an asked 500 gives 300, but 800 gives 500.
        json a = json::parse(answer, nullptr, false);
        // The lobby may book less than asked: a loser pays no more than it has.
        if (!a.is_discarded() && a.is_object() && a.contains("winCoin") && a["winCoin"].is_number_integer())
            _stake = std::clamp<int32_t>(a["winCoin"].get<int32_t>(), 0, _stake);
        if (!a.is_discarded() && a.is_object() && a.contains("players") && a["players"].is_array())
            for (const json& p : a["players"])
                if (p.is_object() && p.contains("userId") && p["userId"].is_string()) {
                    const int i = seatOf(p["userId"].get<std::string>());
                    // Adds the player's own part to its game over frame, and supplies the coins
                    // shown at the start of the next game.
                    if (i >= 0) _seats[size_t(i)].self = p;
                }
    } else if (status == 0) {
        if (_hall.hasLobby())
            _hall.log("room " + _name + ": the result of game " + std::to_string(_gameNo) +
                      " is kept until the lobby books it");
    } else {
        _hall.log("room " + _name + ": the lobby refused the result of game " + std::to_string(_gameNo) +
                  " (status " + std::to_string(status) + ")");
    }
    // Set before the replay answers are handled, since onReplay would only put them aside again
    // while the phase is Booking.
    _phase = Phase::Over;
    _resultSent = true;
    for (int i = 0; i < 2; ++i) toSeat(i, gameOverFrame(i));
    lobbyMark(false);
    // The computer always plays another game.
    if (hasRobot()) _seats[1].replay = 1;
    // Who forfeited or is not connected can't agree to another game. Its no ends the room, and a
    // second no then finds the phase Ended and does nothing.
    for (int i = 0; i < 2; ++i)
        if (_seats[size_t(i)].human() && (_seats[size_t(i)].forfeited || _seats[size_t(i)].conn == 0))
            onReplay(i, false);
    // The phase is tested in each round because an early no ends the room and a second yes starts
    // the next game. The early answer is cleared before it is used, so it counts once.
    for (int i = 0; i < 2 && _phase == Phase::Over; ++i) {
        Seat& s = _seats[size_t(i)];
        const int early = s.earlyReplay;
        s.earlyReplay = -1;
        if (s.human() && early >= 0) onReplay(i, early == 1);
    }
}

// Built afresh for each sending from values fixed when the game ended and was booked. The frames
// of the two seats differ only in the part about the player itself.
std::vector<std::uint8_t> MatchRoom::gameOverFrame(int seat) const {
    const Seat& s = _seats[size_t(seat)];
    billiard::GameOverVo vo;
    vo.gameOverType = _resultType;
    vo.foulsDatas = _foulsAtEnd;
    vo.winPlayerId = _seats[size_t(_winner)].userId;
    vo.winCoin = _stake;
    vo.hitBallCount = _hc;
    vo.multiple = multiplesList();
    vo.winExp = _room.winExp;
    vo.lostExp = _room.lostExp;
    // "self" only with the values the lobby booked; no task progress is kept here.
    const bool withSelf = s.self.is_object();
    if (withSelf) {
        vo.userId = s.userId;
        vo.coin = s.self.value("coin", 0);
        vo.diamonds = s.self.value("diamonds", 0);
        vo.aimTools = s.self.value("aimTools", std::vector<int>{0, 0, 0});
        vo.tasksInfo = {-1, -1};
    }
    return SocketUtils::genMsgObj(MessageCode::S_GAME_OVER, SocketUtils::genGameOverJson(vo, withSelf));
}

// A no ends the room for both at once; a new game needs a yes from both seats, and the computer's
// is set in deliverResult.
void MatchRoom::onReplay(int seat, bool again) {
    Seat& s = _seats[size_t(seat)];
    if (_phase == Phase::Booking) {
        // A player who already shows its own verdict may answer before the booking is done: the
        // answer counts once the result is out.
        s.earlyReplay = again ? 1 : 0;
        return;
    }
    if (_phase != Phase::Over) return;
    // An answer stands once given, except that a yes may still become a no. A repeated yes stops
    // here, so the other player isn't told twice.
    if (s.replay >= 0 && !(s.replay == 1 && !again)) return;
    s.replay = again ? 1 : 0;
    toSeat(other(seat), SocketUtils::genMsgOneByte(MessageCode::S_REPLAY_AT_GAME_OVER, again ? 1 : 0));
    if (!again) {
        _hall.log("room " + _name + ": " + s.userId + " leaves after the game");
        // One leaves: the room is released for both; the friend of a room whose creator left is
        // told so.
        endRoom(_vsFriend && seat == 0 ? MessageCode::S_CLOSE_VF_CREATER_LEAVE
                                       : MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER,
                0);
        return;
    }
    if (_seats[0].replay == 1 && _seats[1].replay == 1) {
        toPlayers(SocketUtils::genMsgSigle(MessageCode::S_REPLAY_READY));
        startGame(true);
    }
}

// The common way out of a room, whatever the reason; a second call does nothing. A notice code of
// 0 closes the connections with the plain exit notice.
void MatchRoom::endRoom(int noticeCode, int errCode) {
    if (_phase == Phase::Ended) return;
    // Read before the phase is overwritten. In Over the marks at the lobby have been cleared by
    // deliverResult, so only a game still running or being booked needs it here.
    const bool unfinished = _phase == Phase::AwaitShot || _phase == Phase::Moving || _phase == Phase::Booking;
    _phase = Phase::Ended;
    auto& t = _hall.timers();
    for (TimerQueue::Id* id :
         {&_turnTimer, &_reportTimer, &_bookTimer, &_seats[0].graceTimer, &_seats[1].graceTimer}) {
        t.cancel(*id);
        *id = 0;
    }
    if (unfinished && _gameNo > 0) lobbyMark(false);
    // Nobody played in it: the lobby pairs no one else into it.
    if (_gameNo == 0 && _matchId > 0 && !_vsFriend && _hall.hasLobby())
        _hall.lobbyPost({{"op", "abandon"}, {"matchId", _matchId}}, [](int, const std::string&) {});
    for (Seat& s : _seats)
        if (s.present()) {
            // The id is copied and the seat emptied first, so nothing more goes to this connection
            // through the seat.
            const ConnectionId c = s.conn;
            s.conn = 0;
            if (noticeCode != 0)
                _hall.closeWith(c, noticeCode, errCode);
            else
                _hall.closeWith(c, MessageCode::S_CLOSE_EXIT_WAIT_ROOM);
        }
    // Last, when timers, marks and connections are settled. Callers such as deliverResult still
    // read _phase after endRoom returns, so the object has to outlive this call.
    _hall.release(_key);
}

// Marks the human players as being in an unfinished match when a new game starts, and clears that
// at its end. The answers are not used, so play never waits for them.
void MatchRoom::lobbyMark(bool mark) {
    if (!_hall.hasLobby()) return;
    for (const Seat& s : _seats)
        if (s.human()) {
            json body = {{"op", mark ? "mark" : "clear"}, {"userId", s.userId}, {"matchName", _name}};
            if (mark && _matchId > 0) body["matchId"] = _matchId;
            _hall.lobbyPost(body, [](int, const std::string&) {});
        }
}

// ---------------------------------------------------------------- messages

void MatchRoom::sendSnapshot(int seat) {
    const json players = playersJson();
    const std::vector<std::uint8_t> p =
        SocketUtils::genStartGamePlayersPart(players, SocketUtils::genNextRoundJson(currentTurn(true), true));
    const std::vector<std::uint8_t> b = SocketUtils::genStartGameBallsPart(_ballsBlock);
    toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_RETURN_ENTER_EXIST_GAME, p));
    toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_RETURN_ENTER_EXIST_GAME, b));
    // The layout just sent is the one before the stroke, so the device needs the stroke as well to
    // reach the same rest.
    if (_phase == Phase::Moving && _shotBody)
        toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_HITTING_BALL, *_shotBody));
}

// Serves a device that may have missed something. If it names a hit count it gets that stored turn
// and no more; otherwise it gets what it needs to catch up in the current phase, judged by the hit
// count it has reached.
void MatchRoom::onSyncNext(int seat, const ClientMessage& m) {
    if (m.syncRequestHitCount) {
        auto it = _turns.find(*m.syncRequestHitCount);
        if (it != _turns.end())
            toSeat(seat, SocketUtils::genMsgObj(MessageCode::S_NEXT_ROUND,
                                                SocketUtils::genNextRoundJson(it->second, true)));
        return;
    }
    const int theirs = HitCount::widen(m.byte2, _hc);
    switch (_phase) {
        case Phase::AwaitShot:
            // Only a device that is behind gets the running turn; one that has it already hears
            // nothing.
            if (theirs < _hc)
                toSeat(seat, SocketUtils::genMsgObj(MessageCode::S_NEXT_ROUND,
                                                    SocketUtils::genNextRoundJson(_turns[_hc], true)));
            break;
        case Phase::Moving:
            if (theirs < _hc)
                toSeat(seat, SocketUtils::genMsgObj(MessageCode::S_NEXT_ROUND,
                                                    SocketUtils::genNextRoundJson(_turns[_hc], true)));
            // Who has reported is told to wait; who has not gets the stroke again, after the turn
            // it belongs to.
            if (_seats[size_t(seat)].report)
                toSeat(seat, SocketUtils::genMsgSigle(MessageCode::S_WAIT_BALL_MOVE_FINISH));
            else if (_shotBody)
                toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_HITTING_BALL, *_shotBody));
            break;
        case Phase::Booking:
            toSeat(seat, SocketUtils::genMsgSigle(MessageCode::S_WAIT_BALL_MOVE_FINISH));
            break;
        case Phase::Over:
            toSeat(seat, gameOverFrame(seat));
            break;
        default:
            break;
    }
}

// Sends one named frame again: byte1 is the code of the message wanted and byte2 the hit count it
// is for. A request that doesn't fit the phase gets no answer.
void MatchRoom::onResendRequest(int seat, const ClientMessage& m) {
    const int hc = HitCount::widen(m.byte2, _hc);
    switch (m.byte1) {
        case MessageCode::S_START_GAME:
            if (_phase != Phase::Waiting && _phase != Phase::Ended) sendStart(seat);
            break;
        case MessageCode::S_RETURN_ENTER_EXIST_GAME:
            if (_phase == Phase::AwaitShot || _phase == Phase::Moving || _phase == Phase::Booking)
                sendSnapshot(seat);
            break;
        case MessageCode::S_NEXT_ROUND: {
            auto it = _turns.find(hc);
            if (it != _turns.end())
                toSeat(seat, SocketUtils::genMsgObj(MessageCode::S_NEXT_ROUND,
                                                    SocketUtils::genNextRoundJson(it->second, true)));
            break;
        }
        case MessageCode::S_HITTING_BALL:
            // Only the running stroke is kept, so an older one can't be had again.
            if (hc == _hc && _shotBody)
                toSeat(seat, SocketUtils::genMsgByteArray(MessageCode::S_HITTING_BALL, *_shotBody));
            break;
        case MessageCode::S_GAME_OVER:
            if (_phase == Phase::Over) toSeat(seat, gameOverFrame(seat));
            break;
        default:
            break;
    }
}

void MatchRoom::relay(int seat, const ClientMessage& m) {
    // Only the player on turn aims, and only for the running turn.
    if (_phase != Phase::AwaitShot || seat != _shooter) return;
    // Aiming left over from an earlier turn would move the cue in the wrong one, so it is dropped.
    if (HitCount::widen(m.byte1, _hc) != _hc) return;
    const bool freeBall = _turns.count(_hc) && _turns[_hc].nextRoundIsFreeBall;
    if (m.code == MessageCode::R_UPDATE_GUIDE_POSITION && !freeBall) return;
    // The server's code for each of these aiming messages is one below the client's, so one
    // subtraction serves all of them and the body goes on unchanged.
    toSeat(other(seat), SocketUtils::genMsgByteArray(m.code - 1, m.body));
}

// Allows one aim tool a turn, to the player on turn only, and lengthens the clock for it.
void MatchRoom::onAimTool(int seat, const ClientMessage& m) {
    if (_phase != Phase::AwaitShot) return;
    const bool robotTurn = hasRobot() && _shooter == 1;
    // The player on turn for itself; in a computer room the player's device also for the computer.
    const int user = seatOf(m.aimUserId) >= 0 ? seatOf(m.aimUserId)
                                              : (m.aimUserId == ROBOT_USER_ID && hasRobot() ? 1 : -1);
    // The tool's user has to be on turn, and an unknown id, being -1, never is. The sender has to
    // be that user, or seat 0 when the computer is on turn.
    if (user != _shooter || (robotTurn ? seat != 0 : seat != _shooter)) return;
    Seat& s = _seats[size_t(user)];
    if (s.aimToolThisTurn) return;
    s.aimToolThisTurn = true;
    // Counted for the booking; the computer's use is shown but not counted.
    if (s.human()) ++s.aimToolsUsed[size_t(m.aimType)];
    const std::vector<std::uint8_t> use = SocketUtils::genMsgObj(
        MessageCode::S_USE_AIM_TOOLS, json{{"userId", m.aimUserId}, {"type", m.aimType}});
    toSeat(other(seat), use);
    if (hasRobot()) toSeat(seat, use);
    // An aim tool buys the player time.
    const int64_t left = std::max<int64_t>(0, _turnDeadlineMs - now()) + int64_t(AIM_TOOL_SECONDS) * 1000;
    // A clock past its deadline but within the slack counts as 0 left, so the tool still gives its
    // full time.
    armTurnClock(left);
    // Hit count, seconds added, seconds now left, a fixed 1 and the tool type. The seconds left
    // are rounded up as in currentTurn, so this text and a later snapshot agree.
    const std::string change = std::to_string(_hc) + "," + std::to_string(AIM_TOOL_SECONDS) + "," +
                               std::to_string((left + 999) / 1000) + ",1," + std::to_string(m.aimType);
    toPlayers(SocketUtils::genMsgStr(MessageCode::S_CHANGE_OVER_TIME, change));
}

// A cue without a record, or a hall without cue records, changes nothing. A known one stays with
// the seat, so later start frames and snapshots name it.
void MatchRoom::onCue(int seat, const ClientMessage& m) {
    const CueRecords* cues = _hall.cues();
    std::optional<std::string> record = cues ? cues->record(m.text) : std::nullopt;
    if (!record) {
        _hall.log("room " + _name + ": no cue " + m.text);
        return;
    }
    _seats[size_t(seat)].cueId = m.text;
    toSeat(other(seat), SocketUtils::genMsgStr(MessageCode::S_CHANGE_CUE, m.text + ";" + *record));
}

// The win counts only while the other player is past its grace time and still away; coming back
// through seatBack takes the claim away.
void MatchRoom::onLeaveOne(int seat) {
    const Seat& o = _seats[size_t(other(seat))];
    if (!o.pastGrace || o.conn != 0) return;
    if (_phase == Phase::AwaitShot || _phase == Phase::Moving) {
        // Set before finishGame, because without a lobby the result is delivered within that call
        // and reads this flag.
        _seats[size_t(other(seat))].forfeited = true;
        finishGame(seat, GAME_OVER_THREE_FAULT);
    }
}

void MatchRoom::onExitWait(int seat) {
    if (_phase == Phase::Waiting) {
        _hall.log("room " + _name + ": " + _seats[size_t(seat)].userId + " leaves the wait room");
        endRoom(0, 0);
        return;
    }
    if (_phase == Phase::Over) {
        const ConnectionId c = _seats[size_t(seat)].conn;
        // Emptied first, so that endRoom, reached through onReplay, sends its release notice to
        // the other player only.
        _seats[size_t(seat)].conn = 0;
        _hall.closeWith(c, MessageCode::S_CLOSE_EXIT_WAIT_ROOM);
        onReplay(seat, false);
    }
}

// Entry for the messages of a seated player; strangers and an ended room are ignored here. Other
// phase checks lie in the handlers, so chat and cue changes pass in any phase but Ended.
void MatchRoom::handle(const std::string& userId, const ClientMessage& m) {
    const int seat = seatOf(userId);
    if (seat < 0 || _phase == Phase::Ended) return;
    switch (m.code) {
        case MessageCode::R_HITTING_BALL:
        case MessageCode::R_HITTING_BALL_WITH_COMPUTER:
            onShot(seat, m);
            break;
        case MessageCode::R_BALL_MOVE_FINISH:
            onReport(seat, m);
            break;
        case MessageCode::R_REPLAY_AT_GAME_OVER:
            // Any byte other than 1 counts as a no.
            onReplay(seat, m.byte1 == 1);
            break;
        case MessageCode::R_SYNC_EXIST_ROOM:
            // After a game the result is the state to show, and before the first one there is
            // nothing to send.
            if (_phase == Phase::Over)
                toSeat(seat, gameOverFrame(seat));
            else if (_phase != Phase::Waiting)
                sendSnapshot(seat);
            break;
        case MessageCode::R_SYNC_NEXT_MSG:
            onSyncNext(seat, m);
            break;
        case MessageCode::R_NEED_RE_SEND_DATA:
            onResendRequest(seat, m);
            break;
        case MessageCode::R_UPDATE_VELOCITY:
        case MessageCode::R_UPDATE_POWER:
        case MessageCode::R_UPDATE_GUIDE_POSITION:
        case MessageCode::R_UPDATE_GUIDE_POINT:
            relay(seat, m);
            break;
        case MessageCode::R_SEND_CHAT:
            toSeat(other(seat), SocketUtils::genMsgStr(MessageCode::S_SEND_CHAT, m.text));
            break;
        case MessageCode::R_CHANGE_CUE:
            onCue(seat, m);
            break;
        case MessageCode::R_USE_AIM_TOOLS:
            onAimTool(seat, m);
            break;
        case MessageCode::R_CLOSE_GAME_BY_LEAVE_ONE:
            onLeaveOne(seat);
            break;
        case MessageCode::R_EXIT_WAIT_ROOM:
            onExitWait(seat);
            break;
        default:
            break;
    }
}

}  // namespace server
