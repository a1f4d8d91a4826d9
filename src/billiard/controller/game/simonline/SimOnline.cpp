/*
 * Plays one seat of online matches without a screen and writes what it saw as JSON. SimOnline::run
 * logs in through Lobby and takes a seat, then installs process-wide services, a virtual clock and
 * the game's facade before it lets the socket connect. From there notifications drive OnlineSeat,
 * which lays the table, strikes its own turns and keeps results, while TappedConnection and
 * OnlineServices file each turn's shot and rest in the shared Record. The main loop polls the
 * network, moves the virtual clock after the scaled one, starts further games and watches for a
 * closed room or a stall. What is installed globally points at locals of run, so it is taken down
 * again before run returns.
 */
#include "billiard/controller/game/simonline/SimOnline.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <thread>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/over/GameOverCommands.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "billiard/controller/game/simmatch/SimMatch.h"
#include "billiard/controller/game/simrun/SimArgs.h"
#include "billiard/controller/socket/TableFigures.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/model/data/server/StartGameVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ProvisionalGameOverVo.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/utils/GameUtils.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ScaledClock.h"
#include "platform/mvc/Mediator.h"
#include "platform/net/TcpConnectionService.h"
#include "uitls/BallUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
using json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// The least lag, in game milliseconds, at which run moves the virtual clock, and the step size it
// hands to the loop.
constexpr std::int64_t FRAME_MS = 33;
constexpr const char* CLIENT_VERSION = SimArgs::CLIENT_VERSION;
// The computer's search strikes this long (on the game's clock) after the turn begins.
constexpr std::int64_t THINK_MS = 1000;

// Writes two lowercase digits for each byte, high half first, so the bytes 0x0a 0xf3 become
// "0af3". No bytes give an empty string, which the record also uses for a shot or rest that was
// not seen.
std::string hex(const std::uint8_t* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}
std::string hex(const Bytes& b) {
    return hex(b.data(), b.size());
}

// What the run saw, turn by turn and game by game.
struct Record {
    // One turn, filled from several sides as events arrive: the shooter from the round data, the
    // shot from the wire, the rest from the table. A field left empty means that its event never
    // came. The shot and the rest are kept as hex of the encoded bytes, so that runs can be
    // compared exactly.
    struct Turn {
        int hc = 0;
        std::string shooter, shot, rest;
        std::string ballsStr;  // the live table's balls in play at the rest
    };
    // One game under its full room name. The map keeps the turns in the order of their hit count
    // however they arrive, and the result stays unset until a game over note comes.
    struct Game {
        std::string fullname;
        std::map<int, Turn> turns;
        std::optional<json> result;
        // The player's coins from three sources: before is the lobby's figure ahead of the game,
        // after comes with a booked result, and server is what the lobby says once the game has
        // ended. The last two stay unset when their source gave nothing.
        double before = 0;
        std::optional<double> after, server;
        std::optional<std::uint32_t> reviewId;  // the lobby's id of the posted review
    };
    std::vector<Game> games;
    int connects = 0, reconnects = 0, reentries = 0, snapshots = 0;
    std::vector<std::string> errors;
    // Real time, not game time, so the stall limit in run means the same number of seconds at
    // every time scale.
    std::chrono::steady_clock::time_point progress = std::chrono::steady_clock::now();

    // Null until the first start has been laid. The pointer is into the vector, so it must not be
    // kept across the start of another game.
    Game* current() { return games.empty() ? nullptr : &games.back(); }
    // Finds the turn by hit count, or creates it, so whichever event comes first opens the entry
    // and the later ones add to it. Gives null before the first game, which is why callers test
    // the result.
    Turn* turn(int hc) {
        Game* g = current();
        if (!g) return nullptr;
        Turn& t = g->turns[hc];
        t.hc = hc;
        return &t;
    }
    // Marks progress and so puts off the stall check in run.
    void moved() { progress = std::chrono::steady_clock::now(); }
};

// The match connection's transport with the frames both ways read beside it: the shots as they
// went over the wire, and the count of connections.
class TappedConnection : public platform::TcpConnection, private platform::TcpConnection::Listener {
  public:
    // Takes over the inner connection and puts itself in as its listener, so each event passes
    // through here before the game's listener hears it. The record is only referenced and must
    // outlive the connection.
    TappedConnection(std::unique_ptr<platform::TcpConnection> inner, Record& record)
        : _inner(std::move(inner)), _record(record) {
        _inner->setListener(this);
    }
    // Kept here and not handed on: the inner connection's one listener has to remain this object,
    // or the tap would hear nothing.
    void setListener(platform::TcpConnection::Listener* listener) override { _listener = listener; }
    void connect(const std::string& host, int port, std::int64_t timeoutMs) override {
        // Each connection starts with its own greeting and its own frames. Without the reset, half
        // a frame left from a dropped connection would be joined to the first bytes of the next
        // one.
        _greeted = false;
        _in = FrameReader(FrameReader::Accept::OddCodes);
        _out = FrameReader(FrameReader::Accept::EvenCodes);
        _inner->connect(host, port, timeoutMs);
    }
    bool send(const std::uint8_t* data, std::size_t size) override {
        for (const auto& f : _out.feed(data, size).frames) sent(f);
        return _inner->send(data, size);
    }
    void close() override { _inner->close(); }
    bool connected() const override { return _inner->connected(); }
    bool connecting() const override { return _inner->connecting(); }

  private:
    void onTcpConnected() override {
        ++_record.connects;
        if (_listener) _listener->onTcpConnected();
    }
    void onTcpData(const std::uint8_t* data, std::size_t size) override {
        std::size_t from = 0;
        // The server's first line, up to the newline, is not framed and must not reach the reader.
        // It may come in pieces: until a newline is seen, whole chunks are passed over. With a
        // chunk of a 10-byte line, its newline and 6 more bytes, from ends at 11 and the reader
        // gets those 6.
        if (!_greeted) {
            while (from < size && data[from] != '\n') ++from;
            if (from < size) {
                ++from;
                _greeted = true;
            }
        }
        if (_greeted && from < size)
            for (const auto& f : _in.feed(data + from, size - from).frames) received(f);
        // The listener gets the whole chunk, greeting included, as if there were no tap. It comes
        // after the reading above, so a shot is on record before the game acts on it.
        if (_listener) _listener->onTcpData(data, size);
    }
    void onTcpClosed() override {
        if (_listener) _listener->onTcpClosed();
    }
    void onTcpError(Error kind, const std::string& what) override {
        if (_listener) _listener->onTcpError(kind, what);
    }
    // Every shot of the game is echoed to both seats: the echo is the shot as the table plays it.
    void received(const SocketMessage& m) {
        // Other messages, and a shot without a body, are left out. The body is decoded only to
        // learn its hit count; what is stored is the hex of the raw bytes. If the same turn is
        // echoed again, the later echo replaces the earlier one.
        if (m.code != MessageCode::S_HITTING_BALL || !m.msg) return;
        auto vo = SocketUtils::genHitBallVo(*m.msg);
        if (!vo) return;
        if (auto* t = _record.turn(vo->ballHittingCount)) t->shot = hex(*m.msg);
        _record.moved();
    }
    void sent(const SocketMessage&) {}

    std::unique_ptr<platform::TcpConnection> _inner;
    Record& _record;
    platform::TcpConnection::Listener* _listener = nullptr;
    bool _greeted = false;
    FrameReader _in{FrameReader::Accept::OddCodes};
    FrameReader _out{FrameReader::Accept::EvenCodes};
};

// The table's balls in play, in table order, as a review records them.
std::vector<BallSimpleDataVo> ballsInPlay() {
    // Balls that are missing or no longer in play are left out, so the result can be shorter than
    // the table's list.
    std::vector<BallSimpleDataVo> out;
    for (const auto& b : gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        s.renderType = b->renderType() == 0 ? 1 : b->renderType();  // as the review records it
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        out.push_back(s);
    }
    return out;
}

// The shell's services with the rest the table reports kept for the record.
class OnlineServices : public ShellMatchServices {
  public:
    explicit OnlineServices(Record& record) : _record(record) {}
    void sendBallMoveFinish(const BallMoveFinishVo& report,
                            const std::optional<GameOverVo>& verdict) override {
        // The rest is read from the live table before the report goes on, while the balls still
        // lie as this shot left them. It is filed under the report's own hit count, which ties it
        // to the shot echoed under the same number.
        if (auto* t = _record.turn(report.currHittingCount)) {
            t->rest = hex(SocketUtils::genBallsByteArry(gameTable()));
            t->ballsStr = GameUtils::getBallsStr(ballsInPlay());
        }
        _record.moved();
        ShellMatchServices::sendBallMoveFinish(report, verdict);
    }
    void logError(const std::string& tag, const std::string& message) override {
        // Errors go into the JSON record instead of the shell's log. The text is "tag: message",
        // or the tag alone when the message is empty.
        _record.errors.push_back(tag + (message.empty() ? "" : ": " + message));
    }

  private:
    Record& _record;
};

// The lobby server through the game's remoting transport, one call at a time.
class Lobby {
  public:
    Lobby(const std::string& host, int port)
        : _url("http://" + host + ":" + std::to_string(port) + "/Pool/mb/amfsecure") {}

    // Makes the remoting call look synchronous: it sends, then polls until one of the two
    // callbacks sets done. A fault, a timeout or a non-zero command in the answer all give nothing
    // and fill error; on success error keeps whatever it held before.
    std::optional<RemotingAnswer> call(const std::string& destination, const std::string& method,
                                       std::vector<RemoteValue> params, std::string& error) {
        std::optional<RemotingAnswer> answer;
        bool done = false;
        _transport.send(
            _url, destination, method, params,
            [&](RemotingAnswer a) {
                answer = std::move(a);
                done = true;
            },
            [&](RemotingFault f) {
                error = destination + "." + method + ": " + f.type + " " + f.details;
                done = true;
            });
        // Twenty seconds of real time. The game loop does not run during the wait, so after a call
        // made in mid-run the virtual clock is behind and run catches it up on its next pass.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Poll before looking at the clock: a process stalled past the deadline still takes an
        // answer that came in meanwhile.
        for (;;) {
            _transport.poll();
            if (done || std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!done) error = destination + "." + method + ": no answer";
        // An answer did arrive, but a command other than 0 is treated as a refusal, so callers
        // need only test for an empty result.
        if (answer && answer->command != 0) {
            error = destination + "." + method + ": command " + std::to_string(answer->command);
            return std::nullopt;
        }
        return answer;
    }

    // The player's coins as the lobby has them now; nothing if the call failed, so a caller can
    // tell a failure from a balance of 0.
    std::optional<double> coins(std::string& error) {
        auto a = call("lobbyRemoting", "getSelfCoin", {}, error);
        if (!a) return std::nullopt;
        return a->message.toNumber();
    }

  private:
    std::string _url;
    AmfHttpRemotingTransport _transport;
};

// The player in the seat: lays each start, lets the computer's search take its own turns through
// the table's commit and keeps the results.
class OnlineSeat : public platform::mvc::Mediator {
  public:
    // Holds references only; the options, table, services and record belong to run and must
    // outlive the mediator.
    OnlineSeat(const SimOnlineOptions& o, TableMediator& table, OnlineServices& svc, Record& record)
        : platform::mvc::Mediator("SimOnlineMediator"), _o(o), _table(table), _svc(svc), _record(record) {}

    std::vector<std::string> listNotificationInterests() const override {
        return {F::START_ONLINE_GAME, F::BEGIN_HITTING_BALL,
                F::NEXT_ROUND,        F::GAME_OVER,
                F::RESUME_GAME,       F::RE_ENTER_ONLINE_ROOM,
                F::BIG_GAME_ERROR,    F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY};
    }

    void handleNotification(const platform::mvc::Notification& note) override {
        const std::string& n = note.name();
        if (n == F::START_ONLINE_GAME) {
            std::shared_ptr<StartGameVo> start;
            if (auto* p = note.bodyAs<std::shared_ptr<StartGameVo>>()) start = *p;
            if (start) lay(*start);
        } else if (n == F::BEGIN_HITTING_BALL) {
            auto* game = AbstractGameDataProxy::proxy();
            // Seat 0 is this player, so the note for the opponent's turn is ignored here. Once the
            // game is booked as over, no further shot is planned.
            if (game && game->currPlayer() == 0 && !_over) ownTurn();
        } else if (n == F::NEXT_ROUND) {
            const auto* vo = note.bodyAs<NextRoundVo>();
            auto* game = AbstractGameDataProxy::proxy();
            if (vo && game && !_over) {
                // Must come before startNextRound: it reads the resting table of the turn that is
                // ending.
                keepRestBefore(vo->hittingBallCount);
                if (auto* t = _record.turn(vo->hittingBallCount)) t->shooter = vo->nextRoundUserId;
                game->startNextRound(*vo);
                turnClock(vo->countDown);
            }
            _record.moved();
        } else if (n == F::GAME_OVER) {
            // As the game scene does: the game is over for its pending steps too, so a stroke
            // still being shown when a snapshot restarts the game never lands on the new layout.
            if (auto* game = AbstractGameDataProxy::proxy()) game->setGameOver();
            const GameOverVo* vo = note.bodyAs<GameOverVo>();
            bool provisional = false;
            if (const auto* p = note.bodyAs<ProvisionalGameOverVo>()) {
                vo = &p->vo;
                provisional = true;
            }
            if (!vo) return;
            Record::Game* g = _record.current();
            if (!g) return;
            // A held result comes first as the local verdict, then as the booked one.
            if (g->result && !(*g->result)["provisional"].get<bool>()) return;
            // Stays true once a pending result has been seen. A pending result stores provisional
            // true and provisionalFirst true, and the booked one after it stores false and true. A
            // result that is booked straight away stores false and false.
            const bool provisionalFirst =
                provisional || (g->result && (*g->result)["provisional"].get<bool>());
            g->result = json{{"got", true},
                             {"wuid", vo->winPlayerId},
                             {"winCoin", vo->winCoin},
                             {"hitBallCount", vo->hitBallCount},
                             {"provisional", provisional},
                             {"provisionalFirst", provisionalFirst}};
            if (!provisional) {
                // Only a booked result carries the player's coins; a pending one brings them with
                // the next record from the lobby.
                if (vo->userId == _svc.selfId)
                    g->after = vo->coin;
                else
                    g->after.reset();
                // Only a booked result ends the game for run. After a pending one the loop goes on
                // polling, so the final verdict can still replace it.
                _over = true;
            }
            _record.moved();
        } else if (n == F::RESUME_GAME) {
            if (auto* game = AbstractGameDataProxy::proxy()) game->setResumeGame();
        } else if (n == F::RE_ENTER_ONLINE_ROOM) {
            ++_record.reentries;
        } else if (n == F::BIG_GAME_ERROR) {
            _record.errors.push_back("the game stopped on an error");
        } else if (n == F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY) {
            // The game would be back in the lobby: the room is gone and no more turns come.
            _roomEnded = true;
        }
    }

    bool over() const { return _over; }
    bool roomEnded() const { return _roomEnded; }
    // Run must call this once it has counted a game. While over() stays true, each pass of its
    // loop would count the same game again.
    void nextGame() { _over = false; }

  private:
    // Builds the game from the server's start message, for a new game and for a snapshot of a
    // running one alike. The old game data is cleared first, then the model, balls, round and
    // review are set up, and only then is play announced.
    void lay(const StartGameVo& start) {
        // A snapshot continues the game on record: same full name, hit count past 1 and no booked
        // result yet. A start at count 7 for the current name therefore adds to that game's turns,
        // while one at count 1, or under another name, opens a new entry.
        const bool resumed = start.nextRoundVo && start.nextRoundVo->hittingBallCount > 1 &&
                             _record.current() && _record.current()->fullname == start.fullname && !_over;
        if (resumed) {
            ++_record.snapshots;
        } else {
            Record::Game g;
            g.fullname = start.fullname;
            g.before = _nextBefore;
            _record.games.push_back(std::move(g));
        }
        for (const auto& u : start.users)
            if (u && u->userId != _svc.selfId) _svc.opponentId = u->userId;
        const std::string roomType = start.fullname.substr(0, 6);
        long long room = 0;
        SimArgs::parseInt(roomType, room);
        _svc.rooms[roomType] = {4, 4, 2, 2};
        // The old data has to go before initGameData sets up the new. This is why the proxies
        // below are looked up afresh and not kept from before.
        AbstractGameDataProxy::clearGameData();
        NormalGameDataProxy::initGameData(EnterGameVo::forRoom(static_cast<std::uint32_t>(room), false, 0));
        if (auto* normal = NormalGameDataProxy::registered()) normal->setRobotLevel(start.robotLevel);
        std::vector<BallPtr> balls;
        BallPtr cue;
        for (const auto& b : start.balls) {
            auto ball = gameTable().getBallData(b.number, gameTable().ballConfig->RADIUS, b.renderType);
            ball->setPosition(b.positionX, b.positionY);
            ball->setState(b.state);
            // Ball 0 is the cue ball, which initBalls takes separately; it is not in the list or
            // in the count passed with it.
            if (b.number == 0)
                cue = ball;
            else
                balls.push_back(ball);
        }
        if (auto* table = TableProxy::tableProxy())
            table->initBalls(static_cast<int>(balls.size()), balls, cue);
        _over = false;
        const NextRoundVo next = start.nextRoundVo ? *start.nextRoundVo : NextRoundVo{};
        if (auto* t = _record.turn(next.hittingBallCount)) t->shooter = next.nextRoundUserId;
        if (auto* normal = NormalGameDataProxy::registered()) {
            normal->setOnlineNextRound(next);
            if (next.hittingBallCount > 1) {
                // A running game: its count and, once known, who owns balls 1 to 7, as the game's
                // start command sets them.
                normal->setTotalHittingBallCountAsExistGame(next.hittingBallCount);
                // The first entry of ballsSide is the user who owns balls 1 to 7, turned here into
                // seat 0 for this player or seat 1 for the opponent. An absent or empty list means
                // the groups are still open, and nothing is set.
                if (start.ballsSide && !start.ballsSide->empty())
                    normal->close8Ball(0, start.ballsSide->front() == _svc.selfId ? 0 : 1);
            }
        }
        if (auto* socket = SocketProxy::proxy()) socket->setFullname(start.fullname);
        // As the game's start does: the recorder starts (or restores) this game's review.
        if (auto* review = ReviewSaveProxy::proxy()) review->startRecord();
        // Sent only when the balls, the round, the socket's full name and the review are in place,
        // because the commands and mediators that answer it work on that state.
        facade()->sendNotification(F::START_PLAY_GAME);
        turnClock(next.countDown);
        if (auto* socket = SocketProxy::proxy()) socket->startSyncNextRoundTimer(next.countDown);
        _record.moved();
    }

    // A side that came back mid-shot plays the shot again while it already holds the next turn:
    // the game then starts that turn at the rest without reporting it, so the rest is taken here,
    // where the table has stopped and the next turn has not yet begun.
    void keepRestBefore(int nextHitCount) {
        Record::Game* g = _record.current();
        if (!g) return;
        const auto it = g->turns.find(nextHitCount - 1);
        // Fills a gap only: the previous turn must exist, have a shot and lack a rest. With next
        // count 5, turn 4 is looked at; a rest already reported for it is kept. Using find and not
        // Record::turn avoids creating an empty turn.
        if (it != g->turns.end() && !it->second.shot.empty() && it->second.rest.empty()) {
            it->second.rest = hex(SocketUtils::genBallsByteArry(gameTable()));
            it->second.ballsStr = GameUtils::getBallsStr(ballsInPlay());
        }
    }

    // The turn's seconds left, counted down as the seat's clock on the screen counts them.
    void turnClock(int seconds) {
        // The count is unsigned, so a negative number of seconds is raised to 0 first; -1 would
        // otherwise become more than four billion.
        if (auto* game = AbstractGameDataProxy::proxy())
            game->setOnlineGameCountDown(static_cast<std::uint32_t>(std::max(0, seconds)));
        // One interval serves the whole run, and later turns only set a new count. A second
        // interval would make the clock lose two seconds for each one. The tick looks the game up
        // each time because the game data is replaced between games, and it stops counting at 0.
        if (_ticking) return;
        _ticking = true;
        platform::MainLoop::instance().timers().setInterval(1000, [] {
            auto* game = AbstractGameDataProxy::proxy();
            if (game && game->onlineGameCountDown() > 0)
                game->setOnlineGameCountDown(game->onlineGameCountDown() - 1);
        });
    }

    // The computer's choice, played through the local controls' path to the table's commit. A
    // turn started again (a resume sends "begin_hitting_ball" once more) restarts the one think;
    // a turn whose shot is already being played (the snapshot's own shot) is not struck again.
    void ownTurn() {
        auto* facade = this->facade();
        const int hitAt = AbstractGameDataProxy::proxy()->getTotalHittingBallCount();
        // Numbers this think so that only the newest one strikes. If think 3 is waiting when a
        // resume starts think 4, the first timer finds 3 against 4 and does nothing.
        const std::uint64_t think = ++_think;
        platform::MainLoop::instance().timers().setTimeout(THINK_MS, [this, facade, hitAt, think] {
            auto* game = AbstractGameDataProxy::proxy();
            auto* socket = SocketProxy::proxy();
            // The turn may have changed during the delay, so everything is checked again when the
            // timer fires: same think, same hit count, still this seat, no stroke or moving balls,
            // and a socket, if there is one, that is waiting for a shot. If one of these fails,
            // the shot is dropped without a retry.
            if (!game || _over || think != _think || game->getTotalHittingBallCount() != hitAt ||
                game->currPlayer() != 0 || game->inHittingBall() || game->inBallMoving() ||
                (socket && socket->state() != SocketProxy::STATE_WAIT_HIT_BALL))
                return;
            SimMatch::playSearchedShot(*facade, _table, _o.level);
        });
    }

  public:
    // Coins to note as the next game's before value. Run sets it from the lobby ahead of each
    // start, and lay copies it when it opens a new game.
    double _nextBefore = 0;

  private:
    const SimOnlineOptions& _o;
    TableMediator& _table;
    OnlineServices& _svc;
    Record& _record;
    bool _over = false;
    bool _roomEnded = false;
    bool _ticking = false;
    // Number of the latest think; a pending timer with an older number is void.
    std::uint64_t _think = 0;
};

// The bets of the online rooms, as the game's catalogue has them from the packaged config.xml
// (found from the working folder, else in the source tree): the game over checks the server's
// stake against them.
std::map<std::string, int> packagedBets() {
    std::map<std::string, int> bets;
    std::filesystem::path file = "assets/xml/config.xml";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) file = std::filesystem::path(ORVANTA_SOURCE_DIR) / file;
    pugi::xml_document doc;
    // A file that is missing or cannot be parsed gives an empty list of bets, not an error.
    if (!doc.load_file(file.c_str())) return bets;
    for (const pugi::xpath_node& n : doc.select_nodes("//onlineRooms/room")) {
        const pugi::xml_node r = n.node();
        const std::string type = r.attribute("roomType").as_string();
        // Rooms without a six-character type or without a bet are passed over. If a type appears
        // twice, the later entry wins.
        if (type.size() == 6 && r.attribute("bet")) bets[type] = r.attribute("bet").as_int();
    }
    return bets;
}

// Turns the record into the run's final JSON. The ordered JSON type keeps the fields in the order
// written here. Values that never came are written as null, and a game without a result gets
// {"got": false}, so a reader finds the same keys in each game.
json resultJson(const std::string& userId, const Record& r) {
    json games = json::array();
    for (const auto& g : r.games) {
        json turns = json::array();
        for (const auto& [hc, t] : g.turns)
            turns.push_back(json{{"hc", hc},
                                 {"shooter", t.shooter},
                                 {"shot", t.shot},
                                 {"rest", t.rest},
                                 {"ballsStr", t.ballsStr}});
        json coins{{"before", g.before},
                   {"after", g.after ? json(*g.after) : json(nullptr)},
                   {"server", g.server ? json(*g.server) : json(nullptr)}};
        games.push_back(json{{"fullname", g.fullname},
                             {"turns", turns},
                             {"result", g.result ? *g.result : json{{"got", false}}},
                             {"coins", coins},
                             {"reviewId", g.reviewId ? json(*g.reviewId) : json(nullptr)}});
    }
    return json{{"userId", userId},
                {"games", games},
                {"connections",
                 {{"connects", r.connects},
                  {"reconnects", r.reconnects},
                  {"reentries", r.reentries},
                  {"snapshots", r.snapshots}}},
                {"errors", r.errors}};
}

}  // namespace

// Reads the arguments as pairs of name and value. Each pair is offered first to the shared lobby
// options, then to the shared play options, and only then to the names handled here. A reader that
// refuses has recognised the name but not accepted its value, and parsing ends at once.
std::optional<SimOnlineOptions> SimOnline::parseArgs(const std::vector<std::string>& args,
                                                     std::string& error) {
    SimOnlineOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option takes a value, so a name in last place is an error: "--room" alone gives
        // "missing value after --room".
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        const auto lobbyArg = SimArgs::read(a, v, o.lobbyHost, o.lobbyPort, o.deviceId, error);
        if (lobbyArg == SimArgs::Read::Refused) return std::nullopt;
        if (lobbyArg == SimArgs::Read::Taken) continue;
        const auto playArg = SimArgs::readPlay(a, v, o.seed, o.level, o.games, MAX_GAMES, error);
        if (playArg == SimArgs::Read::Refused) return std::nullopt;
        if (playArg == SimArgs::Read::Taken) continue;
        long long n = 0;
        if (a == "--room") {
            if (v.size() != 6 || !SimArgs::parseInt(v, n)) {
                error = "--room needs a room type of six digits";
                return std::nullopt;
            }
            o.roomType = v;
        } else if (a == "--vs-friend") {
            if (v == "create") {
                o.friendMode = v;
            } else if (v.rfind("join:", 0) == 0 && v.size() > 5 && v.size() <= 5 + 32) {
                // The code is what follows the five characters of "join:", from 1 to 32 characters
                // long; "join:AB12" gives the entry code "AB12".
                o.friendMode = "join";
                o.entryCode = v.substr(5);
            } else {
                error = "--vs-friend is create or join:CODE";
                return std::nullopt;
            }
        } else if (a == "--time-scale") {
            double f = 0;
            if (!platform::ScaledClock::parseFactor(v.c_str(), f)) {
                error = "--time-scale needs a factor above 0";
                return std::nullopt;
            }
            o.timeScale = f;
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    error = SimArgs::missing(o.lobbyPort, o.deviceId);
    // The two tests are equal when neither option was given and also when both were, so this one
    // comparison refuses both cases. It runs only if the port and device id are present, so that
    // their message is not overwritten.
    if (error.empty() && o.roomType.empty() == o.friendMode.empty())
        error = "give one of --room or --vs-friend";
    if (!error.empty()) return std::nullopt;
    return o;
}

// Plays the games asked for and returns EXIT_OK, or EXIT_STALL if log-in or seating failed, the
// room ended early or progress stopped. Either way the JSON record of what was seen is written as
// the last line.
int SimOnline::run(const SimOnlineOptions& o, std::ostream& out) {
    Record record;
    std::string userId;
    auto finish = [&](int status) {
        out << resultJson(userId, record).dump() << "\n";
        out.flush();
        return status;
    };
    // For the steps before the clock, services and facade are installed. It returns without
    // undoing anything, so it must not be used after that point; later failures set status and
    // leave the loop instead.
    auto fail = [&](const std::string& why) {
        record.errors.push_back(why);
        return finish(EXIT_STALL);
    };

    Lobby lobby(o.lobbyHost, o.lobbyPort);
    std::string error;
    if (!lobby.call("loginRemoting", "didLogin1301", SimArgs::loginParams(o.deviceId), error))
        return fail("log-in: " + error);
    auto self = lobby.call("otherRomting", "getSelf", {}, error);
    auto user = self ? RegServerClass::read<UserInfoVo>(self->message) : nullptr;
    if (!user || user->userId.empty()) return fail("no player record: " + error);
    userId = user->userId;

    // parseArgs lets through exactly one of a room type and a friend mode, so the last branch is a
    // join with the entry code.
    std::optional<RemotingAnswer> seatAnswer;
    if (!o.roomType.empty())
        seatAnswer = lobby.call("gameRemoting", "enterRoomByType1701",
                                {RemoteValue(o.roomType), RemoteValue(CLIENT_VERSION)}, error);
    else if (o.friendMode == "create")
        seatAnswer = lobby.call("gameRemoting", "createVsFriendRoom1701",
                                {RemoteValue(false), RemoteValue(CLIENT_VERSION)}, error);
    else
        seatAnswer = lobby.call("gameRemoting", "joinVsFriendRoom1701",
                                {RemoteValue(o.entryCode), RemoteValue(CLIENT_VERSION)}, error);
    auto seat = seatAnswer ? RegServerClass::read<ServerEnterGameVo>(seatAnswer->message) : nullptr;
    // The match connection needs the address, the port and the token, so an answer lacking one of
    // them counts as no seat.
    if (!seat || seat->serverAddr.empty() || seat->serverPort <= 0 || seat->token.empty())
        return fail("no seat: " + (error.empty() ? std::string("the lobby gave no room") : error));
    if (o.friendMode == "create") {
        // The friend needs the code before anything else: it goes out on a line of its own.
        out << json{{"entryCode", seat->entryCode}}.dump() << "\n";
        out.flush();
    }

    // Two clocks: the scaled one follows real time multiplied by the factor, and the virtual one
    // starts at the same reading and is what the game sees. The loop below moves the second after
    // the first. At factor 4, 25 ms of real time puts the virtual clock 100 ms behind.
    auto scaled = std::make_shared<platform::ScaledClock>(o.timeScale);
    auto clock = std::make_shared<platform::VirtualClock>(scaled->nowMs());
    platform::MainLoop loop(clock);
    platform::MainLoop::setInstance(&loop);
    common::SeededRandom rnd(o.seed);
    // Math2 draws from the run's own seeded source. The source is a local, so it is taken out
    // again before run returns.
    common::Math2::setRandomSource(&rnd);
    ModelLog::setSink([&record](ModelLog::Level level, const std::string& line) {
        // Model errors are added only while the list has fewer than 100 entries, so an error
        // repeated each frame cannot swell the record.
        if (level == ModelLog::Level::Error && record.errors.size() < 100) record.errors.push_back(line);
    });

    auto& facade = VarevedGameFacade::getInstance();
    facade.clear();
    OnlineServices svc(record);
    svc.echoErrors = false;
    svc.gameOverFlag = false;
    svc.selfId = userId;
    svc.aimTools = {0, 0, 0};
    MatchServices::install(&svc);
    GameOverServices gs;
    gs.bets = packagedBets();
    GameOverServices::install(&gs);
    ShotFacts::install(nullptr);
    // The cleared facade starts a fresh table; the run plays on it.
    gameTable().setTableConfig(std::make_shared<Table01Config>());
    gameTable().setBallConfig(std::make_shared<Ball01Config>());

    int status = EXIT_OK;
    {
        // This inner scope ends before the services, the random source and the loop are
        // uninstalled below, so the network, table and proxies created in it can still use them
        // while they are taken down.
        platform::TcpConnectionService net(loop.timers());
        facade.registerProxy(std::make_shared<NormalGameDataProxy>());
        facade.registerProxy(std::make_shared<AimToolsProxy>());
        facade.registerProxy(std::make_shared<TableProxy>());
        facade.registerProxy(std::make_shared<LocalGameRecordProxy>());
        auto socket = std::make_shared<SocketProxy>(*clock, loop.timers(), [&net, &record] {
            // Connections made for the proxy come out wrapped in a tap on the same record, so play
            // after a reconnect is filed with the rest.
            return std::make_unique<TappedConnection>(net.create(), record);
        });
        socket->setRandomSeed(static_cast<std::uint32_t>(o.seed));
        facade.registerProxy(socket);
        // In a room against the computer this client plays the computer's shots too, as the game does.
        RobotOnlineSender::setSinks(
            [](const ServerHittingBallVo& vo) {
                // The proxy is looked up when the shot is sent, not captured; with no proxy
                // registered the shot is dropped.
                if (auto* s = SocketProxy::proxy()) s->sendHitBallWithComputer(vo);
            },
            [](const std::string& id, int type) {
                if (auto* s = SocketProxy::proxy()) s->sendUseAimTool(id, type);
            });
        registerMatchCommands(facade);
        registerRobotCommands(facade);
        registerGameOverCommands(facade);
        HeadlessTable headless(loop, facade);
        SocketProxy::Views views;
        views.tableFigures = [&headless, &loop] {
            return TableFigures::text(&headless.table(), loop.nowMs());
        };
        socket->setViews(std::move(views));
        // The review recorder as the game has it; its record goes to the lobby after each game.
        std::map<std::string, std::string> reviewStore;
        // Posted after the last game, so that no game waits for the lobby.
        std::vector<std::pair<SyncDatasVoPtr, size_t>> reviewsToPost;
        ReviewSaveProxy::Env reviewEnv;
        // Stands in for stored settings with a map that lives as long as the run. An empty text
        // counts as nothing stored.
        reviewEnv.getStored = [&reviewStore](const std::string& key) -> std::optional<std::string> {
            auto it = reviewStore.find(key);
            if (it == reviewStore.end() || it->second.empty()) return std::nullopt;
            return it->second;
        };
        reviewEnv.setStored = [&reviewStore](const std::string& key, const std::string& text) {
            reviewStore[key] = text;
        };
        reviewEnv.opponent = [&svc] { return ReviewSaveProxy::Opponent{svc.opponentId, "", ""}; };
        reviewEnv.socketFullname = []() -> std::optional<std::string> {
            auto* s = SocketProxy::proxy();
            if (!s || !s->connected()) return std::nullopt;
            // Connected but without a name gives an empty string, which differs from the nullopt
            // above for not being connected.
            return s->fullname().value_or("");
        };
        reviewEnv.isOnlineRoom = [](const std::string&) { return true; };
        reviewEnv.countInPocketBalls = [] { return uitls::BallUtils::countInPocketBalls(gameTable(), true); };
        reviewEnv.currentBalls = [] {
            std::vector<BallSimpleDataVo> balls;
            uitls::BallUtils::genCurrBallSimpleVos(gameTable(), &balls, true);
            return balls;
        };
        reviewEnv.addSyncDatas = [&reviewsToPost, &record](const std::vector<SyncDatasVoPtr>& list) {
            // Each review is paired with the index of the newest game, so its id can be filed
            // there later: with two games on record that is 1. Before the first game the index
            // wraps to a huge value, which the range check in postReviews turns away.
            for (const auto& r : list) reviewsToPost.emplace_back(r, record.games.size() - 1);
        };
        auto reviews = std::make_shared<ReviewSaveProxy>(std::move(reviewEnv));
        facade.registerProxy(reviews);
        // Sends the collected reviews in one call and files the ids that come back. A failed call
        // is noted as an error and leaves the list as it was; an empty list makes no call.
        auto postReviews = [&] {
            if (reviewsToPost.empty()) return;
            std::vector<RemoteValue> wire;
            for (const auto& [r, game] : reviewsToPost) wire.push_back(r->toAmf(false));
            std::string why;
            auto a = lobby.call("otherRomting", "postSyncDatas191", {makeRemoteList(std::move(wire))}, why);
            if (!a) {
                record.errors.push_back("review post: " + why);
                return;
            }
            for (const auto& r : ReturnSyncDataVo::fromAmf(a->message).syncDatas) {
                // Entries of another data type, or whose data is not a number, carry no review id
                // and are skipped.
                if (!r || r->dataType != 703 || !r->datas.isNumber()) continue;
                const auto id = static_cast<std::uint32_t>(r->datas.toNumber());
                reviews->setSavedIdByHash(r->hash(), id);
                // The reply is matched to the posted reviews by hash, and the index kept beside
                // each review leads on to its game. Reviews with equal hashes would all receive
                // the same id.
                for (const auto& [posted, game] : reviewsToPost)
                    if (posted->hash() == r->hash() && game < record.games.size())
                        record.games[game].reviewId = id;
            }
            reviewsToPost.clear();
        };
        auto seatPlayer = std::make_shared<OnlineSeat>(o, headless.table(), svc, record);
        facade.registerMediator(seatPlayer);
        // If the lobby does not answer, the first game's before value stays 0.
        if (auto c = lobby.coins(error)) seatPlayer->_nextBefore = *c;

        // Comes after the mediator, commands and views are in place, so that a start arriving at
        // once finds its handlers.
        socket->connect(seat);
        int played = 0;
        while (played < o.games) {
            net.poll();
            const std::int64_t behind = scaled->nowMs() - clock->nowMs();
            // Less than a frame of lag is left to build up: at 20 ms nothing happens, at 40 ms the
            // loop advances. The lag is worked out anew from the two clocks on each pass, so time
            // is not lost through skipped passes or a slow lobby call.
            if (behind >= FRAME_MS) loop.advance(behind, FRAME_MS);
            if (seatPlayer->over()) {
                ++played;
                Record::Game* g = record.current();
                // If the call fails, the game's server value stays unset and is written as null.
                if (auto c = lobby.coins(error); c && g) g->server = *c;
                // Leaves before the reply below, so after the last game no further one is agreed
                // to.
                if (played >= o.games) break;
                // Without a fresh figure from the lobby the earlier value is kept.
                if (g && g->server) seatPlayer->_nextBefore = *g->server;
                seatPlayer->nextGame();
                socket->sendGameOverReply(true);
                // Waiting for the next game gets the full stall time from here.
                record.moved();
            }
            // Keeps the highest count read from the socket, so a lower reading later does not
            // reduce it.
            record.reconnects = std::max(record.reconnects, socket->reconnectCount());
            // Released at game over (the other player left): no next game comes.
            const bool released = !socket->connected() && !socket->reconnecting() &&
                                  socket->disconnectCode() == MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER;
            // Tested after the finished game has been counted: if the room closes right after the
            // last game, the loop has already been left and the run still ends with EXIT_OK.
            if (seatPlayer->roomEnded() || released) {
                // Nothing more comes for this run: end now with what it has.
                const std::string line = "the room ended before game " + std::to_string(played + 1) +
                                         " was over (connection code " +
                                         std::to_string(socket->disconnectCode()) + ")";
                ModelLog::info("SimOnline: " + line);
                record.errors.push_back(line);
                status = EXIT_STALL;
                break;
            }
            // Progress is a new start, a shot echo, a reported rest, a next round or a result. If
            // none comes for STALL_SECONDS of real time, the run gives up with what it has.
            if (std::chrono::steady_clock::now() - record.progress > std::chrono::seconds(STALL_SECONDS)) {
                record.errors.push_back("no progress for " + std::to_string(STALL_SECONDS) + " s");
                status = EXIT_STALL;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        socket->disconnect();
        // The main loop no longer polls, so these passes give the network service a chance to deal
        // with the disconnect.
        for (int i = 0; i < 20; ++i) net.poll();
        // Needs the review proxy and the record's games, so it comes before the facade is cleared.
        postReviews();
        // Pending strokes and the robot's sends are cancelled before the game data and the facade
        // are cleared, so that none of them is left to act on a game that is gone.
        StartHittingBallWithVoCommand::killHitDelays();
        RobotOnlineSender::cancelAll();
        RobotOnlineSender::setSinks(nullptr, nullptr);
        AbstractGameDataProxy::clearGameData();
        MatchSchedule::cancelAll();
        facade.clear();
    }
    // The sink refers to record, and the pointers reset below refer to other locals of this
    // function; left in place, they would dangle once run returns.
    ModelLog::setSink(nullptr);
    ShotFacts::install(nullptr);
    MatchServices::install(nullptr);
    GameOverServices::install(nullptr);
    common::Math2::setRandomSource(nullptr);
    platform::MainLoop::setInstance(nullptr);
    // The output is written last, so that errors noted during the shutdown and the posted review
    // ids are in it.
    return finish(status);
}

}  // namespace billiard
