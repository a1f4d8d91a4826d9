#include "platform/sdk/LoopbackReturnListener.h"

#include <asio.hpp>
#include <vector>

namespace platform {

namespace {

const char* kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Orvanta</title></head>"
    "<body><p>You can close this page and go back to Orvanta.</p></body></html>";
const char* kRefusedPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Orvanta</title></head>"
    "<body><p>This address is not the one Orvanta is waiting for.</p></body></html>";

// Content-Length counts the bytes of the page, and Connection: close tells the browser to expect
// nothing more on this socket.
std::string answer(int status, const char* reason, const std::string& page) {
    // No referrer and no cache: the address that reached us may carry a token.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n" + page;
}

// Gathers the differing bits of all positions instead of stopping at the first mismatch, so the
// work done depends on the length and not on how much of the text matched.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

struct LoopbackReturnListener::Impl {
    // Declared first so that it is destroyed last: the acceptor and the sockets below refer to it.
    // It is never run, as the listener uses only direct calls and no asynchronous handlers.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    struct Connection {
        asio::ip::tcp::socket socket;
        std::string data;
    };
    std::vector<std::unique_ptr<Connection>> connections;
};

LoopbackReturnListener::LoopbackReturnListener(std::string expectedPath)
    : _impl(std::make_unique<Impl>()), _expectedPath(std::move(expectedPath)) {}

LoopbackReturnListener::~LoopbackReturnListener() {
    close();
}

// Each step runs only if the ones before it succeeded, so ec keeps the first failure. Closing
// first lets the same object be opened again.
bool LoopbackReturnListener::open(std::string* error) {
    close();
    asio::error_code ec;
    // Port 0 asks the system for a free port; the real number is known only after the bind and is
    // read back below.
    const asio::ip::tcp::endpoint where(asio::ip::address_v4::loopback(), 0);
    _impl->acceptor.open(where.protocol(), ec);
    if (!ec) _impl->acceptor.bind(where, ec);
    if (!ec) _impl->acceptor.listen(int(kMaxConnections), ec);
    if (!ec) _impl->acceptor.non_blocking(true, ec);
    if (ec) {
        if (error) *error = "no loopback port to listen on: " + ec.message();
        close();
        return false;
    }
    _port = _impl->acceptor.local_endpoint(ec).port();
    return !ec;
}

bool LoopbackReturnListener::isOpen() const {
    return _impl->acceptor.is_open();
}

// Meaningful only after open() has succeeded: until then the port is 0. The port number is kept
// after close().
std::string LoopbackReturnListener::address() const {
    return "http://127.0.0.1:" + std::to_string(_port) + _expectedPath;
}

// Errors are ignored because nothing is left to be done about them. Calling it again finds no
// connections and a closed acceptor, so open(), poll() and the destructor can all call it freely.
void LoopbackReturnListener::close() {
    asio::error_code ec;
    for (auto& c : _impl->connections) c->socket.close(ec);
    _impl->connections.clear();
    if (_impl->acceptor.is_open()) _impl->acceptor.close(ec);
}

bool LoopbackReturnListener::poll(Result& result) {
    if (!isOpen()) return false;
    for (;;) {
        asio::error_code ec;
        asio::ip::tcp::socket socket(_impl->io);
        _impl->acceptor.accept(socket, ec);
        if (ec) break;  // would block: nobody waiting
        // With four connections held, a fifth is accepted and closed at once, so it does not
        // linger in the system's queue.
        if (_impl->connections.size() >= kMaxConnections) {
            socket.close(ec);
            continue;
        }
        socket.non_blocking(true, ec);
        _impl->connections.push_back(
            std::make_unique<Impl::Connection>(Impl::Connection{std::move(socket), {}}));
    }
    for (size_t i = 0; i < _impl->connections.size();) {
        auto& c = *_impl->connections[i];
        char buf[2048];
        asio::error_code ec;
        bool dropped = false;
        for (;;) {
            const size_t n = c.socket.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) break;
            if (ec) {  // closed before a whole request: a spare connection of the browser
                dropped = true;
                break;
            }
            c.data.append(buf, n);
            // Stops a sender that never pauses from holding the loop. As one read adds at most
            // 2048 bytes, data never exceeds 10240.
            if (c.data.size() > kMaxRequestBytes) break;
        }
        const size_t headEnd = c.data.find("\r\n\r\n");
        // Exactly 8192 bytes without a blank line still waits for more; one byte above that goes
        // on to the 431 answer. A peer that closed after sending a whole head is still answered,
        // since dropped is looked at only here.
        if (headEnd == std::string::npos && c.data.size() <= kMaxRequestBytes) {
            if (dropped) {
                c.socket.close(ec);
                // The next connection moves into slot i, so i is not advanced.
                _impl->connections.erase(_impl->connections.begin() + long(i));
            } else {
                ++i;
            }
            continue;
        }
        // One request is in: it is the only one this listener takes.
        result = Result{};
        std::string reply;
        // For "GET /r/abc?code=1 HTTP/1.1" the spaces are at 3 and 17, the target is
        // "/r/abc?code=1", the path "/r/abc" and the query "code=1".
        const std::string line = c.data.substr(0, c.data.find("\r\n"));
        const size_t sp1 = line.find(' ');
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        if (headEnd == std::string::npos) {
            result.error =
                "the return request was larger than " + std::to_string(kMaxRequestBytes) + " bytes";
            reply = answer(431, "Request Header Fields Too Large", kRefusedPage);
        } else if (sp2 == std::string::npos || line.compare(0, sp1, "GET") != 0) {
            result.error = "the return was not a plain page request";
            reply = answer(400, "Bad Request", kRefusedPage);
        } else {
            const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
            const size_t q = target.find('?');
            const std::string path = target.substr(0, q);
            if (!sameText(path, _expectedPath)) {
                result.error = "the return did not carry the expected state";
                reply = answer(400, "Bad Request", kRefusedPage);
            } else {
                result.ok = true;
                result.query = q == std::string::npos ? std::string() : target.substr(q + 1);
                reply = answer(200, "OK", kDonePage);
            }
        }
        // Back to blocking mode so that the write sends the whole reply before the socket is shut
        // down.
        c.socket.non_blocking(false, ec);
        asio::write(c.socket, asio::buffer(reply), ec);
        c.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        // Destroys the connection c refers to, so c must not be used after this.
        close();
        return true;
    }
    return false;
}

}  // namespace platform
