/*
 * Runs the match server end to end over real loopback TCP: its greeting, a log-in cut into single
 * bytes, the log-in time-out, and the pairing of two players beside a client that sends no valid
 * frame. Each test calls start() first, which fills the key and the port that token() and open()
 * depend on. The server then runs on its own thread while the test thread connects, takes the
 * greeting, writes frames and polls for replies. TearDown stops the server before it joins that
 * thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MatchTestSupport.h"
#include "server/match/MatchServer.h"

namespace server::test {
namespace {

using asio::ip::tcp;

// The server on a loopback port in a thread of its own; the test talks to it with blocking
// sockets, as a client on another machine would.
class TcpTest : public ::testing::Test {
  protected:
    ServerSecretKey key{};
    SystemWallClock wall;
    std::unique_ptr<MatchServer> server;
    std::thread loop;
    int port = 0;
    // Never run: the test's sockets use synchronous calls only, which need no running context.
    asio::io_context io;

    void start(double timeScale = 1) {
        key.fill(3);
        MatchServer::Setup setup;
        setup.options.port = 0;
        setup.options.timeScale = timeScale;
        setup.options.ledger = ":memory:";  // each server of a test its own
        setup.secret = key;
        setup.config = shippedConfig();
        setup.seed = 5;
        server = std::make_unique<MatchServer>(std::move(setup));
        std::string error;
        // Port 0 lets the system pick a free port, and the number comes back before the thread
        // starts, so open() can use it once start() returns. If this fails, the assertion leaves
        // before the thread exists, hence the joinable() check in TearDown.
        port = server->start(&error);
        ASSERT_GT(port, 0) << error;
        loop = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        // run() has to return before join() can, and destroying a thread that is still joinable
        // would terminate the program.
        if (server) server->stop();
        if (loop.joinable()) loop.join();
    }
    tcp::socket open() {
        tcp::socket s(io);
        s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        return s;
    }
    // The two ids are the same for every user, so tokens for 200001 and 200002 differ in the
    // player and can meet in one game.
    std::string token(const std::string& user) {
        RoomTokenSigner signer(key, wall);
        return *signer.issue(user, "100203", "1002030001");
    }
    static Bytes loginFrame(const std::string& user, const std::string& tok) {
        return SocketUtils::genMsgObj(
            MessageCode::R_VAILD_TOKEN,
            json{{"token", tok}, {"userId", user}, {"needResp", true}, {"chatVer", 1}});
    }
    // Reads until `frames` frames came (or the peer closed, or 5 s passed); the greeting first.
    static std::vector<SocketMessage> readFrames(tcp::socket& s, size_t frames,
                                                 std::string* greeting = nullptr,
                                                 bool* closedByPeer = nullptr) {
        // Lives for one call, so the bytes of an unfinished frame do not carry over to the next
        // call.
        billiard::FrameReader reader(billiard::FrameReader::Accept::OddCodes);
        std::vector<SocketMessage> got;
        // Without a greeting string the first bytes go straight to the frame reader, so the
        // greeting must have been taken by an earlier call.
        bool greeted = greeting == nullptr;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Lets the loop check its deadline between reads. The socket stays this way afterwards, so
        // tests switch it back before they write.
        s.non_blocking(true);
        // With 0 frames the loop ends once the greeting is in. One read may hold several frames,
        // so more than asked for can come back.
        while ((got.size() < frames || !greeted) && std::chrono::steady_clock::now() < until) {
            std::array<std::uint8_t, 4096> buf;
            asio::error_code ec;
            size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (ec) {
                if (closedByPeer) *closedByPeer = true;
                break;
            }
            size_t from = 0;
            if (!greeted) {
                // The greeting is a line; the server sends nothing more before the log-in.
                greeting->assign(buf.begin(), buf.begin() + long(n));
                greeted = true;
                from = n;
            }
            auto r = reader.feed(buf.data() + from, n - from);
            for (auto& f : r.frames) got.push_back(std::move(f));
        }
        return got;
    }
};

TEST_F(TcpTest, AGreetingLineThenOneByteWritesMakeALogIn) {
    start();
    tcp::socket s = open();
    std::string greeting;
    readFrames(s, 0, &greeting);
    EXPECT_EQ(greeting, MatchHall::GREETING);
    s.non_blocking(false);
    for (std::uint8_t b : loginFrame("200001", token("200001"))) {
        asio::write(s, asio::buffer(&b, 1));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    auto got = readFrames(s, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, MessageCode::S_MSG_REVI_RESP);
    EXPECT_EQ(got[1].code, MessageCode::S_ENTER_ROOM_READY);
}

TEST_F(TcpTest, SilenceAfterHalfAFrameIsRefusedOnTheScaledClock) {
    start(100);  // the 10 s log-in wait passes in 0.1 s
    tcp::socket s = open();
    std::string greeting;
    readFrames(s, 0, &greeting);
    Bytes l = loginFrame("200001", token("200001"));
    s.non_blocking(false);
    // Half the bytes leave the frame incomplete, so only the log-in wait can end this connection.
    asio::write(s, asio::buffer(l.data(), l.size() / 2));
    bool closedByPeer = false;
    // One frame is expected, but asking for two keeps the loop reading until it sees the close.
    auto got = readFrames(s, 2, nullptr, &closedByPeer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, MessageCode::S_DISCONNECT_BY_SERVER);
    EXPECT_EQ(bodyJson(got[0])["errCode"], MessageCode::INVALID_TOKEN_DATA);
    EXPECT_TRUE(closedByPeer);
}

TEST_F(TcpTest, TwoClientsArePairedAndAHostileThirdDoesNotDisturbThem) {
    start();
    tcp::socket a = open(), b = open(), h = open();
    std::string g;
    readFrames(a, 0, &g);
    readFrames(b, 0, &g);
    readFrames(h, 0, &g);
    a.non_blocking(false);
    b.non_blocking(false);
    h.non_blocking(false);
    asio::write(h, asio::buffer(std::string("GET / HTTP/1.1\r\n\r\n")));
    Bytes la = loginFrame("200001", token("200001")), lb = loginFrame("200002", token("200002"));
    asio::write(a, asio::buffer(la));
    asio::write(b, asio::buffer(lb));
    // Both log-ins are written before either side is read, because the start frames need both
    // players. Four frames are the two log-in replies and then two start frames.
    auto ga = readFrames(a, 4), gb = readFrames(b, 4);
    ASSERT_EQ(ga.size(), 4u);
    ASSERT_EQ(gb.size(), 4u);
    EXPECT_EQ(ga[2].code, MessageCode::S_START_GAME);
    EXPECT_EQ(ga[3].code, MessageCode::S_START_GAME);
    bool closedByPeer = false;
    auto gh = readFrames(h, 1, nullptr, &closedByPeer);
    ASSERT_EQ(gh.size(), 1u);
    EXPECT_EQ(bodyJson(gh[0])["errCode"], MessageCode::INVALID_TOKEN_DATA);
}

}  // namespace
}  // namespace server::test
