#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;
    std::string path;  // percent-decoded, without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddr;

    // The first header of that name (any case); empty when there is none.
    std::string header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;  // empty: no Content-Type
    std::string body;
    // Beside Content-Type, Content-Length, Connection and Keep-Alive, which the server writes.
    std::vector<std::pair<std::string, std::string>> headers;

    void setContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
};

// A loopback HTTP/1.1 server on one Asio event loop: no slow, idle or dripping connection holds a
// thread. Each phase of a request has its deadline, connections are capped, and the bodies held or
// being handled at once stay within a byte budget; a request past a limit gets a clear status and
// its connection is closed. Handlers run on a small worker pool (or on the loop, for answers that
// cost nothing), so a slow handler never stops the loop.
class HttpServer {
  public:
    struct Limits {
        // Open connections; one more is answered 503 and closed.
        size_t maxConnections = 4096;
        // The wait for a request on an open connection, its first one included.
        std::chrono::milliseconds idle{5000};
        // From the first byte of a request to the end of its head.
        std::chrono::milliseconds head{5000};
        // From the end of the head to the end of the body.
        std::chrono::milliseconds body{30000};
        // For the answer to leave.
        std::chrono::milliseconds write{10000};
        size_t maxHeadBytes = 8 * 1024;
        // A longer body is answered 413 unread.
        size_t maxBodyBytes = 4 * 1024 * 1024;
        // Bodies being read or handled at once (declared lengths; a chunked body counts as
        // maxBodyBytes); one past it is answered 503 unread.
        size_t bodyBudgetBytes = 32 * 1024 * 1024;
        // Threads that run the handlers. One by default: a handler that takes a shared state takes
        // it alone anyway, and one thread keeps the memory of big decodes in one heap.
        int workers = 1;
        int maxRequestsPerConnection = 100;
    };

    enum class Lane {
        Loop,    // answers at once and costs nothing (runs on the event loop)
        Workers  // everything else
    };
    using Handler = std::function<void(HttpRequest&, HttpResponse&)>;
    struct Route {
        Handler handler;  // none: 404
        Lane lane = Lane::Workers;
    };
    // Picks a request's route from its head alone (method and decoded path), before its body is read.
    using Router = std::function<Route(const std::string& method, const std::string& path)>;

    struct Stats {
        size_t open = 0;           // connections now
        size_t refusedFull = 0;    // connections answered 503 at the cap
        size_t refusedBudget = 0;  // bodies answered 503 over the budget
        size_t refusedSize = 0;    // bodies answered 413
        size_t timedOut = 0;       // connections cut at a deadline (idle ones included)
        size_t budgetInUse = 0;    // body bytes held now
    };

    HttpServer(Limits limits, Router router, std::function<void(const std::string&)> log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (no SO_REUSEPORT: a port in use is an error) and serves on a thread of its own; the
    // bound port, or -1 with the reason.
    int start(const std::string& host, int port, std::string* error);
    // Closes every connection; waits for the handlers under way.
    void stop();
    Stats stats() const;
    const Limits& limits() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace server
