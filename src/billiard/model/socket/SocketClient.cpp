#include "billiard/model/socket/SocketClient.h"

#include <exception>

#include "billiard/model/ModelLog.h"

namespace billiard {

namespace {
// The greeting is the server's text: only printable ASCII reaches the log, at most n characters.
std::string printable(const std::uint8_t* data, std::size_t size, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < size && out.size() < n; ++i) {
        const char c = static_cast<char>(data[i]);
        out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return out;
}
}  // namespace

SocketClient::SocketClient(int socketId, std::unique_ptr<platform::TcpConnection> connection,
                           const platform::Clock& clock, Listener& listener)
    : _socketId(socketId), _conn(std::move(connection)), _clock(clock), _listener(listener) {
    if (_conn) _conn->setListener(this);
}

SocketClient::~SocketClient() {
    *_alive = false;
    if (_conn) {
        _conn->setListener(nullptr);
        _conn->close();
    }
}

std::string SocketClient::tag() const {
    return "SocketClient " + std::to_string(_socketId) + " ";
}

void SocketClient::connect(const std::string& host, int port, std::int64_t connectTimeOutMs) {
    ModelLog::info(tag() + "connect at " + std::to_string(_clock.nowMs()) + " to " + host + ":" +
                   std::to_string(port));
    if (!_conn) {
        ModelLog::error(tag() + "no connection to open");
        return;
    }
    _connecting = true;
    _conn->connect(host, port, connectTimeOutMs > 0 ? connectTimeOutMs : 10000);
}

bool SocketClient::sendMsg(const std::vector<std::uint8_t>& frame) {
    if (!connected() || frame.empty()) return false;
    return _conn->send(frame);
}

bool SocketClient::connected() const {
    return _conn && _conn->connected();
}

void SocketClient::disconnect() {
    if (_beenClose) return;
    _beenClose = true;
    ModelLog::info(tag() + "disconnect");
    _connecting = false;
    // Closing also ends a connection still being made: it is never reported.
    if (_conn) _conn->close();
}

void SocketClient::release() {
    _connecting = false;
    if (_conn) _conn->close();
}

void SocketClient::onTcpConnected() {
    _connecting = false;
    ModelLog::info(tag() + "connected");
    if (_beenClose) {
        _conn->close();
        return;
    }
    _listener.onSocketConnect();
}

void SocketClient::onTcpData(const std::uint8_t* data, std::size_t size) {
    if (_beenClose) return;
    if (!_verified) {
        // The first read is the greeting, whole: the server waits for the log-in before it
        // sends any frame.
        ModelLog::info(tag() + "greeting " + printable(data, size, GREETING_LOG_CHARS));
        _verified = true;
        _listener.onSocketVerified();
        return;
    }
    FrameReader::Result res = _reader.feed(data, size);
    std::shared_ptr<bool> alive = _alive;
    int previous = 0;
    for (std::size_t i = 0; i < res.frames.size(); ++i) {
        const SocketMessage& m = res.frames[i];
        if (i > 0)
            ModelLog::info(tag() + "merge " + std::to_string(m.code) + " after " + std::to_string(previous) +
                           ", body " + std::to_string(m.msg ? m.msg->size() : 0));
        // Each frame has its own guard: a handler that fails drops only its own frame.
        try {
            _listener.onSocketMessage(m);
        } catch (const std::exception& e) {
            ModelLog::error(tag() + "onSocketData code " + std::to_string(m.code) + ": " + e.what());
        } catch (...) {
            ModelLog::error(tag() + "onSocketData code " + std::to_string(m.code) + ": unknown error");
        }
        if (!*alive || _beenClose) return;  // the handler closed or dropped this connection
        previous = m.code;
    }
    if (res.fault) {
        const auto& f = *res.fault;
        ModelLog::error(tag() + "fault " + std::to_string(2000 + f.kind) + " code " + std::to_string(f.code) +
                        ", rest " +
                        printable(reinterpret_cast<const std::uint8_t*>(f.rest.data()), f.rest.size(),
                                  GREETING_LOG_CHARS));
        reportFault(f.kind, f.data());
    }
}

void SocketClient::reportFault(int kind, const std::string& data) {
    const std::int64_t now = _clock.nowMs();
    if (now - _lastFaultReportMs <= FAULT_REPORT_GAP_MS) return;
    _lastFaultReportMs = now;
    MoveErrorVo report;
    report.type = 2000 + kind;
    report.data = data;
    report.exitGame = false;
    _listener.onSocketFault(report);
}

void SocketClient::onTcpClosed() {
    _connecting = false;
    ModelLog::info(tag() + "closed by the server");
    if (_beenClose) return;
    release();
    _listener.onSocketClose();
}

void SocketClient::onTcpError(platform::TcpConnection::Error kind, const std::string& what) {
    const bool wasConnecting = _connecting;
    _connecting = false;
    const bool security = kind == platform::TcpConnection::Error::Security;
    ModelLog::info(tag() + (security ? "securityError " : "ioError ") + what);
    if (_beenClose) return;
    // An I/O error while the connection is being made is left to the caller's time-outs, as the
    // platform may report a failed attempt more than once; on an open connection it is reported
    // at once, so the loss is routed without waiting for the keep-alive.
    if (!security && wasConnecting) return;
    release();
    if (security)
        _listener.onSocketSecurityError();
    else
        _listener.onSocketIoError();
}

}  // namespace billiard
