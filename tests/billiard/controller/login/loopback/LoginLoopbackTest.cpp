// The game's log-in commands, remote-call client and HTTP transport against the loopback lobby
// server in this process (its own account checker stands in for the social networks): what a
// device and a social log-in post, store and show, a lost session, an expired credential and the
// guest's merge, and that no credential reaches the store file or a log in the clear.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "../../../../apps/orvanta-lobby/ChildProcess.h"
#include "../../../../server/lobby/LobbyTestSupport.h"
#include "../LoginFixture.h"
#include "TestBrowser.h"
#include "billiard/amf/CommVo.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/utils/DebugMediator.h"
#include "platform/core/WebAddress.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// Stands for the Facebook flow the expired dialog's "Yes" starts: it stores a fresh token and
// asks for the log-in again.
class FacebookFlow : public platform::mvc::Mediator {
  public:
    // The token is asked for anew at each request, through the function. The proxy is only
    // borrowed and has to outlive this mediator, so the fixture takes its facade down before it
    // lets go of the tokens.
    FacebookFlow(AccessTokenProxy& tokens, std::function<std::string()> token)
        : Mediator("FacebookFlow"), _tokens(tokens), _token(std::move(token)) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::M_FACEBOOK_LOGIN};
    }
    void handleNotification(const platform::mvc::Notification&) override {
        ++asked;
        // The log-in request names just the network, so the fresh token has to be in the store
        // before the request goes out.
        _tokens.setFacebookAccessToken(_token());
        sendNotification(VarevedGameFacade::MOBILE_LOGIN,
                         ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    }
    int asked = 0;

  private:
    AccessTokenProxy& _tokens;
    std::function<std::string()> _token;
};

// A lobby that only sends every caller to another server: it answers each call with a LoginVo
// naming that server's address.
class RelocatingLobby {
  public:
    // Serves the secure path and nothing else, so a call to any other path gets a 404 and is not
    // counted. The port is bound before the thread starts, which makes it known as soon as the
    // constructor returns.
    explicit RelocatingLobby(std::string to) : _to(std::move(to)) {
        _http.Post(
            server::LobbyServer::SECURE_PATH, [this](const httplib::Request& req, httplib::Response& res) {
                // Runs on a thread of the HTTP server while the test reads the count on its own,
                // hence the atomic. Requests that cannot be decoded are counted too, before they
                // get their 400.
                ++calls;
                std::vector<uint8_t> body(req.body.begin(), req.body.end());
                auto packet = platform::AmfPacket::decode(body);
                auto request = packet ? platform::AmfPacketRemoting::readRequest(*packet) : std::nullopt;
                if (!request) {
                    res.status = 400;
                    return;
                }
                // The answer names a domain and no user, so the client has nothing to log in with
                // here and must go on to that server.
                LoginVo vo;
                vo.domain = _to;
                CommVo envelope;
                envelope.message = RegServerClass::write(vo);
                platform::AmfAcknowledgeMessage ack;
                ack.messageId = "m1";
                // The caller matches a reply to its call by this id, so it has to repeat the id of
                // the request.
                ack.correlationId = request->message.messageId;
                // A first call may carry no client id yet and is then given "c1"; a caller that
                // already has one gets it back unchanged.
                ack.clientId = request->message.clientId.empty() ? "c1" : request->message.clientId;
                ack.destination = request->message.destination;
                ack.body = envelope.toAmf();
                auto reply = platform::AmfPacketRemoting::result(request->responseUri, ack).encode();
                res.set_content(std::string(reply.begin(), reply.end()), platform::AmfPacket::CONTENT_TYPE);
            });
        port = _http.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _http.listen_after_bind(); });
    }
    // Stopping the server ends the listening call, so the join can return. The join itself is
    // needed because destroying a thread that is still joinable ends the program.
    ~RelocatingLobby() {
        _http.stop();
        if (_thread.joinable()) _thread.join();
    }
    int port = -1;
    std::atomic<int> calls{0};

  private:
    std::string _to;
    httplib::Server _http;
    std::thread _thread;
};

// Puts the log-in commands on a real HTTP transport, a lobby running in this process and a store
// on disk. SetUp() leaves the remoting client alone; a test calls useLobby() once it wants calls
// to reach the lobby, and then pumpUntil() to let the answers in.
class LoginLoopback : public LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        host = "127.0.0.1:" + std::to_string(lobby.port);
        // the lobby's address for both languages, plain HTTP allowed on the loopback host
        const std::string xml =
            "<lobbyServer serverPrefix='http://' remotingPath='" +
            std::string(server::LobbyServer::PLAIN_PATH) + "' secureServerPrefix='http://' " +
            "secureRemotingPath='" + server::LobbyServer::SECURE_PATH + "'>" + "<server addr='" + host +
            "' lang='en' cdn='c'/>" + "<server addr='" + host + "' lang='zh-CN' cdn='c'/></lobbyServer>";
        ASSERT_TRUE(loopbackXml.load_string(xml.c_str()));
        servers->initConfig({loopbackXml.child("lobbyServer")});
        config->setUuid("loopback-device");
        // the credentials on a real store file, sealed as on a phone
        storeDir = lobbytest::scratchDir("login-store");
        platform::StoreOptions o;
        o.dataDir = storeDir;
        // A constant key in place of one kept by a device, so the store is sealed in the same way
        // on whatever machine runs the test.
        platform::StoreKey k{};
        k.fill(7);
        o.keySource = std::make_shared<platform::FixedKeySource>(k);
        disk = std::make_shared<SOProxy>(o);
        facade().registerProxy(disk);
        // Replaces the fixture's own token proxy with one that writes to the disk store. It holds
        // a bare pointer to that store, so TearDown() drops the tokens first and the store after
        // them.
        tokens = std::make_shared<AccessTokenProxy>(disk.get(), false);
        facade().registerProxy(tokens);
        DebugMediator::setShowDebugInfo(true);
        // The sink writes into this fixture, so TearDown() takes it away before anything else is
        // dismantled.
        DebugMediator::setTraceSink([this](const std::string& l) { traced += l + "\n"; });
    }
    // Replaces the remoting client with one aimed at the current host. A test that wants another
    // server has to change host before calling this, since the addresses are built here once.
    void useLobby() {
        RemotingClient::destroy();
        RemotingClient::Hooks hooks;
        // Session codes found by the client enter the game as the same notification that the other
        // log-in tests send by hand, with an int as its body.
        hooks.commVoFail = [](int32_t code) { send(F::COMM_VO_FAIL, int(code)); };
        RemotingClient::ClientValues v;
        v.deviceId = [] { return std::string("loopback-device"); };
        v.clientVersion = [] { return std::string("1.24.1"); };
        v.capabilities = [] { return std::string("caps"); };
        const std::string base = "http://" + host;
        RemotingClient::create(base + server::LobbyServer::PLAIN_PATH,
                               base + server::LobbyServer::SECURE_PATH, http, loop->timers(), hooks)
            .setClientValues(v);
    }
    void TearDown() override {
        DebugMediator::setShowDebugInfo(false);
        DebugMediator::setTraceSink({});
        LoginFixture::TearDown();
        tokens.reset();
        disk.reset();
        lobby.stop();
        std::error_code ec;
        // The error code overload keeps a directory that cannot be removed from throwing out of
        // the teardown.
        std::filesystem::remove_all(storeDir, ec);
    }
    // The network phase and the clock until done says so (at most 10 s of real time).
    bool pumpUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Each turn takes in network answers, moves the test clock one step and then runs the
        // timers that are now due, so a timer started by an answer can run in a later turn. The
        // real pause gives the server threads time to work. The condition is tested once more at
        // the end, so it must be harmless to evaluate repeatedly.
        while (!done() && std::chrono::steady_clock::now() < until) {
            http->poll();
            clock->advance(1);
            loop->timers().runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "1003001" matches "100", while "2100" does not. The tests use "2" for guests, "100" for
    // Facebook, "400" for Weibo and "500" for QQ.
    bool loggedInAs(const std::string& prefix) {
        return config->isLogin() && player->self() && player->self()->userId.rfind(prefix, 0) == 0;
    }
    // Joins the raw bytes of every regular file below the store directory, so that a search also
    // covers whatever the store keeps beside its main file.
    std::string storeFileText() const {
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(storeDir)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }
    // Gathers the game's debug text and trace as well as the call log and messages of the lobby in
    // this process. A lobby run as a child process is not covered; its output has to be added by
    // the caller.
    std::string allLogs() {
        std::string all = DebugMediator::debugTxt() + traced + lobby.callLog();
        for (const auto& l : lobby.logs()) all += l + "\n";
        return all;
    }

    lobbytest::TestLobby lobby{"login-loopback"};
    std::string host;
    // Kept as a member because pugixml nodes are handles into their document and become invalid
    // when it is destroyed or loaded again.
    pugi::xml_document loopbackXml;
    std::filesystem::path storeDir;
    std::shared_ptr<SOProxy> disk;
    std::shared_ptr<AmfHttpRemotingTransport> http = std::make_shared<AmfHttpRemotingTransport>();
    std::string traced;
};

}  // namespace

TEST_F(LoginLoopback, ADeviceLogInPostsThenDeletesThePendingRecords) {
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_shared<SyncDatasVo>();
        s->dataType = 401;
        s->datas = RemoteValue(std::string("p"));
        s->setHash("pending" + std::to_string(i));
        player->addSyncDatas({s});
    }
    settleOthers();  // the player's own post of them fails before the lobby is reached
    // The failed post must have left both records in the store; otherwise the log-in would have
    // nothing to carry.
    ASSERT_EQ(player->storedSyncDatas().size(), 2u);
    useLobby();
    loginWith();
    // Checked before anything is pumped: the records count as posted once the log-in is sent, and
    // leave the store only when it succeeds.
    EXPECT_EQ(player->postedSyncDataHashs().size(), 2u) << "carried by the log-in";
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); })) << allLogs();
    EXPECT_TRUE(loggedInAs("2")) << "a guest";
    EXPECT_TRUE(player->storedSyncDatas().empty());
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
    EXPECT_NE(lobby.callLog().find("didLogin1301"), std::string::npos);
}

TEST_F(LoginLoopback, ADeviceLogInMovesToTheSecondConfiguredServer) {
    const std::string second = "localhost:" + std::to_string(lobby.port);
    RelocatingLobby first(second);
    ASSERT_GT(first.port, 0);
    const std::string firstHost = "127.0.0.1:" + std::to_string(first.port);
    const std::string xml = "<lobbyServer serverPrefix='http://' remotingPath='" +
                            std::string(server::LobbyServer::PLAIN_PATH) + "' secureServerPrefix='http://' " +
                            "secureRemotingPath='" + server::LobbyServer::SECURE_PATH + "'>" +
                            "<server addr='" + firstHost + "' lang='en' cdn='c'/>" + "<server addr='" +
                            second + "' lang='en-2' cdn='c'/></lobbyServer>";
    ASSERT_TRUE(loopbackXml.load_string(xml.c_str()));
    servers->initConfig({loopbackXml.child("lobbyServer")});
    host = firstHost;
    useLobby();
    loginWith();
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); })) << allLogs();
    // One call shows that the client followed the new address at once and did not come back to the
    // first server.
    EXPECT_EQ(first.calls.load(), 1);
    EXPECT_EQ(servers->serverDomain(), second);
    EXPECT_TRUE(loggedInAs("2"));
    EXPECT_NE(lobby.callLog().find("didLogin1301"), std::string::npos);
}

TEST_F(LoginLoopback, ALostSessionLogsInAgain) {
    // The PC edition would answer a lost session with a notice; the log-in without a question is
    // what a phone does.
    CC::setIsPcVer(false);
    useLobby();
    // Any call made without a session will do. The lobby refuses it with -2, which the client's
    // hook turns into COMM_VO_FAIL, and the device log-in follows from that.
    Remoting::getSelfCoin([](const RemoteValue&) {}, [](const RemotingFaultValue&) {});
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); })) << "-2, then a device log-in";
    EXPECT_EQ(countOf(F::COMM_VO_FAIL), 1u);
    EXPECT_TRUE(loggedInAs("2"));
}

TEST_F(LoginLoopback, AnExpiredTokenAsksAndYesLogsInAgain) {
    auto flow = std::make_shared<FacebookFlow>(*tokens, [] { return std::string("fb-token-one"); });
    facade().registerMediator(flow);
    useLobby();
    // The lobby's account checker refuses this token, while it accepts the one that the flow
    // stores after OK.
    tokens->setFacebookAccessToken("fb-token-revoked");
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_TRUE(pumpUntil([&] { return message() && message()->isShow(); }));
    EXPECT_TRUE(messageShown(replaceFirst(S::acountExpire(), "{val}", S::userTypeFacebook())));
    EXPECT_EQ(tokens->facebookAccessToken(), "") << "the refused token is cleared";
    EXPECT_FALSE(config->isLogin());
    message()->onOkClick();
    // Needs no pumping, since the notification reaches the mediator within the click.
    EXPECT_EQ(flow->asked, 1);
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); }));
    EXPECT_TRUE(loggedInAs("100"));
    EXPECT_EQ(config->mobileLoginType(), ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK);
}

TEST_F(LoginLoopback, AGuestIsMergedIntoTheSocialAccountOnce) {
    CC::setIsPcVer(false);
    useLobby();
    loginWith();
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); }));
    ASSERT_TRUE(loggedInAs("2"));
    // Read now, because the social log-in replaces the player's record and the guest's coins could
    // not be looked up afterwards.
    const int32_t guestCoins = player->self()->coin;
    // a social credential stored as the network's flow would, then its log-in
    tokens->setFacebookAccessToken("fb-token-two");
    // Cleared so that the flag tells of the coming log-in and not of the guest's.
    config->setIsLogin(false);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("100"); }));
    const int32_t socialCoins = player->self()->coin;
    ASSERT_TRUE(pumpUntil([&] {
        return messageShown(replaceFirst(S::tipsMerge(), "{val}", S::userTypeFacebook()));
    })) << "the offer after the social log-in";
    message()->onOkClick();
    const std::string limit = std::to_string(rooms->mergeLimit());
    ASSERT_TRUE(pumpUntil([&] {
        return messageShown(S::tipMergeSuccess() + replaceFirst(S::tipMergeLimit(), "{val}", limit));
    }));
    EXPECT_TRUE(config->isMerge());
    // The user in the merge answer replaces the stored one: the id stays that of the social
    // account, while the coins are the sum of both.
    EXPECT_EQ(player->self()->coin, socialCoins + guestCoins);
    EXPECT_TRUE(loggedInAs("100"));
}

TEST_F(LoginLoopback, NoCredentialInTheClearInTheStoreFileOrAnyLog) {
    useLobby();
    tokens->setFacebookAccessToken("fb-token-one");
    tokens->setQqMobileKey("qq-open-id", "qq-open-key", 1);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_TRUE(pumpUntil([&] { return config->isLogin(); }));
    // The file is searched for this token even though it has been cleared, so remains of a deleted
    // value would be found too. The QQ key is still stored at that point.
    tokens->clearFacebookAccessToken();
    config->setIsLogin(false);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_QQ));
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("500"); }));
    disk.reset();  // closes the store
    const std::string file = storeFileText();
    // A search in an empty text would always succeed, so the file and the logs must first be shown
    // to hold something.
    ASSERT_FALSE(file.empty());
    const std::string logs = allLogs();
    EXPECT_FALSE(logs.empty());
    for (const char* secret : {"fb-token-one", "qq-open-key"}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret << " in the store file";
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret << " in a log";
    }
}

namespace {

// Nothing needs to listen at this address: authorize() reads the credentials out of the redirect's
// target and does not load it.
constexpr const char* kReturn = "http://127.0.0.1:9/return";
// The lobby is started with this id and the log-in page is asked with it; the two must agree for
// the Weibo code to be accepted.
constexpr const char* kWeiboApp = "wb";

// The lobby checking every social credential with the providers' stand-ins, both as child
// processes; the credentials come from the stand-ins' pages as the person at the browser allows.
class LoginWithProviders : public LoginLoopback {
  protected:
    void SetUp() override {
        LoginLoopback::SetUp();
        dir = lobbytest::scratchDir("login-providers");
        // Port 0 lets the system choose free ports, so parallel runs do not collide. The child
        // reports its choice in its first output line, which is read below.
        stand = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_PROVIDERS_BIN,
            std::vector<std::string>{"--social-port", "0", "--weibo-port", "0", "--store-port", "0",
                                     "--wall-port", "0", "--data", (dir / "providers").string(),
                                     "--signed-in", "alice"});
        ASSERT_TRUE(stand->started());
        auto ready = readyLine(*stand);
        ASSERT_TRUE(ready.contains("social") && ready.contains("weibo")) << stand->stderrText();
        social = "http://127.0.0.1:" + std::to_string(ready["social"].get<int>());
        weibo = "http://127.0.0.1:" + std::to_string(ready["weibo"].get<int>());
        const std::filesystem::path root(ORVANTA_SOURCE_DIR);
        // Started second because its command line needs the addresses that the providers have just
        // reported.
        lobbyChild = std::make_unique<lobbytest::ChildProcess>(
            ORVANTA_LOBBY_BIN,
            std::vector<std::string>{"--port", "0", "--data", (dir / "lobby").string(), "--config",
                                     (root / "assets/xml/config.xml").string(), "--providers",
                                     social + "," + weibo, "--weibo-app", kWeiboApp});
        ASSERT_TRUE(lobbyChild->started());
        ready = readyLine(*lobbyChild);
        ASSERT_TRUE(ready.contains("port")) << lobbyChild->stderrText();
        const std::string childHost = "127.0.0.1:" + std::to_string(ready["port"].get<int>());
        const std::string xml =
            "<lobbyServer serverPrefix='http://' remotingPath='" +
            std::string(server::LobbyServer::PLAIN_PATH) + "' secureServerPrefix='http://' " +
            "secureRemotingPath='" + server::LobbyServer::SECURE_PATH + "'>" + "<server addr='" + childHost +
            "' lang='en' cdn='c'/>" + "<server addr='" + childHost + "' lang='zh-CN' cdn='c'/></lobbyServer>";
        ASSERT_TRUE(providersXml.load_string(xml.c_str()));
        servers->initConfig({providersXml.child("lobbyServer")});
        // From here on calls go to the child lobby; the one in this process still runs but is no
        // longer addressed.
        host = childHost;
        useLobby();
    }
    void TearDown() override {
        // Both children have to end before their data directory is removed, and the lobby goes
        // first because it depends on the providers.
        lobbyChild.reset();
        stand.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        LoginLoopback::TearDown();
    }
    static nlohmann::json readyLine(lobbytest::ChildProcess& child) {
        // Parsing is told not to throw. Output that is missing, broken or not an object becomes a
        // null value, in which no key is found, so the caller's assertion fails and prints the
        // child's error output.
        auto j = nlohmann::json::parse(child.firstLine(std::chrono::seconds(30)), nullptr, false);
        return j.is_discarded() || !j.is_object() ? nlohmann::json() : j;
    }
    // The signed-in person's answer to a log-in page: the pairs of the return address.
    platform::WebAddress::Pairs authorize(const std::string& base, const std::string& path,
                                          const std::string& app, const std::string& responseType) {
        auto page = browser.get(
            base + path + "?" +
            platform::WebAddress::buildQuery(
                {{"client_id", app}, {"redirect_uri", kReturn}, {"response_type", responseType}}));
        auto a = platform::WebAddress::parse(page.location);
        // OAuth returns a token in the fragment of the address and a code in its query, so the
        // fragment is used when there is one. An address that cannot be parsed gives no pairs, and
        // value() then yields empty text.
        return a ? platform::WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query)
                 : platform::WebAddress::Pairs{};
    }
    static std::string value(const platform::WebAddress::Pairs& p, const char* name) {
        return platform::WebAddress::value(p, name).value_or("");
    }
    std::string facebookToken() {
        return value(authorize(social, "/dialog/oauth", "app", "token"), "access_token");
    }

    std::filesystem::path dir;
    std::unique_ptr<lobbytest::ChildProcess> stand, lobbyChild;
    std::string social, weibo;
    pugi::xml_document providersXml;
    testsupport::TestBrowser browser;
};

}  // namespace

// Each network's credential, stored as its flow stores it, gives that network's account.
TEST_F(LoginWithProviders, EachNetworksCredentialGivesItsAccount) {
    const std::string fb = facebookToken();
    ASSERT_FALSE(fb.empty());
    tokens->setFacebookAccessToken(fb);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("100"); })) << allLogs();
    tokens->clearFacebookAccessToken();

    const std::string code = value(authorize(weibo, "/oauth2/authorize", kWeiboApp, "code"), "code");
    ASSERT_FALSE(code.empty());
    tokens->setWeiboCode(code);
    // Without this the flag would still be set from the Facebook log-in, as in the steps before
    // each further network.
    config->setIsLogin(false);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_WEIBO));
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("400"); })) << allLogs();
    // The lobby trades the one-time code for a token: the token is kept for later log-ins and the
    // used code is removed.
    EXPECT_FALSE(tokens->weibokAccessToken().empty()) << "the code log-in's token is kept";
    EXPECT_EQ(tokens->weiboCode(), "");
    tokens->clearWeibokAccessToken();

    auto qq = authorize(weibo, "/oauth2.0/authorize", "qq", "token");
    // QQ hands out the open id and the token in one answer, and the log-in needs the pair.
    tokens->setQqMobileKey(value(qq, "openid"), value(qq, "access_token"), 1);
    config->setIsLogin(false);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_QQ));
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("500"); })) << allLogs();
    const std::string logs = allLogs() + lobbyChild->stderrText();
    // An empty credential would be found at position 0 and fail the check, so a value that was
    // never issued cannot pass unnoticed.
    for (const std::string& secret : {fb, code, value(qq, "access_token")})
        EXPECT_EQ(logs.find(secret), std::string::npos) << "a credential in a log";
}

TEST_F(LoginWithProviders, ARevokedTokenGivesTheExpiredDialogAndYesLogsInAgain) {
    const std::string revoked = facebookToken();
    // the person logs in again later; logging out signs the browser out, so that token comes first
    const std::string fresh = facebookToken();
    // Logging out with the first token revokes that one and leaves the second usable, which is
    // what the flow stores later.
    ASSERT_EQ(
        browser.get(social + "/logout.php?" + platform::WebAddress::buildQuery({{"access_token", revoked}}))
            .status,
        200);
    // The token is captured by value, because the facade keeps the mediator until TearDown(),
    // after the locals of this test are gone.
    auto flow = std::make_shared<FacebookFlow>(*tokens, [fresh] { return fresh; });
    facade().registerMediator(flow);
    tokens->setFacebookAccessToken(revoked);
    loginWith(ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_TRUE(pumpUntil([&] { return message() && message()->isShow(); })) << allLogs();
    EXPECT_TRUE(messageShown(replaceFirst(S::acountExpire(), "{val}", S::userTypeFacebook())));
    EXPECT_EQ(tokens->facebookAccessToken(), "");
    message()->onOkClick();
    EXPECT_EQ(flow->asked, 1);
    ASSERT_TRUE(pumpUntil([&] { return loggedInAs("100"); })) << allLogs();
}
