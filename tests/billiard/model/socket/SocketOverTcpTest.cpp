// The match connection over a real loopback TCP connection: greeting, log-in, the server's
// frames packed into one write and cut across others, the acknowledgements and the close.
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <thread>

#include "SocketFixture.h"
#include "platform/net/TcpConnectionService.h"

namespace billiard::testing {
namespace {

using asio::ip::tcp;
using F = VarevedGameFacade;
using MC = MessageCode;
using Bytes = std::vector<std::uint8_t>;

// Uses the match environment without scripted peers, since the test brings its own server. Log
// lines are swallowed by an empty sink.
class SocketOverTcp : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.selfId = "u1";
        svc.opponentId = "u2";
        ModelLog::setSink([](ModelLog::Level, const std::string&) {});
        listen();
    }
    void TearDown() override {
        ModelLog::setSink(nullptr);
        MatchTestEnv::TearDown();
    }
};

// Reads exactly one frame, blocking until it is complete. Byte 0 is the code, and bytes 1 and 2
// hold the total length, high byte first, header included: 0 and 4 mean one body byte after the
// three of the header. A length of 3 or less returns the header alone.
Bytes readFrame(tcp::socket& s) {
    std::uint8_t head[3];
    asio::read(s, asio::buffer(head, 3));
    const std::size_t len = (std::size_t(head[1]) << 8) | head[2];
    Bytes frame(head, head + 3);
    if (len > 3) {
        frame.resize(len);
        asio::read(s, asio::buffer(frame.data() + 3, len - 3));
    }
    return frame;
}

TEST_F(SocketOverTcp, LogsInAndStartsAMatchFromOneWriteCutAnywhere) {
    // The server's first frames, built here, go out in two writes cut inside the second frame.
    const nlohmann::json players = {
        {"users",
         {{{"userId", "u1"}, {"coin", 1000}, {"username", "Ann"}, {"picUrl", ""}, {"exp", 5}},
          {{"userId", "u2"}, {"coin", 900}, {"username", "Bob"}, {"picUrl", ""}, {"exp", 6}}}},
        {"rl", 0},
        {"fullname", "102001ABCD"}};
    NextRoundVo next;
    next.nextRoundUserId = "u1";
    next.hittingBallCount = 1;
    next.countDown = 30;
    next.fouls = std::vector<int>{};
    std::vector<BallSimpleDataVo> balls(2);
    balls[0].positionX = 200;
    balls[0].positionY = 190;
    balls[1].number = 8;
    balls[1].positionX = 400;
    balls[1].positionY = 190;
    Bytes out = SocketUtils::genMsgByteArray(MC::S_ENTER_ROOM_READY, {0});
    // Both halves of the start message are appended to the same buffer, each as a full frame with
    // its own header.
    for (const Bytes& part :
         {SocketUtils::genStartGamePlayersPart(players, SocketUtils::genNextRoundJson(next, true)),
          SocketUtils::genStartGameBallsPart(SocketUtils::genBallsByteArry(balls))}) {
        Bytes f = SocketUtils::genMsgByteArray(MC::S_START_GAME, part);
        out.insert(out.end(), f.begin(), f.end());
    }
    // The log-in answer takes 3 + 1 = 4 bytes, so the cut falls 13 bytes into the next frame,
    // behind its header and inside its body.
    const std::size_t cut = 17;

    std::string login;
    std::vector<int> acked;
    // Only this flag is read while the server thread runs. login and acked are plain values, so
    // they may be read only after the join.
    std::atomic<bool> done{false};
    asio::io_context io;
    // Port 0 lets the system choose a free one, read back on the next line. The acceptor already
    // listens before the client connects, so a late server thread does no harm.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int port = acceptor.local_endpoint().port();
    std::thread server([&] {
        tcp::socket s(io);
        asio::error_code ec;
        acceptor.accept(s, ec);
        if (ec) return;
        // The greeting has to come before the read, because the client's log-in answers it.
        asio::write(s, asio::buffer(std::string("orvanta-match test")));
        Bytes r0 = readFrame(s);
        if (r0[0] == MC::R_VAILD_TOKEN) login.assign(r0.begin() + 3, r0.end());
        asio::write(s, asio::buffer(out.data(), cut));
        // Gives the client time to read the first piece alone; without the pause TCP could well
        // deliver both writes together.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        asio::write(s, asio::buffer(out.data() + cut, out.size() - cut));
        // Three frames were sent, so three acknowledgements are due, each carrying the
        // acknowledged code as its single body byte.
        for (int i = 0; i < 3; ++i) {
            Bytes f = readFrame(s);
            if (f[0] == MC::R_MSG_REVI_RESP && f.size() == 4) acked.push_back(f[3]);
        }
        done = true;
        s.close();
    });

    platform::TcpConnectionService service(loop.timers());
    auto proxy =
        std::make_shared<SocketProxy>(*clock, loop.timers(), [&service] { return service.create(); });
    facade().registerProxy(proxy);
    auto answer = std::make_shared<ServerEnterGameVo>();
    answer->serverAddr = "127.0.0.1";
    answer->serverPort = port;
    answer->token = "tok-over-tcp";
    proxy->connect(answer);
    // Polls the service until the server is done and the client has noticed the close, for at most
    // 3000 rounds of at least 1 ms. Waiting for done alone could end before the disconnect is
    // reported.
    for (int i = 0; i < 3000 && !(done && recorder->count(F::SOCKET_DISCONNECT)); ++i) {
        service.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.join();
    // Must stop the test here, as parsing an empty text would throw.
    ASSERT_FALSE(login.empty());
    EXPECT_EQ(nlohmann::json::parse(login)["token"], "tok-over-tcp");
    EXPECT_EQ(recorder->count(F::START_ONLINE_GAME), 1u);
    EXPECT_EQ(acked, (std::vector<int>{MC::S_ENTER_ROOM_READY, MC::S_START_GAME, MC::S_START_GAME}));
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
    // The server closed: an automatic reconnection is on its way.
    EXPECT_EQ(recorder->count(F::SOCKET_DISCONNECT), 1u);
    EXPECT_EQ(proxy->reconnectCount(), 1);
    // The proxy's connection maker refers to the local service. Disconnecting ends the
    // reconnection under way, and removing the proxy keeps the facade from holding it after the
    // service is gone.
    proxy->disconnect();
    facade().removeProxy(SocketProxy::NAME);
}

}  // namespace
}  // namespace billiard::testing
