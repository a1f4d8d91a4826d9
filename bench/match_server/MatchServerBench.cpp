// The match server under load on loopback: N rooms of two players each; the player on turn sends
// an aim relay every 100 ms and a stroke every 10 s, the server plays and judges every stroke
// itself, both players (who play it too) report the rest. Counters: rooms, the relay's latency
// from the sender's write to the opponent's read (p50, p99, max, in ms), frames per second through
// the server, strokes, the server process's CPU per stroke (relays included), and memory. A second
// benchmark puts the server's checked stroke beside the bare re-simulation of the same stroke.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "billiard/ball/TableWorld.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "server/common/RoomTokenSigner.h"
#include "server/common/SystemWallClock.h"
#include "server/match/MatchServer.h"
#include "server/match/MatchTable.h"
#include "server/match/RackMaker.h"

namespace {

using asio::ip::tcp;
using billiard::MessageCode;
using billiard::SocketUtils;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Returns MiB. Dropping the six characters of "VmRSS:" leaves a number padded with blanks and
// followed by "kB", which stod reads up to the unit, so 2048 kB gives 2.0. A process that is gone,
// or has no such line, gives 0.
double rssMiB(const std::string& pid = "self") {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Player;

// Whole microseconds on the steady clock, so both client threads can compare stamps taken from one
// start point.
int64_t microsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
}

// User and system CPU of a process, in microseconds.
double processCpuUs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted from the last ')'. Skipping two characters passes the ')' and the blank behind it,
    // and the first word read is then field 3.
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // After the name: state is field 3, utime 14, stime 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    // The kernel counts in clock ticks. At 100 ticks per second, 250 ticks become 2,500,000
    // microseconds.
    return (utime + stime) * 1e6 / double(sysconf(_SC_CLK_TCK));
}

// One room as both client threads see it: each device plays the strokes on its own table, as the
// game does; the table and the stroke in flight are shared under the room's lock, the turn state
// moves between the threads through atomics.
struct Room {
    // Indexed by side; the pointers do not own, Load::_players does.
    std::array<Player*, 2> players{};
    std::mutex lock;
    // The layout before the stroke in flight. It moves on only when S_NEXT_ROUND adopts the
    // stroke's result.
    server::MatchTable table;
    // Set by shoot(), read by report() for either player, and emptied at the next round or a new
    // rack. Empty means there is nothing to report.
    std::optional<server::MatchTable::Played> played;
    bool freeBall = false;
    // By side, the foul list the last S_NEXT_ROUND gave for that side's stroke; shoot() hands it
    // to the table for the next ruling.
    std::array<std::vector<int>, 2> fouls;
    std::mt19937 random{7};
    // The server's hittingBallCount for the round. Strokes and reports carry it whole, relays only
    // its low byte.
    std::atomic<int> hc{0};
    std::atomic<int> shooter{0};  // 0 or 1
    std::atomic<bool> started{false};
    // True from the stroke until the next round or a new rack; meanwhile drive() sends neither
    // relays nor strokes for the room.
    std::atomic<bool> moving{false};
    // This and nextShotUs are offsets in microseconds from Load::_t0, not clock times.
    std::atomic<int64_t> nextRelayUs{0};
    std::atomic<int64_t> nextShotUs{0};
};

// The socket belongs to the Asio loop of the player's side, so during Load::run() the handlers of
// one player stay on one thread and the plain fields below need no lock.
struct Player {
    explicit Player(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    int side = 0;
    std::string userId;
    std::string matchName;
    Room* room = nullptr;
    billiard::FrameReader reader{billiard::FrameReader::Accept::OddCodes};
    // False until the first bytes from the server have come; read() treats those differently from
    // the rest.
    bool greeted = false;
    bool ready = false;
    std::array<std::uint8_t, 8192> buf{};
    // The game start comes in two messages, kept here until both have arrived.
    std::vector<Bytes> startParts;
};

// The clients: the first player of every room on one thread, the second on another, each with
// its own Asio loop, so a relay goes from one thread through the server to the other.
class Load {
  public:
    Load(int rooms, int port, const server::ServerSecretKey& key)
        : _rooms(size_t(rooms)), _port(port), _signer(key, _wall) {
        for (int i = 0; i < rooms; ++i)
            for (int k = 0; k < 2; ++k) {
                auto p = std::make_unique<Player>(_io[k]);
                p->side = k;
                // Ids do not repeat across rooms and sides: room 3, side 1 gets 300007.
                p->userId = std::to_string(300000 + i * 2 + k);
                p->room = &_rooms[size_t(i)];
                // Adding 10000 and cutting the first digit pads the room number to four digits:
                // room 7 gives "1002030007". The names stay distinct up to 10000 rooms; room 10000
                // would get the name of room 0.
                p->matchName = "100203" + std::to_string(10000 + i).substr(1);
                _rooms[size_t(i)].players[size_t(k)] = p.get();
                _players.push_back(std::move(p));
            }
    }

    // Connects and seats everyone; false when that did not finish in time.
    bool seat(std::string* error) {
        // Side 0 of every room must be ready before side 1 connects. Seating runs wholly on the
        // calling thread, which serves both loops in turn.
        for (int k = 0; k < 2; ++k) {
            for (Room& r : _rooms) connect(*r.players[size_t(k)]);
            if (!runBoth([&] {
                    for (Room& r : _rooms)
                        if (!r.players[size_t(k)]->ready) return false;
                    return true;
                })) {
                *error = "log-ins did not finish";
                return false;
            }
        }
        // Being ready is not enough: a room counts as started only once side 0 has decoded both
        // start parts and racked the table.
        if (!runBoth([&] {
                for (Room& r : _rooms)
                    if (!r.started) return false;
                return true;
            })) {
            *error = "games did not start";
            return false;
        }
        return true;
    }

    void run(std::chrono::milliseconds span) {
        // Set before the second thread exists, because both threads measure schedules and relay
        // stamps from it.
        _t0 = Clock::now();
        const int64_t n = int64_t(_rooms.size());
        // Each room keeps its own phase, so the load is spread over the period as real players
        // spread it.
        for (int64_t i = 0; i < n; ++i) {
            // With 250 rooms, room 125 sends its first relay at 50 ms and has its first stroke due
            // at 5 s.
            _rooms[size_t(i)].nextRelayUs = 100000 * i / n;
            _rooms[size_t(i)].nextShotUs = STROKE_EVERY_US * i / n;
        }
        const int64_t spanUs = std::chrono::duration_cast<std::chrono::microseconds>(span).count();
        std::thread other([&] { drive(1, spanUs); });
        drive(0, spanUs);
        other.join();
        _seconds = std::chrono::duration<double>(Clock::now() - _t0).count();
        // Each side's thread fills its own list without a lock, so the lists are merged only after
        // the join.
        for (auto& l : _lat) _latenciesMs.insert(_latenciesMs.end(), l.begin(), l.end());
    }

    // Sorts the merged samples in place and takes the one at the truncated index: with 5 samples,
    // 0.50 gives 2.5 and so index 2, the middle one. The cap keeps p = 1 inside the list, and no
    // samples give 0.
    double percentile(double p) {
        if (_latenciesMs.empty()) return 0;
        std::sort(_latenciesMs.begin(), _latenciesMs.end());
        return _latenciesMs[std::min(_latenciesMs.size() - 1, size_t(p * double(_latenciesMs.size())))];
    }
    double maxLatency() const {
        return _latenciesMs.empty() ? 0 : *std::max_element(_latenciesMs.begin(), _latenciesMs.end());
    }
    double framesPerSecond() const { return _seconds > 0 ? double(_frames.load()) / _seconds : 0; }
    size_t relays() const { return _latenciesMs.size(); }
    size_t strokes() const { return _strokes.load(); }
    static constexpr int64_t STROKE_EVERY_US = 10000000;
    size_t started() const {
        size_t n = 0;
        for (const Room& r : _rooms) n += r.started;
        return n;
    }

  private:
    // The players of one side: relays every 100 ms and a stroke every 10 s while on turn.
    void drive(int side, int64_t spanUs) {
        asio::io_context& io = _io[side];
        asio::steady_timer ticker(io);
        // One tick goes through the rooms, sends what is due for this side and sets the timer for
        // the next. The timer's handler refers to this local function, so drive() must not return
        // while a handler is still waiting.
        std::function<void()> tick = [&] {
            const int64_t now = microsSince(_t0);
            for (Room& r : _rooms) {
                // These atomics are read without the room's lock, so that a tick over many idle
                // rooms stays cheap.
                if (r.shooter != side || r.moving || now < r.nextRelayUs) continue;
                Player& on = *r.players[size_t(side)];
                if (now >= r.nextShotUs) {
                    // Advances by the fixed period and not from the present moment, so a room
                    // keeps its phase: a stroke due at 2.5 s is followed by one due at 12.5 s,
                    // even if the first went out late.
                    r.nextShotUs += STROKE_EVERY_US;
                    shoot(r, on);
                    continue;
                }
                r.nextRelayUs += 100000;
                // The relay's point carries its own send time in two parts: 1234567 us goes out as
                // 4567 and 123, and the receiver puts it together as 123 * 10000 + 4567. Stamping
                // here, not at the due time, keeps the tick's delay out of the latency.
                const int64_t t = microsSince(_t0);
                send(on, SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_VELOCITY,
                                                         billiard::HitCount::lowByte(r.hc), double(t % 10000),
                                                         double(t / 10000)));
            }
            // After the span no new tick is set; the 150 ms that follow only let frames still
            // under way arrive and be counted.
            if (now < spanUs) {
                ticker.expires_after(std::chrono::microseconds(500));
                ticker.async_wait([&tick](const asio::error_code& ec) {
                    if (!ec) tick();
                });
            }
        };
        tick();
        const auto until = _t0 + std::chrono::microseconds(spanUs) + std::chrono::milliseconds(150);
        while (Clock::now() < until) {
            io.run_for(std::chrono::milliseconds(5));
            // A loop that ran out of work stays stopped, and later run calls would return at once
            // without a restart.
            if (io.stopped()) io.restart();
        }
        // A cancelled wait still calls its handler, with an error that stops it from ticking
        // again. The poll runs that handler now, while tick and ticker still exist.
        ticker.cancel();
        io.poll();
    }

    // Serves both loops in turn on the calling thread, 2 ms each, until the condition holds or the
    // limit passes. The condition is tested before the deadline, so one met in the last slice
    // still counts.
    template <typename Done>
    bool runBoth(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto until = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > until) return false;
            for (auto& io : _io) {
                io.run_for(std::chrono::milliseconds(2));
                if (io.stopped()) io.restart();
            }
        }
        return true;
    }

    void connect(Player& p) {
        asio::error_code ec;
        p.socket.connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(_port)), ec);
        // A failed connection is not reported here: the player never becomes ready, and seat()
        // gives up at its time limit.
        if (ec) return;
        // Without this, small relay frames could be held back to be joined with later ones, and
        // the latency would measure that wait.
        p.socket.set_option(tcp::no_delay(true), ec);
        read(p);
    }

    void send(Player& p, Bytes frame) {
        // The write finishes after this call returns, so the handler shares ownership of the bytes
        // until then.
        auto keep = std::make_shared<Bytes>(std::move(frame));
        ++_frames;
        asio::async_write(p.socket, asio::buffer(*keep), [keep](const asio::error_code&, size_t) {});
    }

    // A stroke toward a ball in play, from where the cue ball lies or, with ball in hand, from a
    // free spot; the device plays it on its own table before it sends it.
    void shoot(Room& r, Player& on) {
        // Held to the end, so the opponent's thread cannot read the result in report() before it
        // is complete.
        std::lock_guard<std::mutex> guard(r.lock);
        billiard::HittingBallVo h;
        h.power = 40;
        h.velocity = {1, 0};
        std::vector<const billiard::BallSimpleDataVo*> targets;
        for (const auto& b : r.table.balls()) {
            if (b.number == 0 && b.state == 1) h.guideBallPosition = {b.positionX, b.positionY};
            if (b.number != 0 && b.state == 1) targets.push_back(&b);
        }
        // With ball in hand the present spot is tried first, then a grid with steps of 25 by 20.
        // An empty answer from check() means the spot is accepted: the inner loop breaks with it
        // in place and the outer condition then ends the search. If no spot passes, the last one
        // tried stays.
        if (r.freeBall)
            for (double x = -300; x <= 300 && !r.table.check(h, true).empty(); x += 25)
                for (double y = -120; y <= 120; y += 20) {
                    h.guideBallPosition = {x, y};
                    h.velocity = {1, 0};
                    if (r.table.check(h, true).empty()) break;
                }
        double dx = 0, dy = 1;
        if (!targets.empty()) {
            const auto* t = targets[r.random() % targets.size()];
            dx = t->positionX - h.guideBallPosition.x;
            dy = t->positionY - h.guideBallPosition.y;
        }
        // Scales the aim to length 1: an offset of 30, 40 has length 50 and gives 0.6, 0.8. With
        // no target, or a target at the very same point, the aim is 0, 1 and nothing is divided by
        // zero.
        const double len = std::sqrt(dx * dx + dy * dy);
        billiard::ServerHittingBallVo s;
        s.ballHittingCount = r.hc;
        s.power = h.power;
        s.velocityX = len > 0 ? dx / len : 0;
        s.velocityY = len > 0 ? dy / len : 1;
        s.guideBallPositionX = h.guideBallPosition.x;
        s.guideBallPositionY = h.guideBallPosition.y;
        const int shooter = r.shooter;
        // Played from the same values that go over the wire, and stored before the send, so the
        // result is there when S_HITTING_BALL reaches either player.
        r.played =
            r.table.play(server::MatchTable::stroke(s), shooter, r.hc, r.freeBall, r.fouls[size_t(shooter)]);
        r.moving = true;
        send(on,
             SocketUtils::genMsgByteArray(MessageCode::R_HITTING_BALL, SocketUtils::genHitBallByteArray(s)));
    }

    // Called for both players of a stroke. They report the same stored result, so the stroke is
    // simulated once per room on the client side.
    void report(Room& r, Player& p) {
        std::lock_guard<std::mutex> guard(r.lock);
        if (!r.played) return;
        const server::MatchTable::Played& played = *r.played;
        billiard::BallMoveFinishVo vo;
        vo.currHittingCount = r.hc;
        vo.faultCode = int(played.judgement.faultMask);
        // A needed reset takes precedence over a verdict; with neither, the field is -1.
        vo.gameOverType = played.judgement.needResetGame ? 100 : played.judgement.verdict.value_or(-1);
        vo.inPocketBalls = played.pots;
        // The owners are side numbers and the message wants user ids, so they are looked up
        // through the players. Until the groups are settled the field stays unset.
        if (played.groups.closed())
            vo.ballSide = std::vector<std::string>{r.players[size_t(played.groups.owner[0])]->userId,
                                                   r.players[size_t(played.groups.owner[1])]->userId};
        send(p, SocketUtils::genMsgByteArray(MessageCode::R_BALL_MOVE_FINISH,
                                             SocketUtils::genBallMoveFinishByteArray(
                                                 vo, SocketUtils::genBallsByteArry(played.balls))));
    }

    void login(Player& p) {
        // Signed with the same key the server was set up with.
        auto token = _signer.issue(p.userId, "100203", p.matchName);
        send(p,
             SocketUtils::genMsgObj(MessageCode::R_VAILD_TOKEN, nlohmann::json{{"token", token ? *token : ""},
                                                                               {"userId", p.userId},
                                                                               {"needResp", true},
                                                                               {"chatVer", 1}}));
    }

    // Sets itself up again only after the bytes are handled, so a player has one read open at a
    // time and buf can be reused. A read error ends the chain.
    void read(Player& p) {
        p.socket.async_read_some(asio::buffer(p.buf), [this, &p](const asio::error_code& ec, size_t n) {
            if (ec) return;
            size_t from = 0;
            if (!p.greeted) {
                p.greeted = true;
                // The first bytes received are not fed to the frame reader; they only trigger the
                // log-in. The feed below then gets a length of zero.
                from = n;
                login(p);
            }
            auto r = p.reader.feed(p.buf.data() + from, n - from);
            for (const auto& f : r.frames) handle(p, f);
            read(p);
        });
    }

    void handle(Player& p, const billiard::SocketMessage& f) {
        ++_frames;
        Room& r = *p.room;
        switch (f.code) {
            case MessageCode::S_ENTER_ROOM_READY:
                p.ready = true;
                break;
            case MessageCode::S_START_GAME:
                if (f.msg) p.startParts.push_back(*f.msg);
                // The room's table is shared, so only side 0 racks it; side 1 drops its pair, or
                // the table would be racked twice.
                if (p.startParts.size() == 2 && p.side == 1) p.startParts.clear();
                if (p.startParts.size() == 2 && p.side == 0) {
                    // The parts are told apart by their first byte, so the order in which they
                    // arrive does not matter.
                    const Bytes& a =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[0] : p.startParts[1];
                    const Bytes& b =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[1] : p.startParts[0];
                    if (auto vo = SocketUtils::genStartGameDataV2(a, b)) {
                        std::lock_guard<std::mutex> guard(r.lock);
                        // Racking also clears what the last game left behind, since the same room
                        // plays on after S_GAME_OVER.
                        r.table.rack(vo->balls);
                        r.played.reset();
                        r.freeBall = false;
                        r.fouls = {};
                        r.moving = false;
                        r.hc = vo->nextRoundVo->hittingBallCount;
                        r.shooter = vo->nextRoundVo->nextRoundUserId == r.players[0]->userId ? 0 : 1;
                        r.started = true;
                    }
                    p.startParts.clear();
                }
                break;
            case MessageCode::S_UPDATE_VELOCITY:
                if (auto point = f.msg ? SocketUtils::getUpdatePointFromBa(*f.msg) : std::nullopt) {
                    const int64_t sent = int64_t(point->second) * 10000 + int64_t(point->first);
                    // Filed under the receiving side, whose thread is the one running here.
                    _lat[size_t(p.side)].push_back(double(microsSince(_t0) - sent) / 1000.0);
                }
                break;
            case MessageCode::S_HITTING_BALL:
                report(r, p);
                // Counted at side 0 only, so a stroke announced to both players counts once.
                if (p.side == 0) ++_strokes;
                break;
            case MessageCode::S_GAME_OVER:
                // Both play another game at once.
                send(p, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
                break;
            case MessageCode::S_NEXT_ROUND:
                // One side alone moves the shared room on, so a result is adopted once.
                if (p.side == 0 && f.msg)
                    if (auto vo = SocketUtils::genNextRoundVo(*f.msg)) {
                        std::lock_guard<std::mutex> guard(r.lock);
                        if (r.played) {
                            r.table.adopt(*r.played);
                            // Must come before shooter changes below: the fouls belong to the
                            // player who has just struck, not to the one coming to the table.
                            r.fouls[size_t(r.shooter.load())] = vo->fouls.value_or(std::vector<int>{});
                            r.played.reset();
                        }
                        r.freeBall = vo->nextRoundIsFreeBall;
                        r.hc = vo->hittingBallCount;
                        // Starts the relays afresh from now. After a stroke of 3 s the old
                        // schedule would owe 30 relays, which would go out in a burst, one per
                        // tick.
                        r.nextRelayUs = microsSince(_t0);
                        r.shooter = vo->nextRoundUserId == r.players[0]->userId ? 0 : 1;
                        // Last on purpose: the drive threads look at this flag without the lock,
                        // and must find the new count and shooter in place once it is false.
                        r.moving = false;
                    }
                break;
            default:
                break;
        }
    }

    // Declared first and so destroyed last: the sockets in _players need their loops until they
    // are closed.
    std::array<asio::io_context, 2> _io;
    // Sized once in the constructor. A Room holds a mutex and atomics and cannot be moved, and
    // players keep pointers into this vector.
    std::vector<Room> _rooms;
    int _port;
    // Must stay ahead of _signer, which is constructed with it.
    server::SystemWallClock _wall;
    server::RoomTokenSigner _signer;
    std::vector<std::unique_ptr<Player>> _players;
    std::array<std::vector<double>, 2> _lat;
    std::vector<double> _latenciesMs;
    // Counts frames sent and received by the clients, on both threads.
    std::atomic<size_t> _frames{0};
    std::atomic<size_t> _strokes{0};
    Clock::time_point _t0 = Clock::now();
    double _seconds = 0;
};

void BM_rooms(benchmark::State& state) {
    const int rooms = int(state.range(0));
    server::ServerSecretKey key{};
    key.fill(11);
    std::string error;
    auto config =
        server::LobbyConfig::load(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml", &error);
    if (!config) {
        state.SkipWithError(error.c_str());
        return;
    }
    server::MatchServer::Setup setup;
    // The port is not known beforehand; start() returns it and the child passes it back through
    // the pipe.
    setup.options.port = 0;
    setup.options.turnSeconds = 600;
    // A ledger of its own each run: a kept one would refuse the match names it already opened.
    const std::filesystem::path ledger =
        std::filesystem::temp_directory_path() /
        ("bench-match-ledger-" + std::to_string(::getpid()) + "-" + std::to_string(rooms) + ".sqlite");
    // SQLite may keep two side files next to the database, so they are removed with it, here and
    // after the run.
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(ledger.string() + tail);
    setup.options.ledger = ledger;
    setup.secret = key;
    setup.config = *config;
    setup.seed = 9;
    // The server in a process of its own: the clients play every stroke on their own tables too,
    // and the stepper's scratch balls are one set per process.
    int ports[2];
    if (::pipe(ports) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    // The child moves its own copy of setup into the server. It leaves through _exit, so the exit
    // handlers and buffered output inherited from the benchmark process do not run a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ports[0]);
        server::MatchServer match(std::move(setup));
        std::string why;
        const int port = match.start(&why);
        if (::write(ports[1], &port, sizeof port) != ssize_t(sizeof port)) ::_exit(1);
        // A negative port is written to the pipe as well, so the parent learns of a failed start
        // instead of waiting.
        if (port >= 0) match.run();
        ::_exit(0);
    }
    ::close(ports[1]);
    // The parent has closed its write end by now, so if the child dies before writing, the read
    // returns 0 and does not block.
    int port = -1;
    if (child < 0 || ::read(ports[0], &port, sizeof port) != ssize_t(sizeof port) || port < 0) {
        state.SkipWithError("the match server did not start");
        if (child > 0) ::kill(child, SIGKILL);
        return;
    }
    ::close(ports[0]);
    // Taken before any player connects; the memory counter below is the growth over this.
    const double rssBefore = rssMiB(std::to_string(child));
    for (auto _ : state) {
        Load load(rooms, port, key);
        if (!load.seat(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Taken after seating, so the CPU of log-ins and racking the first games is left out.
        const double cpu0 = processCpuUs(child);
        // Long enough for every room to strike at least once on its own phase.
        load.run(std::chrono::milliseconds(12000));
        const double cpu = processCpuUs(child) - cpu0;
        state.counters["strokes"] = double(load.strokes());
        state.counters["server_cpu_per_stroke_us"] = load.strokes() ? cpu / double(load.strokes()) : 0;
        // Divides by the 12 s span in microseconds: 6,000,000 us of CPU gives 0.5, half of one
        // core.
        state.counters["server_cpu_share"] = cpu / 12e6;
        state.counters["rooms"] = double(load.started());
        state.counters["p50_ms"] = load.percentile(0.50);
        state.counters["p99_ms"] = load.percentile(0.99);
        state.counters["max_ms"] = load.maxLatency();
        state.counters["relays"] = double(load.relays());
        state.counters["frames_per_s"] = load.framesPerSecond();
        state.counters["server_rss_MiB"] = rssMiB(std::to_string(child)) - rssBefore;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(ledger.string() + tail);
}
// Wall time is what counts here, as the work is spread over a second thread and another process.
BENCHMARK(BM_rooms)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The server's share of one stroke (the checks, the play and the ruling of MatchTable) beside the
// bare re-simulation `orvanta-sim resim` runs for the same stroke, over the strokes of games.
void BM_verifiedStrokeAgainstResim(benchmark::State& state) {
    server::RackMaker racks(5);  // installs the table geometry
    // What is needed to play one stroke again from nothing: the layout before it, the stroke, and
    // the state of the round.
    struct Case {
        std::vector<billiard::BallSimpleDataVo> layout;
        billiard::HittingBallVo stroke;
        bool freeBall;
        int hc;
    };
    // A few games of strokes toward random balls, as the load above plays them.
    std::vector<Case> cases;
    std::mt19937 random(3);
    for (int game = 0; game < 4; ++game) {
        server::MatchTable table;
        table.rack(racks.rack());
        bool freeBall = false;
        // At most 12 strokes in each of 4 games, so no more than 48 cases. They are gathered
        // before the timed loop.
        for (int hc = 1; hc <= 12; ++hc) {
            billiard::HittingBallVo h;
            h.power = 20 + int(random() % 60);
            h.velocity = {1, 0};
            std::vector<billiard::BallSimpleDataVo> targets;
            for (const auto& b : table.balls()) {
                if (b.number == 0 && b.state == 1) h.guideBallPosition = {b.positionX, b.positionY};
                if (b.number != 0 && b.state == 1) targets.push_back(b);
            }
            // Unlike the load's players, this does not look for a free spot: a refused ball in
            // hand ends the game's strokes.
            if (targets.empty() || (freeBall && !table.check(h, true).empty())) break;
            const auto& t = targets[random() % targets.size()];
            const double dx = t.positionX - h.guideBallPosition.x, dy = t.positionY - h.guideBallPosition.y;
            const double len = std::sqrt(dx * dx + dy * dy);
            h.velocity = {dx / len, dy / len};
            const auto p = table.play(h, hc % 2, hc, freeBall, {});
            // Only strokes that were accepted and let the game go on are kept.
            if (!p.refused.empty() || p.judgement.verdict || p.judgement.needResetGame) break;
            // The layout must be saved before adopt(), which moves the table on to the end of the
            // stroke.
            cases.push_back({table.balls(), h, freeBall, hc});
            table.adopt(p);
            freeBall = p.judgement.nextIsFreeBall;
        }
    }
    // The bare replay on a table of its own with the standard geometry, as the room's check makes.
    billiard::TableWorld world;
    world.setTableConfig(std::make_shared<billiard::Table01Config>());
    world.setBallConfig(std::make_shared<billiard::Ball01Config>(0));
    double resimUs = 0, verifiedUs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        for (const Case& c : cases) {
            // Each first in turn, so neither gains from the other's warm caches.
            const bool resimFirst = n % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                const auto t0 = Clock::now();
                // With n = 0 the resim runs at k = 0 and the table at k = 1; with n = 1 the order
                // is swapped.
                if ((k == 0) == resimFirst) {
                    auto r = billiard::SimCollisionEngine::run(world, c.layout, {c.stroke});
                    benchmark::DoNotOptimize(r.balls.data());
                    resimUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                } else {
                    // Building and racking the table is inside the timing, as part of the cost of
                    // the checked stroke.
                    server::MatchTable table;
                    table.rack(c.layout);
                    auto p = table.play(c.stroke, c.hc % 2, c.hc, c.freeBall, {});
                    benchmark::DoNotOptimize(p.balls.data());
                    verifiedUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                }
            }
            ++n;
        }
    }
    state.counters["strokes"] = double(cases.size());
    // n counts stroke pairs over the whole run, so this is the mean for one stroke; without cases
    // it is 0.
    state.counters["resim_us"] = n ? resimUs / double(n) : 0;
    state.counters["verified_us"] = n ? verifiedUs / double(n) : 0;
    // Above 1 the checked stroke costs more than the bare one: 120 us against 100 us gives 1.2.
    state.counters["ratio"] = resimUs > 0 ? verifiedUs / resimUs : 0;
}
BENCHMARK(BM_verifiedStrokeAgainstResim)->Unit(benchmark::kMillisecond);

}  // namespace
