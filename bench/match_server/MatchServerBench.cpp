// The match server under load on loopback: N rooms of two players each; the player on turn sends
// an aim relay every 100 ms and a shot every 2 s, both players report the rest and the server
// passes the turn. Counters: rooms, the relay's latency from the sender's write to the opponent's
// read (p50, p99, max, in ms), frames per second through the server, and the process's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "billiard/utils/socket/FrameReader.h"
#include "billiard/utils/socket/HitCount.h"
#include "billiard/utils/socket/MessageCode.h"
#include "billiard/utils/socket/SocketUtils.h"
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

struct Room {
    std::array<Player*, 2> players{};
    std::vector<billiard::BallSimpleDataVo> balls;
    std::string shooter;
    int hc = 0;
    bool started = false;
    bool moving = false;
    Clock::time_point nextShot;
    std::map<int, Clock::time_point> relaysSent;  // sequence -> time
    int sequence = 0;
};

struct Player {
    explicit Player(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::string userId;
    std::string matchName;
    Room* room = nullptr;
    billiard::FrameReader reader{billiard::FrameReader::Accept::OddCodes};
    bool greeted = false;
    bool ready = false;
    std::array<std::uint8_t, 8192> buf{};
    std::vector<Bytes> startParts;
};

class Load {
  public:
    Load(int rooms, int port, const server::ServerSecretKey& key) : _port(port), _signer(key, _wall) {
        _rooms.resize(size_t(rooms));
        for (int i = 0; i < rooms; ++i)
            for (int k = 0; k < 2; ++k) {
                auto p = std::make_unique<Player>(_io);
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
            if (!runUntil([&] {
                    for (Room& r : _rooms)
                        if (!r.players[size_t(k)]->ready) return false;
                    return true;
                })) {
                *error = "log-ins did not finish";
                return false;
            }
        }
        if (!runUntil([&] {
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
        const auto start = Clock::now();
        for (size_t i = 0; i < _rooms.size(); ++i)
            _rooms[i].nextShot = start + std::chrono::milliseconds(2000 * long(i) / long(_rooms.size()));
        _latenciesMs.clear();
        _frames = 0;
        auto relayTick = std::make_shared<asio::steady_timer>(_io);
        std::function<void()> tick = [&, relayTick] {
            const auto now = Clock::now();
            for (Room& r : _rooms) {
                if (!r.started) continue;
                Player* on = r.players[0]->userId == r.shooter ? r.players[0] : r.players[1];
                if (r.moving) continue;
                if (now >= r.nextShot) {
                    shoot(r, *on);
                    r.nextShot += std::chrono::milliseconds(2000);
                    continue;
                }
                const int seq = ++r.sequence;
                r.relaysSent[seq] = now;
                send(*on, SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_VELOCITY,
                                                          billiard::HitCount::lowByte(r.hc), seq % 10000,
                                                          double(seq / 10000)));
            }
            if (now - start < span) {
                relayTick->expires_after(std::chrono::milliseconds(100));
                relayTick->async_wait([&tick](const asio::error_code& ec) {
                    if (!ec) tick();
                });
            }
        };
        tick();
        runUntil([&] { return Clock::now() - start >= span + std::chrono::milliseconds(150); });
        relayTick->cancel();
        _seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }

    double percentile(double p) {
        if (_latenciesMs.empty()) return 0;
        std::sort(_latenciesMs.begin(), _latenciesMs.end());
        return _latenciesMs[std::min(_latenciesMs.size() - 1, size_t(p * double(_latenciesMs.size())))];
    }
    double maxLatency() const {
        return _latenciesMs.empty() ? 0 : *std::max_element(_latenciesMs.begin(), _latenciesMs.end());
    }
    double framesPerSecond() const { return _seconds > 0 ? double(_frames) / _seconds : 0; }
    size_t relays() const { return _latenciesMs.size(); }
    size_t started() const {
        size_t n = 0;
        for (const Room& r : _rooms) n += r.started;
        return n;
    }

  private:
    template <typename Done>
    bool runUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto until = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > until) return false;
            _io.run_for(std::chrono::milliseconds(5));
            if (_io.stopped()) _io.restart();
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
                if (p.startParts.size() == 2 && p.userId == r.players[0]->userId) {
                    const Bytes& a =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[0] : p.startParts[1];
                    const Bytes& b =
                        p.startParts[0][0] == SocketUtils::PLAYERS_PART ? p.startParts[1] : p.startParts[0];
                    if (auto vo = SocketUtils::genStartGameDataV2(a, b)) {
                        r.balls = vo->balls;
                        r.shooter = vo->nextRoundVo->nextRoundUserId;
                        r.hc = vo->nextRoundVo->hittingBallCount;
                        r.started = true;
                    }
                }
                break;
            case MessageCode::S_UPDATE_VELOCITY:
                if (f.msg && f.msg->size() == 17) {
                    billiard::SocketBytes in(*f.msg);
                    in.readUnsignedByte();
                    const double x = in.readDouble(), y = in.readDouble();
                    const int seq = int(y) * 10000 + int(x);
                    auto it = r.relaysSent.find(seq);
                    if (it != r.relaysSent.end()) {
                        _latenciesMs.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - it->second).count());
                        r.relaysSent.erase(it);
                    }
                }
                break;
            case MessageCode::S_HITTING_BALL:
                report(r, p);
                break;
            case MessageCode::S_NEXT_ROUND:
                if (p.userId == r.players[0]->userId && f.msg) {
                    if (auto vo = SocketUtils::genNextRoundVo(*f.msg)) {
                        r.hc = vo->hittingBallCount;
                        r.shooter = vo->nextRoundUserId;
                        r.moving = false;
                        r.relaysSent.clear();
                    }
                }
                break;
            default:
                break;
        }
    }

    asio::io_context _io;
    int _port;
    server::SystemWallClock _wall;
    server::RoomTokenSigner _signer;
    std::vector<Room> _rooms;
    std::vector<std::unique_ptr<Player>> _players;
    std::vector<double> _latenciesMs;
    size_t _frames = 0;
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
