// The HTTP server's connections, driven over raw sockets so that the order in which bytes reach the
// server is the test's, not a client library's.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "server/common/HttpServer.h"

namespace {

using namespace std::chrono_literals;
using server::HttpRequest;
using server::HttpResponse;
using server::HttpServer;

// A blocking loopback client that reads an answer up to the end of its body (Content-Length).
class RawClient {
  public:
    explicit RawClient(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~RawClient() {
        if (_fd >= 0) ::close(_fd);
    }
    bool connected() const { return _connected; }

    bool send(const std::string& bytes) {
        return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // One whole answer, or what came before the connection closed or the wait ran out.
    std::string answer(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (const size_t end = _pending.find("\r\n\r\n"); end != std::string::npos) {
                const size_t at = _pending.find("Content-Length: ");
                const size_t length = at < end ? std::stoul(_pending.substr(at + 16)) : 0;
                if (_pending.size() >= end + 4 + length) {
                    std::string one = _pending.substr(0, end + 4 + length);
                    _pending.erase(0, one.size());
                    return one;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
            char chunk[4096];
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            _pending.append(chunk, size_t(n));
        }
        return std::exchange(_pending, {});
    }

  private:
    int _fd = -1;
    bool _connected = false;
    std::string _pending;
};

std::string get(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// A server with a handler that holds its answer until the test lets it go.
struct HeldAnswer : ::testing::Test {
    void SetUp() override {
        HttpServer::Limits limits;
        limits.idle = 1500ms;  // a request left unread is cut at this deadline
        limits.bodyBudgetBytes = 64 * 1024;
        server = std::make_unique<HttpServer>(
            limits,
            [this](const std::string&, const std::string& path) {
                HttpServer::Route r;
                if (path == "/held") {
                    r.handler = [this](HttpRequest&, HttpResponse& out) {
                        if (!startedOnce.exchange(true)) started.set_value();
                        release.wait();
                        out.setContent("held", "text/plain");
                    };
                } else if (path == "/quick") {
                    r.handler = [](HttpRequest&, HttpResponse& out) {
                        out.setContent("quick", "text/plain");
                    };
                    r.lane = HttpServer::Lane::Loop;
                } else if (path == "/echo") {
                    r.handler = [](HttpRequest& in, HttpResponse& out) {
                        out.setContent(in.body, "text/plain");
                    };
                }
                return r;
            },
            nullptr);
        std::string why;
        port = server->start("127.0.0.1", 0, &why);
        ASSERT_GT(port, 0) << why;
    }
    void TearDown() override {
        if (!released) let.set_value();
        server->stop();
    }
    void letGo() {
        released = true;
        let.set_value();
    }

    std::unique_ptr<HttpServer> server;
    int port = 0;
    std::atomic<bool> startedOnce{false};
    std::promise<void> started;
    std::promise<void> let;
    std::shared_future<void> release{let.get_future().share()};
    bool released = false;
};

// A kept connection's next request that arrives while the answer before it is still being made
// is answered, not left unread until the idle deadline cuts the connection. The server's loop is
// made to notice those bytes while nothing on that connection waits to read: it must still find
// them when it comes back to the connection.
TEST_F(HeldAnswer, NextRequestSentDuringTheAnswerIsAnswered) {
    RawClient kept(port);
    ASSERT_TRUE(kept.connected());
    ASSERT_TRUE(kept.send(get("/held")));
    started.get_future().wait();
    ASSERT_TRUE(kept.send(get("/quick")));
    // A whole request on another connection takes the loop through its readiness poll, which
    // then also reports the bytes that wait on the kept connection.
    {
        RawClient other(port);
        ASSERT_TRUE(other.connected());
        ASSERT_TRUE(other.send(get("/quick")));
        EXPECT_TRUE(startsWith(other.answer(5s), "HTTP/1.1 200 OK\r\n"));
    }
    letGo();
    const std::string first = kept.answer(5s);
    EXPECT_TRUE(startsWith(first, "HTTP/1.1 200 OK\r\n")) << first;
    EXPECT_NE(first.find("\r\n\r\nheld"), std::string::npos) << first;
    const std::string second = kept.answer(5s);
    EXPECT_TRUE(startsWith(second, "HTTP/1.1 200 OK\r\n")) << "no answer to the kept request: " << second;
    EXPECT_NE(second.find("\r\n\r\nquick"), std::string::npos) << second;
    EXPECT_EQ(server->stats().timedOut, 0u);
}

// Requests one after another on a kept connection, each sent the moment the answer before it
// arrived, all get their answers; a closed connection is still let go at once.
TEST_F(HeldAnswer, BackToBackRequestsOnAKeptConnection) {
    letGo();
    RawClient kept(port);
    ASSERT_TRUE(kept.connected());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(kept.send(get(i % 2 ? "/quick" : "/held")));
        const std::string a = kept.answer(5s);
        ASSERT_TRUE(startsWith(a, "HTTP/1.1 200 OK\r\n")) << "request " << i << ": " << a;
    }
    EXPECT_EQ(server->stats().timedOut, 0u);
}

// The idle deadline still cuts a connection that sends nothing, and one its client closed goes
// without waiting for it.
TEST_F(HeldAnswer, IdleAndClosedConnectionsGo) {
    letGo();
    {
        RawClient quiet(port);
        ASSERT_TRUE(quiet.connected());
        EXPECT_EQ(quiet.answer(5s), "");  // closed by the server, no bytes
    }
    EXPECT_EQ(server->stats().timedOut, 1u);
    {
        RawClient gone(port);
        ASSERT_TRUE(gone.connected());
        for (int i = 0; i < 200 && server->stats().open == 0; ++i) std::this_thread::sleep_for(5ms);
    }
    for (int i = 0; i < 200 && server->stats().open > 0; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(server->stats().open, 0u);
    EXPECT_EQ(server->stats().timedOut, 1u);
}

std::string post(const std::string& body, const std::string& more = {}) {
    return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n" + more + "\r\n" + body;
}

// The first request of a new connection, however its bytes come: each is answered in full.
TEST_F(HeldAnswer, FirstRequestOfANewConnection) {
    letGo();
    const std::string body(3000, 'b');
    const std::string whole = post(body);
    const std::string head = whole.substr(0, whole.size() - body.size());
    struct Case {
        const char* name;
        std::vector<std::string> pieces;   // sent one after another
        std::chrono::milliseconds before;  // the wait after connecting
    };
    const std::vector<Case> cases = {
        {"head and body in one segment", {whole}, 0ms},
        {"head, then the body", {head, body}, 0ms},
        {"the head in two pieces", {whole.substr(0, 20), whole.substr(20)}, 0ms},
        {"sent shortly before the idle deadline", {whole}, 1100ms},
    };
    for (const auto& c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.connected()) << c.name;
        std::this_thread::sleep_for(c.before);
        for (const auto& piece : c.pieces) {
            ASSERT_TRUE(client.send(piece)) << c.name;
            std::this_thread::sleep_for(50ms);
        }
        const std::string a = client.answer(5s);
        EXPECT_TRUE(startsWith(a, "HTTP/1.1 200 OK\r\n")) << c.name << ": " << a;
        EXPECT_NE(a.find("\r\n\r\n" + body), std::string::npos) << c.name;
    }
    EXPECT_EQ(server->stats().timedOut, 0u);
}

// A client that asks for a 100 Continue gets it, then the answer to its body.
TEST_F(HeldAnswer, ExpectContinueThenTheBody) {
    letGo();
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    const std::string body(2000, 'c');
    const std::string whole = post(body, "Expect: 100-continue\r\n");
    ASSERT_TRUE(client.send(whole.substr(0, whole.size() - body.size())));
    EXPECT_EQ(client.answer(5s), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.send(body));
    const std::string a = client.answer(5s);
    EXPECT_TRUE(startsWith(a, "HTTP/1.1 200 OK\r\n")) << a;
    EXPECT_NE(a.find("\r\n\r\n" + body), std::string::npos);
}

// A body past the budget is refused with its 503, read (not reset) even when the client sends it.
TEST_F(HeldAnswer, BodyOverTheBudgetGetsItsRefusal) {
    letGo();
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(post(std::string(100 * 1024, 'x'))));
    const std::string a = client.answer(5s);
    EXPECT_TRUE(startsWith(a, "HTTP/1.1 503 Service Unavailable\r\n")) << a;
    EXPECT_NE(a.find("Connection: close\r\n"), std::string::npos) << a;
    EXPECT_NE(a.find("Retry-After: 1\r\n"), std::string::npos) << a;
    EXPECT_EQ(server->stats().refusedBudget, 1u);
}

}  // namespace
