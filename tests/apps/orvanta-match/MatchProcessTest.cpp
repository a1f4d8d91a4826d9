// orvanta-match as a separate process: its ready line, options and stop; games booked with the
// lobby server, also a child process; players who break the protocol mid-game, over TCP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "../../billiard/model/game/MatchTestEnv.h"
#include "../../server/lobby/LobbyTestSupport.h"
#include "../../server/match/MatchTestSupport.h"
#include "../orvanta-lobby/ChildProcess.h"
#include "billiard/GameTable.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/socket/SocketClient.h"
#include "billiard/model/socket/SocketProxy.h"
#include "platform/core/Timers.h"
#include "platform/net/TcpConnectionService.h"
#include "server/common/ServerSecret.h"
#include "server/common/SystemWallClock.h"
#include "server/match/MatchTable.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
using platform::AmfValue;

// A child process whose missing ready line fails the test with what the child logged.
class Child : public lobbytest::ChildProcess {
  public:
    using ChildProcess::ChildProcess;
    int readyPort(const char* name) {
        const int port = ChildProcess::readyPort(name);
        if (port < 0) ADD_FAILURE() << "no ready line from " << name << ": " << out << "\n" << stderrText();
        return port;
    }
};

// A player's connection to the match server, read with the game's frame reader.
class Peer {
  public:
    explicit Peer(int port) : _socket(_io) {
        asio::error_code ec;
        _socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
                        ec);
        EXPECT_FALSE(ec) << ec.message();
    }
    void send(const Bytes& bytes) {
        asio::error_code ec;
        asio::write(_socket, asio::buffer(bytes), ec);
    }
    // The first frame of that code within the time, dropping those before it.
    std::optional<SocketMessage> waitFor(int code, std::chrono::milliseconds within = 10s) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            for (size_t i = 0; i < _inbox.size(); ++i)
                if (_inbox[i].code == code) {
                    SocketMessage m = _inbox[i];
                    _inbox.erase(_inbox.begin(), _inbox.begin() + long(i) + 1);
                    return m;
                }
            if (_closed || std::chrono::steady_clock::now() >= until) return std::nullopt;
            pump(20ms);
        }
    }
    // Reads to the server's close; false when it did not close within the time.
    bool closes(std::chrono::milliseconds within = 10s) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (!_closed && std::chrono::steady_clock::now() < until) pump(20ms);
        return _closed;
    }
    // The close came with 255 {errCode}.
    bool closedWith(int errCode, std::chrono::milliseconds within = 10s) {
        if (!closes(within)) return false;
        for (const auto& m : _inbox)
            if (m.code == MessageCode::S_DISCONNECT_BY_SERVER)
                return bodyJson(m).value("errCode", 0) == errCode;
        return false;
    }
    bool closed() {
        pump(50ms);
        return _closed;
    }
    const std::string& greeting() {
        while (_greeting.empty() && !_closed) pump(20ms);
        return _greeting;
    }

  private:
    void pump(std::chrono::milliseconds wait) {
        pollfd p{_socket.native_handle(), POLLIN, 0};
        if (::poll(&p, 1, int(wait.count())) <= 0) return;
        std::array<std::uint8_t, 8192> buf;
        asio::error_code ec;
        const size_t n = _socket.read_some(asio::buffer(buf), ec);
        if (ec) {
            _closed = true;
            return;
        }
        size_t from = 0;
        if (_greeting.empty()) {
            // The greeting is one line, alone before anything else.
            const auto nl = std::find(buf.begin(), buf.begin() + long(n), std::uint8_t('\n'));
            from = size_t(nl - buf.begin()) + 1;
            _greeting.assign(buf.begin(), buf.begin() + long(std::min(from, n)));
        }
        if (from >= n) return;
        auto r = _reader.feed(buf.data() + from, n - from);
        EXPECT_FALSE(r.fault) << "the server sent an even code";
        for (auto& f : r.frames) _inbox.push_back(std::move(f));
    }

    asio::io_context _io;
    tcp::socket _socket;
    billiard::FrameReader _reader{billiard::FrameReader::Accept::OddCodes};
    std::deque<SocketMessage> _inbox;
    std::string _greeting;
    bool _closed = false;
};

Bytes loginFrame(const std::string& user, const std::string& token) {
    return SocketUtils::genMsgObj(
        MessageCode::R_VAILD_TOKEN,
        json{{"token", token}, {"userId", user}, {"needResp", true}, {"chatVer", 1}});
}

// Two seated players and the game's first turn as both were told it.
struct Table {
    std::unique_ptr<Peer> a, b;
    std::string idA, idB, shooterId, fullname;
    std::vector<billiard::BallSimpleDataVo> balls;
    int hc = 0;
    std::unique_ptr<TableFollower> follow;  // what the server's table does with each stroke
    std::optional<MatchTable::Played> played;

    Peer& shooter() { return shooterId == idA ? *a : *b; }
    Peer& waiter() { return shooterId == idA ? *b : *a; }

    static std::optional<billiard::StartGameVo> readStart(Peer& p) {
        auto x = p.waitFor(MessageCode::S_START_GAME), y = p.waitFor(MessageCode::S_START_GAME);
        if (!x || !y || !x->msg || !y->msg) return std::nullopt;
        const bool xFirst = (*x->msg)[0] == SocketUtils::PLAYERS_PART;
        std::string why;
        auto vo =
            SocketUtils::genStartGameDataV2(xFirst ? *x->msg : *y->msg, xFirst ? *y->msg : *x->msg, &why);
        EXPECT_TRUE(vo) << why;
        return vo;
    }
    // Both log in; true once both have the same start.
    bool seat(int port, const std::string& userA, const std::string& tokenA, const std::string& userB,
              const std::string& tokenB) {
        idA = userA;
        idB = userB;
        a = std::make_unique<Peer>(port);
        b = std::make_unique<Peer>(port);
        EXPECT_EQ(a->greeting(), MatchHall::GREETING);
        a->send(loginFrame(userA, tokenA));
        b->send(loginFrame(userB, tokenB));
        auto sa = readStart(*a), sb = readStart(*b);
        if (!sa || !sb) return false;
        EXPECT_EQ(sa->fullname, sb->fullname);
        restart(*sa);
        return true;
    }
    void restart(const billiard::StartGameVo& s) {
        balls = s.balls;
        fullname = s.fullname;
        shooterId = s.nextRoundVo->nextRoundUserId;
        hc = s.nextRoundVo->hittingBallCount;
        follow = std::make_unique<TableFollower>(std::array<std::string, 2>{idA, idB});
        follow->rack(s);
    }
    billiard::ServerHittingBallVo stroke(bool miss = false) const {
        return miss ? follow->missStroke() : follow->legalStroke();
    }
    // The shooter strikes, both see it and report the rest the server's table comes to (or as the
    // lies say).
    void shootAndReport(bool miss = false, const Lie& lieA = {}, const Lie& lieB = {}) {
        const billiard::ServerHittingBallVo s = stroke(miss);
        played = follow->predict(s);
        shooter().send(HallTest::shotFrame(s));
        EXPECT_TRUE(shooter().waitFor(MessageCode::S_HITTING_BALL));
        EXPECT_TRUE(waiter().waitFor(MessageCode::S_HITTING_BALL));
        a->send(follow->report(*played, lieA));
        b->send(follow->report(*played, lieB));
    }
    // The next turn both got after the stroke; none when the game ended or they differ.
    std::optional<billiard::NextRoundVo> nextTurn() {
        auto na = a->waitFor(MessageCode::S_NEXT_ROUND), nb = b->waitFor(MessageCode::S_NEXT_ROUND);
        std::optional<billiard::NextRoundVo> vo;
        if (na && nb) {
            EXPECT_EQ(text(*na), text(*nb));
            vo = SocketUtils::genNextRoundVo(*na->msg);
        }
        if (played) follow->after(*played, vo);
        played.reset();
        balls = follow->table.balls();
        if (!vo) return vo;
        EXPECT_EQ(vo->hittingBallCount, hc + 1);
        hc = vo->hittingBallCount;
        shooterId = vo->nextRoundUserId;
        return vo;
    }
    // A stroke without a foul; true when both got the same next turn.
    bool playTurn(bool miss = false) {
        shootAndReport(miss);
        return bool(nextTurn());
    }
    // Both miss every ball until the shooter's third foul; returns the winner.
    std::string foulOut() {
        const std::string loser = shooterId;
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(playTurn(true)) << "miss " << i;
        shootAndReport(true);
        played.reset();
        return loser == idA ? idB : idA;
    }
    static std::optional<billiard::GameOverVo> result(Peer& p) {
        auto m = p.waitFor(MessageCode::S_GAME_OVER);
        if (!m || !m->msg) return std::nullopt;
        return SocketUtils::genGameOverVo(*m->msg);
    }
};

std::filesystem::path scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("orvanta-match-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(MatchProcess, HelpNamesEveryOptionAndBadOnesStopIt) {
    Child help(ORVANTA_MATCH_BIN, {"--help"});
    EXPECT_EQ(help.wait(20s), 0);
    const std::string usage = help.stdoutRest();
    for (const char* o :
         {"--bind", "--port", "--lobby", "--secret-file", "--turn-seconds", "--robot-after-ms",
          "--reentry-grace-ms", "--time-scale", "--test-drop", "--test-delay-gameover-ms"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
    struct Row {
        std::vector<std::string> args;
        int exit;
        const char* named;  // in the error text
    };
    const std::string missing = (scratch("bad") / "none" / "deeper" / "server.secret").string();
    const Row rows[] = {
        {{"--port", "ninety"}, 2, "--port"},
        {{"--time-scale", "0"}, 2, "--time-scale"},
        {{"--test-drop", "someone"}, 2, "--test-drop"},
        {{"--frobnicate"}, 2, "--frobnicate"},
        {{"--port", "0", "--bind", "not-an-address", "--secret-file", missing}, 1, "not-an-address"},
    };
    for (const Row& r : rows) {
        Child bad(ORVANTA_MATCH_BIN, r.args);
        EXPECT_EQ(bad.wait(20s), r.exit) << r.args[0];
        EXPECT_NE(bad.stderrText().find(r.named), std::string::npos) << r.args[0];
    }
}

TEST(MatchProcess, ReportsReadyGreetsAndStopsOnSigterm) {
    const auto dir = scratch("ready");
    Child match(ORVANTA_MATCH_BIN,
                {"--port", "0", "--secret-file", (dir / "data" / "server.secret").string()});
    ASSERT_TRUE(match.started());
    const int port = match.readyPort("match");
    ASSERT_GT(port, 0);
    Peer p(port);
    EXPECT_EQ(p.greeting(), MatchHall::GREETING);
    // The server made the secret it was pointed at, for the user alone.
    const auto perms = std::filesystem::status(dir / "data" / "server.secret").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    match.signal(SIGTERM);
    EXPECT_EQ(match.wait(20s), 0);
    std::filesystem::remove_all(dir);
}

// Both servers as the developer starts them: the lobby seats two devices in one match, the match
// server plays it and books each game with the lobby once.
TEST(MatchProcess, GamesAreBookedWithTheLobbyOnceEach) {
    const auto dir = scratch("booked");
    const std::filesystem::path root(ORVANTA_SOURCE_DIR);
    Child lobby(ORVANTA_LOBBY_BIN, {"--port", "0", "--data", (dir / "data").string(), "--config",
                                    (root / "assets/xml/config.xml").string()});
    const int lobbyPort = lobby.readyPort("lobby");
    ASSERT_GT(lobbyPort, 0);
    Child match(ORVANTA_MATCH_BIN, {"--port", "0", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                                    "--secret-file", (dir / "data" / "server.secret").string()});
    const int port = match.readyPort("match");
    ASSERT_GT(port, 0);

    lobbytest::TestDevice one(lobbyPort, "match-process-1"), two(lobbyPort, "match-process-2");
    ASSERT_EQ(one.login().command, 0);
    ASSERT_EQ(two.login().command, 0);
    auto idOf = [](lobbytest::TestDevice& d) {
        auto u = d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
        return u ? u->userId : std::string();
    };
    auto coinOf = [](lobbytest::TestDevice& d) {
        return d.call("lobbyRemoting", "getSelfCoin").message.toNumber();
    };
    auto seatOf = [](lobbytest::TestDevice& d) {
        return d.call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("1.24.1")})
            .as<billiard::ServerEnterGameVo>();
    };
    const std::string idOne = idOf(one), idTwo = idOf(two);
    auto seatOne = seatOf(one), seatTwo = seatOf(two);
    ASSERT_TRUE(seatOne && seatTwo);
    std::map<std::string, double> coins = {{idOne, coinOf(one)}, {idTwo, coinOf(two)}};

    Table t;
    ASSERT_TRUE(t.seat(port, idOne, seatOne->token, idTwo, seatTwo->token));
    for (int game = 1; game <= 2; ++game) {
        ASSERT_TRUE(t.playTurn()) << "game " << game;
        const std::string winner = t.foulOut(), loser = winner == idOne ? idTwo : idOne;
        auto ra = Table::result(*t.a), rb = Table::result(*t.b);
        ASSERT_TRUE(ra && rb) << "game " << game << "\n" << match.stderrSoFar();
        EXPECT_EQ(ra->winPlayerId, winner);
        coins[winner] += ra->winCoin;
        coins[loser] -= ra->winCoin;
        // Each side's result carries its own booked values, which are the lobby's.
        EXPECT_EQ(ra->userId, idOne);
        EXPECT_EQ(rb->userId, idTwo);
        EXPECT_EQ(double(ra->coin), coinOf(one));
        EXPECT_EQ(double(rb->coin), coinOf(two));
        EXPECT_EQ(coinOf(one), coins[idOne]) << "game " << game;
        EXPECT_EQ(coinOf(two), coins[idTwo]) << "game " << game;
        if (game == 2) break;
        t.a->send(SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
        t.b->send(SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
        auto start = Table::readStart(*t.a);
        ASSERT_TRUE(start && Table::readStart(*t.b));
        t.restart(*start);
    }
    match.signal(SIGTERM);
    lobby.signal(SIGTERM);
    EXPECT_EQ(match.wait(20s), 0);
    EXPECT_EQ(lobby.wait(20s), 0);
    std::filesystem::remove_all(dir);
}

// One honest player and one who breaks the protocol mid-game, a new room each time on the same
// server: the breaker is closed, the honest one wins the game and is told so, and the server
// plays on.
TEST(MatchProcess, APeerBreakingTheProtocolIsClosedAndTheServerPlaysOn) {
    const auto dir = scratch("hostile");
    const auto secretFile = dir / "data" / "server.secret";
    auto key = ServerSecret::load(secretFile);
    ASSERT_TRUE(key);
    Child match(ORVANTA_MATCH_BIN, {"--port", "0", "--secret-file", secretFile.string()});
    const int port = match.readyPort("match");
    ASSERT_GT(port, 0);
    SystemWallClock wall;
    RoomTokenSigner signer(*key, wall);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto shot = [](Table& t, auto change) {
        auto s = t.stroke();
        change(s);
        return HallTest::shotFrame(s);
    };
    auto frameOf = [](int code, const Bytes& body) {
        Bytes f = {0, 0, 0};
        f[0] = std::uint8_t(code);
        f[1] = std::uint8_t((body.size() + 3) >> 8);
        f[2] = std::uint8_t((body.size() + 3) & 0xff);
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    struct Row {
        const char* name;
        bool byShooter;  // else the player waiting for the shot breaks the protocol
        std::function<Bytes(Table&)> bytes;
    };
    const std::vector<Row> rows = {
        {"a shot from the seat not on turn", false, [&](Table& t) { return shot(t, [](auto&) {}); }},
        {"a shot with a NaN velocity", true,
         [&](Table& t) { return shot(t, [&](auto& s) { s.velocityX = nan; }); }},
        {"a shot with power past 250", true,
         [&](Table& t) { return shot(t, [](auto& s) { s.power = 251; }); }},
        {"a shot of 50 bytes", true,
         [&](Table&) { return frameOf(MessageCode::R_HITTING_BALL, Bytes(47, 1)); }},
        {"an odd code", false, [&](Table&) { return frameOf(MessageCode::S_KEEP_ALIVE, {}); }},
        {"an unknown code", false, [&](Table&) { return frameOf(98, {}); }},
        {"a length below 3", true,
         [&](Table&) {
             return Bytes{MessageCode::R_KEEP_ALIVE, 0, 2};
         }},
        {"a frame over 8 KiB", false,
         [&](Table&) {
             Bytes f = frameOf(MessageCode::R_SEND_CHAT, Bytes(9000, '1'));
             return f;
         }},
        {"a flood of aim relays", true,
         [&](Table& t) {
             Bytes all;
             for (int i = 0; i < 100; ++i) {
                 Bytes f = SocketUtils::genMsgByteAndPoint(MessageCode::R_UPDATE_VELOCITY,
                                                           billiard::HitCount::lowByte(t.hc), i, i);
                 all.insert(all.end(), f.begin(), f.end());
             }
             return all;
         }},
        {"a flood of chats", false,
         [&](Table&) {
             Bytes all;
             for (int i = 0; i < 10; ++i) {
                 Bytes f = SocketUtils::genMsgStr(MessageCode::R_SEND_CHAT, std::string("1,3"));
                 all.insert(all.end(), f.begin(), f.end());
             }
             return all;
         }},
        {"a second log-in on the connection", false,
         [&](Table& t) { return loginFrame(t.idB, *signer.issue(t.idB, "100203", t.fullname)); }},
    };
    int room = 0;
    auto seatPair = [&](Table& t) {
        ++room;
        const std::string name = "100203" + std::to_string(room % 10000 + 10000).substr(1);
        const std::string ua = std::to_string(210000 + room * 2), ub = std::to_string(210001 + room * 2);
        return t.seat(port, ua, *signer.issue(ua, "100203", name), ub, *signer.issue(ub, "100203", name));
    };
    for (const Row& r : rows) {
        Table t;
        ASSERT_TRUE(seatPair(t)) << r.name;
        ASSERT_TRUE(t.playTurn()) << r.name;  // the game is under way
        Peer& breaker = r.byShooter ? t.shooter() : t.waiter();
        Peer& honest = r.byShooter ? t.waiter() : t.shooter();
        const std::string honestId = &honest == t.a.get() ? t.idA : t.idB;
        breaker.send(r.bytes(t));
        EXPECT_TRUE(breaker.closedWith(MessageCode::WRONG_DATA)) << r.name;
        auto won = Table::result(honest);
        ASSERT_TRUE(won) << r.name;
        EXPECT_EQ(won->winPlayerId, honestId) << r.name;
        // The other seat does not play again: the room is released, and the honest one told so.
        EXPECT_TRUE(honest.waitFor(MessageCode::S_REPLAY_AT_GAME_OVER)) << r.name;
        EXPECT_TRUE(honest.waitFor(MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER)) << r.name;
        EXPECT_TRUE(honest.closes()) << r.name;
    }

    // A stale shot is ignored, and reports that disagree (one of them a claimed win) change
    // nothing: the server's own play goes on.
    {
        Table t;
        ASSERT_TRUE(seatPair(t));
        ASSERT_TRUE(t.playTurn());
        t.shooter().send(shot(t, [](auto& s) { s.ballHittingCount -= 1; }));
        EXPECT_FALSE(t.waiter().waitFor(MessageCode::S_HITTING_BALL, 300ms));
        EXPECT_FALSE(t.shooter().closed());
        Lie win;
        win.gameOverType = 1;
        win.pocketed = std::vector<int>{8};
        t.shootAndReport(false, {}, win);
        auto next = t.nextTurn();
        ASSERT_TRUE(next) << "the game goes on";
        EXPECT_FALSE(t.a->closed());
        EXPECT_FALSE(t.b->closed());
        EXPECT_FALSE(t.a->waitFor(MessageCode::S_GAME_OVER, 200ms));
    }

    // After all of it, a new room plays a whole game.
    Table t;
    ASSERT_TRUE(seatPair(t));
    ASSERT_TRUE(t.playTurn());
    ASSERT_TRUE(t.playTurn());
    const std::string winner = t.foulOut();
    auto ra = Table::result(*t.a), rb = Table::result(*t.b);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->winPlayerId, winner);
    EXPECT_EQ(rb->winPlayerId, winner);
    match.signal(SIGTERM);
    EXPECT_EQ(match.wait(20s), 0);
    std::filesystem::remove_all(dir);
}

// The test options of the real program, at 20 times real time: a player dropped once at a hit
// count comes back to its seat (S 9, then the running game), and a held result comes late.
TEST(MatchProcess, TestDropsAndAHeldResultOnTheScaledClock) {
    const auto dir = scratch("drops");
    const auto secretFile = dir / "data" / "server.secret";
    auto key = ServerSecret::load(secretFile);
    ASSERT_TRUE(key);
    SystemWallClock wall;
    RoomTokenSigner signer(*key, wall);
    for (const char* when : {"turn", "shot"}) {
        SCOPED_TRACE(when);
        const std::string ua = "220001", ub = "220002", name = "1002031234";
        const std::string ta = *signer.issue(ua, "100203", name), tb = *signer.issue(ub, "100203", name);
        Child match(ORVANTA_MATCH_BIN,
                    {"--port", "0", "--secret-file", secretFile.string(), "--time-scale", "20", "--test-drop",
                     ua + "@2:" + when, "--test-delay-gameover-ms", "5000"});
        const int port = match.readyPort("match");
        ASSERT_GT(port, 0);
        Table t;
        ASSERT_TRUE(t.seat(port, ua, ta, ub, tb));
        const bool atShot = std::string(when) == "shot";
        auto nextOf = [&t](Peer& peer, const MatchTable::Played& played) {
            auto next = peer.waitFor(MessageCode::S_NEXT_ROUND);
            auto vo = next ? SocketUtils::genNextRoundVo(*next->msg) : std::nullopt;
            if (!vo) return false;
            t.follow->after(played, vo);
            t.hc = vo->hittingBallCount;
            t.shooterId = vo->nextRoundUserId;
            return true;
        };
        if (atShot) {
            ASSERT_TRUE(t.playTurn());
            ASSERT_EQ(t.hc, 2);
            // Dropped while the balls of the shot at 2 move; the other's report is not waited for.
            const auto s = t.stroke();
            const MatchTable::Played p = t.follow->predict(s);
            t.shooter().send(HallTest::shotFrame(s));
            ASSERT_TRUE(t.a->closes());
            ASSERT_TRUE(t.b->waitFor(MessageCode::S_HITTING_BALL));
            t.b->send(t.follow->report(p));
            ASSERT_TRUE(nextOf(*t.b, p));
            EXPECT_EQ(t.hc, 3);
        } else {
            // Dropped as the turn at 2 begins, while its shot is awaited.
            const auto s = t.stroke();
            const MatchTable::Played p = t.follow->predict(s);
            t.shooter().send(HallTest::shotFrame(s));
            ASSERT_TRUE(t.b->waitFor(MessageCode::S_HITTING_BALL));
            t.a->send(t.follow->report(p));
            t.b->send(t.follow->report(p));
            ASSERT_TRUE(nextOf(*t.b, p));
            EXPECT_EQ(t.hc, 2);
            ASSERT_TRUE(t.a->closes());
        }
        EXPECT_FALSE(t.b->closed());
        // Back on a new connection with the same token: its seat, then the game as it stands.
        t.a = std::make_unique<Peer>(port);
        t.a->send(loginFrame(ua, ta));
        auto ready = t.a->waitFor(MessageCode::S_ENTER_ROOM_READY);
        ASSERT_TRUE(ready && ready->msg);
        EXPECT_EQ(int((*ready->msg)[0]), t.hc);
        auto x = t.a->waitFor(MessageCode::S_RETURN_ENTER_EXIST_GAME),
             y = t.a->waitFor(MessageCode::S_RETURN_ENTER_EXIST_GAME);
        ASSERT_TRUE(x && y && x->msg && y->msg);
        const bool xFirst = (*x->msg)[0] == SocketUtils::PLAYERS_PART;
        auto snap = SocketUtils::genStartGameDataV2(xFirst ? *x->msg : *y->msg, xFirst ? *y->msg : *x->msg);
        ASSERT_TRUE(snap && snap->nextRoundVo);
        EXPECT_EQ(snap->nextRoundVo->hittingBallCount, t.hc);
        EXPECT_EQ(snap->nextRoundVo->nextRoundUserId, t.shooterId);
        EXPECT_EQ(snap->fullname, t.fullname);
        // The game goes on, and its result is held 5000 ms of the server's clock (250 ms here).
        ASSERT_TRUE(t.playTurn());
        const std::string winner = t.foulOut();
        EXPECT_FALSE(t.a->waitFor(MessageCode::S_GAME_OVER, 100ms));
        auto ra = Table::result(*t.a), rb = Table::result(*t.b);
        ASSERT_TRUE(ra && rb);
        EXPECT_EQ(ra->winPlayerId, winner);
        EXPECT_EQ(rb->winPlayerId, winner);
        match.signal(SIGTERM);
        EXPECT_EQ(match.wait(20s), 0);
    }
    std::filesystem::remove_all(dir);
}

// A lobby that cannot be reached: the booking is tried again and again, the server keeps
// serving meanwhile, and the result goes out at last without booked values.
// The lobby is killed before a game ends and the match server right after it: the players hear
// the result as pending, the match server comes back on its own port at once, the lobby comes
// back later, and the kept result is booked exactly once.
TEST(MatchProcess, AResultOutlivesAKilledLobbyAndAKilledMatchServer) {
    const auto dir = scratch("outage");
    const std::filesystem::path root(ORVANTA_SOURCE_DIR);
    const std::vector<std::string> lobbyArgs = {"--data", (dir / "data").string(), "--config",
                                                (root / "assets/xml/config.xml").string()};
    auto lobbyOn = [&](int p) {
        std::vector<std::string> a = {"--port", std::to_string(p)};
        a.insert(a.end(), lobbyArgs.begin(), lobbyArgs.end());
        return std::make_unique<Child>(ORVANTA_LOBBY_BIN, a);
    };
    auto lobby = lobbyOn(0);
    const int lobbyPort = lobby->readyPort("lobby");
    ASSERT_GT(lobbyPort, 0);
    auto matchOn = [&](int p) {
        return std::make_unique<Child>(
            ORVANTA_MATCH_BIN,
            std::vector<std::string>{"--port", std::to_string(p), "--time-scale", "50", "--lobby",
                                     "127.0.0.1:" + std::to_string(lobbyPort), "--secret-file",
                                     (dir / "data" / "server.secret").string()});
    };
    auto match = matchOn(0);
    const int port = match->readyPort("match");
    ASSERT_GT(port, 0);

    lobbytest::TestDevice one(lobbyPort, "outage-1"), two(lobbyPort, "outage-2");
    ASSERT_EQ(one.login().command, 0);
    ASSERT_EQ(two.login().command, 0);
    auto self = [](lobbytest::TestDevice& d) {
        return d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    };
    auto seatOf = [](lobbytest::TestDevice& d) {
        return d.call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("1.24.1")})
            .as<billiard::ServerEnterGameVo>();
    };
    const auto u1 = self(one), u2 = self(two);
    ASSERT_TRUE(u1 && u2);
    auto seatOne = seatOf(one), seatTwo = seatOf(two);
    ASSERT_TRUE(seatOne && seatTwo);

    Table t;
    ASSERT_TRUE(t.seat(port, u1->userId, seatOne->token, u2->userId, seatTwo->token));
    lobby->signal(SIGKILL);
    lobby->wait(20s);
    const std::string winner = t.foulOut();
    auto ra = Table::result(*t.a);
    ASSERT_TRUE(ra) << match->stderrSoFar();
    EXPECT_EQ(ra->winPlayerId, winner);
    EXPECT_TRUE(ra->userId.empty()) << "pending: no booked values";
    EXPECT_NE(match->stderrSoFar().find("is kept until the lobby books it"), std::string::npos);

    match->signal(SIGKILL);
    match->wait(20s);
    // Its port again at once, past the killed server's connections.
    match = matchOn(port);
    ASSERT_EQ(match->readyPort("match"), port) << match->stderrText();
    // A token of the match whose room is gone seats no one.
    Table again;
    EXPECT_FALSE(again.seat(port, u1->userId, seatOne->token, u2->userId, seatTwo->token));

    lobby = lobbyOn(lobbyPort);
    ASSERT_EQ(lobby->readyPort("lobby"), lobbyPort);
    const double bet = ra->winCoin;
    const bool oneWon = winner == u1->userId;
    std::shared_ptr<billiard::UserInfoVo> n1, n2;
    for (int i = 0; i < 200; ++i) {
        n1 = self(one);
        n2 = self(two);
        if (n1 && n2 && n1->coin != u1->coin) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(n1 && n2);
    EXPECT_EQ(n1->coin, u1->coin + (oneWon ? bet : -bet));
    EXPECT_EQ(n2->coin, u2->coin + (oneWon ? -bet : bet));
    // Nobody is sent back into a match of the server that went away.
    EXPECT_TRUE(n1->fullname.empty()) << n1->fullname;
    EXPECT_TRUE(n2->fullname.empty()) << n2->fullname;
    match->signal(SIGTERM);
    lobby->signal(SIGTERM);
    EXPECT_EQ(match->wait(20s), 0);
    EXPECT_EQ(lobby->wait(20s), 0);
    std::filesystem::remove_all(dir);
}

// The game's own match connection (its TCP transport and frame reader) against the program:
// the greeting comes alone, the log-in is answered, the start and a turn read with the game's
// readers, and the "hash" of the next turn checks out on the client.
TEST(MatchProcess, TheGamesOwnConnectionPlaysATurnWithTheProgram) {
    const auto dir = scratch("client");
    const auto secretFile = dir / "data" / "server.secret";
    auto key = ServerSecret::load(secretFile);
    ASSERT_TRUE(key);
    SystemWallClock wall;
    RoomTokenSigner signer(*key, wall);
    Child match(ORVANTA_MATCH_BIN, {"--port", "0", "--secret-file", secretFile.string()});
    const int port = match.readyPort("match");
    ASSERT_GT(port, 0);

    struct Side : billiard::SocketClient::Listener {
        bool connected = false, verified = false, closed = false, ioError = false;
        int faults = 0;
        std::deque<SocketMessage> inbox;
        void onSocketConnect() override { connected = true; }
        void onSocketVerified() override { verified = true; }
        void onSocketMessage(const SocketMessage& m) override { inbox.push_back(m); }
        void onSocketClose() override { closed = true; }
        void onSocketIoError() override { ioError = true; }
        void onSocketSecurityError() override { ioError = true; }
        void onSocketFault(const billiard::MoveErrorVo&) override { ++faults; }
        std::optional<SocketMessage> take(int code) {
            for (size_t i = 0; i < inbox.size(); ++i)
                if (inbox[i].code == code) {
                    SocketMessage m = inbox[i];
                    inbox.erase(inbox.begin() + long(i));
                    return m;
                }
            return std::nullopt;
        }
        size_t count(int code) const {
            return size_t(
                std::count_if(inbox.begin(), inbox.end(), [code](const auto& m) { return m.code == code; }));
        }
    };
    platform::SteadyClock clock;
    platform::TimerService timers(clock);
    platform::TcpConnectionService net(timers);
    Side sa, sb;
    billiard::SocketClient a(1, net.create(), clock, sa), b(2, net.create(), clock, sb);
    auto until = [&](auto done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            net.poll();
            timers.runDue();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    };
    a.connect("127.0.0.1", port, 5000);
    b.connect("127.0.0.1", port, 5000);
    ASSERT_TRUE(until([&] { return sa.verified && sb.verified; }));
    const std::string name = "1002035555", ua = "240001", ub = "240002";
    ASSERT_TRUE(a.sendMsg(loginFrame(ua, *signer.issue(ua, "100203", name))));
    ASSERT_TRUE(b.sendMsg(loginFrame(ub, *signer.issue(ub, "100203", name))));
    ASSERT_TRUE(until([&] {
        return sa.count(MessageCode::S_START_GAME) == 2 && sb.count(MessageCode::S_START_GAME) == 2;
    }));
    EXPECT_TRUE(sa.take(MessageCode::S_MSG_REVI_RESP));
    EXPECT_TRUE(sa.take(MessageCode::S_ENTER_ROOM_READY));
    auto x = sa.take(MessageCode::S_START_GAME), y = sa.take(MessageCode::S_START_GAME);
    ASSERT_TRUE(x && y && x->msg && y->msg);
    const bool xFirst = (*x->msg)[0] == SocketUtils::PLAYERS_PART;
    std::string why;
    auto start =
        SocketUtils::genStartGameDataV2(xFirst ? *x->msg : *y->msg, xFirst ? *y->msg : *x->msg, &why);
    ASSERT_TRUE(start && start->nextRoundVo) << why;
    EXPECT_EQ(start->fullname, name);
    const bool aShoots = start->nextRoundVo->nextRoundUserId == ua;
    billiard::SocketClient& shooter = aShoots ? a : b;
    const Bytes shot = HallTest::shotFrame(HallTest::shotAt(1, start->balls));
    ASSERT_TRUE(shooter.sendMsg(shot));
    ASSERT_TRUE(until(
        [&] { return sa.count(MessageCode::S_HITTING_BALL) && sb.count(MessageCode::S_HITTING_BALL); }));
    auto echo = (aShoots ? sb : sa).take(MessageCode::S_HITTING_BALL);
    ASSERT_TRUE(echo && echo->msg);
    EXPECT_EQ(*echo->msg, Bytes(shot.begin() + 3, shot.end()));
    auto relayed = SocketUtils::genHitBallVo(*echo->msg);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->ballHittingCount, 1);
    ASSERT_TRUE(a.sendMsg(HallTest::reportFrame(1, start->balls)));
    ASSERT_TRUE(b.sendMsg(HallTest::reportFrame(1, start->balls)));
    ASSERT_TRUE(
        until([&] { return sa.count(MessageCode::S_NEXT_ROUND) && sb.count(MessageCode::S_NEXT_ROUND); }));
    auto na = sa.take(MessageCode::S_NEXT_ROUND), nb = sb.take(MessageCode::S_NEXT_ROUND);
    ASSERT_TRUE(na && nb && na->msg);
    EXPECT_EQ(*na->msg, *nb->msg);
    auto next = SocketUtils::genNextRoundVo(*na->msg, &why);
    ASSERT_TRUE(next) << why;
    EXPECT_EQ(next->hittingBallCount, 2);
    ASSERT_TRUE(next->sourceHash && next->targetHash);
    EXPECT_FALSE(next->sourceHash->empty());
    EXPECT_EQ(*next->sourceHash, *next->targetHash);  // the digest the client checks
    EXPECT_EQ(sa.faults + sb.faults, 0);
    // The server stops: both connections see it go.
    match.signal(SIGTERM);
    EXPECT_EQ(match.wait(20s), 0);
    EXPECT_TRUE(until([&] { return (sa.closed || sa.ioError) && (sb.closed || sb.ioError); }));
    std::filesystem::remove_all(dir);
}

// The game's match connection itself (its proxy over the game's TCP transport, with the game
// model of an online room) seated by the program against a player on a plain socket: the
// log-in the program accepts, the start the game takes, the first shot and both rest reports
// to the next turn, chat both ways, and the program's stop.
class GameConnection : public billiard::testing::MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.selfId = "250001";
        svc.opponentId = "250002";
        billiard::ModelLog::setSink([](billiard::ModelLog::Level, const std::string&) {});
        listen();
    }
    void TearDown() override {
        billiard::ModelLog::setSink(nullptr);
        MatchTestEnv::TearDown();
    }
};

TEST_F(GameConnection, TheGamesProxyPlaysAWholeTurnWithTheProgram) {
    const auto dir = scratch("proxy");
    const auto secretFile = dir / "data" / "server.secret";
    auto key = ServerSecret::load(secretFile);
    ASSERT_TRUE(key);
    SystemWallClock wall;
    RoomTokenSigner signer(*key, wall);
    Child match(ORVANTA_MATCH_BIN, {"--port", "0", "--secret-file", secretFile.string()});
    const int port = match.readyPort("match");
    ASSERT_GT(port, 0);
    const std::string name = "1002036666";

    Peer other(port);
    other.send(loginFrame(svc.opponentId, *signer.issue(svc.opponentId, "100203", name)));
    ASSERT_TRUE(other.waitFor(MessageCode::S_ENTER_ROOM_READY));

    platform::TcpConnectionService service(loop.timers());
    auto proxy = std::make_shared<billiard::SocketProxy>(*clock, loop.timers(),
                                                         [&service] { return service.create(); });
    facade().registerProxy(proxy);
    auto answer = std::make_shared<billiard::ServerEnterGameVo>();
    answer->serverAddr = "127.0.0.1";
    answer->serverPort = port;
    answer->token = *signer.issue(svc.selfId, "100203", name);
    proxy->connect(answer);
    auto pollUntil = [&](auto done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            service.poll();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    };
    ASSERT_TRUE(pollUntil([&] { return recorder->count(F::START_ONLINE_GAME) == 1; })) << match.stderrSoFar();
    EXPECT_EQ(proxy->state(), billiard::SocketProxy::STATE_WAIT_HIT_BALL);
    auto begun = Table::readStart(other);
    ASSERT_TRUE(begun);
    EXPECT_EQ(begun->fullname, name);

    // The first shot: the game model takes the program's first turn; whoever breaks, the other
    // side gets the shot as it was written.
    start(ONLINE_ROOM, false, 100);
    game->startNextRound(*begun->nextRoundVo);
    billiard::ServerHittingBallVo shot = HallTest::shotAt(1, begun->balls);
    shot.userId = begun->nextRoundVo->nextRoundUserId;
    const Bytes written = billiard::SocketUtils::genHitBallByteArray(shot);
    if (begun->nextRoundVo->nextRoundUserId == svc.selfId) {
        ASSERT_EQ(game->currPlayer(), 0u);
        ASSERT_TRUE(proxy->sendHitBall(shot, true));
        for (int i = 0; i < 200; ++i) service.poll();
        auto echo = other.waitFor(MessageCode::S_HITTING_BALL);
        ASSERT_TRUE(echo && echo->msg) << match.stderrSoFar();
        EXPECT_EQ(*echo->msg, written);
    } else {
        other.send(SocketUtils::genMsgByteArray(MessageCode::R_HITTING_BALL, written));
        ASSERT_TRUE(other.waitFor(MessageCode::S_HITTING_BALL));
        EXPECT_TRUE(
            pollUntil([&] { return proxy->state() == billiard::SocketProxy::STATE_WAIL_BALL_MOVE_FINISH; }));
    }

    // Both report the same rest: the table as the program dealt it, read by the game's own
    // writer from its table; the program's next turn reaches both.
    std::vector<billiard::BallPtr> laid;
    billiard::BallPtr cue;
    for (const auto& b : begun->balls) {
        laid.push_back(ball(b.number, b.positionX, b.positionY, b.state));
        if (b.number == 0) cue = laid.back();
    }
    billiard::gameTable().setBalls(laid, cue);
    billiard::BallMoveFinishVo rest;
    rest.userId = svc.selfId;
    rest.currHittingCount = 1;
    rest.gameOverType = -1;
    const size_t turnsBefore = recorder->count(F::NEXT_ROUND);
    proxy->sendBallMoveFinish(rest, std::nullopt);
    other.send(HallTest::reportFrame(1, begun->balls));
    auto next = other.waitFor(MessageCode::S_NEXT_ROUND);
    ASSERT_TRUE(next) << match.stderrSoFar();
    EXPECT_TRUE(pollUntil([&] { return recorder->count(F::NEXT_ROUND) == turnsBefore + 1; }));
    auto vo = SocketUtils::genNextRoundVo(*next->msg);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->hittingBallCount, 2);

    // Chat both ways, each past the other's gap.
    clock->advance(60000);
    proxy->sendChat1(3);
    auto chat = other.waitFor(MessageCode::S_SEND_CHAT);
    ASSERT_TRUE(chat && chat->msg);
    EXPECT_EQ(text(*chat), "1,3");
    other.send(SocketUtils::genMsgStr(MessageCode::R_SEND_CHAT, std::string("1,7")));
    EXPECT_TRUE(pollUntil([&] { return recorder->count(F::SHOW_OPPO_CHAT) == 1; }));

    // The program stops: the game hears its connection go.
    match.signal(SIGTERM);
    EXPECT_EQ(match.wait(20s), 0);
    EXPECT_TRUE(pollUntil([&] { return recorder->count(F::SOCKET_DISCONNECT) >= 1; }));
    proxy->disconnect();
    facade().removeProxy(billiard::SocketProxy::NAME);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server::test
