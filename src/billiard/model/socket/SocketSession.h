#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/socket/SocketClient.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/net/TcpConnection.h"

namespace billiard {

// The frames of the match connection: one transport client per connection attempt, every frame
// sent through it, the frames still waiting for the server's acknowledgement, and the rate of the
// client's requests for a resend. It decides nothing about the match; the proxy routes what the
// client reports.
class SocketSession {
  public:
    using ConnectionFactory = std::function<std::unique_ptr<platform::TcpConnection>()>;

    static constexpr int FIRST_SOCKET_ID = 1000;
    static constexpr int64_t RESEND_REQUEST_GAP_MS = 3000;

    SocketSession(const platform::Clock& clock, platform::TimerService& timers,
                  ConnectionFactory connections);
    ~SocketSession();
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;

    void useConnections(ConnectionFactory connections) { _connections = std::move(connections); }

    // Retires the current client and makes the next one (the next connection id) for `listener`.
    void renew(SocketClient::Listener& listener);
    void open(const std::string& host, int port, int64_t connectTimeOutMs);
    // Ends the current client; it is freed once the callback that may be running has returned.
    void release();
    // Frees every client at once (the owner is going away).
    void dropClients();

    bool connected() const { return _client && _client->connected(); }
    int socketId() const { return _socketId; }

    // Writes the frame when the connection is open; a code the server acknowledges is kept until
    // it does (a second frame of the same code only renews the time).
    void send(int code, const std::vector<uint8_t>& frame);
    void ack(int code);
    void acknowledged(int code) { _sendMsgQueue.erase(code); }
    void clearAcks() { _sendMsgQueue.clear(); }
    std::size_t ackQueueSize() const { return _sendMsgQueue.size(); }
    bool ackQueued(int code) const { return _sendMsgQueue.count(code) != 0; }

    void sendKeepAlive();
    // Asks the server to send a message again; at most one such request in any RESEND_REQUEST_GAP_MS.
    void requestResend(int code, int hitCount);
    // A body fault found above the transport, reported under the client's own limit.
    void reportFault(int kind, const std::string& data);

  private:
    struct Sent {
        int64_t ti = 0;  // ms since start
        std::vector<uint8_t> msg;
        std::string cd;
        int rc = 0;
    };

    int64_t now() const { return _clock.nowMs(); }

    const platform::Clock& _clock;
    platform::TimerService& _timers;
    ConnectionFactory _connections;
    int _socketId = FIRST_SOCKET_ID;
    std::unique_ptr<SocketClient> _client;
    std::vector<std::unique_ptr<SocketClient>> _retired;  // freed outside their own callbacks
    platform::TimerId _retireTimer = 0;
    std::map<int, Sent> _sendMsgQueue;
    int64_t _lastResendRequestMs = -RESEND_REQUEST_GAP_MS - 1;
};

}  // namespace billiard
