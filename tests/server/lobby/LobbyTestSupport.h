/*
 * Lets a test drive a real LobbyServer through its public HTTP interface instead of calling its
 * classes. A test sets any fakes on a TestLobby, starts it, gives its port to one or more
 * TestDevice objects and logs them in before other calls, so that the stored cookie ties those
 * calls to a player. A call is encoded, posted, decoded and reduced to an Answer, whose message
 * can then be read as a typed record. The free functions at the end build the arguments for
 * posting sync records.
 */
#pragma once

// A lobby server in the test's process on a free loopback port, a virtual wall clock, and devices
// that call it over HTTP the way the game does: one AMF remoting packet per call, the session in
// a cookie.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/amf/CommVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"
#include "platform/core/Clock.h"
#include "server/lobby/DevAccountVerifier.h"
#include "server/lobby/LobbyServer.h"
#include "server/lobby/PaymentChecker.h"

namespace lobbytest {

using platform::AmfValue;

// 2023-11-14 22:13:20 UTC
constexpr int64_t kStartMs = 1700000000000;

// The process id and a counter keep parallel test runs and several lobbies in one run apart, as in
// "orvanta-lobby-lobby-tasks-4242-1". The directory is emptied first, because a process id can
// come round again and leave older files under the same name.
inline std::filesystem::path scratchDir(const std::string& name) {
    static int count = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("orvanta-lobby-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Log-ins the verifier accepts, parsed in TestLobby::start. Tests depend on these values:
// "fb-token-one" logs in as user 1000001 and "fb-token-two" as 1000002.
inline const char* kDevAccounts = R"({"accounts": [
  {"network": "facebook", "token": "fb-token-one", "userId": "1000001", "username": "Fb One", "roles": ["trickEditor"]},
  {"network": "facebook", "token": "fb-token-two", "userId": "1000002", "username": "Fb Two"},
  {"network": "weibo", "token": "wb-token", "uid": "wb-uid", "code": "wb-code", "userId": "4000001", "username": "Wb"},
  {"network": "qq", "openId": "qq-open-id", "openKey": "qq-open-key", "userId": "5000001", "username": "Qq"}]})";

// Owns the server, its clock and its scratch directory. The payments and trickJudge pointers, like
// the options, must be set before start(), which copies them into the server's extras; a pointer
// assigned later does not reach the running server.
class TestLobby {
  public:
    explicit TestLobby(const std::string& name = "lobby", bool inMemory = true) : dir(scratchDir(name)) {
        // Port 0 lets the system choose a free port, so lobbies can run side by side; start()
        // stores the real one in port.
        options.port = 0;
        options.dataDir = dir / "data";
        options.configFile = std::filesystem::path(ORVANTA_SOURCE_DIR) / "assets/xml/config.xml";
        options.matchHost = "127.0.0.1";
        options.matchPort = 9500;
        options.callLogFile = dir / "calls.log";
        this->inMemory = inMemory;
    }
    // The server is stopped and released first, because its log callback uses logMutex and
    // logLines, which are destroyed before the server member would be. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    ~TestLobby() {
        stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Returns false with the reason in startError when the server cannot be created, and also when
    // it gets no port above 0. Tests print startError in their first assertion.
    bool start() {
        server::LobbyServer::Extras extras;
        extras.clock = &clock;
        extras.inMemory = inMemory;
        extras.payments = payments;
        extras.trickJudge = trickJudge;
        extras.verifier =
            std::make_shared<server::DevAccountVerifier>(*server::DevAccountVerifier::parse(kDevAccounts));
        extras.log = [this](const std::string& line) {
            // Log lines may come from the server's own threads while the test reads them, so both
            // sides take the same mutex.
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        std::string error;
        server = server::LobbyServer::create(options, extras, &error);
        if (!server) {
            startError = error;
            return false;
        }
        port = server->start(&error);
        startError = error;
        return port > 0;
    }
    // Can be called more than once: the first call releases the server and later ones, such as the
    // destructor's, find nothing to do.
    void stop() {
        if (server) server->stop();
        server.reset();
    }
    std::vector<std::string> logs() {
        std::lock_guard lock(logMutex);
        return logLines;
    }
    // Searches the copy that logs() returns, so the mutex is not held during the search and the
    // server can go on logging.
    bool logged(const std::string& part) {
        for (const auto& l : logs())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Gives an empty string when the log file does not exist.
    std::string callLog() const {
        std::ifstream in(options.callLogFile);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path dir;
    // Time stands still until a test advances this clock, so waiting periods do not depend on how
    // long the test runs.
    platform::VirtualClock clock{kStartMs};
    server::LobbyOptions options;
    bool inMemory = true;
    std::unique_ptr<server::LobbyServer> server;
    std::shared_ptr<server::PaymentChecker> payments;        // none: no payment is confirmed
    std::shared_ptr<server::TrickSolutionJudge> trickJudge;  // none: trick shots are not judged
    int port = -1;
    std::string startError;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

// What one call got back.
struct Answer {
    // Stays 0 when no HTTP response came back at all.
    int status = 0;        // HTTP
    bool isError = false;  // an error message instead of an envelope
    // Keeps -99 unless an envelope was decoded, so a failed call cannot look like command 0, which
    // the tests expect of a successful one.
    int32_t command = -99;
    AmfValue message;
    std::string faultString;

    template <class T>
    std::shared_ptr<T> as() const {
        return billiard::RegServerClass::read<T>(message);
    }
};

// One client: its own session cookie, like one device running the game.
class TestDevice {
  public:
    TestDevice(int port, std::string deviceId) : _port(port), deviceId(std::move(deviceId)) {}

    // Wraps the arguments in a remoting message with a fresh id ("msg-1", "msg-2") and posts it.
    // The secure flag only selects the server path; the transport is plain HTTP either way. The
    // "/1" given to the request is the same one post() looks for when it reads the reply.
    Answer call(const std::string& destination, const std::string& method, std::vector<AmfValue> args = {},
                bool secure = true) {
        platform::AmfRemotingMessage m;
        m.destination = destination;
        m.operation = method;
        m.body = std::move(args);
        m.messageId = "msg-" + std::to_string(++_seq);
        auto packet = platform::AmfPacketRemoting::request(m, "/1").encode();
        return post(secure ? server::LobbyServer::SECURE_PATH : server::LobbyServer::PLAIN_PATH,
                    std::string(packet.begin(), packet.end()));
    }

    Answer post(const std::string& path, const std::string& body) {
        // A new client for each request means that no state is carried by the connection; the
        // cookie alone links the calls of one device.
        httplib::Client http("127.0.0.1", _port);
        http.set_read_timeout(10, 0);
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", std::string(server::LobbyServer::SESSION_COOKIE) + "=" + cookie);
        auto res = http.Post(path, headers, body, platform::AmfPacket::CONTENT_TYPE);
        Answer a;
        if (!res) return a;
        a.status = res->status;
        std::string set = res->get_header_value("Set-Cookie");
        const std::string key = std::string(server::LobbyServer::SESSION_COOKIE) + "=";
        // With "K=abc; Path=/" and the key "K=", the semicolon is at 5, so 5 - 2 = 3 characters,
        // "abc", are kept. Without a semicolon the count becomes huge and substr stops at the end
        // of the text. A reply that sets no session cookie leaves the old one in place, and this
        // runs before the status check, so a refused request can renew the session too.
        if (set.rfind(key, 0) == 0) cookie = set.substr(key.size(), set.find(';') - key.size());
        if (res->status != 200) return a;
        std::vector<uint8_t> bytes(res->body.begin(), res->body.end());
        auto packet = platform::AmfPacket::decode(bytes);
        auto reply = packet ? platform::AmfPacketRemoting::readReply(*packet, "/1") : std::nullopt;
        // An undecodable packet or a missing reply returns the status alone, with command still at
        // -99.
        if (!reply) return a;
        if (reply->isError) {
            a.isError = true;
            a.faultString = reply->error.faultString;
            return a;
        }
        auto envelope = billiard::CommVo::fromAmf(reply->result.body);
        if (!envelope) return a;
        a.command = envelope->command;
        a.message = envelope->message;
        return a;
    }

    // The device log-in with nothing pending.
    Answer login(AmfValue syncList = AmfValue()) {
        return call("loginRemoting", "didLogin1301",
                    {AmfValue(deviceId), AmfValue("caps"), AmfValue("1.24.1"), syncList, AmfValue(),
                     AmfValue(false)});
    }
    Answer facebookLogin(const std::string& token, AmfValue syncList = AmfValue()) {
        return call("loginRemoting", "mobileFacebookLogin1301",
                    {AmfValue(token), AmfValue(deviceId), AmfValue("caps"), AmfValue("1.24.1"), syncList,
                     AmfValue(), AmfValue(false)});
    }

    std::string cookie;

  private:
    int _port;
    int _seq = 0;

  public:
    std::string deviceId;
};

template <class T>
AmfValue write(const T& record) {
    return billiard::RegServerClass::write(record);
}

// Builds one entry for postSyncDatas191. The type decides what datas must hold, for example text
// for 301 and a trick record for 503. The hash identifies the record: the lobby applies a hash
// once, so a test needs a new one for each record that should count and the same one to test a
// repeat.
inline AmfValue syncRecord(int32_t type, AmfValue datas, const std::string& hash,
                           const std::string& roomType = {}, int32_t getCoins = 0, bool isWin = false) {
    billiard::SyncDatasVo r;
    r.dataType = type;
    r.datas = std::move(datas);
    r.setHash(hash);
    r.roomType = roomType;
    r.getCoins = getCoins;
    r.isWin = isWin;
    return write(r);
}

// Wraps the items as an ArrayCollection, which travels as an externalizable object with a plain
// array as its content.
inline AmfValue list(std::vector<AmfValue> items) {
    auto o = platform::makeAmfObject(platform::kAmfArrayCollection);
    o->externalizable = true;
    o->external = AmfValue(platform::makeAmfArray(std::move(items)));
    return AmfValue(o);
}

}  // namespace lobbytest
