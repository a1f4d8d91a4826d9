#pragma once

// A loopback HTTP/1.1 server that keeps connections open and closes one without an answer when a
// test says so: a server whose idle wait ends the moment a request arrives.
#include <arpa/inet.h>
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

namespace nettest {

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
    // Set before the first request: a request on a connection idle at least this long is closed
    // unanswered (the server's idle wait ends as it arrives), and answers announce the wait.
    std::atomic<int> idleCloseMs{0};

  private:
    struct Conn {
        int fd;
        int id;
        int n = 0;
        std::string in;
        std::chrono::steady_clock::time_point answeredAt{};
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
            const bool idleTooLong =
                idleCloseMs > 0 && c.n > 0 &&
                std::chrono::steady_clock::now() - c.answeredAt >= std::chrono::milliseconds(idleCloseMs);
            if (!_answer(c.id, ++c.n) || idleTooLong) {
                ::close(c.fd);
                c.fd = -1;
                return;
            }
            const std::string keepAlive =
                idleCloseMs > 0 ? "\r\nKeep-Alive: timeout=" + std::to_string(idleCloseMs / 1000) : "";
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: keep-alive" + keepAlive + "\r\n\r\n" + body;
            ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            c.answeredAt = std::chrono::steady_clock::now();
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

}  // namespace nettest
