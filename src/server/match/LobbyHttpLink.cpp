/*
 * Sends one JSON body to the lobby as a signed HTTP POST and hands the status and body back
 * through a callback. post() builds a Call and starts its chain of asynchronous steps: resolve,
 * connect, write, then read() until the peer closes. A timer runs beside that chain, and whichever
 * ends first reports through Call::finish(), which lets one result through. The handlers hold the
 * Call by shared pointer, so it lives until the last of them has run and needs no other owner.
 */
#include "server/match/LobbyHttpLink.h"

#include <memory>

#include "server/lobby/MatchBook.h"

namespace server {

namespace {

using asio::ip::tcp;

// One call: resolve, connect, write, read to the end, answer once.
struct Call : std::enable_shared_from_this<Call> {
    Call(asio::io_context& io, LobbyLink::Done done, std::function<void()> after)
        : resolver(io), socket(io), deadline(io), done(std::move(done)), after(std::move(after)) {}

    tcp::resolver resolver;
    tcp::socket socket;
    asio::steady_timer deadline;
    // Kept in the call because async_write only borrows its buffer: the bytes must stay in place
    // until the write handler has run.
    std::string request;
    std::string answer;
    std::array<char, 4096> chunk{};
    LobbyLink::Done done;
    std::function<void()> after;
    bool finished = false;

    // Ends the call once. Closing the socket and cancelling the timer and resolver wakes the
    // handlers still pending with an error, and those that come back here stop at the flag, so
    // done cannot run twice.
    void finish(int status, const std::string& body) {
        if (finished) return;
        finished = true;
        asio::error_code ignored;
        deadline.cancel();
        socket.close(ignored);
        resolver.cancel();
        done(status, body);
        if (after) after();
    }

    void read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(chunk), [self](const asio::error_code& ec, size_t n) {
            // Bytes are taken before the error is looked at, so none that came with it are lost.
            if (n > 0) self->answer.append(self->chunk.data(), n);
            // Bounds the memory of one call: 1 << 20 is 1048576 bytes, head included. That size
            // still passes; one byte more gives status 0.
            if (self->answer.size() > LobbyHttpLink::MAX_ANSWER_BYTES) {
                self->finish(0, "");
                return;
            }
            if (!ec) {
                self->read();
                return;
            }
            std::string body;
            // Only an end of stream marks a whole answer; a reset or an aborted read gives status
            // 0 even when bytes came before it.
            const int status = ec == asio::error::eof ? LobbyHttpLink::parseAnswer(self->answer, body) : 0;
            self->finish(status, body);
        });
    }
};

}  // namespace

LobbyHttpLink::LobbyHttpLink(asio::io_context& io, std::string host, int port,
                             const InternalCallSigner& signer, std::function<void()> afterAnswer)
    : _io(io), _host(std::move(host)), _port(port), _signer(signer), _afterAnswer(std::move(afterAnswer)) {}

int LobbyHttpLink::parseAnswer(const std::string& raw, std::string& body) {
    // "HTTP/1.1 200 OK\r\n" ... "\r\n\r\n" body; the lobby answers with a length, and the
    // connection closes after it.
    if (raw.compare(0, 5, "HTTP/") != 0) return 0;
    const size_t sp = raw.find(' ');
    const size_t headEnd = raw.find("\r\n\r\n");
    // Three digits must follow the first space. In "HTTP/1.1 200 OK" sp is 8, the digits sit at 9
    // to 11, and sp + 4 = 12 must not pass the end.
    if (sp == std::string::npos || headEnd == std::string::npos || sp + 4 > raw.size()) return 0;
    int status = 0;
    for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (raw[i] < '0' || raw[i] > '9') return 0;
        status = status * 10 + (raw[i] - '0');
    }
    body = raw.substr(headEnd + 4);
    return status;
}

void LobbyHttpLink::post(const std::string& jsonBody, Done done) {
    auto call = std::make_shared<Call>(_io, std::move(done), _afterAnswer);
    // Signed over the method, path and body, so the request below must carry exactly these.
    const InternalCallSigner::Signed sig = _signer.sign("POST", MatchBook::PATH, jsonBody);
    call->request =
        std::string("POST ") + MatchBook::PATH + " HTTP/1.1\r\nHost: " + _host + ":" + std::to_string(_port) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(jsonBody.size()) + "\r\n" +
        InternalCallSigner::TIME_HEADER + ": " + sig.time + "\r\n" + InternalCallSigner::SIGNATURE_HEADER +
        ": " + sig.signature + "\r\nConnection: close\r\n\r\n" + jsonBody;
    // One limit spans resolving, connecting, writing and reading together, not each step.
    call->deadline.expires_after(std::chrono::milliseconds(TIMEOUT_MS));
    call->deadline.async_wait([call](const asio::error_code& ec) {
        if (!ec) call->finish(0, "");
    });
    call->resolver.async_resolve(_host, std::to_string(_port),
                                 [call](const asio::error_code& ec, tcp::resolver::results_type results) {
                                     if (ec) {
                                         call->finish(0, "");
                                         return;
                                     }
                                     // Tries the resolved endpoints in turn until one connects.
                                     asio::async_connect(
                                         call->socket, results,
                                         [call](const asio::error_code& ec2, const tcp::endpoint&) {
                                             if (ec2) {
                                                 call->finish(0, "");
                                                 return;
                                             }
                                             asio::async_write(call->socket, asio::buffer(call->request),
                                                               [call](const asio::error_code& ec3, size_t) {
                                                                   if (ec3) {
                                                                       call->finish(0, "");
                                                                       return;
                                                                   }
                                                                   call->read();
                                                               });
                                         });
                                 });
}

}  // namespace server
