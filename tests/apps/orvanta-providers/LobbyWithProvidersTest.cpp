// The loopback lobby server with its social log-ins checked by the providers' stand-in: the
// person at the browser logs in, the game hands the credential to the lobby, which gives the
// "100…", "400…" and "500…" accounts, and a revoked or spent credential gets no user.
#include <gtest/gtest.h>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ProviderServer.h"
#include "TestBrowser.h"
#include "billiard/model/data/server/LoginVo.h"
#include "platform/sdk/SocialUserId.h"
#include "server/lobby/ProviderCredentialVerifier.h"

using platform::AmfValue;
using platform::SocialUserId;
using platform::WebAddress;

namespace {

// Runs log-ins end to end: a scripted browser gets a credential from the embedded provider server,
// a test device passes it to an in-process lobby by a remoting call, and the lobby's verifier asks
// that same provider server about it. The fixture starts the providers first, because the
// verifier's settings need their base addresses. The tests judge the LoginVo that comes back: with
// a userinfoVo the log-in worked, without one it was refused. Lobby and verifier log into one
// shared list, which is then searched for the credentials used.
constexpr const char* kReturn = "http://127.0.0.1:9/return";

class LobbyWithProviders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        stand = providers::ProviderServer::startEmbedded({}, {}, &error);
        ASSERT_TRUE(stand) << error;

        // No Facebook or QQ app id is set, while the tests log in for the apps "app" and "qq".
        // Setting other ids here would turn those tokens away.
        server::ProviderCredentialVerifier::Settings vs;
        vs.socialBase = stand->socialBase();
        vs.weiboBase = stand->weiboBase();
        vs.weiboAppKey = "wb";  // a code is exchanged by the app it was issued to
        // The lock lets server threads append while a test reads the list.
        vs.log = [this](const std::string& l) {
            std::lock_guard lock(logMutex);
            logs.push_back(l);
        };
        server::LobbyServer::Extras le;
        le.clock = &lobby.clock;
        le.inMemory = true;
        le.verifier = std::make_shared<server::ProviderCredentialVerifier>(vs);
        le.log = vs.log;
        lobby.server = server::LobbyServer::create(lobby.options, le, &error);
        ASSERT_TRUE(lobby.server) << error;
        lobby.port = lobby.server->start(&error);
        ASSERT_GT(lobby.port, 0) << error;
    }
    // Undoes SetUp in reverse, so the lobby is not left running without the providers it asks.
    // Relying on the destructors would not do: logs and logMutex are declared last and so are
    // destroyed first, while the servers could still log.
    void TearDown() override {
        lobby.stop();
        stand.reset();
    }

    WebAddress::Pairs logIn(const std::string& base, const std::string& path, const std::string& app,
                            const std::string& responseType, const std::string& user) {
        auto page = browser.get(
            base + path + "?" +
            WebAddress::buildQuery(
                {{"client_id", app}, {"redirect_uri", kReturn}, {"response_type", responseType}}));
        // A person already signed in who has consented gets a redirect instead of a page, so there
        // is no form to submit.
        if (page.status == 200) page = browser.submit(page, {{"user", user}, {"decision", "allow"}});
        auto a = WebAddress::parse(page.location);
        // Tokens come back in the fragment and codes in the query; an address that does not parse
        // gives no pairs.
        return a ? WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query) : WebAddress::Pairs{};
    }
    static std::string value(const WebAddress::Pairs& p, const char* name) {
        return WebAddress::value(p, name).value_or("");
    }
    void expectNotLogged(const std::string& secret) {
        // An empty secret means the log-in gave nothing. It is caught first because find("")
        // matches at position 0 of each line and would look like a leak.
        ASSERT_FALSE(secret.empty());
        std::lock_guard lock(logMutex);
        for (const auto& line : logs) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(lobby.callLog().find(secret), std::string::npos);
    }

    std::unique_ptr<providers::ProviderServer> stand;
    lobbytest::TestLobby lobby{"providers"};
    testsupport::TestBrowser browser;
    std::mutex logMutex;
    std::vector<std::string> logs;
};

TEST_F(LobbyWithProviders, AFacebookTokenLogsInUntilItIsRevoked) {
    const std::string token =
        value(logIn(stand->socialBase(), "/dialog/oauth", "app", "token", "alice"), "access_token");
    lobbytest::TestDevice phone(lobby.port, "phone-1");
    auto first = phone.facebookLogin(token).as<billiard::LoginVo>();
    ASSERT_TRUE(first && first->userinfoVo);
    EXPECT_EQ(first->userinfoVo->userId, "100" + SocialUserId::encodeDigits("100000000000001"));
    EXPECT_EQ(first->userinfoVo->username, "Alice Archer");

    browser.get(stand->socialBase() + "/logout.php?access_token=" + token);
    // The same device id is used again, so having logged in before does not make up for a revoked
    // token.
    lobbytest::TestDevice again(lobby.port, "phone-1");
    auto refused = again.facebookLogin(token).as<billiard::LoginVo>();
    ASSERT_TRUE(refused);
    // A refusal is still a LoginVo, so it is told by the missing user and the empty domain, not by
    // a null answer.
    EXPECT_FALSE(refused->userinfoVo);
    EXPECT_TRUE(refused->domain.empty());
    expectNotLogged(token);
}

TEST_F(LobbyWithProviders, AWeiboCodeLogsInOnceAndItsTokenNextTime) {
    const std::string code =
        value(logIn(stand->weiboBase(), "/oauth2/authorize", "wb", "code", "mei"), "code");
    lobbytest::TestDevice phone(lobby.port, "phone-2");
    auto byCode = phone
                      .call("loginRemoting", "weiboLoginByCode1301",
                            {AmfValue(code), AmfValue("phone-2"), AmfValue("caps"), AmfValue("1.24.1"),
                             AmfValue(), AmfValue()})
                      .as<billiard::LoginVo>();
    ASSERT_TRUE(byCode && byCode->userinfoVo);
    EXPECT_EQ(byCode->userinfoVo->userId, "400" + SocialUserId::encodeDigits("5000000005"));
    EXPECT_EQ(byCode->weiboUid, "5000000005");
    ASSERT_FALSE(byCode->weiboAccessToken.empty());

    lobbytest::TestDevice later(lobby.port, "phone-2");
    // Arguments go by position: here the uid is second and the device id third, whereas the code
    // call has the device id second.
    auto byToken = later
                       .call("loginRemoting", "weiboLoginByAccessToken1301",
                             {AmfValue(byCode->weiboAccessToken), AmfValue("5000000005"), AmfValue("phone-2"),
                              AmfValue("caps"), AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)})
                       .as<billiard::LoginVo>();
    ASSERT_TRUE(byToken && byToken->userinfoVo);
    EXPECT_EQ(byToken->userinfoVo->userId, byCode->userinfoVo->userId);

    // The first call already exchanged this code, so a second device gets no user from it.
    lobbytest::TestDevice spent(lobby.port, "phone-3");
    auto twice = spent
                     .call("loginRemoting", "weiboLoginByCode1301",
                           {AmfValue(code), AmfValue("phone-3"), AmfValue("caps"), AmfValue("1.24.1"),
                            AmfValue(), AmfValue()})
                     .as<billiard::LoginVo>();
    ASSERT_TRUE(twice);
    EXPECT_FALSE(twice->userinfoVo);
    expectNotLogged(code);
    expectNotLogged(byCode->weiboAccessToken);
}

TEST_F(LobbyWithProviders, AQqOpenIdAndKeyLogIn) {
    auto answer = logIn(stand->weiboBase(), "/oauth2.0/authorize", "qq", "token", "tom");
    const std::string key = value(answer, "access_token"), openId = value(answer, "openid");
    lobbytest::TestDevice phone(lobby.port, "phone-4");
    auto qq = phone
                  .call("loginRemoting", "qqMobileLogin1501",
                        {AmfValue(openId), AmfValue(key), AmfValue("phone-4"), AmfValue("caps"),
                         AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)})
                  .as<billiard::LoginVo>();
    ASSERT_TRUE(qq && qq->userinfoVo);
    EXPECT_EQ(qq->userinfoVo->userId, "500" + SocialUserId::encodeDigits(openId));
    EXPECT_EQ(qq->userinfoVo->username, "Tom Turner");

    lobbytest::TestDevice other(lobby.port, "phone-5");
    // The key is real but belongs to Tom, and the open id is another person's; the two must match.
    auto mixed = other
                     .call("loginRemoting", "qqMobileLogin1501",
                           {AmfValue("7000000001"), AmfValue(key), AmfValue("phone-5"), AmfValue("caps"),
                            AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)})
                     .as<billiard::LoginVo>();
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(mixed->userinfoVo);
    expectNotLogged(key);
}

}  // namespace
