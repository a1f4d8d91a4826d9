/*
 * Runs client TCP connections on one asio io_context, whose handlers execute when poll() is
 * called. A Link holds a connection's socket, queue and flags, and AsioConnection is the caller's
 * handle on it. After connecting, one read is kept pending and at most one write runs at a time,
 * taking queued buffers in order. Pending socket handlers share ownership of the Link, while
 * timers refer to it weakly. Closing sets dead to stop events; lingering then allows the queued
 * bytes to go out before the socket is closed.
 */
#include "platform/net/TcpConnectionService.h"

#include <asio.hpp>
#include <deque>

#include "platform/core/MainLoop.h"
#include "platform/core/Timers.h"

namespace platform {

// Connections refer to this io_context and to the timers without owning them, so both must outlast
// the connection objects.
struct TcpConnectionService::Impl {
    explicit Impl(TimerService& t) : timers(t) {}
    asio::io_context io;
    TimerService& timers;
};

namespace {

using asio::ip::tcp;

// How long a closed connection may still take to send what was queued before it.
constexpr std::int64_t CLOSE_LINGER_MS = 2000;

// The state of one connection, shared with its pending handlers so that a handler finishing
// after the connection object is gone finds it marked dead instead of freed.
struct Link : std::enable_shared_from_this<Link> {
    Link(asio::io_context& io, TimerService& timers) : socket(io), resolver(io), timers(timers) {}
    tcp::socket socket;
    tcp::resolver resolver;
    TimerService& timers;
    TcpConnection::Listener* listener = nullptr;
    bool isConnecting = false;
    bool isConnected = false;
    bool dead = false;       // closed by us or ended: no more events
    bool lingering = false;  // closed by us, still sending what was queued
    // Set when the peer closes during the linger while bytes are still to be sent; shutSending()
    // then ends at once, as there is no close left to wait for.
    bool peerClosed = false;
    TimerId connectTimer = 0;  // the connect time-out, then the close's linger
    std::deque<std::vector<std::uint8_t>> outgoing;
    // True while an async_write is pending. A second one on the same socket could mix its bytes
    // with the first.
    bool writing = false;
    // Reused by each read, so the data given to onTcpData() is valid only during that call.
    std::array<std::uint8_t, 65536> buffer{};

    static TcpConnection::Error kindOf(const asio::error_code& ec) {
        if (ec == asio::error::access_denied || ec == asio::error::no_permission)
            return TcpConnection::Error::Security;
        return TcpConnection::Error::Io;
    }

    // An id of 0 means no timer. Timer callbacks zero the id before they end the link, so a timer
    // that has fired is not cancelled again.
    void stopTimer() {
        if (connectTimer) timers.cancel(connectTimer);
        connectTimer = 0;
    }

    // The final state, with no way back to connecting. Operations still pending finish later and
    // their handlers return on seeing dead. Socket errors are ignored because the socket may not
    // be open yet.
    void end() {
        dead = true;
        isConnecting = false;
        isConnected = false;
        stopTimer();
        outgoing.clear();
        asio::error_code ignored;
        resolver.cancel();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    // Our own close: no more events, but what is queued still goes out (a last reply), then our
    // side is shut and the peer's close awaited, all within CLOSE_LINGER_MS; without a connection
    // or anything queued it ends at once.
    void finish() {
        if (dead) return;
        // While still connecting there is nothing to linger for, since send() takes no bytes
        // before the connection is up.
        if (!isConnected || (outgoing.empty() && !writing)) return end();
        dead = true;
        lingering = true;
        isConnected = false;
        std::weak_ptr<Link> weak = weak_from_this();
        // The weak pointer lets the link be freed as soon as its last handler is done, instead of
        // waiting out the linger time.
        connectTimer = timers.setTimeout(CLOSE_LINGER_MS, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->connectTimer = 0;
            self->abandon();
        });
        // A write already under way continues the queue from its own handler.
        if (!writing) flush();
    }

    // The lingering close is over (sent, peer closed, failed or out of time).
    void abandon() {
        lingering = false;
        end();
    }

    // After the last queued bytes our side is shut; the read still running drops what the peer
    // sends until it closes, so that unread data does not turn our close into a reset.
    void shutSending() {
        if (peerClosed) return abandon();
        asio::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_send, ignored);
    }

    void fail(const asio::error_code& ec, const std::string& what) {
        if (dead) return;
        // The listener is read before end() and called last: it sees a connection that has already
        // ended, and nothing here is touched after it returns.
        auto* l = listener;
        end();
        if (l) l->onTcpError(kindOf(ec), what + ": " + ec.message());
    }

    void start(const std::string& host, int port, std::int64_t timeoutMs) {
        isConnecting = true;
        std::weak_ptr<Link> weak = weak_from_this();
        // One timer covers both the lookup and the connecting: with 5000 ms allowed and 3000 spent
        // on the lookup, 2000 remain for the connection.
        connectTimer = timers.setTimeout(timeoutMs, [weak] {
            auto self = weak.lock();
            if (!self || self->dead) return;
            self->connectTimer = 0;
            self->fail(asio::error::timed_out, "connect");
        });
        auto self = shared_from_this();
        resolver.async_resolve(host, std::to_string(port),
                               [self](const asio::error_code& ec, tcp::resolver::results_type results) {
                                   // The link may have been closed while the lookup ran; no event
                                   // may follow, not even for the cancelled operation's error.
                                   if (self->dead) return;
                                   if (ec) return self->fail(ec, "resolve");
                                   // Tries the resolved addresses in turn until one accepts.
                                   asio::async_connect(
                                       self->socket, results,
                                       [self](const asio::error_code& ec2, const tcp::endpoint&) {
                                           if (self->dead) return;
                                           if (ec2) return self->fail(ec2, "connect");
                                           self->stopTimer();
                                           // The flags change before the callback, so the listener
                                           // can already send from inside onTcpConnected().
                                           self->isConnecting = false;
                                           self->isConnected = true;
                                           asio::error_code ignored;
                                           // Sends small writes at once instead of gathering them.
                                           // A failure costs only delay, so it is ignored.
                                           self->socket.set_option(tcp::no_delay(true), ignored);
                                           if (self->listener) self->listener->onTcpConnected();
                                           // The callback may have closed the connection. If it
                                           // queued a reply first, the link is dead but lingering,
                                           // and reading must still start so that the peer's close
                                           // is noticed.
                                           if (!self->dead || self->lingering) self->read();
                                       });
                               });
    }

    void read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
            if (self->lingering) return self->dropWhileLingering(ec);
            if (self->dead) return;
            // The peer's end of stream ends the whole connection, and bytes still queued are
            // dropped. end() comes first, so connected() is already false in the callback.
            if (ec == asio::error::eof) {
                auto* l = self->listener;
                self->end();
                if (l) l->onTcpClosed();
                return;
            }
            if (ec) return self->fail(ec, "read");
            if (n && self->listener) self->listener->onTcpData(self->buffer.data(), n);
            if (!self->dead || self->lingering) self->read();
        });
    }

    void dropWhileLingering(const asio::error_code& ec) {
        if (ec == asio::error::eof) {
            peerClosed = true;
            // With bytes still going out, the close is only noted and no new read starts; the
            // write handler finishes the job.
            if (!writing && outgoing.empty()) abandon();
            return;
        }
        if (ec) return abandon();
        read();
    }

    void flush() {
        if (writing || (dead && !lingering)) return;
        if (outgoing.empty()) {
            if (lingering) shutSending();
            return;
        }
        writing = true;
        auto self = shared_from_this();
        // The buffer is not copied, so the front entry stays in the deque until the handler pops
        // it; adding at the back does not move it. With 10 and then 20 bytes sent, the second
        // waits in the queue until the first write completes.
        asio::async_write(socket, asio::buffer(outgoing.front()),
                          [self](const asio::error_code& ec, std::size_t) {
                              self->writing = false;
                              if (self->lingering) {
                                  if (ec) return self->abandon();
                                  self->outgoing.pop_front();
                                  return self->flush();
                              }
                              if (self->dead) return;
                              if (ec) return self->fail(ec, "write");
                              self->outgoing.pop_front();
                              self->flush();
                          });
    }
};

class AsioConnection final : public TcpConnection {
  public:
    AsioConnection(asio::io_context& io, TimerService& timers) : _link(std::make_shared<Link>(io, timers)) {}
    ~AsioConnection() override {
        // The listener goes first, since it may be destroyed along with the owner of this object.
        // The link itself can live on in its handlers until the linger is over.
        _link->listener = nullptr;
        _link->finish();
    }
    void setListener(Listener* listener) override { _link->listener = listener; }
    void connect(const std::string& host, int port, std::int64_t timeoutMs) override {
        // A connection is good for one attempt: once dead it ignores further calls, and
        // reconnecting takes a new object from create().
        if (_link->isConnecting || _link->isConnected || _link->dead) return;
        _link->start(host, port, timeoutMs);
    }
    bool send(const std::uint8_t* data, std::size_t size) override {
        if (!_link->isConnected || _link->dead) return false;
        if (size == 0) return true;
        // The bytes are copied, so the caller may reuse its buffer at once. True means queued, not
        // delivered.
        _link->outgoing.emplace_back(data, data + size);
        _link->flush();
        return true;
    }
    void close() override {
        _link->listener = nullptr;
        _link->finish();
    }
    bool connected() const override { return _link->isConnected && !_link->dead; }
    bool connecting() const override { return _link->isConnecting && !_link->dead; }

  private:
    std::shared_ptr<Link> _link;
};

}  // namespace

TcpConnectionService::TcpConnectionService(TimerService& timers) : _impl(std::make_shared<Impl>(timers)) {}

TcpConnectionService::~TcpConnectionService() {
    // The hook calls poll() on this service, so it must be gone before the service is.
    detach();
}

std::unique_ptr<TcpConnection> TcpConnectionService::create() {
    return std::make_unique<AsioConnection>(_impl->io, _impl->timers);
}

std::size_t TcpConnectionService::poll() {
    // An io_context stops when it runs out of work and would then run nothing more, so it is
    // restarted before polling. poll() runs the handlers that are ready and returns their number
    // without waiting.
    if (_impl->io.stopped()) _impl->io.restart();
    return _impl->io.poll();
}

void TcpConnectionService::attach(MainLoop& loop) {
    // Ensures that one hook at most exists, even when attached twice.
    detach();
    _loop = &loop;
    _hook = loop.addHook(FramePhase::Network, [this] { poll(); });
}

void TcpConnectionService::detach() {
    if (_loop && _hook) _loop->removeHook(_hook);
    _loop = nullptr;
    _hook = 0;
}

}  // namespace platform
