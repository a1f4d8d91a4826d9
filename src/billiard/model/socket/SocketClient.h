#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/socket/wire/FrameReader.h"
#include "billiard/model/socket/wire/SocketMessage.h"
#include "platform/core/Clock.h"
#include "platform/net/TcpConnection.h"

namespace billiard {

// The transport of one match connection attempt: connects with a time-out, takes the server's
// greeting (the first read after connecting), cuts every later read into frames and hands them
// on one at a time, sends whole frames, and disconnects. The match connection makes a new one for
// every connect and reconnect.
class SocketClient : private platform::TcpConnection::Listener {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void onSocketConnect() = 0;                        // "connect"
        virtual void onSocketVerified() = 0;                       // "EVT_VERIFIED": the greeting came
        virtual void onSocketMessage(const SocketMessage& m) = 0;  // "EVT_ON_MESSAGE", one frame
        virtual void onSocketClose() = 0;                          // "close": closed by the server
        virtual void onSocketIoError() = 0;                        // "ioError"
        virtual void onSocketSecurityError() = 0;                  // "securityError"
        // A framing fault to report ("BIG_GAME_ERROR"); at most one per connection in any 15 s.
        virtual void onSocketFault(const MoveErrorVo& report) = 0;
    };

    static constexpr std::int64_t FAULT_REPORT_GAP_MS = 15000;
    static constexpr std::size_t GREETING_LOG_CHARS = 256;

    SocketClient(int socketId, std::unique_ptr<platform::TcpConnection> connection,
                 const platform::Clock& clock, Listener& listener);
    ~SocketClient() override;
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    void connect(const std::string& host, int port, std::int64_t connectTimeOutMs);
    // Writes the whole frame; false (nothing kept) when the connection is not open.
    bool sendMsg(const std::vector<std::uint8_t>& frame);
    bool connected() const;
    // Ends the connection from this side; only the first call acts and nothing is raised after.
    void disconnect();
    bool beenClose() const { return _beenClose; }
    int socketId() const { return _socketId; }
    bool verified() const { return _verified; }

    // A framing fault found above the transport (a body too short for its code): reported under
    // the same limit as the transport's own.
    void reportFault(int kind, const std::string& data);

  private:
    void onTcpConnected() override;
    void onTcpData(const std::uint8_t* data, std::size_t size) override;
    void onTcpClosed() override;
    void onTcpError(platform::TcpConnection::Error kind, const std::string& what) override;
    void release();
    std::string tag() const;

    int _socketId;
    std::unique_ptr<platform::TcpConnection> _conn;
    const platform::Clock& _clock;
    Listener& _listener;
    FrameReader _reader;
    bool _verified = false;
    bool _beenClose = false;
    bool _connecting = false;
    std::int64_t _lastFaultReportMs = 0;
    // Cleared when the client is destroyed, so a delivery loop notices a listener that dropped
    // this client from inside a message handler.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
