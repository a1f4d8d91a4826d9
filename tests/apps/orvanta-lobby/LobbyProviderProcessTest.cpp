// orvanta-lobby and orvanta-providers as separate processes, the way a developer runs them for a
// social log-in: every kind of social log-in through the lobby's HTTP path is checked with the
// stand-in and gives the "100…", "400…" or "500…" account; a revoked, spent, mismatched or
// unknown credential gets a log-in answer with neither user nor domain.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ChildProcess.h"
#include "TestBrowser.h"
#include "billiard/model/data/server/LoginVo.h"
#include "platform/sdk/SocialUserId.h"

namespace {

using lobbytest::ChildProcess;
using platform::AmfValue;
using platform::SocialUserId;
using platform::WebAddress;

// Nothing needs to listen here: authorize() reads the answer from the address the log-in page
// redirects to and does not open it.
constexpr const char* kReturn = "http://127.0.0.1:9/return";
// The lobby gets this as --weibo-app and the test uses it as client_id, so a code is issued to the
// same app that the lobby exchanges it for.
constexpr const char* kWeiboApp = "wb";
constexpr std::chrono::seconds kStartWithin{30};

// alice of the stand-in's test users, on each network.
const std::string kFacebookUser = "100" + SocialUserId::encodeDigits("100000000000001");
const std::string kWeiboUser = "400" + SocialUserId::encodeDigits("5000000001");
// The prefix tells the network and the rest is the network's own user id in encoded digits, so
// equal ids on two networks still give different accounts.
const std::string kQqUser = "500" + SocialUserId::encodeDigits("7000000001");

// The value of --providers is two addresses joined by a comma, the social one first and the
// micro-blog one second. --dev-accounts is left out on purpose: the program refuses it together
// with --providers.
std::vector<std::string> lobbyArgs(const std::filesystem::path& dir, const std::string& providers) {
    const std::filesystem::path root(ORVANTA_SOURCE_DIR);
    return {"--port",      "0",
            "--data",      (dir / "lobby").string(),
            "--config",    (root / "assets/xml/config.xml").string(),
            "--call-log",  (dir / "calls.log").string(),
            "--providers", providers,
            "--weibo-app", kWeiboApp};
}

// Gives a null value for a line that is no JSON object. contains() on null is simply false, so the
// callers' assertions fail with the child's error text instead of an exception.
nlohmann::json readyLine(ChildProcess& child) {
    const std::string line = child.firstLine(kStartWithin);
    auto j = nlohmann::json::parse(line, nullptr, false);
    return j.is_discarded() || !j.is_object() ? nlohmann::json() : j;
}

// Each test gets its own pair of processes and its own directory, so credentials revoked or spent
// in one test cannot affect another.
class LobbyProviderProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = lobbytest::scratchDir("with-providers");
        stand = std::make_unique<ChildProcess>(
            ORVANTA_PROVIDERS_BIN,
            std::vector<std::string>{"--social-port", "0", "--weibo-port", "0", "--store-port", "0",
                                     "--wall-port", "0", "--data", (dir / "providers").string(),
                                     "--signed-in", "alice"});
        ASSERT_TRUE(stand->started());
        auto ready = readyLine(*stand);
        ASSERT_TRUE(ready.contains("social") && ready.contains("weibo")) << stand->stderrText();
        social = "http://127.0.0.1:" + std::to_string(ready["social"].get<int>());
        weibo = "http://127.0.0.1:" + std::to_string(ready["weibo"].get<int>());

        // The order of the two addresses matters: the lobby takes the first as the social base and
        // the second as the micro-blog base.
        lobby = std::make_unique<ChildProcess>(ORVANTA_LOBBY_BIN, lobbyArgs(dir, social + "," + weibo));
        ASSERT_TRUE(lobby->started());
        ready = readyLine(*lobby);
        ASSERT_TRUE(ready.contains("port")) << lobby->stderrText();
        port = ready["port"].get<int>();
        ASSERT_GT(port, 0);
    }
    // Runs even when an assertion in SetUp failed, so either pointer may still be null, which
    // reset() accepts. The processes go before the directory they write to, and the error code
    // form keeps a failed removal from throwing.
    void TearDown() override {
        lobby.reset();
        stand.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The signed-in person's answer to a log-in page: the pairs of the return address.
    WebAddress::Pairs authorize(const std::string& base, const std::string& path, const std::string& app,
                                const std::string& responseType) {
        auto page = browser.get(
            base + path + "?" +
            WebAddress::buildQuery(
                {{"client_id", app}, {"redirect_uri", kReturn}, {"response_type", responseType}}));
        auto a = WebAddress::parse(page.location);
        // With response_type "token" the values come after '#', with "code" after '?', so the part
        // is chosen by whether there is a fragment. An address that does not parse gives no pairs,
        // which the callers see as empty strings.
        return a ? WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query) : WebAddress::Pairs{};
    }
    // A missing name and an empty value look the same to the callers; the first test checks its
    // credentials for being empty before it uses them.
    static std::string value(const WebAddress::Pairs& p, const char* name) {
        return WebAddress::value(p, name).value_or("");
    }
    std::string facebookToken() {
        return value(authorize(social, "/dialog/oauth", "app", "token"), "access_token");
    }
    std::string weiboCode() {
        return value(authorize(weibo, "/oauth2/authorize", kWeiboApp, "code"), "code");
    }
    // A code exchanged by the game itself, as the micro-blog's own log-in does: token and user id.
    std::pair<std::string, std::string> weiboToken() {
        // Fetches a code of its own for the exchange, so it does not use up one that a test holds.
        // The redirect address must be the one the code was asked for with, as OAuth 2 requires.
        auto page = browser.post(weibo + "/oauth2/access_token", {{"client_id", kWeiboApp},
                                                                  {"grant_type", "authorization_code"},
                                                                  {"code", weiboCode()},
                                                                  {"redirect_uri", kReturn}});
        auto j = nlohmann::json::parse(page.body, nullptr, false);
        // Two empty strings stand for a failed exchange.
        if (j.is_discarded() || !j.is_object()) return {};
        return {j.value("access_token", ""), j.value("uid", "")};
    }
    // QQ's open id and key.
    std::pair<std::string, std::string> qqKey() {
        // QQ's log-in page is served on the micro-blog address too, under /oauth2.0 rather than
        // /oauth2. The open id and the key arrive together in the fragment, so no exchange is
        // needed.
        auto a = authorize(weibo, "/oauth2.0/authorize", "qq", "token");
        return {value(a, "openid"), value(a, "access_token")};
    }

    // One log-in call as the game makes it, from a device of its own.
    struct LogIn {
        // Used both in failure messages and, in send(), in the name of the calling device.
        std::string label;
        std::string method;
        std::vector<AmfValue> args;
    };
    // Arguments go by position, and each log-in method has its own order. Here the device comes
    // second, right after the token, and AmfValue() holds the place of a value that is not given.
    static LogIn mobileFacebook(const std::string& token, const std::string& device) {
        return {"facebook",
                "mobileFacebookLogin1301",
                {AmfValue(token), AmfValue(device), AmfValue("caps"), AmfValue("1.24.1"), AmfValue(),
                 AmfValue(), AmfValue(false)}};
    }
    // The canvas call takes ten arguments with the device in fourth place, so the list of the
    // mobile call cannot be reused.
    static LogIn canvasFacebook(const std::string& token, const std::string& device) {
        return {"facebook canvas",
                "facebookCanvasLogin1301",
                {AmfValue(token), AmfValue(), AmfValue(), AmfValue(device), AmfValue(), AmfValue(),
                 AmfValue(), AmfValue(), AmfValue(), AmfValue(false)}};
    }
    // The user id goes along with the token, which lets a test pair a good token with somebody
    // else's id.
    static LogIn weiboByToken(const std::string& token, const std::string& uid, const std::string& device) {
        return {"weibo token",
                "weiboLoginByAccessToken1301",
                {AmfValue(token), AmfValue(uid), AmfValue(device), AmfValue("caps"), AmfValue("1.24.1"),
                 AmfValue(), AmfValue(), AmfValue(false)}};
    }
    // No user id is passed: it comes back in the answer, together with a token. This call has six
    // arguments and no closing boolean, unlike the other five.
    static LogIn weiboByCode(const std::string& code, const std::string& device) {
        return {
            "weibo code",
            "weiboLoginByCode1301",
            {AmfValue(code), AmfValue(device), AmfValue("caps"), AmfValue("1.24.1"), AmfValue(), AmfValue()}};
    }
    // The open id comes first and the key second, in the order qqKey() returns them.
    static LogIn qqMobile(const std::pair<std::string, std::string>& idAndKey, const std::string& device) {
        return {"qq",
                "qqMobileLogin1501",
                {AmfValue(idAndKey.first), AmfValue(idAndKey.second), AmfValue(device), AmfValue("caps"),
                 AmfValue("1.24.1"), AmfValue(), AmfValue(), AmfValue(false)}};
    }
    // Here the device is fifth, after two empty places, where the mobile call has it third.
    static LogIn qqCanvas(const std::pair<std::string, std::string>& idAndKey, const std::string& device) {
        return {"qq canvas",
                "qqCanvasLogin1501",
                {AmfValue(idAndKey.first), AmfValue(idAndKey.second), AmfValue(), AmfValue(),
                 AmfValue(device), AmfValue(), AmfValue(), AmfValue(false)}};
    }
    // Null when the answer is no LoginVo. A refused log-in is not null: it is a LoginVo without a
    // user, and the tests check for the two separately.
    std::shared_ptr<billiard::LoginVo> send(const LogIn& l) {
        lobbytest::TestDevice phone(port, "device-" + l.label);
        return phone.call("loginRemoting", l.method, l.args).as<billiard::LoginVo>();
    }

    // Stops the lobby; what it wrote to standard error.
    std::string stopLobby() {
        // Waiting for the exit before reading makes the error text complete, and the call log with
        // it. No call can be sent afterwards, so the tests do this last.
        lobby->signal(SIGTERM);
        EXPECT_EQ(lobby->wait(std::chrono::seconds(20)), 0);
        return lobby->stderrText();
    }

    std::filesystem::path dir;
    std::unique_ptr<ChildProcess> stand, lobby;
    std::string social, weibo;
    // Set from the ready line; -1 until then.
    int port = -1;
    testsupport::TestBrowser browser;
};

TEST_F(LobbyProviderProcess, EveryKindOfSocialLogInGivesTheNetworksAccount) {
    // Each log-in kind gets a credential fetched for it, and the code stays unused until its own
    // case, because a code works once. weiboToken() exchanges a different code.
    const std::string fbMobile = facebookToken(), fbCanvas = facebookToken(), code = weiboCode();
    const auto wbToken = weiboToken();
    const auto qqMobileKey = qqKey(), qqCanvasKey = qqKey();
    for (const auto& s : {fbMobile, fbCanvas, code, wbToken.first, wbToken.second, qqMobileKey.first,
                          qqMobileKey.second, qqCanvasKey.second})
        ASSERT_FALSE(s.empty()) << "the stand-in gave no credential";

    struct Case {
        LogIn call;
        std::string userId;
    };
    // Six calls but three accounts: two ways into the same network must lead to the same user id,
    // although the device differs each time.
    const std::vector<Case> cases = {
        {mobileFacebook(fbMobile, "d1"), kFacebookUser},
        {canvasFacebook(fbCanvas, "d2"), kFacebookUser},
        {weiboByToken(wbToken.first, wbToken.second, "d3"), kWeiboUser},
        {weiboByCode(code, "d4"), kWeiboUser},
        {qqMobile(qqMobileKey, "d5"), kQqUser},
        {qqCanvas(qqCanvasKey, "d6"), kQqUser},
    };
    std::shared_ptr<billiard::LoginVo> byCode;
    for (const auto& c : cases) {
        auto vo = send(c.call);
        ASSERT_TRUE(vo) << c.call.label;
        ASSERT_TRUE(vo->userinfoVo) << c.call.label;
        EXPECT_EQ(vo->userinfoVo->userId, c.userId) << c.call.label;
        // The display name comes from the network's profile, so this shows that the lobby asked
        // for the profile and did not just accept the id.
        EXPECT_EQ(vo->userinfoVo->username, "Alice Archer") << c.call.label;
        // Kept for the step after the loop: of the six answers, the test needs the token and user
        // id of this one.
        if (c.call.method == "weiboLoginByCode1301") byCode = vo;
    }

    // The code log-in hands the game the token and user id it keeps for next time, and they work.
    ASSERT_TRUE(byCode);
    // This is the network's plain id, not the account id with "400" in front, because the game has
    // to send it back in the token log-in.
    EXPECT_EQ(byCode->weiboUid, "5000000001");
    ASSERT_FALSE(byCode->weiboAccessToken.empty());
    auto next = send(weiboByToken(byCode->weiboAccessToken, byCode->weiboUid, "d7"));
    ASSERT_TRUE(next && next->userinfoVo);
    EXPECT_EQ(next->userinfoVo->userId, kWeiboUser);

    // No credential in the clear in the lobby's log lines or its call log.
    const std::string errors = stopLobby();
    std::ifstream in(dir / "calls.log");
    const std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this check a missing or empty log would pass the searches below with nothing
    // searched.
    EXPECT_FALSE(calls.empty());
    // The list holds tokens, keys and the code. User ids and open ids are left out, since they
    // identify a person but do not log anyone in.
    for (const auto& secret : {fbMobile, fbCanvas, code, wbToken.first, qqMobileKey.second,
                               qqCanvasKey.second, byCode->weiboAccessToken}) {
        EXPECT_EQ(errors.find(secret), std::string::npos) << errors;
        EXPECT_EQ(calls.find(secret), std::string::npos);
    }
}

TEST_F(LobbyProviderProcess, RevokedSpentMismatchedOrUnknownCredentialsGetNeitherUserNorDomain) {
    const std::string revokedFb = facebookToken();
    // The status is checked so that the refusals r1 and r2 below rest on a token that really was
    // revoked.
    ASSERT_EQ(
        browser.get(social + "/logout.php?" + WebAddress::buildQuery({{"access_token", revokedFb}})).status,
        200);
    const std::string spentCode = weiboCode();
    // The first use must succeed: that is what spends the code, and case r4 then sends it a second
    // time.
    ASSERT_TRUE(send(weiboByCode(spentCode, "first"))->userinfoVo);
    const auto revokedWb = weiboToken();
    ASSERT_EQ(browser.post(weibo + "/oauth2/revokeoauth2", {{"access_token", revokedWb.first}}).status, 200);
    // Fetched after the revocation above, so that revocation cannot have touched it. It serves
    // twice: with a wrong user id in r7 and with its own id at the end.
    const auto goodWb = weiboToken();
    const auto goodQq = qqKey();

    // In r7 and r8 the token or key is genuine but belongs to alice, while the id names another
    // user. They pass only if the lobby compares the id with the credential's owner; asking
    // whether the token is valid would not be enough.
    const std::vector<LogIn> cases = {
        mobileFacebook(revokedFb, "r1"),
        canvasFacebook(revokedFb, "r2"),
        mobileFacebook("made-up-token", "r3"),
        weiboByCode(spentCode, "r4"),
        weiboByCode("made-up-code", "r5"),
        weiboByToken(revokedWb.first, revokedWb.second, "r6"),
        weiboByToken(goodWb.first, "5000000002", "r7"),  // another user's id
        qqMobile({"7000000002", goodQq.second}, "r8"),   // another user's open id
        qqMobile({goodQq.first, "made-up-key"}, "r9"),
        qqCanvas({goodQq.first, "made-up-key"}, "r10"),
    };
    for (const auto& c : cases) {
        auto vo = send(c);
        // A refusal is still a normal answer object. What marks it is the missing user and the
        // empty domain, so an absent answer fails here first.
        ASSERT_TRUE(vo) << c.label;
        EXPECT_FALSE(vo->userinfoVo) << c.label;
        EXPECT_TRUE(vo->domain.empty()) << c.label;
    }

    // The good ones still log in: the refusals came from the credentials, not a broken link.
    auto wb = send(weiboByToken(goodWb.first, goodWb.second, "g1"));
    // The same token was part of refused call r7, so this also shows that a refused attempt does
    // not use up a good credential.
    ASSERT_TRUE(wb && wb->userinfoVo);
    EXPECT_EQ(wb->userinfoVo->userId, kWeiboUser);
    auto qq = send(qqMobile(goodQq, "g2"));
    ASSERT_TRUE(qq && qq->userinfoVo);
    EXPECT_EQ(qq->userinfoVo->userId, kQqUser);
    const std::string errors = stopLobby();
    // The operator is told of the refusal, while the two lines below check that the credential
    // itself is not in the text.
    EXPECT_NE(errors.find("log-in was refused"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(revokedFb), std::string::npos) << errors;
    EXPECT_EQ(errors.find(goodQq.second), std::string::npos) << errors;
}

TEST(LobbyProviderOptions, ProvidersThatDoNotAnswerRefuseSocialLogInsButNotTheLobby) {
    auto dir = lobbytest::scratchDir("providers-gone");
    // Port 9 (discard) has nobody listening on a test machine.
    ChildProcess lobby(ORVANTA_LOBBY_BIN, lobbyArgs(dir, "http://127.0.0.1:9,http://127.0.0.1:9"));
    // The ready line comes although neither address answers, so the lobby does not depend on the
    // providers to start.
    auto ready = readyLine(lobby);
    ASSERT_TRUE(ready.contains("port")) << lobby.stderrText();
    lobbytest::TestDevice phone(ready["port"].get<int>(), "phone");
    // The failed connection must end as an ordinary refusal, the same answer a bad token gets, and
    // not as a fault of the call.
    auto refused = phone.facebookLogin("some-token").as<billiard::LoginVo>();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->userinfoVo);
    EXPECT_TRUE(refused->domain.empty());
    // The same device then gets a guest account, which needs no provider.
    auto guest = phone.login().as<billiard::LoginVo>();
    ASSERT_TRUE(guest && guest->userinfoVo);
    EXPECT_EQ(guest->userinfoVo->userId.front(), '2');
    lobby.signal(SIGTERM);
    EXPECT_EQ(lobby.wait(std::chrono::seconds(20)), 0);
    std::filesystem::remove_all(dir);
}

// Runs the real program for what the option parser's own tests check in-process: the exit code and
// the form of the error text.
TEST(LobbyProviderOptions, BadValuesStopItWithOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // In order: plain http to another machine, one address where two are needed, a space in the
    // app key, an app key without providers, development accounts together with providers, and an
    // option without its value. The fourth names --providers, the option that is missing, not the
    // one that was given.
    const std::vector<Case> cases = {
        {{"--providers", "http://example.com:8091,http://127.0.0.1:8092"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--weibo-app", "a b"}, "--weibo-app"},
        {{"--weibo-app", "wb"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--dev-accounts", "x.json"},
         "--dev-accounts"},
        {{"--providers"}, "--providers"},
    };
    for (const auto& c : cases) {
        ChildProcess bad(ORVANTA_LOBBY_BIN, c.args);
        EXPECT_EQ(bad.wait(std::chrono::seconds(20)), 2) << c.args.front();
        const std::string err = bad.stderrText();
        // With no line break in the text, find() gives npos and substr() takes all of it.
        const std::string first = err.substr(0, err.find('\n'));
        // rfind with position 0 can match at the very start only, so this is a "starts with" test.
        EXPECT_EQ(first.rfind("orvanta-lobby: ", 0), 0u) << err;
        EXPECT_NE(first.find(c.named), std::string::npos) << err;
    }
}

}  // namespace
