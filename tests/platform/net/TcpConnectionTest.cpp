// The Asio connection against a loopback peer run on its own thread.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/net/TcpConnectionService.h"

namespace platform {
namespace {

using asio::ip::tcp;

// Keeps the order of the callbacks as words, so a test can compare the whole sequence. The bytes
// are gathered separately because TCP may split or merge writes, which leaves the number of "data"
// events open.
struct Recorder : TcpConnection::Listener {
    std::vector<std::string> events;
    std::string data;
    void onTcpConnected() override { events.push_back("connected"); }
    void onTcpData(const std::uint8_t* d, std::size_t n) override {
        data.append(reinterpret_cast<const char*>(d), n);
        events.push_back("data");
    }
    void onTcpClosed() override { events.push_back("closed"); }
    void onTcpError(TcpConnection::Error kind, const std::string&) override {
        events.push_back(kind == TcpConnection::Error::Io ? "ioError" : "securityError");
    }
};

// A peer that accepts one connection and runs a script on it.
class Peer {
  public:
    // The acceptor listens as soon as it is constructed, on a port the system picks, so a test may
    // connect before the thread reaches accept(). The script runs on that thread: whatever it
    // captures by reference must outlive the Peer.
    explicit Peer(std::function<void(tcp::socket&)> script)
        : _acceptor(_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        _port = _acceptor.local_endpoint().port();
        // The script is captured by copy, since the parameter is gone once the constructor
        // returns.
        _thread = std::thread([this, script] {
            tcp::socket s(_io);
            asio::error_code ec;
            _acceptor.accept(s, ec);
            // When accept() fails the script is skipped, but done is set all the same. The socket
            // closes as the thread's function ends, just after done is set, and that is the close
            // our side sees.
            if (!ec) script(s);
            done = true;
        });
    }
    ~Peer() {
        if (!done) {
            // A blocked accept is not woken by closing the acceptor: hand it a connection.
            asio::io_context io;
            // Should the script be running already, this extra connection just waits unaccepted,
            // and its own error is ignored.
            tcp::socket s(io);
            asio::error_code ec;
            s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(_port)),
                      ec);
        }
        // The join waits for a running script to end, which is why the scripts that wait in a loop
        // limit their rounds.
        if (_thread.joinable()) _thread.join();
    }
    int port() const { return _port; }
    std::atomic<bool> done{false};

  private:
    asio::io_context _io;
    tcp::acceptor _acceptor;
    int _port = 0;
    std::thread _thread;
};

// Polls up to 2000 times with a millisecond's sleep after each, so it gives up after two seconds
// or a little more. The condition is tested once more at the end, so one met by the last poll
// still counts.
template <class Pred>
bool pollUntil(TcpConnectionService& svc, Pred pred) {
    for (int i = 0; i < 2000 && !pred(); ++i) {
        svc.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

// A connection made to the peer's port and polled until it is up; null when it never came up.
std::unique_ptr<TcpConnection> connectedTo(TcpConnectionService& svc, int port, TcpConnection::Listener* l) {
    auto c = svc.create();
    c->setListener(l);
    c->connect("127.0.0.1", port, 10000);
    // On giving up, the connection is destroyed here and the caller sees null.
    if (!pollUntil(svc, [&] { return c->connected(); })) return nullptr;
    return c;
}

TEST(TcpConnection, ConnectsReadsWritesAndSeesThePeerClose) {
    std::string got;
    Peer peer([&](tcp::socket& s) {
        asio::write(s, asio::buffer(std::string("hello")));
        char buf[16];
        // Blocks until all four bytes of "ping" are in, however they were split on the way.
        size_t n = asio::read(s, asio::buffer(buf, 4));
        got.assign(buf, n);
        asio::write(s, asio::buffer(std::string("back")));
    });
    // This clock is never advanced, so the connect time-out cannot fire however slow the machine
    // is.
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    auto c = svc.create();
    Recorder r;
    c->setListener(&r);
    c->connect("127.0.0.1", peer.port(), 10000);
    EXPECT_TRUE(c->connecting());
    EXPECT_TRUE(r.events.empty()) << "events only come from poll";
    EXPECT_FALSE(c->send(reinterpret_cast<const std::uint8_t*>("x"), 1)) << "not connected yet";
    // Waits for the text and not for a count of events, since "hello" may come in pieces.
    ASSERT_TRUE(pollUntil(svc, [&] { return r.data == "hello"; }));
    EXPECT_EQ(r.events.front(), "connected");
    EXPECT_TRUE(c->connected());
    const std::string out = "ping";
    EXPECT_TRUE(c->send(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
    // The peer fills got before it writes "back" and closes, so got is complete once the close has
    // been seen.
    ASSERT_TRUE(pollUntil(svc, [&] { return !r.events.empty() && r.events.back() == "closed"; }));
    EXPECT_EQ(got, "ping");
    EXPECT_EQ(r.data, "helloback");
    EXPECT_FALSE(c->connected());
}

TEST(TcpConnection, ARefusedConnectionIsAnIoError) {
    int port;
    {
        // Borrows a free port and releases it at the end of the block, which leaves a port where
        // nothing listens.
        asio::io_context io;
        tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = a.local_endpoint().port();
    }
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    auto c = svc.create();
    Recorder r;
    c->setListener(&r);
    c->connect("127.0.0.1", port, 10000);
    ASSERT_TRUE(pollUntil(svc, [&] { return !r.events.empty(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"ioError"});
    EXPECT_FALSE(c->connecting());
}

TEST(TcpConnection, TheConnectTimeOutRunsOnTheGivenClock) {
    Peer peer([](tcp::socket&) {});
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    auto c = svc.create();
    Recorder r;
    c->setListener(&r);
    c->connect("127.0.0.1", peer.port(), 10000);
    // The limit is 10000 ms: nothing happens at 9999, and one more millisecond reaches it exactly.
    clock.advance(9999);
    timers.runDue();
    EXPECT_TRUE(r.events.empty());
    clock.advance(1);
    timers.runDue();  // before the connect was ever polled
    EXPECT_EQ(r.events, std::vector<std::string>{"ioError"});
    // The peer was listening, so the connect may well have succeeded in the system by now. These
    // polls would bring that result up, and it must be dropped.
    for (int i = 0; i < 50; ++i) svc.poll();
    EXPECT_EQ(r.events.size(), 1u) << "no event after the time-out";
}

TEST(TcpConnection, CloseAndDestructionRaiseNothing) {
    // The peer writes only once the connection is closed on our side: written earlier, the bytes
    // could arrive in the very poll that reports the connection.
    std::atomic<bool> closed{false};
    Peer peer([&closed](tcp::socket& s) {
        for (int i = 0; i < 5000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        asio::error_code wec;
        // The calls that take an error code are used because our side has closed: an exception
        // leaving the peer's thread would end the whole process.
        asio::write(s, asio::buffer(std::string("late")), wec);
        char b;
        asio::error_code ec;
        // Waits for a byte that never comes, so the peer keeps its socket open until our side's
        // close ends the read.
        asio::read(s, asio::buffer(&b, 1), ec);
    });
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    // Declared outside the block so that it outlives the connection and would record an event
    // raised after the destruction.
    Recorder r;
    {
        auto c = connectedTo(svc, peer.port(), &r);
        ASSERT_TRUE(c);
        c->close();
        closed = true;
        EXPECT_FALSE(c->connected());
        EXPECT_FALSE(c->send(reinterpret_cast<const std::uint8_t*>("x"), 1));
    }
    // Gives the peer's "late" about 50 ms to arrive and be wrongly reported.
    for (int i = 0; i < 50; ++i) {
        svc.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r.events, std::vector<std::string>{"connected"});
}

// A last reply queued behind a large write and followed at once by close() and the connection's
// destruction still reaches the peer whole, and the peer then sees our side close.
TEST(TcpConnection, BytesQueuedBeforeCloseStillReachThePeer) {
    // 16 MiB, chosen to be more than the sockets' buffers take at once, so that part of it is
    // still queued at close().
    const std::string big(16u << 20, 'b');
    const std::string reply = "bye";
    std::string got;
    bool sawEnd = false;
    Peer peer([&](tcp::socket& s) {
        // Reading late keeps the large write, and the reply behind it, in our queue at close().
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        char buf[65536];
        asio::error_code ec;
        for (;;) {
            const std::size_t n = s.read_some(asio::buffer(buf), ec);
            // Appending before the check is harmless: read_some() returns 0 together with an
            // error.
            got.append(buf, n);
            if (ec) break;
        }
        // End of file means that our side closed in order; a reset would give another error.
        sawEnd = ec == asio::error::eof;
    });
    // The clock stands still, so no linger timer can cut the sending short while the peer sleeps
    // in real time.
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    Recorder r;
    {
        auto c = connectedTo(svc, peer.port(), &r);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->send(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
        ASSERT_TRUE(c->send(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        c->close();
        EXPECT_FALSE(c->connected());
        EXPECT_FALSE(c->send(reinterpret_cast<const std::uint8_t*>("x"), 1)) << "nothing taken after close";
    }
    // The connection object is gone by now, so polling the service alone has to send the rest.
    // Reading the atomic done also makes the peer's writes to got and sawEnd visible here.
    ASSERT_TRUE(pollUntil(svc, [&] { return peer.done.load(); }));
    EXPECT_EQ(got.size(), big.size() + reply.size());
    EXPECT_EQ(got.substr(got.size() - reply.size()), reply);
    EXPECT_TRUE(sawEnd) << "an orderly close, not a reset";
    EXPECT_EQ(r.events, std::vector<std::string>{"connected"});
}

// A peer that takes nothing holds a closed connection only until the linger ends on the given
// clock; the poll never waits for it.
TEST(TcpConnection, AClosedConnectionLingersNoLongerThanItsTimer) {
    std::atomic<bool> lingerOver{false};
    std::size_t got = 0;
    bool ended = false;
    Peer peer([&](tcp::socket& s) {
        for (int i = 0; i < 5000 && !lingerOver; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Non-blocking reads keep this loop within its 5000 rounds even if the end never comes.
        s.non_blocking(true);
        char buf[65536];
        for (int i = 0; i < 5000 && !ended; ++i) {
            asio::error_code ec;
            const std::size_t n = s.read_some(asio::buffer(buf), ec);
            got += n;
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // An end of file and a reset both count as the end here, since only the fact that the
            // connection ended matters.
            ended = bool(ec);
        }
    });
    VirtualClock clock;
    TimerService timers(clock);
    TcpConnectionService svc(timers);
    // 64 MiB, so that the system's buffers cannot swallow it all while the peer reads nothing.
    const std::string big(64u << 20, 'b');
    auto c = connectedTo(svc, peer.port(), nullptr);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->send(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
    c->close();
    c.reset();
    // These polls hand over what the system will take. They must return although the peer is not
    // reading.
    for (int i = 0; i < 20; ++i) svc.poll();
    // The linger is over within 2000 ms of virtual time. Only runDue() acts on that, so the order
    // is advance, run the timers, then let the peer read.
    clock.advance(2000);
    timers.runDue();
    lingerOver = true;
    ASSERT_TRUE(pollUntil(svc, [&] { return peer.done.load(); }));
    EXPECT_TRUE(ended) << "the peer sees the connection end";
    EXPECT_LT(got, big.size()) << "the rest was dropped when the linger ended";
}

}  // namespace
}  // namespace platform
