/*
 * Runs the provider sites on four loopback HTTP servers, each with its own thread. create() opens
 * the databases, the store's key, the wall secret and the key list, but listens to nothing.
 * start() binds the ports, builds the sites with the addresses that result, registers their
 * handlers and then starts the threads. stop() takes this down in the reverse direction and leaves
 * the opened state in place, so start() can run again on the same object.
 */
#include "ProviderServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "CanvasPaySite.h"
#include "MicroBlogSite.h"
#include "OfferWallSite.h"
#include "QqSite.h"
#include "SiteRequests.h"
#include "SocialSite.h"
#include "StoreSite.h"
#include "WallReporter.h"
#include "WallState.h"
#include "server/common/ServerSecret.h"

namespace providers {

namespace {

// Gives the port really bound, or a value of 0 or less on failure, which start() tests for. For
// port 0 the system picks the number; a fixed port is returned as it was asked.
int bindLoopback(httplib::Server& server, int port) {
    if (port == 0) return server.bind_to_any_port("127.0.0.1");
    return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

}  // namespace

std::unique_ptr<ProviderServer> ProviderServer::startEmbedded(ProviderOptions options, Extras extras,
                                                              std::string* error) {
    // The options are a copy, so the caller's stay as they were. Free ports let several embedded
    // servers run side by side, and the in-memory state leaves no files of its own.
    options.socialPort = 0;
    options.weiboPort = 0;
    options.storePort = 0;
    options.wallPort = 0;
    extras.inMemory = true;
    extras.quiet = true;
    auto s = create(options, std::move(extras), error);
    // A failed create() skips this line and returns its null pointer below; a failed start() drops
    // the object, so the caller gets either a serving instance or null.
    if (s && !s->start(error)) return nullptr;
    return s;
}

std::unique_ptr<ProviderServer> ProviderServer::create(const ProviderOptions& options, Extras extras,
                                                       std::string* error) {
    std::unique_ptr<ProviderServer> s(new ProviderServer());
    s->_options = options;
    s->_extras = std::move(extras);
    // ":memory:" is SQLite's name for a database that lives only as long as its connection. The
    // key file stays an empty path in that case.
    std::filesystem::path file = ":memory:", storeFile = ":memory:", keyFile;
    if (!s->_extras.inMemory) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        // A folder that exists already is no error for create_directories, so only a real failure
        // to make it ends here.
        if (ec) {
            if (error) *error = "cannot make " + options.dataDir.string() + ": " + ec.message();
            return nullptr;
        }
        file = options.databasePath();
        storeFile = options.storeDatabasePath();
        keyFile = options.storeKeyPath();
    }
    // The parts are opened one after another and the first failure returns null with its text in
    // error; what was opened before is released with s.
    s->_state = ProviderState::open(file, s->_extras.clock, error);
    if (!s->_state) return nullptr;
    s->_storeState = StoreState::open(storeFile, s->_extras.clock, error);
    if (!s->_storeState) return nullptr;
    s->_storeKey = StoreKey::loadOrCreate(keyFile, error);
    if (!s->_storeKey) return nullptr;
    s->_walls =
        WallState::open(s->_extras.inMemory ? std::filesystem::path(":memory:") : options.wallDatabasePath(),
                        s->_extras.clock, error);
    if (!s->_walls) return nullptr;
    // Without a secret file the secret stays empty and the reporter is still built, so the sites
    // can hold a reference to it either way. A file that was named but cannot be loaded stops the
    // start instead.
    std::optional<server::ServerSecretKey> secret;
    if (!options.wallSecretFile.empty()) {
        std::string why;
        secret = server::ServerSecret::load(options.wallSecretFile, &why);
        if (!secret) {
            if (error) *error = "--wall-secret-file: " + why;
            return nullptr;
        }
    }
    s->_reporter = std::make_unique<WallReporter>(options.lobbyBase, secret, s->_extras.clock);
    s->_wallKeys.clear();
    // Leaving the set empty has a meaning: OfferWallSite then judges keys by their form instead of
    // by a list.
    if (!options.wallKeysFile.empty()) {
        std::ifstream in(options.wallKeysFile);
        if (!in) {
            if (error) *error = "--wall-keys: cannot read " + options.wallKeysFile.string();
            return nullptr;
        }
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            // The loop above strips spaces and carriage returns from the end only, so a line from
            // a Windows file, "KEY \r", is stored as "KEY". A comment must have its '#' as the
            // first character.
            if (!line.empty() && line[0] != '#') s->_wallKeys.insert(line);
        }
    }
    if (!options.signedIn.empty()) {
        // The name is tried as a test user's key first and then as an id on each network in turn;
        // the first match wins. What is signed in is the key of the user found, not the text
        // typed.
        auto user = s->_state->userByKey(options.signedIn);
        for (Network n : {Network::Social, Network::Weibo, Network::QQ})
            if (!user) user = s->_state->userByNetworkId(n, options.signedIn);
        if (!user) {
            if (error) *error = "--signed-in: no test user " + options.signedIn;
            return nullptr;
        }
        s->_state->signInEverywhere(user->key);
    }
    return s;
}

ProviderServer::~ProviderServer() {
    // Destroying a std::thread that is still joinable ends the program, so the threads are joined
    // before the members go.
    stop();
}

void ProviderServer::log(const std::string& line) const {
    // Quiet wins over a log function; standard error is used only when neither is set.
    if (_extras.quiet) return;
    if (_extras.log) {
        _extras.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string ProviderServer::socialBase() const {
    // Built from the port bound by start(), not the one in the options, so the address is of use
    // only after start() has succeeded.
    return "http://localhost:" + std::to_string(_socialPort);
}
std::string ProviderServer::weiboBase() const {
    return "http://localhost:" + std::to_string(_weiboPort);
}

std::string ProviderServer::storeBase() const {
    return "http://localhost:" + std::to_string(_storePort);
}

std::string ProviderServer::wallBase() const {
    return "http://localhost:" + std::to_string(_wallPort);
}

std::string ProviderServer::readyLine() const {
    // Names the bound ports, which is how a caller that asked for port 0 learns them.
    return "{\"providers\":\"ready\",\"social\":" + std::to_string(_socialPort) +
           ",\"weibo\":" + std::to_string(_weiboPort) + ",\"store\":" + std::to_string(_storePort) +
           ",\"wall\":" + std::to_string(_wallPort) + "}";
}

bool ProviderServer::start(std::string* error) {
    // Assigning to a std::thread that is still joinable would end the program, so an earlier run
    // is taken down first. Options keep their 0, so a restart may land on other ports.
    stop();
    _socialServer = std::make_unique<httplib::Server>();
    _weiboServer = std::make_unique<httplib::Server>();
    _storeServer = std::make_unique<httplib::Server>();
    _wallServer = std::make_unique<httplib::Server>();
    // A port already served is an error: without this the library would share it.
    for (auto* server : {_socialServer.get(), _weiboServer.get(), _storeServer.get(), _wallServer.get()}) {
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
        });
        // A game polls its connections once a frame, so a slow frame can leave a fresh connection
        // quiet for over a second; closing it then would answer its request with nothing.
        server->set_keep_alive_timeout(5);
    }
    // All ports are bound before any site is built, because the sites take their public address in
    // the constructor and a port of 0 turns into a number only here. Each failure calls stop(),
    // which also drops the servers bound so far.
    _socialPort = bindLoopback(*_socialServer, _options.socialPort);
    if (_socialPort <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(_options.socialPort);
        stop();
        return false;
    }
    _weiboPort = bindLoopback(*_weiboServer, _options.weiboPort);
    if (_weiboPort <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(_options.weiboPort);
        stop();
        return false;
    }
    _storePort = bindLoopback(*_storeServer, _options.storePort);
    if (_storePort <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(_options.storePort);
        stop();
        return false;
    }
    _wallPort = bindLoopback(*_wallServer, _options.wallPort);
    if (_wallPort <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(_options.wallPort);
        stop();
        return false;
    }
    // The sink holds this, so the servers using it must be gone before the object is; stop() in
    // the destructor sees to that.
    auto sink = [this](const std::string& line) { log(line); };
    _social = std::make_unique<SocialSite>(*_state, socialBase());
    _weibo = std::make_unique<MicroBlogSite>(*_state, weiboBase());
    // QQ shares the micro-blog's server and address, so the paths of the two sites must not
    // overlap.
    _qq = std::make_unique<QqSite>(*_state, weiboBase());
    _store = std::make_unique<StoreSite>(*_storeState, *_storeKey);
    SiteRequests::prepare(*_socialServer, "social", sink);
    SiteRequests::prepare(*_weiboServer, "weibo", sink);
    SiteRequests::prepare(*_storeServer, "store", sink);
    _social->install(*_socialServer);
    _weibo->install(*_weiboServer);
    _qq->install(*_weiboServer);
    _store->install(*_storeServer);
    _wall = std::make_unique<OfferWallSite>(*_walls, *_reporter, _wallKeys);
    // The payment site works on both the social state and the walls. It is installed on the social
    // server below, so its paths share that server with SocialSite.
    _pay = std::make_unique<CanvasPaySite>(*_state, *_walls, *_reporter);
    SiteRequests::prepare(*_wallServer, "wall", sink);
    _wall->install(*_wallServer);
    _pay->install(*_socialServer);
    // Threads start only after every handler is registered, so no request meets a half-filled
    // route table. They hold the plain server pointer, which stays valid because stop() joins
    // before it resets the servers.
    _wallThread = std::thread([s = _wallServer.get()] { s->listen_after_bind(); });
    _socialThread = std::thread([s = _socialServer.get()] { s->listen_after_bind(); });
    _weiboThread = std::thread([s = _weiboServer.get()] { s->listen_after_bind(); });
    _storeThread = std::thread([s = _storeServer.get()] { s->listen_after_bind(); });
    // A stop before the servers run would be missed and leave their threads listening: return
    // once all serve.
    for (int i = 0; i < 5000 && !(_socialServer->is_running() && _weiboServer->is_running() &&
                                  _storeServer->is_running() && _wallServer->is_running());
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Works after a full start, after one that failed halfway and when nothing was started, since
// servers and threads are tested first. A second call finds nothing left to do.
void ProviderServer::stop() {
    if (_socialServer) _socialServer->stop();
    if (_weiboServer) _weiboServer->stop();
    if (_storeServer) _storeServer->stop();
    if (_wallServer) _wallServer->stop();
    // listen_after_bind() returns once its server is stopped, so joining before the stop calls
    // above would wait for ever.
    if (_socialThread.joinable()) _socialThread.join();
    if (_weiboThread.joinable()) _weiboThread.join();
    if (_storeThread.joinable()) _storeThread.join();
    if (_wallThread.joinable()) _wallThread.join();
    // Servers go before the sites: their handlers hold pointers to the sites, so the reverse order
    // would leave them pointing at destroyed objects. The databases, key and reporter are not
    // reset, so even in-memory data outlasts a restart.
    _socialServer.reset();
    _weiboServer.reset();
    _storeServer.reset();
    _wallServer.reset();
    _store.reset();
    _wall.reset();
    _pay.reset();
    _social.reset();
    _weibo.reset();
    _qq.reset();
}

}  // namespace providers
