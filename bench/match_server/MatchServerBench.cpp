// The match server under load on loopback: N rooms of two players each; the player on turn sends
// an aim relay every 100 ms and a shot every 2 s, both players report the rest and the server
// passes the turn. Counters: rooms, the relay's latency from the sender's write to the opponent's
// read (p50, p99, max, in ms), frames per second through the server, and the process's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketBytes.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "server/common/RoomTokenSigner.h"
#include "server/common/SystemWallClock.h"
#include "server/match/MatchServer.h"

namespace {

using asio::ip::tcp;
using billiard::MessageCode;
using billiard::SocketUtils;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

double rssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Player;

int64_t microsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
}

// One room as both client threads see it: the layout is fixed once the game starts, the turn
// state moves between the threads through atomics.
struct Room {
    std::array<Player*, 2> players{};
    std::vector<billiard::BallSimpleDataVo> balls;
    std::atomic<int> hc{0};
    std::atomic<int> shooter{0};  // 0 or 1
    std::atomic<bool> started{false};
    std::atomic<bool> moving{false};
    std::atomic<int64_t> nextRelayUs{0};
    std::atomic<int64_t> nextShotUs{0};
};

struct Player {
    explicit Player(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    int side = 0;
    std::string userId;
    std::string matchName;
    Room* room = nullptr;
    billiard::FrameReader reader{billiard::FrameReader::Accept::OddCodes};
    bool greeted = false;
    bool ready = false;
    std::array<std::uint8_t, 8192> buf{};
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
                p->userId = std::to_string(300000 + i * 2 + k);
                p->room = &_rooms[size_t(i)];
                p->matchName = "100203" + std::to_string(10000 + i).substr(1);
                _rooms[size_t(i)].players[size_t(k)] = p.get();
                _players.push_back(std::move(p));
            }
    }

    // Connects and seats everyone; false when that did not finish in time.
    bool seat(std::string* error) {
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
        _t0 = Clock::now();
        const int64_t n = int64_t(_rooms.size());
        // Each room keeps its own phase, so the load is spread over the period as real players
        // spread it.
        for (int64_t i = 0; i < n; ++i) {
            _rooms[size_t(i)].nextRelayUs = 100000 * i / n;
            _rooms[size_t(i)].nextShotUs = 2000000 * i / n;
        }
        const int64_t spanUs = std::chrono::duration_cast<std::chrono::microseconds>(span).count();
        std::thread other([&] { drive(1, spanUs); });
        drive(0, spanUs);
        other.join();
        _seconds = std::chrono::duration<double>(Clock::now() - _t0).count();
        for (auto& l : _lat) _latenciesMs.insert(_latenciesMs.end(), l.begin(), l.end());
    }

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
    size_t started() const {
        size_t n = 0;
        for (const Room& r : _rooms) n += r.started;
        return n;
    }

  private:
    // The players of one side: relays every 100 ms and a shot every 2 s while on turn.
    void drive(int side, int64_t spanUs) {
        asio::io_context& io = _io[side];
        asio::steady_timer ticker(io);
        std::function<void()> tick = [&] {
            const int64_t now = microsSince(_t0);
            for (Room& r : _rooms) {
                if (r.shooter != side || r.moving || now < r.nextRelayUs) continue;
                Player& on = *r.players[size_t(side)];
                if (now >= r.nextShotUs) {
                    r.nextShotUs += 2000000;
                    shoot(r, on);
                    continue;
                }
                r.nextRelayUs += 100000;
                const int64_t t = microsSince(_t0);
                send(on, SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_VELOCITY,
                                                         billiard::HitCount::lowByte(r.hc), double(t % 10000),
                                                         double(t / 10000)));
            }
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
            if (io.stopped()) io.restart();
        }
        ticker.cancel();
        io.poll();
    }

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
        if (ec) return;
        p.socket.set_option(tcp::no_delay(true), ec);
        read(p);
    }

    void send(Player& p, Bytes frame) {
        auto keep = std::make_shared<Bytes>(std::move(frame));
        ++_frames;
        asio::async_write(p.socket, asio::buffer(*keep), [keep](const asio::error_code&, size_t) {});
    }

    void shoot(Room& r, Player& on) {
        billiard::ServerHittingBallVo s;
        s.ballHittingCount = r.hc;
        s.power = 40;
        s.velocityX = 0;
        s.velocityY = 1;
        for (const auto& b : r.balls)
            if (b.number == 0) {
                s.guideBallPositionX = b.positionX;
                s.guideBallPositionY = b.positionY;
            }
        r.moving = true;
        send(on,
             SocketUtils::genMsgByteArray(MessageCode::R_HITTING_BALL, SocketUtils::genHitBallByteArray(s)));
    }

    void report(Room& r, Player& p) {
        billiard::BallMoveFinishVo vo;
        vo.currHittingCount = r.hc;
        vo.gameOverType = -1;
        send(p, SocketUtils::genMsgByteArray(
                    MessageCode::R_BALL_MOVE_FINISH,
                    SocketUtils::genBallMoveFinishByteArray(vo, SocketUtils::genBallsByteArry(r.balls))));
    }

    void login(Player& p) {
        auto token = _signer.issue(p.userId, "100203", p.matchName);
        send(p,
             SocketUtils::genMsgObj(MessageCode::R_VAILD_TOKEN, nlohmann::json{{"token", token ? *token : ""},
                                                                               {"userId", p.userId},
                                                                               {"needResp", true},
                                                                               {"chatVer", 1}}));
    }

    void read(Player& p) {
        p.socket.async_read_some(asio::buffer(p.buf), [this, &p](const asio::error_code& ec, size_t n) {
            if (ec) return;
            size_t from = 0;
            if (!p.greeted) {
                p.greeted = true;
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
                if (p.startParts.size() == 2 && p.side == 0) {
                    const Bytes& a =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[0] : p.startParts[1];
                    const Bytes& b =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[1] : p.startParts[0];
                    if (auto vo = SocketUtils::genStartGameDataV2(a, b)) {
                        r.balls = vo->balls;
                        r.hc = vo->nextRoundVo->hittingBallCount;
                        r.shooter = vo->nextRoundVo->nextRoundUserId == r.players[0]->userId ? 0 : 1;
                        r.started = true;
                    }
                }
                break;
            case MessageCode::S_UPDATE_VELOCITY:
                if (auto point = f.msg ? SocketUtils::getUpdatePointFromBa(*f.msg) : std::nullopt) {
                    const int64_t sent = int64_t(point->second) * 10000 + int64_t(point->first);
                    _lat[size_t(p.side)].push_back(double(microsSince(_t0) - sent) / 1000.0);
                }
                break;
            case MessageCode::S_HITTING_BALL:
                report(r, p);
                break;
            case MessageCode::S_NEXT_ROUND:
                if (p.side == 0 && f.msg)
                    if (auto vo = SocketUtils::genNextRoundVo(*f.msg)) {
                        r.hc = vo->hittingBallCount;
                        r.nextRelayUs = microsSince(_t0);
                        r.shooter = vo->nextRoundUserId == r.players[0]->userId ? 0 : 1;
                        r.moving = false;
                    }
                break;
            default:
                break;
        }
    }

    std::array<asio::io_context, 2> _io;
    std::vector<Room> _rooms;
    int _port;
    server::SystemWallClock _wall;
    server::RoomTokenSigner _signer;
    std::vector<std::unique_ptr<Player>> _players;
    std::array<std::vector<double>, 2> _lat;
    std::vector<double> _latenciesMs;
    std::atomic<size_t> _frames{0};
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
    const double rssBefore = rssMiB();
    server::MatchServer::Setup setup;
    setup.options.port = 0;
    setup.options.turnSeconds = 600;
    setup.secret = key;
    setup.config = *config;
    setup.seed = 9;
    server::MatchServer match(std::move(setup));
    const int port = match.start(&error);
    if (port < 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::thread loop([&] { match.run(); });
    for (auto _ : state) {
        Load load(rooms, port, key);
        if (!load.seat(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        load.run(std::chrono::milliseconds(4000));
        state.counters["rooms"] = double(load.started());
        state.counters["p50_ms"] = load.percentile(0.50);
        state.counters["p99_ms"] = load.percentile(0.99);
        state.counters["max_ms"] = load.maxLatency();
        state.counters["relays"] = double(load.relays());
        state.counters["frames_per_s"] = load.framesPerSecond();
        state.counters["rss_MiB"] = rssMiB() - rssBefore;
    }
    match.stop();
    loop.join();
}
BENCHMARK(BM_rooms)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
