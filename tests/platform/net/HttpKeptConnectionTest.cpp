// Kept-alive connections the server closes: a request on a connection found closed goes out on a
// new one, and one that went out before the server closed its connection is not sent again
// when the caller asks so (the server may have applied it).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

using platform::HttpClient;

namespace {

// A one-thread HTTP/1.1 server on loopback that keeps connections open and, for each request,
// either answers it or closes the connection without an answer, as `answer(connection, n)` says
// (n counts the requests on that connection from 1). It records every request it read.
class ClosingServer {
  public:
    using Policy = std::function<bool(int connection, int n)>;
    explicit ClosingServer(Policy answer) : _answer(std::move(answer)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listen, 8) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        _thread = std::thread([this] { run(); });
    }
    ~ClosingServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        for (auto& c : _conns) ::close(c.fd);
        ::close(_listen);
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }
    int connections() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _accepted;
    }
    int port = 0;

  private:
    struct Conn {
        int fd;
        int id;
        int n = 0;
        std::string in;
    };
    void run() {
        while (!_stop) {
            std::vector<pollfd> fds{{_listen, POLLIN, 0}};
            for (auto& c : _conns) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(_listen, nullptr, nullptr);
                if (fd >= 0) {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _conns.push_back(Conn{fd, ++_accepted, 0, {}});
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Conn& c = _conns[i - 1];
                char buf[4096];
                const ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
                if (got <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.in.append(buf, size_t(got));
                serve(c);
            }
            _conns.erase(std::remove_if(_conns.begin(), _conns.end(), [](const Conn& c) { return c.fd < 0; }),
                         _conns.end());
        }
    }
    // Every whole request in the buffer: recorded, then answered or the connection closed.
    void serve(Conn& c) {
        for (;;) {
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) return;
            size_t length = 0;
            const std::string head = c.in.substr(0, end);
            if (const size_t at = head.find("Content-Length: "); at != std::string::npos)
                length = std::stoul(head.substr(at + 16));
            if (c.in.size() < end + 4 + length) return;
            const std::string body = c.in.substr(end + 4, length);
            c.in.erase(0, end + 4 + length);
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _requests.push_back(body);
            }
            if (!_answer(c.id, ++c.n)) {
                ::close(c.fd);
                c.fd = -1;
                return;
            }
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: keep-alive\r\n\r\n" + body;
            ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    Policy _answer;
    int _listen = -1;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<Conn> _conns;
    std::vector<std::string> _requests;
    int _accepted = 0;
};

struct Outcome {
    long status = -1;
    std::string body, error;
};

Outcome post(HttpClient& client, const std::string& url, const std::string& body, bool resend = true) {
    HttpClient::Request r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.followRedirects = false;
    r.resendOnLostConnection = resend;
    Outcome out;
    bool done = false;
    client.start(
        r,
        [&](const HttpClient::Response& res) {
            out.status = res.status;
            out.body = res.body;
            done = true;
        },
        [&](const std::string& e) {
            out.error = e;
            done = true;
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

}  // namespace

// The server reads the second request on the kept connection and closes it unanswered, as it does
// when its idle wait ends the moment a request arrives.
TEST(HttpKeptConnection, ARequestLostWithItsKeptConnectionIsNotSentAgainWhenAsked) {
    struct Case {
        bool resend;
        int timesSeen;  // how often the server read the second request
        bool answered;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 2, true}}) {
        ClosingServer server([](int connection, int n) { return !(connection == 1 && n == 2); });
        ASSERT_GT(server.port, 0);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/call";
        HttpClient client;
        EXPECT_EQ(post(client, url, "first", c.resend).body, "first");
        const Outcome second = post(client, url, "second", c.resend);
        const auto seen = server.requests();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "second"), c.timesSeen) << "resend " << c.resend;
        if (c.answered) {
            EXPECT_EQ(second.body, "second");
        } else {
            EXPECT_EQ(second.status, -1);
            EXPECT_EQ(second.error, HttpClient::LOST_CONNECTION);
            // The next request goes out on a new connection and is answered.
            EXPECT_EQ(post(client, url, "third", c.resend).body, "third");
            EXPECT_GE(server.connections(), 2);
        }
    }
}

// A server that closes idle connections after a second: the request after the wait finds its kept
// connection closed before it is written and goes out on a new one, never failing.
TEST(HttpKeptConnection, AConnectionClosedWhileIdleIsReplacedBeforeTheRequestGoesOut) {
    httplib::Server server;
    server.Post("/call", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    server.set_keep_alive_timeout(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/call";
    HttpClient client;
    EXPECT_EQ(post(client, url, "before", false).body, "before");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the server has closed it
    const Outcome after = post(client, url, "after", false);
    EXPECT_EQ(after.body, "after") << after.error;
    server.stop();
    thread.join();
}

// Kept connections idle past the limit are not used again: each request after such a wait opens a
// new connection, while one right after another shares it.
TEST(HttpKeptConnection, ConnectionsIdleLongerThanTheLimitAreNotReused) {
    ClosingServer server([](int, int) { return true; });
    ASSERT_GT(server.port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/call";
    HttpClient client;
    auto postWithLimit = [&](const std::string& body) {
        HttpClient::Request r;
        r.method = "POST";
        r.url = url;
        r.body = body;
        r.maxIdleReuseSeconds = 1;
        std::string got;
        client.start(
            r, [&](const HttpClient::Response& res) { got = res.body; }, nullptr);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.empty() && std::chrono::steady_clock::now() < until) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    };
    EXPECT_EQ(postWithLimit("a"), "a");
    EXPECT_EQ(postWithLimit("b"), "b");
    EXPECT_EQ(server.connections(), 1);
    // libcurl counts idle time in whole seconds and reuses up to the limit's end.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(postWithLimit("c"), "c");
    EXPECT_EQ(server.connections(), 2);
}
