/*
 * Serves HTTP/1.x from one loop thread that owns the sockets and timers, with a worker pool for
 * handlers whose route is not on the loop lane. A Connection goes from next through readHead,
 * onHead, an optional body read, handle and respond back to next, or ends in linger or cut. Its
 * asynchronous steps hold a shared pointer to it, so the object dies with its last handler.
 * Connection slots and a byte budget for bodies are counted in Impl, and a deadline covers each
 * wait on the client.
 */
#include "server/common/HttpServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Lets header names match in any letter case. The casts are needed because std::tolower is
// undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX becomes its byte; a broken escape stays as it is.
std::string percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Two characters must follow: "%41" gives 4 * 16 + 1 = 65, the letter A, while a final
        // "%4" is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool knownMethod(std::string_view m) {
    for (const char* k : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (m == k) return true;
    return false;
}

// At most one line a second of each kind, with the count of those left out.
class ThrottledLog {
  public:
    void note(const std::function<void(const std::string&)>& log, const std::string& line) {
        std::lock_guard lock(_mutex);
        const auto now = Clock::now();
        // _count is zero until the first line, which therefore passes whatever _last holds. Of
        // lines at 0, 0.3, 0.6 and 1.2 seconds the first and last are printed, the last with "(and
        // 2 more)".
        if (_count > 0 && now - _last < std::chrono::seconds(1)) {
            ++_skipped;
            return;
        }
        ++_count;
        _last = now;
        const size_t skipped = std::exchange(_skipped, 0);
        // Runs under the lock, so the log function must not come back to this same object.
        if (log) log(skipped ? line + " (and " + std::to_string(skipped) + " more)" : line);
    }

  private:
    std::mutex _mutex;
    Clock::time_point _last;
    size_t _count = 0;
    size_t _skipped = 0;
};

}  // namespace

// The first match wins, and a missing header reads the same as an empty one.
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameText(k, name)) return v;
    return {};
}

struct HttpServer::Impl {
    Limits limits;
    Router router;
    std::function<void(const std::string&)> log;
    size_t maxConnections = 0;  // the cap after the process's file limit
    size_t maxRefusing = 0;     // connections being answered 503 at the cap at once

    std::atomic<size_t> open{0};
    std::atomic<size_t> refusing{0};
    std::atomic<size_t> refusedFull{0};
    std::atomic<size_t> refusedBudget{0};
    std::atomic<size_t> refusedSize{0};
    std::atomic<size_t> timedOut{0};
    std::atomic<size_t> budgetInUse{0};
    ThrottledLog fullLog, budgetLog;

    struct Connection;
    // Plain pointers that own nothing: a Connection enters in its constructor and leaves in its
    // destructor, so stop can reach those still alive.
    std::unordered_set<Connection*> connections;  // the loop's thread only

    // A single thread runs this loop, which is why Connection members need no lock; workers post
    // their results back to it.
    net::io_context ioc{1};
    std::optional<net::thread_pool> workers;
    tcp::acceptor acceptor{ioc};
    net::steady_timer acceptPause{ioc};
    std::thread loop;
    bool running = false;

    void accept();
    void onAccepted(tcp::socket socket);
    // Takes all the bytes or none. A failed exchange reloads used, so the limit is tested again
    // with the newer value: with a budget of 100 and 70 used, 30 more fit and 31 do not.
    bool reserve(size_t bytes) {
        size_t used = budgetInUse.load();
        do {
            if (used + bytes > limits.bodyBudgetBytes) return false;
        } while (!budgetInUse.compare_exchange_weak(used, used + bytes));
        return true;
    }
};

struct HttpServer::Impl::Connection : std::enable_shared_from_this<Connection> {
    Connection(Impl& s, tcp::socket socket, bool refusing)
        : server(s), sock(std::move(socket)), timer(s.ioc), refusing(refusing) {
        boost::system::error_code ec;
        sock.set_option(tcp::no_delay(true), ec);
        // The peer may already be gone; the address then stays empty.
        auto remote = sock.remote_endpoint(ec);
        if (!ec) remoteAddr = remote.address().to_string();
        if (refusing)
            ++server.refusing;
        else
            ++server.open;
        server.connections.insert(this);
    }
    ~Connection() {
        release();
        if (refusing)
            --server.refusing;
        else
            --server.open;
        server.connections.erase(this);
    }

    Impl& server;
    tcp::socket sock;
    net::steady_timer timer;
    bool refusing;
    std::string remoteAddr;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> answer;
    std::unique_ptr<std::array<char, 4096>> scratch;
    size_t reserved = 0;
    int served = 0;
    unsigned deadline = 0;
    bool closing = false;

    // May be called repeatedly: the exchange zeroes reserved, so the bytes go back a single time.
    void release() {
        if (reserved) server.budgetInUse -= std::exchange(reserved, 0);
    }

    // A deadline for what follows; the connection is cut when it passes.
    void arm(std::chrono::milliseconds ms) {
        // Cancelling a timer cannot recall a handler that is already queued, so each deadline gets
        // a number. If deadline 4 has expired but arm made 5 before its handler ran, the handler
        // sees 4 != 5 and leaves the connection alone.
        const unsigned mine = ++deadline;
        timer.expires_after(ms);
        timer.async_wait([self = shared_from_this(), mine](boost::system::error_code ec) {
            if (ec || mine != self->deadline) return;
            ++self->server.timedOut;
            self->cut();
        });
    }
    void disarm() {
        ++deadline;
        timer.cancel();
    }
    // Its handlers then end at once, so the connection goes (and frees its slot) now. The body
    // budget goes back before the peer can see the close.
    void cut() {
        disarm();
        release();
        boost::system::error_code ec;
        sock.close(ec);
    }

    // Answers without reading a request. The object was created as refusing, so it counts against
    // maxRefusing and not against the open slots.
    void refuseFull() {
        HttpResponse r;
        r.status = 503;
        r.headers.emplace_back("Retry-After", "1");
        r.setContent("busy: too many connections", "text/plain");
        respond(r, /*keep=*/false);
    }

    void next() {
        if (!sock.is_open()) return;
        // A parser handles one message, so each request needs a new one.
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(server.limits.maxHeadBytes));
        parser->body_limit(server.limits.maxBodyBytes);
        // Bytes of a following request may have arrived with the last one. Waiting on the socket
        // could miss them, as they are already in the buffer.
        if (buffer.size() > 0) return readHead();
        // Idle connections keep no buffer.
        buffer.shrink_to_fit();
        arm(server.limits.idle);
        // Waits for readability without reading, so no buffer space is needed until the client
        // sends something.
        sock.async_wait(tcp::socket::wait_read, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return self->cut();
            self->readHead();
        });
    }

    void readHead() {
        // Replaces the idle deadline and covers the whole head, so sending it byte by byte gains
        // no time.
        arm(server.limits.head);
        http::async_read_header(
            sock, buffer, *parser,
            [self = shared_from_this()](boost::system::error_code ec, size_t) { self->onHead(ec); });
    }

    // An answer before (or instead of) the body: the connection closes after it.
    void early(int status, const char* text = nullptr) {
        release();
        HttpResponse r;
        r.status = status;
        if (text) r.setContent(text, "text/plain");
        respond(r, /*keep=*/false);
    }

    // Decides what becomes of a request once its head is in: parser errors are answered or cut,
    // then method and version, route, and body budget are checked in that order. What is refused
    // here is refused before the body is read.
    void onHead(boost::system::error_code ec) {
        if (ec == http::error::body_limit) {  // the declared length alone is past it
            ++server.refusedSize;
            return early(413);
        }
        if (ec == http::error::header_limit) {
            // A request line that alone passes the limit is a target too long.
            const auto data = buffer.data();
            std::string_view seen(static_cast<const char*>(data.data()), data.size());
            return early(seen.find("\r\n") == std::string_view::npos ? 414 : 400);
        }
        if (ec == http::error::end_of_stream || ec == net::error::operation_aborted ||
            ec == net::error::eof || ec == net::error::connection_reset || !sock.is_open())
            return cut();
        if (ec) return early(400);
        auto& req = parser->get();
        const std::string method(req.method_string().data(), req.method_string().size());
        if (!knownMethod(method) || (req.version() != 10 && req.version() != 11)) return early(400);
        const std::string_view target(req.target().data(), req.target().size());
        const size_t q = target.find('?');
        const std::string path = percentDecoded(target.substr(0, q));
        const bool head = method == "HEAD";
        Route route;
        // HEAD uses the GET handler, and respond leaves the body out. A path that does not start
        // with a slash gets no route and so a 404.
        if (!path.empty() && path.front() == '/') route = server.router(head ? "GET" : method, path);
        const auto length = parser->content_length();
        const bool chunked = parser->chunked();
        const bool hasBody = chunked || (length && *length > 0);
        if (!route.handler) {
            // With an unread body the connection cannot be kept, since those bytes would be taken
            // for the next request.
            if (hasBody) return early(404);
            HttpResponse r;
            r.status = 404;
            return respond(r, req.keep_alive());
        }
        if (hasBody) {
            // A chunked body does not announce its length, so it reserves the largest size
            // allowed, even if only ten bytes arrive.
            const size_t need = chunked ? server.limits.maxBodyBytes : size_t(*length);
            if (!server.reserve(need)) {
                ++server.refusedBudget;
                server.budgetLog.note(server.log,
                                      "a request body was refused: the bodies being handled fill "
                                      "the budget of " +
                                          std::to_string(server.limits.bodyBudgetBytes) + " bytes");
                HttpResponse r;
                r.status = 503;
                r.headers.emplace_back("Retry-After", "1");
                r.setContent("busy: too many request bodies at once", "text/plain");
                return respond(r, false);
            }
            reserved = need;
        }
        HttpRequest request;
        request.method = method;
        request.path = path;
        // Passed on undecoded, unlike the path, and without the question mark.
        if (q != std::string_view::npos) request.query = std::string(target.substr(q + 1));
        request.remoteAddr = remoteAddr;
        for (const auto& f : req)
            request.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        if (!hasBody) return handle(std::move(request), std::move(route), head);
        // One deadline for the whole body, including the 100 Continue sent ahead of it.
        arm(server.limits.body);
        auto readBody = [self = shared_from_this(), request = std::move(request),
                         route = std::move(route)]() mutable {
            http::async_read(self->sock, self->buffer, *self->parser,
                             [self, request = std::move(request), route = std::move(route)](
                                 boost::system::error_code ec, size_t) mutable {
                                 // A chunked body shows its excess only while it is being read, so
                                 // the limit can strike here as well as in onHead.
                                 if (ec == http::error::body_limit) {
                                     ++self->server.refusedSize;
                                     return self->early(413);
                                 }
                                 if (ec) return self->cut();
                                 request.body = std::move(self->parser->get().body());
                                 self->handle(std::move(request), std::move(route), false);
                             });
        };
        const auto expect = req[http::field::expect];
        // Such a client may hold its body back until told to go on, so the go-ahead is sent only
        // after the route and budget checks have passed.
        if (sameText(std::string_view(expect.data(), expect.size()), "100-continue")) {
            // Static because the write outlives this call; the minus one below leaves out the
            // closing NUL.
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(sock, net::buffer(kContinue, sizeof kContinue - 1),
                             [self = shared_from_this(), readBody = std::move(readBody)](
                                 boost::system::error_code ec, size_t) mutable {
                                 if (ec) return self->cut();
                                 readBody();
                             });
            return;
        }
        readBody();
    }

    void handle(HttpRequest request, Route route, bool head) {
        // No deadline runs while the handler works; respond sets the next one.
        disarm();
        // Must be read before the reset below, which frees the request head.
        const bool keep = parser->get().keep_alive();
        parser.reset();
        // A handler on the loop lane holds up all connections until it returns; other handlers run
        // on the workers.
        if (route.lane == Lane::Loop) {
            HttpResponse r;
            run(route.handler, request, r);
            request.body = {};
            release();
            return respond(r, keep, head);
        }
        net::post(*server.workers, [self = shared_from_this(), request = std::move(request),
                                    handler = std::move(route.handler), keep, head]() mutable {
            HttpResponse r;
            run(handler, request, r);
            request.body = {};  // its budget goes back on the loop
            // Fetched first, because self is moved into the posted function and might be empty by
            // the time the other argument is evaluated.
            auto& ioc = self->server.ioc;
            // Back to the loop, as the socket, the timer and the answer are used only on its
            // thread.
            net::post(ioc, [self = std::move(self), r = std::move(r), keep, head]() mutable {
                self->release();
                self->respond(r, keep, head);
            });
        });
    }

    static void run(const Handler& handler, HttpRequest& request, HttpResponse& r) {
        try {
            handler(request, r);
        } catch (...) {
            // Drops whatever the handler had filled in before it threw, so no half-made answer is
            // sent.
            r = HttpResponse();
            r.status = 500;
        }
    }

    // Headers in name order, as the lobby has always sent them.
    void respond(HttpResponse& r, bool keep, bool head = false) {
        // The connection may have been cut while a worker was busy; the result is then dropped.
        if (!sock.is_open()) return;
        // served grows only when the connection could otherwise stay open. With a limit of 100,
        // the 100th answer makes 100 < 100 false and carries "Connection: close".
        keep = keep && !refusing && ++served < server.limits.maxRequestsPerConnection;
        // Kept in a member because the write reads from it after this method has returned.
        answer.emplace();
        auto& a = *answer;
        a.version(11);
        a.result(static_cast<unsigned>(r.status));
        std::vector<std::pair<std::string, std::string>> fields = std::move(r.headers);
        if (!keep) fields.emplace_back("Connection", "close");
        // Taken before the body is moved or left out, so a HEAD answer still states the length of
        // the body its handler made.
        fields.emplace_back("Content-Length", std::to_string(r.body.size()));
        if (!r.contentType.empty()) fields.emplace_back("Content-Type", r.contentType);
        if (keep) {
            const auto idle = std::chrono::duration_cast<std::chrono::seconds>(server.limits.idle).count();
            fields.emplace_back("Keep-Alive",
                                "timeout=" + std::to_string(std::max<long long>(idle, 1)) +
                                    ", max=" + std::to_string(server.limits.maxRequestsPerConnection));
        }
        if (head) fields.emplace_back("Accept-Ranges", "bytes");
        // Letter case is ignored, and the stable sort keeps fields of the same name in the order
        // they were added.
        std::stable_sort(fields.begin(), fields.end(), [](const auto& x, const auto& y) {
            return std::lexicographical_compare(x.first.begin(), x.first.end(), y.first.begin(),
                                                y.first.end(), [](char p, char q) {
                                                    return std::tolower(static_cast<unsigned char>(p)) <
                                                           std::tolower(static_cast<unsigned char>(q));
                                                });
        });
        // insert adds a field where set would replace it, so repeated names survive.
        for (const auto& [k, v] : fields) a.insert(k, v);
        if (!head) a.body() = std::move(r.body);
        closing = !keep;
        arm(server.limits.write);
        http::async_write(sock, a, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            self->answer.reset();
            if (ec) return self->cut();
            if (self->closing) return self->linger();
            self->next();
        });
    }

    // After a last answer: no more sending, and what the client still sends (a refused body) is
    // read and dropped for a while, so that it gets the answer rather than a reset.
    void linger() {
        boost::system::error_code ec;
        sock.shutdown(tcp::socket::shutdown_send, ec);
        buffer.clear();
        buffer.shrink_to_fit();
        if (!scratch) scratch = std::make_unique<std::array<char, 4096>>();
        arm(std::chrono::milliseconds(2000));
        drain();
    }
    void drain() {
        // Repeats until an error ends it: the client closing its side, or the deadline set in
        // linger closing the socket. Data that keeps coming does not extend that deadline.
        sock.async_read_some(net::buffer(*scratch),
                             [self = shared_from_this()](boost::system::error_code ec, size_t) {
                                 if (ec) {
                                     self->disarm();
                                     return self->cut();
                                 }
                                 self->drain();
                             });
    }
};

// One accept is pending at a time; its completion starts the next, at once or after the pause.
void HttpServer::Impl::accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: wait rather than spin.
            fullLog.note(log, "cannot accept a connection: " + ec.message());
            acceptPause.expires_after(std::chrono::milliseconds(100));
            acceptPause.async_wait([this](boost::system::error_code e) {
                if (!e) accept();
            });
            return;
        }
        onAccepted(std::move(socket));
        accept();
    });
}

// Below the cap a connection starts normally. At the cap, up to maxRefusing at once are answered
// 503 and the rest are closed without an answer; refusedFull counts both kinds.
void HttpServer::Impl::onAccepted(tcp::socket socket) {
    if (open.load() < maxConnections) {
        std::make_shared<Connection>(*this, std::move(socket), false)->next();
        return;
    }
    ++refusedFull;
    fullLog.note(log, "a connection was refused: " + std::to_string(maxConnections) + " are open");
    if (refusing.load() >= maxRefusing) {
        boost::system::error_code ec;
        socket.close(ec);
        return;
    }
    std::make_shared<Connection>(*this, std::move(socket), true)->refuseFull();
}

HttpServer::HttpServer(Limits limits, Router router, std::function<void(const std::string&)> log)
    : _impl(std::make_unique<Impl>()) {
    _impl->limits = limits;
    _impl->router = std::move(router);
    _impl->log = std::move(log);
}

HttpServer::~HttpServer() {
    stop();
}

const HttpServer::Limits& HttpServer::limits() const {
    return _impl->limits;
}

// Returns the port in use, which matters when port is 0 and the system picks one, or -1 with the
// reason in error. A server already running returns its present port and ignores the arguments.
int HttpServer::start(const std::string& host, int port, std::string* error) {
    Impl& s = *_impl;
    if (s.running) return s.acceptor.local_endpoint().port();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        boost::system::error_code ec;
        // Leaves the acceptor closed, so that another start can open it.
        s.acceptor.close(ec);
        return -1;
    };
    boost::system::error_code ec;
    tcp::resolver resolver(s.ioc);
    auto found = resolver.resolve(host, std::to_string(port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) return fail("cannot listen on " + host + ":" + std::to_string(port));
    // Only the first address found is used, even if the name has several.
    const tcp::endpoint at = found.begin()->endpoint();
    s.acceptor.open(at.protocol(), ec);
    if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(at, ec);
    if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on " + host + ":" + std::to_string(port));
    // Every connection takes a descriptor: the cap stays below the process's limit.
    s.maxConnections = std::max<size_t>(1, s.limits.maxConnections);
    s.maxRefusing = std::max<size_t>(16, s.maxConnections / 16);
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        // Above 128 files, 64 descriptors are kept for other uses. With a limit of 1024 and a cap
        // of 2000, room is 960; 2000 + 125 does not fit, so refusing gets 960 / 17 = 56 and the
        // cap becomes 904.
        const size_t room = files.rlim_cur > 128 ? size_t(files.rlim_cur) - 64 : 64;
        if (s.maxConnections + s.maxRefusing > room) {
            s.maxRefusing = std::max<size_t>(1, room / 17);
            s.maxConnections = room - s.maxRefusing;
            if (s.log)
                s.log("at most " + std::to_string(s.maxConnections) + " connections: the process may open " +
                      std::to_string(files.rlim_cur) + " files");
        }
    }
    s.workers.emplace(static_cast<size_t>(std::max(1, s.limits.workers)));
    s.running = true;
    // Called before the thread starts, so that run finds pending work and does not return at once.
    s.accept();
    s.loop = std::thread([&s] { s.ioc.run(); });
    return s.acceptor.local_endpoint().port();
}

// Must not be called from a handler: it waits for the loop and then joins the workers, so the
// handler would wait for itself. The loop keeps running until the workers are joined, since they
// post their results to it.
void HttpServer::stop() {
    Impl& s = *_impl;
    if (!s.running) return;
    s.running = false;
    std::promise<void> closed;
    net::post(s.ioc, [&s, &closed] {
        boost::system::error_code ec;
        s.acceptor.close(ec);
        s.acceptPause.cancel();
        // cut only closes the socket; the destructors that erase from this set run with later
        // handlers, so the walk stays valid.
        for (auto* c : s.connections) c->cut();
        closed.set_value();
    });
    closed.get_future().wait();
    // Handlers under way finish (their answers find closed connections); waiting ones are dropped.
    s.workers->stop();
    s.workers->join();
    s.ioc.stop();
    if (s.loop.joinable()) s.loop.join();
    // Destroys the tasks that never ran, and with them their hold on connections, while ioc still
    // exists.
    s.workers.reset();
    // Clears the stopped state, without which neither the poll below nor the loop of a later start
    // would run anything.
    s.ioc.restart();
    s.ioc.poll();  // connections closed above let go of their last handlers
}

// Can be called while the server runs, as the counters are atomic, but each is read separately, so
// the figures may not belong to one instant. Connections being refused are not part of open.
HttpServer::Stats HttpServer::stats() const {
    const Impl& s = *_impl;
    Stats out;
    out.open = s.open.load();
    out.refusedFull = s.refusedFull.load();
    out.refusedBudget = s.refusedBudget.load();
    out.refusedSize = s.refusedSize.load();
    out.timedOut = s.timedOut.load();
    out.budgetInUse = s.budgetInUse.load();
    return out;
}

}  // namespace server
