/*
 * Carries match traffic over TCP: one asio loop accepts connections, passes what they send to the
 * hall and writes out the frames the hall hands to send(). Room timers share a queue served by a
 * single asio wake-up, so handlers that may have changed that queue go through pump(). start()
 * must succeed before run(). The connection map has no lock, so it is to be touched on the loop
 * only.
 */
#include "server/match/MatchServer.h"

#include <cmath>
#include <random>

#include "platform/core/ScaledClock.h"

namespace server {

namespace {

using asio::ip::tcp;

std::uint64_t seedOf(std::uint64_t given) {
    if (given != 0) return given;
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd();
}

}  // namespace

// A ledger that fails to open does not throw here: the reason stays in _ledgerError and start()
// reports it. The scale falls back to 1 when it is zero or negative, because pump() divides by it.
MatchServer::MatchServer(Setup setup)
    : _setup(std::move(setup)),
      _acceptor(_io),
      _wake(_io),
      _clock(std::make_shared<platform::ScaledClock>(_setup.options.timeScale)),
      _scale(_setup.options.timeScale > 0 ? _setup.options.timeScale : 1),
      _timers(*_clock),
      _tokens(_setup.secret, _wall),
      _signer(_setup.secret, _wall) {
    if (!_setup.options.lobbyHost.empty())
        _lobby = std::make_unique<LobbyHttpLink>(_io, _setup.options.lobbyHost, _setup.options.lobbyPort,
                                                 _signer, [this] { pump(); });
    _cues = std::make_unique<CueRecords>(_setup.config);
    _ledger = MatchLedger::open(_setup.options.ledgerFile(), _timers, _setup.log, &_ledgerError);
    MatchHall::Services services{*_clock,     _timers,       *this,
                                 _tokens,     _setup.config, _lobby.get(),
                                 _cues.get(), _setup.log,    seedOf(_setup.seed)};
    services.ledger = _ledger.get();
    services.wallClock = &_wall;
    _hall = std::make_unique<MatchHall>(services, _setup.options);
}

// The hall holds bare pointers to other members, such as the ledger and the lobby link, so it goes
// while they still exist.
MatchServer::~MatchServer() {
    _hall.reset();
}

int MatchServer::start(std::string* error) {
    if (!_ledger) {
        if (error) *error = _ledgerError;
        return -1;
    }
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(_setup.options.bind, ec);
    if (ec) {
        if (error) *error = "--bind " + _setup.options.bind + " is not an address";
        return -1;
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(_setup.options.port));
    // Each step runs only if the one before it succeeded, so ec keeps the first failure for the
    // message.
    _acceptor.open(endpoint.protocol(), ec);
    // A restarted server takes its port back at once, past the killed one's TIME_WAIT sockets.
    if (!ec) _acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) _acceptor.bind(endpoint, ec);
    if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error = "cannot listen on " + _setup.options.bind + ":" + std::to_string(_setup.options.port) +
                     ": " + ec.message();
        return -1;
    }
    // Read back from the socket, since with port 0 the system picks one.
    _port = _acceptor.local_endpoint().port();
    // A room's key matters while a token or a mark of the lobby may still name it; a week is
    // well past both.
    _ledger->forgetRoomsBefore(_wall.nowMs() - 7LL * 24 * 60 * 60 * 1000);
    if (_lobby) {
        // Whatever this server held before is gone: the lobby frees its players, after the
        // calls an earlier run left unanswered.
        _ledger->post(R"({"op":"reset"})");
        _ledger->setLobby(_lobby.get());
    }
    accept();
    pump();
    return _port;
}

void MatchServer::run() {
    _io.run();
}

// Posted, so it may be called from another thread. The sockets are closed directly, not through
// finish(), which would erase from the map during the loop.
void MatchServer::stop() {
    asio::post(_io, [this] {
        asio::error_code ignored;
        _acceptor.close(ignored);
        _wake.cancel();
        for (auto& [id, c] : _connections) c->socket.close(ignored);
        _io.stop();
    });
}

void MatchServer::accept() {
    auto c = std::make_shared<Connection>(_io);
    _acceptor.async_accept(c->socket, [this, c](const asio::error_code& ec) {
        // The acceptor was closed, which ends the chain; after another error the next accept is
        // still started.
        if (ec == asio::error::operation_aborted) return;
        if (!ec) {
            asio::error_code ignored;
            c->socket.set_option(tcp::no_delay(true), ignored);
            c->id = _nextId++;
            // Registered before the hall hears of it, so a send() from within opened() finds the
            // connection.
            _connections[c->id] = c;
            _hall->opened(c->id);
            read(c);
        }
        accept();
        pump();
    });
}

void MatchServer::read(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](const asio::error_code& ec, size_t n) {
        // finish() may have run while this read was pending; the captured pointer keeps the buffer
        // alive until then.
        if (c->gone) return;
        if (n > 0) _hall->received(c->id, c->buffer.data(), n);
        if (ec) {
            finish(c, true);
        } else if (!c->gone && !c->closeAfterWrite) {
            read(c);
        }
        pump();
    });
}

void MatchServer::send(ConnectionId id, std::vector<std::uint8_t> bytes) {
    auto it = _connections.find(id);
    if (it == _connections.end() || bytes.empty()) return;
    const std::shared_ptr<Connection>& c = it->second;
    if (c->gone || c->closeAfterWrite) return;
    // Counts waiting bytes and those in flight, as write() subtracts them only on completion.
    c->queued += bytes.size();
    c->queue.push_back(std::move(bytes));
    if (c->queued > MAX_QUEUED_BYTES) {
        // It does not read what it is sent: it goes as a lost connection would.
        auto keep = c;
        // c refers to the map's own pointer, which finish() erases, hence the copy. The hall gets
        // closed() before send() returns.
        finish(keep, true);
        return;
    }
    if (!c->writing) write(c);
}

void MatchServer::write(const std::shared_ptr<Connection>& c) {
    if (c->queue.empty()) {
        c->writing = false;
        if (c->closeAfterWrite) finish(c, false);
        return;
    }
    c->writing = true;
    // Everything queued goes in one write: a relay to a busy room costs one call, not one a frame.
    c->sending.clear();
    std::vector<asio::const_buffer> buffers;
    while (!c->queue.empty()) {
        c->sending.push_back(std::move(c->queue.front()));
        c->queue.pop_front();
    }
    buffers.reserve(c->sending.size());
    // These buffers only point into sending, which must stay unchanged until the write completes.
    for (const auto& b : c->sending) buffers.emplace_back(asio::buffer(b));
    asio::async_write(c->socket, buffers, [this, c](const asio::error_code& ec, size_t n) {
        if (c->gone) return;
        if (ec) {
            finish(c, true);
            pump();
            return;
        }
        // With 300 bytes in flight and 200 queued meanwhile, queued falls from 500 to 200.
        c->queued -= n;
        c->sending.clear();
        write(c);
        pump();
    });
}

// Frames already queued still go out, later ones are dropped. The hall gets no closed() unless a
// read or write fails first.
void MatchServer::close(ConnectionId id) {
    auto it = _connections.find(id);
    if (it == _connections.end()) return;
    auto c = it->second;
    c->closeAfterWrite = true;
    if (!c->writing) finish(c, false);
}

void MatchServer::abort(ConnectionId id) {
    auto it = _connections.find(id);
    if (it == _connections.end()) return;
    auto c = it->second;
    finish(c, false);
}

// Runs once per connection; handlers still pending see gone and return. The map entry goes before
// the hall is told, so a send() from closed() finds nothing.
void MatchServer::finish(const std::shared_ptr<Connection>& c, bool tellHall) {
    if (c->gone) return;
    c->gone = true;
    asio::error_code ignored;
    c->socket.shutdown(tcp::socket::shutdown_both, ignored);
    c->socket.close(ignored);
    _connections.erase(c->id);
    if (tellHall) _hall->closed(c->id);
}

void MatchServer::pump() {
    _timers.runDue();
    const int64_t due = _timers.nextDueMs();
    if (due < 0) {
        if (_wakeAtMs >= 0) _wake.cancel();
        _wakeAtMs = -1;
        return;
    }
    if (due == _wakeAtMs) return;
    _wakeAtMs = due;
    // The clock may run faster than real time: wait that much less.
    const double realMs = std::max<double>(0, double(due - _clock->nowMs()) / _scale);
    // Setting the expiry cancels an earlier wait. Rounding up avoids waking too early: 1000 ms at
    // scale 3 becomes 333334 microseconds.
    _wake.expires_after(std::chrono::microseconds(int64_t(std::ceil(realMs * 1000))));
    _wake.async_wait([this](const asio::error_code& ec) {
        // A cancelled wait must not touch _wakeAtMs, which may already belong to its successor.
        if (ec) return;
        _wakeAtMs = -1;
        pump();
    });
}

}  // namespace server
