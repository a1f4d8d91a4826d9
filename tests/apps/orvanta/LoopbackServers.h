#pragma once

// The loopback lobby and match servers as child processes for a run of the game, the game's lobby
// calls sent to them over HTTP, and a probe of the game's notifications.
#include <netinet/in.h>
#include <sys/socket.h>

#include <any>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../orvanta-lobby/ChildProcess.h"
#include "AppTestEnv.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "platform/mvc/Mediator.h"

namespace apptest {

using json = nlohmann::json;
using namespace std::chrono_literals;
using billiard::AmfHttpRemotingTransport;
using billiard::RemoteValue;
using billiard::RemotingAnswer;
using billiard::RemotingFault;
using billiard::RemotingTransport;
using billiard::ServerEnterGameVo;
using billiard::VarevedGameFacade;
using F = billiard::VarevedGameFacade;

// Hears the notifications of the names given.
class Probe : public platform::mvc::Mediator {
  public:
    explicit Probe(std::vector<std::string> names) : Mediator("LinkTestProbe"), _names(std::move(names)) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& n) override {
        seen.push_back(n.name());
        bodies.push_back(n.body());
    }
    std::vector<std::string> seen;
    std::vector<std::any> bodies;

  private:
    std::vector<std::string> _names;
};

inline std::shared_ptr<Probe> probe(std::vector<std::string> names) {
    auto p = std::make_shared<Probe>(std::move(names));
    VarevedGameFacade::getInstance().registerMediator(p);
    return p;
}

inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The game's lobby calls over HTTP, to the test's lobby server whatever host the configuration
// names.
class ToTestLobby final : public RemotingTransport {
  public:
    explicit ToTestLobby(int port) : _base("http://127.0.0.1:" + std::to_string(port)) {}
    CallId send(const std::string& url, const std::string& destination, const std::string& method,
                const std::vector<RemoteValue>& params, std::function<void(RemotingAnswer)> onResult,
                std::function<void(RemotingFault)> onFault) override {
        const auto scheme = url.find("://");
        const auto path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
        const std::string target = _base + (path == std::string::npos ? std::string() : url.substr(path));
        methods.push_back(method);
        auto failed = [this, method, onFault = std::move(onFault)](RemotingFault f) {
            faults.push_back(method + ": " + f.type + " " + f.details);
            if (onFault) onFault(std::move(f));
        };
        if (!alterParams)
            return http.send(target, destination, method, params, std::move(onResult), std::move(failed));
        std::vector<RemoteValue> altered = params;
        alterParams(method, altered);
        return http.send(target, destination, method, altered, std::move(onResult), std::move(failed));
    }
    void cancel(CallId id) override { http.cancel(id); }
    AmfHttpRemotingTransport http;
    std::vector<std::string> methods;
    std::vector<std::string> faults;  // each failed call's method and what the transport said
    // Set: rewrites a call's arguments on their way out, as a faulty or tampered game would send them.
    std::function<void(const std::string& method, std::vector<RemoteValue>& params)> alterParams;

  private:
    std::string _base;
};

// Both loopback servers in a scratch folder, and the friend rooms' creators.
struct Servers {
    // lobbyOptions: more options of the lobby server (the providers' addresses); matchOptions: of
    // the match server (a scaled clock for headless players).
    explicit Servers(const std::string& name, std::vector<std::string> lobbyOptions = {},
                     std::vector<std::string> matchOptions = {}) {
        dir = std::filesystem::temp_directory_path() /
              ("orvanta-links-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::permissions(dir / "data", fs::perms::owner_all);
        lobbyPort = freePort();
        std::vector<std::string> matchArgs = {"--port",        "0",
                                              "--lobby",       "127.0.0.1:" + std::to_string(lobbyPort),
                                              "--secret-file", (dir / "data" / "server.secret").string()};
        matchArgs.insert(matchArgs.end(), matchOptions.begin(), matchOptions.end());
        match = std::make_unique<lobbytest::ChildProcess>(ORVANTA_MATCH_BIN, matchArgs);
        const json m = json::parse(match->firstLine(20s), nullptr, false);
        matchPort = m.is_object() ? m.value("port", -1) : -1;
        const fs::path root(ORVANTA_SOURCE_DIR);
        lobbyArgs = {
            "--port",     std::to_string(lobbyPort),   "--match",  "127.0.0.1:" + std::to_string(matchPort),
            "--data",     (dir / "data").string(),     "--config", (root / "assets/xml/config.xml").string(),
            "--call-log", (dir / "calls.log").string()};
        lobbyArgs.insert(lobbyArgs.end(), lobbyOptions.begin(), lobbyOptions.end());
        startLobby();
    }
    void startLobby() {
        lobby = std::make_unique<lobbytest::ChildProcess>(ORVANTA_LOBBY_BIN, lobbyArgs);
        const json l = json::parse(lobby->firstLine(20s), nullptr, false);
        if (!l.is_object() || l.value("port", -1) != lobbyPort) lobbyPort = -1;
    }
    // Killed as a crash would; startLobby() brings it back on its port with its data.
    void killLobby() {
        lobby->signal(SIGKILL);
        lobby->wait(20s);
    }
    ~Servers() {
        creators.clear();
        for (auto* c : {match.get(), lobby.get()}) {
            c->signal(SIGTERM);
            c->wait(20s);
        }
        fs::remove_all(dir);
    }
    bool ready() const { return lobbyPort > 0 && matchPort > 0; }
    // A headless player's new friend room; its entry code.
    std::string createRoom(const std::string& device) {
        auto c = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_SIM_BIN,
            std::vector<std::string>{"online", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                                     "--device", device, "--vs-friend", "create", "--games", "1"});
        const json j = json::parse(c->firstLine(30s), nullptr, false);
        creators.push_back(std::move(c));
        return j.is_object() ? j.value("entryCode", "") : "";
    }
    std::string callLog() const { return readAll(dir / "calls.log"); }

    fs::path dir;
    std::vector<std::string> lobbyArgs;
    int lobbyPort = -1, matchPort = -1;
    std::unique_ptr<lobbytest::ChildProcess> match, lobby;
    std::vector<std::unique_ptr<lobbytest::ChildProcess>> creators;
};

// Frames paced to real time until done holds or `within` of real time passed.
template <class Pred>
bool runUntil(AppRun& run, Pred done, std::chrono::seconds within = 60s) {
    const auto until = std::chrono::steady_clock::now() + within;
    RealTimeFrames frames(*run.app);
    while (!done() && std::chrono::steady_clock::now() < until) frames.step();
    return done();
}

// Start-up to the first interactive frame paced to real time, as a player's start runs: the
// log-in's answer comes over real sockets while its time limit runs on the game's clock.
inline bool untilInteractive(AppRun& run, std::chrono::seconds within = 60s) {
    runUntil(
        run, [&] { return run.app->interactive() || run.app->failed(); }, within);
    return run.app->interactive();
}

// A new player with few coins has the daily award due: the lobby opens the awards dialog over the
// tiles, and a person closes it first.
inline void closeAwardIfShown(AppRun& run) {
    auto award = [] {
        auto a = billiard::AwardDialogMediator::mediator();
        return a && a->isShow() ? a : nullptr;
    };
    if (runUntil(
            run, [&] { return award() != nullptr; }, 5s))
        award()->unShowNow();
}

// The same, and a frame for what lay under it.
inline void closeDailyAward(AppRun& run) {
    closeAwardIfShown(run);
    run.app->advance(32);
}

// A person taps a lobby tile (its play button when it shows one), the daily award closed first.
// `find` gives the tile again once the lobby is laid out.
template <class FindTile>
bool tapTileOverTheAward(AppRun& run, FindTile find) {
    closeDailyAward(run);
    billiard::RoomItem* tile = find();
    if (!tile) return false;
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    return tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile);
}

inline std::shared_ptr<ServerEnterGameVo> joinedRoom(const Probe& p) {
    for (size_t i = 0; i < p.seen.size(); ++i) {
        if (p.seen[i] != F::START_GAME_JOIN_VS_FRIEND_ROOM) continue;
        if (auto* vo = std::any_cast<std::shared_ptr<ServerEnterGameVo>>(&p.bodies[i])) return *vo;
    }
    return nullptr;
}

}  // namespace apptest
