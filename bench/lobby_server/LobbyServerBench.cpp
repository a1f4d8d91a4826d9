// The lobby server under many clients on 127.0.0.1: a real lobby in this process (its state in
// SQLite files, as orvanta-lobby keeps it) and clients that log in and make the lobby's common
// calls over kept connections, one call at a time each, the way the game does. Latencies are
// from a request's first byte out to its answer's last byte in.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "billiard/amf/CommVo.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"
#include "server/lobby/LobbyServer.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using platform::AmfValue;
using namespace std::chrono_literals;

// A lobby as orvanta-lobby runs it, with its default limits; its state in SQLite files, or in
// memory to tell the HTTP layer's share from the disk's.
struct Lobby {
    explicit Lobby(bool inMemory = false) {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        dir = std::filesystem::temp_directory_path() /
              ("orvanta-lobby-bench-" + std::to_string(::getpid()) + (inMemory ? "-memory" : ""));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        server::LobbyOptions o;
        o.port = 0;
        o.dataDir = dir;
        o.configFile = std::filesystem::path(ORVANTA_SOURCE_DIR) / "assets/xml/config.xml";
        server::LobbyServer::Extras extras;
        extras.log = [](const std::string&) {};
        extras.inMemory = inMemory;
        std::string error;
        server = server::LobbyServer::create(o, extras, &error);
        if (server) port = server->start(&error);
        if (port < 0) std::fprintf(stderr, "lobby: %s\n", error.c_str());
    }
    ~Lobby() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<server::LobbyServer> server;
    int port = -1;
};

std::string packet(const std::string& destination, const std::string& method, std::vector<AmfValue> args) {
    platform::AmfRemotingMessage m;
    m.destination = destination;
    m.operation = method;
    m.body = std::move(args);
    m.messageId = "bench";
    auto bytes = platform::AmfPacketRemoting::request(m, "/1").encode();
    return std::string(bytes.begin(), bytes.end());
}

std::string post(const std::string& body, const std::string& cookie) {
    std::string head = std::string("POST ") + server::LobbyServer::SECURE_PATH +
                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\n";
    if (!cookie.empty())
        head += "Cookie: " + std::string(server::LobbyServer::SESSION_COOKIE) + "=" + cookie + "\r\n";
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool answeredOk(const std::string& body) {
    std::string why;
    auto p = platform::AmfPacket::decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &why);
    auto reply = p ? platform::AmfPacketRemoting::readReply(*p, "/1") : std::nullopt;
    if (!reply || reply->isError) return false;
    auto envelope = billiard::CommVo::fromAmf(reply->result.body);
    return envelope && envelope->command == 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// What one run of clients measured.
struct Tally {
    std::vector<double> loginMs, callMs;
    int failed = 0;
};

struct Run;

// One device: logs in, then makes `calls` common calls with a pause before each, over one kept
// connection (a new one when the server closes it).
struct Client : std::enable_shared_from_this<Client> {
    Client(Run& r, int i);
    void start();
    void connect();
    void send();
    void read();
    void fail();

    Run& run;
    int index;
    tcp::socket sock;
    net::steady_timer pause;
    beast::flat_buffer buffer;
    http::response<http::string_body> answer;
    std::string out, cookie;
    int step = 0;
    bool reconnect = true;
    Clock::time_point sent;
};

struct Run {
    Run(net::io_context& i, tcp::endpoint a) : ioc(i), at(a) {}
    net::io_context& ioc;
    tcp::endpoint at;
    std::string tag;
    int calls = 4;
    std::chrono::milliseconds ramp{0}, pauseMin{200}, pauseMax{400};
    Tally tally;
    int done = 0;
    int clients = 0;
};

Client::Client(Run& r, int i) : run(r), index(i), sock(r.ioc), pause(r.ioc) {}

void Client::start() {
    // Spread over the ramp, in a fixed order.
    pause.expires_after(run.ramp * index / std::max(1, run.clients));
    pause.async_wait([self = shared_from_this()](boost::system::error_code) { self->send(); });
}

void Client::connect() {
    sock = tcp::socket(run.ioc);
    boost::system::error_code ec;
    sock.connect(run.at, ec);
    if (!ec) sock.set_option(tcp::no_delay(true), ec);
    reconnect = bool(ec);
}

void Client::send() {
    if (reconnect) connect();
    if (reconnect) return fail();
    static const char* kCalls[][2] = {
        {"lobbyRemoting", "getSelfCoin"}, {"otherRomting", "getSelf"}, {"shopRomting", "getShopVo1502"}};
    if (step == 0) {
        out = post(packet("loginRemoting", "didLogin1301",
                          {AmfValue(run.tag + "-device-" + std::to_string(index)), AmfValue("caps"),
                           AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)}),
                   "");
    } else {
        const auto& c = kCalls[(step - 1) % 3];
        std::vector<AmfValue> args;
        if (std::string(c[1]) == "getShopVo1502") args.emplace_back();
        out = post(packet(c[0], c[1], std::move(args)), cookie);
    }
    sent = Clock::now();
    net::async_write(sock, net::buffer(out),
                     [self = shared_from_this()](boost::system::error_code ec, size_t) {
                         if (ec) return self->fail();
                         self->read();
                     });
}

void Client::read() {
    answer = {};
    http::async_read(sock, buffer, answer, [self = shared_from_this()](boost::system::error_code ec, size_t) {
        if (ec) return self->fail();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - self->sent).count();
        auto& t = self->run.tally;
        if (self->answer.result_int() != 200 || !answeredOk(self->answer.body())) return self->fail();
        (self->step == 0 ? t.loginMs : t.callMs).push_back(ms);
        if (self->step == 0) {
            const auto field = self->answer[http::field::set_cookie];
            const std::string set(field.data(), field.size());
            const size_t eq = set.find('='), semi = set.find(';');
            if (eq != std::string::npos) self->cookie = set.substr(eq + 1, semi - eq - 1);
        }
        if (self->answer.need_eof()) {
            self->sock.close();
            self->reconnect = true;
        }
        if (++self->step > self->run.calls) {
            ++self->run.done;
            return;
        }
        const auto span = self->run.pauseMax - self->run.pauseMin;
        self->pause.expires_after(self->run.pauseMin +
                                  span * ((self->index * 7919 + self->step * 104729) % 1000) / 1000);
        self->pause.async_wait([self](boost::system::error_code) { self->send(); });
    });
}

void Client::fail() {
    ++run.tally.failed;
    ++run.done;
    boost::system::error_code ec;
    sock.close(ec);
}

// A connection that sends one header line a second and never ends its head; a new one when the
// server cuts it.
struct Drip : std::enable_shared_from_this<Drip> {
    Drip(net::io_context& ioc, tcp::endpoint at) : ioc(ioc), at(at), sock(ioc), tick(ioc) {}
    void start() {
        sock = tcp::socket(ioc);
        boost::system::error_code ec;
        sock.connect(at, ec);
        line = "POST /Pool/mb/amfsecure HTTP/1.1\r\n";
        next();
    }
    void next() {
        net::async_write(sock, net::buffer(line),
                         [self = shared_from_this()](boost::system::error_code ec, size_t) {
                             if (ec || *self->stopped) {
                                 if (!*self->stopped) ++*self->cuts;
                                 if (!*self->stopped) return self->start();
                                 return;
                             }
                             self->line = "X-Slow: 1\r\n";
                             self->tick.expires_after(std::chrono::seconds(1));
                             self->tick.async_wait([self](boost::system::error_code e) {
                                 if (e || *self->stopped) return;
                                 self->next();
                             });
                         });
    }
    net::io_context& ioc;
    tcp::endpoint at;
    tcp::socket sock;
    net::steady_timer tick;
    std::string line;
    std::shared_ptr<std::atomic<bool>> stopped;
    std::shared_ptr<std::atomic<int>> cuts;
};

// N clients (and optionally slow-drip connections beside them) until every client is done.
Tally runClients(int port, int clients, int drips, std::chrono::milliseconds ramp, int round, int* cutsOut,
                 std::chrono::milliseconds pauseMin = std::chrono::milliseconds(200)) {
    net::io_context ioc;
    Run run(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    run.tag = "r" + std::to_string(round);
    run.ramp = ramp;
    run.clients = clients;
    run.pauseMin = pauseMin;
    run.pauseMax = pauseMin * 2;
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    auto cuts = std::make_shared<std::atomic<int>>(0);
    std::vector<std::shared_ptr<Drip>> dripping;
    for (int i = 0; i < drips; ++i) {
        dripping.push_back(std::make_shared<Drip>(ioc, run.at));
        dripping.back()->stopped = stopped;
        dripping.back()->cuts = cuts;
        dripping.back()->start();
    }
    if (drips) ioc.run_for(std::chrono::milliseconds(500));  // the drips are open before the clients
    for (int i = 0; i < clients; ++i) std::make_shared<Client>(run, i)->start();
    while (run.done < clients) ioc.run_for(std::chrono::milliseconds(50));
    *stopped = true;
    for (auto& d : dripping) {
        boost::system::error_code ec;
        d->sock.close(ec);
        d->tick.cancel();
    }
    ioc.run_for(std::chrono::milliseconds(100));
    if (cutsOut) *cutsOut = cuts->load();
    return std::move(run.tally);
}

void report(benchmark::State& state, const std::vector<double>& all, const Tally& t) {
    state.counters["p50_ms"] = percentile(all, 0.50);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["max_ms"] = percentile(all, 1.0);
    state.counters["login_p99_ms"] = percentile(t.loginMs, 0.99);
    state.counters["calls"] = double(all.size());
    state.counters["failed"] = t.failed;
}

// Args: clients, ramp (ms over which they start), slow-drip connections beside them, the least
// pause before each call after the log-in (ms; the most is twice that), and 1 for the state in
// SQLite files (0: in memory).
void BM_LobbyClients(benchmark::State& state) {
    static Lobby files;
    static Lobby memory(true);
    Lobby& lobby = state.range(4) ? files : memory;
    if (lobby.port < 0) return state.SkipWithError("the lobby did not start");
    const int clients = int(state.range(0));
    const auto ramp = std::chrono::milliseconds(state.range(1));
    const int drips = int(state.range(2));
    const auto pause = std::chrono::milliseconds(state.range(3));
    static int round = 0;
    Tally total;
    int cuts = 0;
    for (auto _ : state) {
        int c = 0;
        Tally t = runClients(lobby.port, clients, drips, ramp, ++round, &c, pause);
        cuts += c;
        total.loginMs.insert(total.loginMs.end(), t.loginMs.begin(), t.loginMs.end());
        total.callMs.insert(total.callMs.end(), t.callMs.begin(), t.callMs.end());
        total.failed += t.failed;
    }
    std::vector<double> all = total.loginMs;
    all.insert(all.end(), total.callMs.begin(), total.callMs.end());
    report(state, all, total);
    if (drips) state.counters["drips_cut"] = cuts;
}
// 1000 devices starting within a second, each logging in and making 4 calls 200-400 ms apart: all
// of them connected at once, and far busier than players (a game calls on a tap, a turn's
// keep-alive or a game over). The same beside 200 slow-drip connections; 1000 log-ins sent at the
// same instant (the worst case: they queue for the one state); and devices at a player's pace (log-
// ins over 2 s, a call every 1-2 s), alone and beside the drips. Each with the state in files,
// then in memory.
BENCHMARK(BM_LobbyClients)
    ->Args({1000, 1000, 0, 200, 1})
    ->Args({1000, 1000, 200, 200, 1})
    ->Args({1000, 0, 0, 200, 1})
    ->Args({1000, 2000, 0, 1000, 1})
    ->Args({1000, 2000, 200, 1000, 1})
    ->Args({1000, 1000, 0, 200, 0})
    ->Args({1000, 1000, 200, 200, 0})
    ->Args({1000, 0, 0, 200, 0})
    ->Args({1000, 2000, 0, 1000, 0})
    ->Args({1000, 2000, 200, 1000, 0})
    ->ArgNames({"clients", "ramp_ms", "drips", "pause_ms", "files"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One device after another: what a log-in and a call cost the lobby alone, with no queue.
void BM_LobbyOneClient(benchmark::State& state) {
    static Lobby lobby;
    if (lobby.port < 0) return state.SkipWithError("the lobby did not start");
    static int round = 0;
    Tally total;
    for (auto _ : state) {
        Tally t = runClients(lobby.port, 1, 0, std::chrono::milliseconds(0), ++round, nullptr, 0ms);
        total.loginMs.insert(total.loginMs.end(), t.loginMs.begin(), t.loginMs.end());
        total.callMs.insert(total.callMs.end(), t.callMs.begin(), t.callMs.end());
        total.failed += t.failed;
    }
    state.counters["login_p50_ms"] = percentile(total.loginMs, 0.5);
    state.counters["call_p50_ms"] = percentile(total.callMs, 0.5);
    state.counters["failed"] = total.failed;
}
BENCHMARK(BM_LobbyOneClient)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same calls handed to the lobby without HTTP: what the state alone costs a log-in and a call.
void BM_LobbyCallsWithoutHttp(benchmark::State& state) {
    static Lobby lobby;
    if (lobby.port < 0) return state.SkipWithError("the lobby did not start");
    static int round = 0;
    std::vector<double> loginMs, callMs;
    for (auto _ : state) {
        const std::string login = packet("loginRemoting", "didLogin1301",
                                         {AmfValue("direct-" + std::to_string(++round)), AmfValue("caps"),
                                          AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)});
        auto t0 = Clock::now();
        auto r = lobby.server->remotingPacket(server::LobbyServer::SECURE_PATH,
                                              reinterpret_cast<const uint8_t*>(login.data()), login.size(),
                                              "", "127.0.0.1");
        loginMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        const std::string call = packet("otherRomting", "getSelf", {});
        t0 = Clock::now();
        lobby.server->remotingPacket(server::LobbyServer::SECURE_PATH,
                                     reinterpret_cast<const uint8_t*>(call.data()), call.size(),
                                     r.newSessionId, "127.0.0.1");
        callMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["login_p50_ms"] = percentile(loginMs, 0.5);
    state.counters["call_p50_ms"] = percentile(callMs, 0.5);
}
BENCHMARK(BM_LobbyCallsWithoutHttp)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(::sysconf(_SC_PAGESIZE));
}

// A remoting packet of just under 4 MiB that is as costly to decode as the decoder allows: one
// argument, a list of distinct short texts.
std::string hostileBody() {
    auto list = std::make_shared<platform::AmfArray>();
    for (int i = 0; i < 190000; ++i) list->dense.emplace_back("hostile-text-" + std::to_string(1000000 + i));
    return packet("otherRomting", "getSelf", {AmfValue(list)});
}

// 64 connections each post a 4 MiB hostile body at once: the growth of this process's resident
// memory (the lobby's, the clients' buffers being made before) at its peak.
void BM_LobbyHostileBodies(benchmark::State& state) {
    static Lobby lobby;
    if (lobby.port < 0) return state.SkipWithError("the lobby did not start");
    const int bodies = int(state.range(0));
    const std::string request = post(hostileBody(), "");
    size_t peakGrowth = 0;
    int answered = 0, refused = 0, failed = 0;
    for (auto _ : state) {
        const size_t before = residentBytes();
        std::atomic<bool> sampling{true};
        std::atomic<size_t> peak{before};
        std::thread sampler([&] {
            while (sampling) {
                peak = std::max(peak.load(), residentBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        net::io_context ioc;
        const tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(lobby.port));
        struct Poster {
            tcp::socket sock;
            beast::flat_buffer buffer;
            http::response<http::string_body> answer;
        };
        std::vector<std::unique_ptr<Poster>> posters;
        int pending = bodies;
        for (int i = 0; i < bodies; ++i) {
            posters.push_back(std::make_unique<Poster>(Poster{tcp::socket(ioc), {}, {}}));
            Poster* p = posters.back().get();
            p->sock.connect(at);
            // The answer may come before the whole body is out (a refusal): read while writing.
            http::async_read(p->sock, p->buffer, p->answer, [&, p](boost::system::error_code ec, size_t) {
                --pending;
                if (ec)
                    ++failed;
                else if (p->answer.result_int() == 503)
                    ++refused;
                else
                    ++answered;
            });
            net::async_write(p->sock, net::buffer(request), [](boost::system::error_code, size_t) {});
        }
        while (pending > 0) ioc.run_for(std::chrono::milliseconds(50));
        sampling = false;
        sampler.join();
        peakGrowth = std::max(peakGrowth, peak.load() - before);
    }
    state.counters["rss_growth_MB"] = double(peakGrowth) / (1024.0 * 1024.0);
    state.counters["answered"] = answered;
    state.counters["refused_503"] = refused;
    state.counters["failed"] = failed;
}
BENCHMARK(BM_LobbyHostileBodies)
    ->Arg(64)
    ->ArgName("bodies")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
