// The lobby server's check of social credentials against the providers' stand-in: credentials
// made by the person at the browser, then spent, revoked, expired, mixed up or made up.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "ProviderServer.h"
#include "TestBrowser.h"
#include "platform/sdk/SocialUserId.h"
#include "server/lobby/ProviderCredentialVerifier.h"

using platform::SocialUserId;
using platform::WebAddress;
using server::ProviderCredentialVerifier;
using server::SocialCredential;
using testsupport::TestBrowser;

namespace {

// Calls the credential verifier directly, with no lobby between: a scripted browser logs in at the
// embedded provider server, the result is packed into a SocialCredential, and verify() gives a
// user or nothing. The provider server reads its time from the fixture, so a test can pass a
// token's lifetime at once. The standard verifier is tied to one app id per network; tests get
// credentials for another app, or build a verifier with no ids, to see what that changes. The last
// test needs no server and checks the static text helpers.
constexpr const char* kReturn = "http://127.0.0.1:9/return";

class VerifierTest : public ::testing::Test {
  protected:
    // The server has to run before makeVerifier reads its base addresses. The three app ids match
    // the ones facebookToken, weiboCode and qqKey log in with, so change them together.
    void SetUp() override {
        providers::ProviderServer::Extras e;
        e.clock = [this] { return now.load(); };
        std::string error;
        server = providers::ProviderServer::startEmbedded({}, e, &error);
        ASSERT_TRUE(server) << error;
        verifier = makeVerifier("fb-app", "wb-app", "qq-app");
    }
    // The verifier goes before the server it talks to, and before the log list that its callback
    // writes to.
    void TearDown() override {
        verifier.reset();
        server.reset();
    }
    // An empty id means that tokens of any app are accepted for that network.
    std::unique_ptr<ProviderCredentialVerifier> makeVerifier(std::string fb, std::string wb, std::string qq) {
        ProviderCredentialVerifier::Settings s;
        s.socialBase = server->socialBase();
        s.weiboBase = server->weiboBase();
        s.socialAppId = std::move(fb);
        s.weiboAppKey = std::move(wb);
        // Must be the address weiboCode logs in with: the provider refuses to exchange a code
        // under a different return address.
        s.weiboRedirectUri = kReturn;
        s.qqAppId = std::move(qq);
        s.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logs.push_back(line);
        };
        return std::make_unique<ProviderCredentialVerifier>(s);
    }
    // The person at the browser logs in; the answer the network sent back.
    WebAddress::Pairs logIn(const std::string& base, const std::string& path, const WebAddress::Pairs& query,
                            const std::string& user) {
        auto page = browser.get(base + path + "?" + WebAddress::buildQuery(query));
        // When the signed-in person has already consented to this app, a redirect comes at once
        // and user is not looked at. Asking for a second person with the same app would then give
        // the first one's credential.
        if (page.status == 200) page = browser.submit(page, {{"user", user}, {"decision", "allow"}});
        auto a = WebAddress::parse(page.location);
        if (!a) return {};
        return WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query);
    }
    std::string facebookToken(const std::string& user, const std::string& app = "fb-app") {
        return WebAddress::value(
                   logIn(server->socialBase(), "/dialog/oauth",
                         {{"client_id", app}, {"redirect_uri", kReturn}, {"response_type", "token"}}, user),
                   "access_token")
            .value_or("");
    }
    std::string weiboCode(const std::string& user) {
        return WebAddress::value(
                   logIn(server->weiboBase(), "/oauth2/authorize",
                         {{"client_id", "wb-app"}, {"redirect_uri", kReturn}, {"response_type", "code"}},
                         user),
                   "code")
            .value_or("");
    }
    // Returns all the pairs, because a QQ log-in needs both access_token and openid.
    WebAddress::Pairs qqKey(const std::string& user, const std::string& app = "qq-app") {
        return logIn(server->weiboBase(), "/oauth2.0/authorize",
                     {{"client_id", app}, {"redirect_uri", kReturn}, {"response_type", "token"}}, user);
    }
    // Facebook needs the token alone, Weibo either a code or a token with its uid, and QQ the key
    // as token with the open id as uid.
    static SocialCredential credential(SocialCredential::Network n, std::string token, std::string uid = {},
                                       std::string code = {}) {
        SocialCredential c;
        c.network = n;
        c.token = std::move(token);
        c.uid = std::move(uid);
        c.code = std::move(code);
        return c;
    }
    void expectNotLogged(const std::string& secret) {
        ASSERT_FALSE(secret.empty());
        std::lock_guard lock(logMutex);
        for (const auto& line : logs) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // Milliseconds, so lifetimes in seconds are multiplied by 1000. Atomic because the server may
    // read it from its own threads while a test moves it.
    std::atomic<int64_t> now{1'800'000'000'000};
    std::unique_ptr<providers::ProviderServer> server;
    std::unique_ptr<ProviderCredentialVerifier> verifier;
    TestBrowser browser;
    std::mutex logMutex;
    std::vector<std::string> logs;
};

TEST_F(VerifierTest, AFacebookTokenGivesThe100UserWithNameAndPicture) {
    const std::string token = facebookToken("alice");
    auto who = verifier->verify(credential(SocialCredential::Network::Facebook, token));
    ASSERT_TRUE(who);
    EXPECT_EQ(who->userId, *SocialUserId::encode("100000000000001", 1));
    EXPECT_EQ(who->username, "Alice Archer");
    EXPECT_EQ(browser.get(who->imgUrl).contentType, "image/png");
    EXPECT_TRUE(who->weiboAccessToken.empty());

    // Another app's token, a revoked one, an expired one and made-up ones are nobody.
    EXPECT_FALSE(
        verifier->verify(credential(SocialCredential::Network::Facebook, facebookToken("bob", "other"))));
    const std::string bobs = facebookToken("bob");
    // Accepted once first, so that the refusal after log-out can be put down to the log-out.
    ASSERT_TRUE(verifier->verify(credential(SocialCredential::Network::Facebook, bobs)));
    browser.get(server->socialBase() + "/logout.php?access_token=" + bobs);
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Facebook, bobs)));
    // One second past the lifetime. Alice's token was accepted above and never logged out, so age
    // is what ends it.
    now += (providers::ProviderState::kTokenLifetimeSec + 1) * 1000;
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Facebook, token)));
    for (const std::string& bad :
         std::vector<std::string>{"", "nonsense", "a b", "x' OR '1'='1", std::string(600, 'a')})
        EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Facebook, bad))) << bad;
    expectNotLogged(token);
    expectNotLogged(bobs);
}

// The app is "other", which the standard verifier refuses; with empty ids the same kind of
// credential passes.
TEST_F(VerifierTest, AnyAppIsAcceptedWhenNoneIsSet) {
    auto open = makeVerifier("", "", "");
    EXPECT_TRUE(
        open->verify(credential(SocialCredential::Network::Facebook, facebookToken("carol", "other"))));
    auto key = qqKey("carol", "other");
    EXPECT_TRUE(
        open->verify(credential(SocialCredential::Network::QQ, *WebAddress::value(key, "access_token"),
                                *WebAddress::value(key, "openid"))));
}

TEST_F(VerifierTest, AWeiboCodeIsExchangedOnceAndItsTokenIsHandedBack) {
    const std::string code = weiboCode("mei");
    auto who = verifier->verify(credential(SocialCredential::Network::Weibo, "", "", code));
    ASSERT_TRUE(who);
    EXPECT_EQ(who->userId, "400" + SocialUserId::encodeDigits("5000000005"));
    EXPECT_EQ(who->username, "\xE7\x8E\x8B\xE7\xBE\x8E\xE4\xB8\xBD");
    EXPECT_EQ(who->weiboUid, "5000000005");
    ASSERT_FALSE(who->weiboAccessToken.empty());
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Weibo, "", "", code))) << "spent";

    // The token handed back logs in next time, with its own uid only.
    auto again =
        verifier->verify(credential(SocialCredential::Network::Weibo, who->weiboAccessToken, "5000000005"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->userId, who->userId);
    // A token is handed back after a code exchange only; a caller who logs in with a token already
    // has it.
    EXPECT_TRUE(again->weiboAccessToken.empty());
    // The token is still good here, but the uid beside it is another person's.
    EXPECT_FALSE(
        verifier->verify(credential(SocialCredential::Network::Weibo, who->weiboAccessToken, "5000000001")));
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Weibo, "nonsense", "5000000005")));
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Weibo, "", "", "not a code")));
    expectNotLogged(code);
    expectNotLogged(who->weiboAccessToken);
}

TEST_F(VerifierTest, AQqKeyCountsOnlyWithItsOwnOpenId) {
    auto key = qqKey("tom");
    const std::string openKey = WebAddress::value(key, "access_token").value_or("");
    const std::string openId = WebAddress::value(key, "openid").value_or("");
    ASSERT_EQ(openId, "7000000006");
    auto who = verifier->verify(credential(SocialCredential::Network::QQ, openKey, openId));
    ASSERT_TRUE(who);
    EXPECT_EQ(who->userId, "500" + SocialUserId::encodeDigits(openId));
    EXPECT_EQ(who->username, "Tom Turner");
    struct Case {
        std::string key, id;
    };
    // Each case spoils one half of a working pair: another person's id, no id, an id that is not a
    // number, an unknown key, no key.
    for (const Case& c : {Case{openKey, "7000000001"}, Case{openKey, ""}, Case{openKey, "70000x"},
                          Case{"nonsense", openId}, Case{"", openId}})
        EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::QQ, c.key, c.id))) << c.id;
    // Same person and same open id, so the app the key was issued to is the one difference left.
    auto otherApp = qqKey("tom", "other");
    EXPECT_FALSE(verifier->verify(
        credential(SocialCredential::Network::QQ, *WebAddress::value(otherApp, "access_token"), openId)));
    expectNotLogged(openKey);
}

TEST_F(VerifierTest, NoStandInIsNobodyWithinTheTimeOut) {
    // Taken while the server still runs, so the token is a real one and the refusals below come
    // from the server being gone. The result is nobody, not an exception.
    const std::string token = facebookToken("alice");
    server->stop();
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Facebook, token)));
    EXPECT_FALSE(verifier->verify(credential(SocialCredential::Network::Weibo, token, "5000000001")));
    expectNotLogged(token);
}

TEST(ProviderCredentialVerifierNames, ProfileNamesAreCutAndCleaned) {
    struct Case {
        std::string in, out;
    };
    // Control characters and invalid bytes are dropped, and the cut is at 64 characters, not
    // bytes: a three-byte character followed by 70 letters keeps 63 of them, which makes 66 bytes.
    const Case cases[] = {
        {"Alice", "Alice"},
        {"a\nb\tc\x7f", "abc"},
        {std::string(70, 'x'), std::string(64, 'x')},
        {"\xE7\x8E\x8B" + std::string(70, 'y'), "\xE7\x8E\x8B" + std::string(63, 'y')},
        {"ok\xFF", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProviderCredentialVerifier::cleanName(c.in), c.out) << c.in;
    EXPECT_TRUE(ProviderCredentialVerifier::isNumericId("123"));
    // The last one is all digits but 33 of them long, so length is limited too.
    for (const char* bad : {"", "12a", "-1", "123456789012345678901234567890123"})
        EXPECT_FALSE(ProviderCredentialVerifier::isNumericId(bad)) << bad;
}

}  // namespace
