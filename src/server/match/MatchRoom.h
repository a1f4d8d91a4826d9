#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/MultipleRule.h"
#include "server/lobby/LobbyConfig.h"
#include "server/match/BallRestReport.h"
#include "server/match/ClientMessage.h"
#include "server/match/MatchOutbox.h"
#include "server/match/MatchTable.h"
#include "server/match/TimerQueue.h"

namespace server {

class MatchHall;

// One online room: two seats (or one and the computer), the game on its own table and the turn
// clock. The room checks and plays every stroke itself and judges it with the game's referee;
// the players' ball-rest reports are only compared with that verdict.
class MatchRoom : public std::enable_shared_from_this<MatchRoom> {
  public:
    static constexpr const char* ROBOT_USER_ID = "1";
    static constexpr int ROBOT_LEVEL = 3;
    // A shot may arrive this long after the countdown, for the time it travels.
    static constexpr int64_t TURN_SLACK_MS = 1000;
    // How long the room waits for the ball-rest reports of a shot.
    static constexpr int64_t REPORT_WAIT_MS = 60000;
    static constexpr int AIM_TOOL_SECONDS = 10;
    // How long the game over waits for the lobby to book its result; after that the players are
    // told the result is pending (no "self"), and the server's ledger books it when it can.
    static constexpr int64_t BOOKING_WAIT_MS = 10000;

    enum class Phase { Waiting, AwaitShot, Moving, Booking, Over, Ended };

    // `key` books the room's games at the lobby and is never used for another room; `name` is
    // what the players are shown; `matchId` is the lobby's (0: none).
    MatchRoom(MatchHall& hall, std::string key, std::string name, int64_t matchId, const LobbyRoom& room,
              bool vsFriend);
    ~MatchRoom();
    MatchRoom(const MatchRoom&) = delete;
    MatchRoom& operator=(const MatchRoom&) = delete;

    const std::string& key() const { return _key; }
    const std::string& name() const { return _name; }
    int64_t matchId() const { return _matchId; }
    const std::string& roomType() const { return _room.roomType; }
    bool vsFriend() const { return _vsFriend; }
    Phase phase() const { return _phase; }
    int hitCount() const { return _hc; }
    int gameNo() const { return _gameNo; }
    bool hasRobot() const { return _seats[1].robot; }
    // One player seated and no game yet: a second player (or the computer) may sit.
    bool open() const { return _phase == Phase::Waiting && _seated == 1; }
    bool seats(const std::string& userId) const { return seatOf(userId) >= 0; }
    // The layout the room holds at rest, and how many of a player's strokes and reports did not
    // match the room's own play.
    const std::vector<billiard::BallSimpleDataVo>& balls() const { return _table.balls(); }
    int misreports(const std::string& userId) const;

    // A player who logged in for this room takes a free seat; the one already seated gets the
    // seat back on another connection.
    void sit(ConnectionId conn, const std::string& userId, int chatVer);
    void seatBack(ConnectionId conn, const std::string& userId, int chatVer);
    // The player's connection is gone: lost (a seat kept for the grace) or closed for breaking
    // the protocol (the game is forfeited).
    void left(const std::string& userId, bool forfeit);
    // A well-formed game message of a seated player.
    void handle(const std::string& userId, const ClientMessage& m);
    // The computer takes the free seat (a lone player waited long enough).
    void seatRobot();

  private:
    struct Seat {
        std::string userId;
        bool robot = false;
        ConnectionId conn = 0;
        int chatVer = 0;
        std::string cueId = "cue0";
        TimerQueue::Id graceTimer = 0;
        bool pastGrace = false;
        bool forfeited = false;
        std::vector<int> fouls;
        int replay = -1;       // answer to another game: -1 none yet, 0 leave, 1 play
        int earlyReplay = -1;  // the same, given while the result was being booked
        std::optional<BallRestReport> report;
        int misreports = 0;
        bool relay = false;  // its table parted from the room's: it gets the snapshot
        std::array<int, 3> aimToolsUsed{0, 0, 0};
        bool aimToolThisTurn = false;
        nlohmann::json self;  // the booked account values, null until known
        bool human() const { return !userId.empty() && !robot; }
        bool present() const { return human() && conn != 0; }
    };

    int seatOf(const std::string& userId) const;
    int other(int seat) const { return 1 - seat; }
    void toSeat(int seat, const std::vector<std::uint8_t>& frame);
    void toPlayers(const std::vector<std::uint8_t>& frame);
    int64_t now() const;

    void startGame(bool newGame);
    void sendStart(int seat);
    nlohmann::json playersJson() const;
    nlohmann::json playerObject(const Seat& s) const;
    billiard::NextRoundVo currentTurn(bool forSnapshot) const;
    void beginTurn(billiard::NextRoundVo turn);
    void armTurnClock(int64_t delayMs);
    void turnClockOut();
    void checkTestDrop(bool atShot);

    void onShot(int seat, const ClientMessage& m);
    void onReport(int seat, const ClientMessage& m);
    void reportsDue();
    void reportWaitOver();
    void checkReport(int seat, const BallRestReport& r);
    void refuseShot(int seat, const std::string& why);
    void decide();
    void finishGame(int winner, int gameOverType);
    // Multiple mode: the multiplier's list for a turn record.
    std::optional<std::vector<int>> multiplesList() const;
    void book();
    void deliverResult(int status, const std::string& answer);
    std::vector<std::uint8_t> gameOverFrame(int seat) const;
    void onReplay(int seat, bool again);
    void endRoom(int noticeCode, int errCode);

    void sendSnapshot(int seat);
    void onSyncNext(int seat, const ClientMessage& m);
    void onResendRequest(int seat, const ClientMessage& m);
    void relay(int seat, const ClientMessage& m);
    void onAimTool(int seat, const ClientMessage& m);
    void onCue(int seat, const ClientMessage& m);
    void onLeaveOne(int seat);
    void onExitWait(int seat);
    void graceOver(int seat);
    void lobbyMark(bool mark);

    MatchHall& _hall;
    std::string _key;
    std::string _name;
    int64_t _matchId = 0;
    LobbyRoom _room;
    bool _vsFriend;
    std::array<Seat, 2> _seats;
    int _seated = 0;
    Phase _phase = Phase::Waiting;

    int _gameNo = 0;
    int _hc = 0;
    int _shooter = 0;
    int64_t _turnDeadlineMs = 0;
    int64_t _gameStartMs = 0;
    MatchTable _table;                          // the layout at the start of the turn
    std::optional<MatchTable::Played> _played;  // the stroke in flight, as the room played it
    std::vector<std::uint8_t> _ballsBlock;
    std::vector<std::string> _ballsSide;
    std::map<int, billiard::NextRoundVo> _turns;  // by hit count
    std::optional<std::vector<std::uint8_t>> _shotBody;
    std::vector<std::uint8_t> _startPlayers, _startBalls;

    // Multiple mode: the room's multiplier and the shooter's run of counted pots.
    std::optional<billiard::MultipleRule> _multiple;
    int _run = 0;
    int32_t _stake = 0;  // the coins the game is played for, settled at its end

    int _resultType = 0;
    int _winner = -1;
    std::map<std::string, std::vector<int>> _foulsAtEnd;
    bool _resultSent = false;

    TimerQueue::Id _turnTimer = 0, _reportTimer = 0, _bookTimer = 0;
};

}  // namespace server
