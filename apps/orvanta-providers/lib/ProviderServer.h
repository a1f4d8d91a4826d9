#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "ProviderOptions.h"
#include "ProviderState.h"
#include "StoreKey.h"
#include "StoreState.h"

namespace httplib {
class Server;
}

namespace providers {

class CanvasPaySite;
class MicroBlogSite;
class OfferWallSite;
class QqSite;
class SocialSite;
class StoreSite;
class WallReporter;
class WallState;

// The providers' stand-ins, for development and tests only: the social network on one port, the
// micro-blog and QQ on another, the store on a third, all on 127.0.0.1, each served by a thread of
// its own. Tests may run several in one process.
class ProviderServer {
  public:
    struct Extras {
        ProviderState::WallClock clock;               // none: the system clock
        std::function<void(const std::string&)> log;  // request lines; none: standard error
        bool inMemory = false;                        // keep the state in memory (tests)
        bool quiet = false;                           // no request lines
    };

    // Opens the state; none with the reason on failure (also for an unknown --signed-in user).
    static std::unique_ptr<ProviderServer> create(const ProviderOptions& options, Extras extras,
                                                  std::string* error);
    // Created and serving on ports the system chooses, its state in memory and its request log
    // quiet: the form other programs' tests embed. Null with the reason.
    static std::unique_ptr<ProviderServer> startEmbedded(ProviderOptions options, Extras extras,
                                                         std::string* error);
    ~ProviderServer();
    ProviderServer(const ProviderServer&) = delete;
    ProviderServer& operator=(const ProviderServer&) = delete;

    // Binds the ports and serves; false with the reason.
    bool start(std::string* error = nullptr);
    void stop();
    int socialPort() const { return _socialPort; }
    int weiboPort() const { return _weiboPort; }
    int storePort() const { return _storePort; }
    int wallPort() const { return _wallPort; }
    // http://localhost:<port>
    std::string socialBase() const;
    std::string weiboBase() const;
    std::string storeBase() const;
    std::string wallBase() const;
    // {"providers":"ready","social":N,"weibo":M,"store":K,"wall":W}
    std::string readyLine() const;
    ProviderState& state() { return *_state; }
    StoreState& storeState() { return *_storeState; }
    WallState& walls() { return *_walls; }
    // The store's public key in Base64: the billing key its receipts verify with.
    const std::string& storeLicense() const { return _storeKey->publicKeyBase64(); }

  private:
    ProviderServer() = default;
    void log(const std::string& line) const;

    ProviderOptions _options;
    Extras _extras;
    std::unique_ptr<ProviderState> _state;
    std::unique_ptr<StoreState> _storeState;
    std::unique_ptr<StoreKey> _storeKey;
    std::unique_ptr<httplib::Server> _socialServer, _weiboServer, _storeServer, _wallServer;
    std::unique_ptr<WallState> _walls;
    std::unique_ptr<WallReporter> _reporter;
    std::unique_ptr<OfferWallSite> _wall;
    std::unique_ptr<CanvasPaySite> _pay;
    std::thread _wallThread;
    int _wallPort = 0;
    std::set<std::string> _wallKeys;
    std::unique_ptr<SocialSite> _social;
    std::unique_ptr<MicroBlogSite> _weibo;
    std::unique_ptr<QqSite> _qq;
    std::unique_ptr<StoreSite> _store;
    std::thread _socialThread, _weiboThread, _storeThread;
    int _socialPort = 0, _weiboPort = 0, _storePort = 0;
};

}  // namespace providers
