/*
 * Carries match frames over one client at a time and remembers those that still await an
 * acknowledgement. A client must be made by renew before open has any effect, and every outgoing
 * frame, acknowledgements and resend requests included, passes through send. Replacing a client
 * leaves the waiting frames in place; they go by acknowledged or clearAcks.
 */
#include "billiard/model/socket/SocketSession.h"

#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"

namespace billiard {

using MC = MessageCode;
using U = SocketUtils;

SocketSession::SocketSession(const platform::Clock& clock, platform::TimerService& timers,
                             ConnectionFactory connections)
    : _clock(clock), _timers(timers), _connections(std::move(connections)) {}

SocketSession::~SocketSession() {
    dropClients();
}

void SocketSession::renew(SocketClient::Listener& listener) {
    release();
    // Raised before use, so the first client gets 1001, not FIRST_SOCKET_ID itself.
    ++_socketId;
    std::unique_ptr<platform::TcpConnection> conn = _connections ? _connections() : nullptr;
    _client = std::make_unique<SocketClient>(_socketId, std::move(conn), _clock, listener);
}

void SocketSession::open(const std::string& host, int port, int64_t connectTimeOutMs) {
    if (_client) _client->connect(host, port, connectTimeOutMs);
}

void SocketSession::release() {
    if (!_client) return;
    _client->disconnect();
    // The client may be the one whose callback is running: it is freed once that has returned.
    _retired.push_back(std::move(_client));
    // One pending timer is enough: when it fires it frees every client retired up to then.
    if (!_retireTimer)
        _retireTimer = _timers.setTimeout(1, [this] {
            _retireTimer = 0;
            _retired.clear();
        });
}

void SocketSession::dropClients() {
    // The timer's callback captures this, so it must not outlive the session.
    if (_retireTimer) _timers.cancel(_retireTimer);
    _retireTimer = 0;
    _client.reset();
    _retired.clear();
}

void SocketSession::send(int code, const std::vector<uint8_t>& frame) {
    if (!connected()) return;  // nothing is kept for a connection that is not open
    // A frame the client did not accept is not recorded as awaiting an acknowledgement.
    if (!_client->sendMsg(frame)) return;
    if (!MC::waitsForAck(code)) return;
    auto it = _sendMsgQueue.find(code);
    if (it != _sendMsgQueue.end()) {
        it->second.ti = now();
    } else {
        _sendMsgQueue[code] = Sent{now(), frame, std::to_string(code), 0};
    }
}

void SocketSession::ack(int code) {
    send(MC::R_MSG_REVI_RESP, U::genMsgOneByte(MC::R_MSG_REVI_RESP, code));
}

void SocketSession::sendKeepAlive() {
    send(MC::R_KEEP_ALIVE, U::genMsgSigle(MC::R_KEEP_ALIVE));
}

void SocketSession::requestResend(int code, int hitCount) {
    // The start value of -3001 lets a request through even at clock 0. After one at 5000, a call
    // at 7999 is dropped and one at 8000 passes.
    if (now() - _lastResendRequestMs < RESEND_REQUEST_GAP_MS) return;
    _lastResendRequestMs = now();
    send(MC::R_NEED_RE_SEND_DATA,
         U::genMsgTwoBytes(MC::R_NEED_RE_SEND_DATA, code, HitCount::lowByte(hitCount)));
}

void SocketSession::reportFault(int kind, const std::string& data) {
    if (_client) _client->reportFault(kind, data);
}

}  // namespace billiard
