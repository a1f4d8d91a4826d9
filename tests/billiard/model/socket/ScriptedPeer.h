#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "platform/net/TcpConnection.h"

namespace billiard::testing {

// The match server's side of one connection, played by a test: it decides when the connection
// opens, what arrives and when, how it ends, and reads back every frame the client wrote. The
// client holds it through a PeerLink, so the test's handle outlives the client's.
class ScriptedPeer : public platform::TcpConnection {
  public:
    using Bytes = std::vector<std::uint8_t>;

    // ---- TcpConnection (the client's side)
    void setListener(Listener* l) override { _listener = l; }
    void connect(const std::string& h, int p, std::int64_t timeoutMs) override {
        host = h;
        port = p;
        connectTimeoutMs = timeoutMs;
        _connecting = true;
    }
    bool send(const std::uint8_t* data, std::size_t size) override {
        if (!_connected) return false;
        written.insert(written.end(), data, data + size);
        auto res = _reader.feed(data, size);
        for (auto& f : res.frames) frames.push_back(f);
        return true;
    }
    void close() override {
        _connected = false;
        _connecting = false;
        closedByClient = true;
    }
    bool connected() const override { return _connected; }
    bool connecting() const override { return _connecting; }

    // ---- the server's side
    void accept() {
        _connecting = false;
        _connected = true;
        if (_listener) _listener->onTcpConnected();
    }
    void greet(const std::string& text = "orvanta-match 1") { data(Bytes(text.begin(), text.end())); }
    void data(const Bytes& bytes) {
        if (_listener && (_connected)) _listener->onTcpData(bytes.data(), bytes.size());
    }
    void frame(int code, const Bytes& body = {}) { data(SocketUtils::genMsgByteArray(code, body)); }
    void frameText(int code, const std::string& text) { frame(code, Bytes(text.begin(), text.end())); }
    void closeByServer() {
        _connected = false;
        if (_listener) _listener->onTcpClosed();
    }
    void ioError() {
        const bool wasConnecting = _connecting;
        _connected = false;
        _connecting = false;
        (void)wasConnecting;
        if (_listener) _listener->onTcpError(Error::Io, "scripted");
    }
    void securityError() {
        _connected = false;
        _connecting = false;
        if (_listener) _listener->onTcpError(Error::Security, "scripted");
    }

    // Frames the client wrote since the last take.
    std::vector<SocketMessage> take() {
        std::vector<SocketMessage> out(frames.begin(), frames.end());
        frames.clear();
        return out;
    }
    std::vector<int> takeCodes() {
        std::vector<int> out;
        for (auto& f : take()) out.push_back(f.code);
        return out;
    }

    std::string host;
    int port = 0;
    std::int64_t connectTimeoutMs = 0;
    bool closedByClient = false;
    Bytes written;
    std::deque<SocketMessage> frames;

  private:
    Listener* _listener = nullptr;
    bool _connected = false;
    bool _connecting = false;
    FrameReader _reader{FrameReader::Accept::EvenCodes};
};

// What the client owns: forwards to the shared peer and lets go of it when dropped.
class PeerLink : public platform::TcpConnection {
  public:
    explicit PeerLink(std::shared_ptr<ScriptedPeer> peer) : _peer(std::move(peer)) {}
    ~PeerLink() override {
        _peer->setListener(nullptr);
        _peer->close();
    }
    void setListener(Listener* l) override { _peer->setListener(l); }
    void connect(const std::string& h, int p, std::int64_t t) override { _peer->connect(h, p, t); }
    bool send(const std::uint8_t* d, std::size_t n) override { return _peer->send(d, n); }
    void close() override { _peer->close(); }
    bool connected() const override { return _peer->connected(); }
    bool connecting() const override { return _peer->connecting(); }

  private:
    std::shared_ptr<ScriptedPeer> _peer;
};

}  // namespace billiard::testing
