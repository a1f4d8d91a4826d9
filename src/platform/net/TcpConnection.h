#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One client TCP connection. Its events reach the listener only from the poll of the service that
// made it (the main loop's network phase), never from inside a call, and never after close() or
// the connection's end. Writes are queued and go out in order without blocking the frame.
class TcpConnection {
  public:
    enum class Error {
        Io,        // refused, unreachable, reset, timed out, a read or write that failed
        Security,  // the system refused the connection (access denied)
    };
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void onTcpConnected() = 0;
        virtual void onTcpData(const std::uint8_t* data, std::size_t size) = 0;
        // The peer closed the connection.
        virtual void onTcpClosed() = 0;
        virtual void onTcpError(Error kind, const std::string& what) = 0;
    };

    virtual ~TcpConnection() = default;
    virtual void setListener(Listener* listener) = 0;
    // Starts connecting; a connection not made within timeoutMs ends with an Io error.
    virtual void connect(const std::string& host, int port, std::int64_t timeoutMs) = 0;
    // Queues the bytes; false (and nothing kept) when not connected.
    virtual bool send(const std::uint8_t* data, std::size_t size) = 0;
    bool send(const std::vector<std::uint8_t>& bytes) { return send(bytes.data(), bytes.size()); }
    // Closes: no event follows, and no more bytes are taken. Bytes already queued still go out
    // (a last reply), within a short linger, before the connection is shut; destruction closes
    // the same way.
    virtual void close() = 0;
    virtual bool connected() const = 0;
    virtual bool connecting() const = 0;
};

}  // namespace platform
