// The offer walls and the payment dialog of the providers' stand-in with the loopback lobby server:
// the person at the browser completes offers and pays, the stand-in reports to the lobby signed
// with the shared wall secret, and the lobby pays each offer once and credits a payment only
// after looking it up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../../server/lobby/LobbyTestSupport.h"
#include "ProviderServer.h"
#include "TestBrowser.h"
#include "WallState.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "server/common/ServerSecret.h"
#include "server/lobby/ProviderCredentialVerifier.h"

using platform::AmfValue;
using platform::WebAddress;

namespace {

// Only read back from redirects and never loaded, so no server is needed behind it.
constexpr const char* kReturn = "http://127.0.0.1:9/return";
const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456";

// Hands the lobby's look-ups to a checker made once the stand-in's address is known.
class LaterPayments final : public server::PaymentChecker {
  public:
    std::optional<server::CheckedPayment> lookUp(const std::string& id) override {
        // Until the target is set, a look-up answers as if the payment did not exist.
        return target ? target->lookUp(id) : std::nullopt;
    }
    std::shared_ptr<server::PaymentChecker> target;
};

class WallsWithLobby : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        server::LobbyServer::Extras le;
        le.clock = &lobby.clock;
        le.inMemory = true;
        le.payments = later;
        // The lobby may log from its own threads, hence the lock. The mutex and the list are
        // declared after lobby and are destroyed before it, so the server has to be stopped in
        // TearDown while they still exist.
        le.log = [this](const std::string& l) {
            std::lock_guard lock(logMutex);
            logs.push_back(l);
        };
        // Social log-ins are checked with the stand-in, whose port is known only later.
        verifier = std::make_shared<Forward>();
        le.verifier = verifier;
        // Built here instead of through lobby.start(), because the forwarders, the clock and the
        // log go in with the extras. The server and its port are stored in lobby, where stop() and
        // the test devices expect them.
        lobby.server = server::LobbyServer::create(lobby.options, le, &error);
        ASSERT_TRUE(lobby.server) << error;
        lobby.port = lobby.server->start(&error);
        ASSERT_GT(lobby.port, 0) << error;

        providers::ProviderOptions po;
        po.signedIn = "alice";
        po.lobbyBase = "http://127.0.0.1:" + std::to_string(lobby.port);
        // The same file the lobby uses. Reports signed with another secret would not be accepted.
        po.wallSecretFile = lobby.options.wallSecretPath();
        providers::ProviderServer::Extras pe;
        pe.clock = [this] { return lobby.clock.nowMs(); };
        stand = providers::ProviderServer::startEmbedded(po, pe, &error);
        ASSERT_TRUE(stand) << error;

        server::ProviderCredentialVerifier::Settings vs;
        vs.socialBase = stand->socialBase();
        vs.weiboBase = stand->weiboBase();
        // The lobby already holds the forwarder, so setting its target is enough to switch
        // checking on without a restart.
        verifier->target = std::make_shared<server::ProviderCredentialVerifier>(vs);
        auto secret = server::ServerSecret::load(lobby.options.wallSecretPath());
        ASSERT_TRUE(secret);
        server::ProviderPaymentChecker::Settings ps;
        ps.socialBase = stand->socialBase();
        later->target = std::make_shared<server::ProviderPaymentChecker>(ps, *secret, lobby.clock);
    }
    void TearDown() override {
        lobby.stop();
        stand.reset();
    }

    struct Forward final : server::CredentialVerifier {
        std::optional<server::VerifiedIdentity> verify(const server::SocialCredential& c) override {
            // With no target yet, a log-in counts as not verified.
            return target ? target->verify(c) : std::nullopt;
        }
        std::shared_ptr<server::CredentialVerifier> target;
    };

    // Reads the answer out of a redirect. The token log-in puts its fields after the #, as in
    // /return#access_token=..., and the payment dialog puts them in the query, as in
    // /return?status=completed, so the fragment is used when there is one. An unreadable location
    // gives no fields.
    static WebAddress::Pairs returned(const testsupport::TestBrowser::Page& page) {
        EXPECT_EQ(page.status, 302) << page.body;
        auto a = WebAddress::parse(page.location);
        return a ? WebAddress::parseQuery(a->hasFragment ? a->fragment : a->query) : WebAddress::Pairs{};
    }
    // A missing field and an empty one both come back as an empty string.
    static std::string value(const WebAddress::Pairs& p, const char* name) {
        return WebAddress::value(p, name).value_or("");
    }
    // Alice on a device of her own, logged in with her social-network account.
    std::unique_ptr<lobbytest::TestDevice> alice() {
        auto page =
            browser.get(stand->socialBase() + "/dialog/oauth?" +
                        WebAddress::buildQuery(
                            {{"client_id", "app"}, {"redirect_uri", kReturn}, {"response_type", "token"}}));
        // A 200 means that the consent page is shown and has to be allowed. Any other answer is
        // passed on as it is, so a dialog that redirects at once works too.
        if (page.status == 200) page = browser.submit(page, {{"decision", "allow"}});
        const std::string token = value(returned(page), "access_token");
        auto d = std::make_unique<lobbytest::TestDevice>(lobby.port, "alice-pc");
        EXPECT_EQ(d->facebookLogin(token).command, 0);
        return d;
    }
    static std::string text(const lobbytest::Answer& a) {
        // A question mark stands in for an answer that is not text, so a wrong type shows up as a
        // failed comparison instead of a bad read.
        return a.message.type() == AmfValue::Type::String ? a.message.asString() : "?";
    }
    static int32_t number(const lobbytest::Answer& a) {
        // No test expects -999, so an answer that is not a number cannot pass for an amount, 0
        // included.
        return a.message.isNumber() ? int32_t(a.message.toNumber()) : -999;
    }
    int32_t diamonds(lobbytest::TestDevice& d) {
        return d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->diamond;
    }
    // The person at the browser pays in the host page's dialog; the payment id, or empty.
    std::string pay(const std::string& product, const std::string& requestId,
                    const std::string& decision = "buy") {
        auto page =
            browser.get(stand->socialBase() + "/canvas/pay?" +
                        WebAddress::buildQuery(
                            {{"product", product}, {"request_id", requestId}, {"redirect_uri", kReturn}}));
        EXPECT_EQ(page.status, 200) << page.body;
        EXPECT_NE(page.body.find(product), std::string::npos);
        // Submitting either button ends in a redirect. Only a purchase has to come back as
        // completed and with the same request id; a cancelled dialog carries no payment id, which
        // gives the empty result.
        auto answer = returned(browser.submit(page, {{"decision", decision}}));
        if (decision == "buy") {
            EXPECT_EQ(value(answer, "status"), "completed");
            EXPECT_EQ(value(answer, "request_id"), requestId);
        }
        return value(answer, "payment_id");
    }

    lobbytest::TestLobby lobby{"walls"};
    // Made along with the fixture, since SetUp hands it to the lobby before there is anything to
    // forward to.
    std::shared_ptr<LaterPayments> later = std::make_shared<LaterPayments>();
    std::shared_ptr<Forward> verifier;
    std::unique_ptr<providers::ProviderServer> stand;
    testsupport::TestBrowser browser;
    std::mutex logMutex;
    std::vector<std::string> logs;
};

TEST_F(WallsWithLobby, APaymentMadeInTheDialogIsVerifiedAndCreditedOnce) {
    auto pc = alice();
    const int32_t before = diamonds(*pc);
    // The request id comes from the lobby and travels through the dialog with the payment. When
    // the browser reports success, the lobby looks the payment up and compares the two.
    const std::string request = text(pc->call("shopRomting", "startFacebookPay", {AmfValue("D002")}));
    const std::string payment = pay("D002", request);
    ASSERT_FALSE(payment.empty());
    // The first report answers with the 200 diamonds credited. The same pair again answers 0, so
    // the balance rises by 200 and not by 400.
    EXPECT_EQ(number(pc->call("shopRomting", "facebookBuySuccess", {AmfValue(request), AmfValue(payment)})),
              200);
    EXPECT_EQ(number(pc->call("shopRomting", "facebookBuySuccess", {AmfValue(request), AmfValue(payment)})),
              0);
    EXPECT_EQ(diamonds(*pc), before + 200);
    // A payment made for another request confirms nothing.
    const std::string second = text(pc->call("shopRomting", "startFacebookPay", {AmfValue("D002")}));
    // A real, completed payment for the same pack, but its request id is not the one the lobby
    // gave out, so the second request stays unpaid.
    const std::string elsewhere = pay("D002", "someotherrequest");
    EXPECT_EQ(number(pc->call("shopRomting", "facebookBuySuccess", {AmfValue(second), AmfValue(elsewhere)})),
              0);
    // Cancelled: no payment at all.
    EXPECT_EQ(pay("D002", second, "cancel"), "");
    EXPECT_EQ(diamonds(*pc), before + 200);
}

TEST_F(WallsWithLobby, TheLookUpAnswersOnlyTheLobbysSignedRequests) {
    auto p = stand->walls().addPayment("r1", "D002", "100000000000001");
    ASSERT_TRUE(p);
    auto page = browser.get(stand->socialBase() + "/payments/" + p->id);
    // A plain browser request carries no signature and is refused, although the payment exists.
    // The checker then finds the same id because it signs.
    EXPECT_EQ(page.status, 403);
    auto found = later->lookUp(p->id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->requestId, "r1");
    EXPECT_EQ(found->buyerId, "100000000000001");
    EXPECT_FALSE(later->lookUp("123"));
    EXPECT_FALSE(later->lookUp("../x")) << "ids of another form never reach the path";
}

TEST_F(WallsWithLobby, AMobileOfferIsCollectedOnce) {
    lobbytest::TestDevice phone(lobby.port, "phone-walls");
    ASSERT_EQ(phone.login().command, 0);
    // The wall is told which player to reward by this id, so it has to be the one the lobby knows
    // the device by.
    const std::string user = phone.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->userId;
    httplib::Client sdk("127.0.0.1", stand->wallPort());
    auto refused = sdk.Post("/sdk/connect", nlohmann::json{{"key", "short"}}.dump(), "application/json");
    // The client's result is empty when no answer arrived, so it is checked before its status is
    // read.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    auto connected = sdk.Post("/sdk/connect", nlohmann::json{{"key", kKey}}.dump(), "application/json");
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, 200);
    const std::string session = nlohmann::json::parse(connected->body)["session"];
    auto content = sdk.Get("/sdk/content?" +
                           WebAddress::buildQuery({{"session", session}, {"placement", "lobbyOfferWall"}}));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->status, 200);

    // The session proves that the app connected with an accepted key, and the user names the
    // player to be paid. The return address becomes the page's close link.
    const std::string wall = stand->wallBase() + "/wall?" +
                             WebAddress::buildQuery({{"session", session},
                                                     {"placement", "lobbyOfferWall"},
                                                     {"user", user},
                                                     {"return", "http://127.0.0.1:9/r/state"}});
    auto page = browser.get(wall);
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("Answer a short survey"), std::string::npos);
    EXPECT_NE(page.body.find("href=\"http://127.0.0.1:9/r/state\""), std::string::npos) << "the close link";
    const int32_t before = phone.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->diamond;
    auto done = browser.submit(page, {});
    EXPECT_NE(done.body.find("Done: 30 diamonds"), std::string::npos) << done.body;
    // Collecting answers with what has been reported since the last time and empties it: 30 first,
    // then 0.
    EXPECT_EQ(number(phone.call("otherRomting", "getOfferWallDiamonds")), 30);
    EXPECT_EQ(number(phone.call("otherRomting", "getOfferWallDiamonds")), 0);
    // The same offer again is not reported again.
    browser.post(stand->wallBase() + "/wall/complete", {{"session", session},
                                                        {"user", user},
                                                        {"placement", "lobbyOfferWall"},
                                                        {"return", "http://127.0.0.1:9/r/state"},
                                                        {"offer", "survey"}});
    EXPECT_EQ(number(phone.call("otherRomting", "getOfferWallDiamonds")), 0);
    EXPECT_EQ(phone.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->diamond, before + 30);

    // The close link only ever goes back to this machine.
    auto away = browser.get(stand->wallBase() + "/wall?" +
                            WebAddress::buildQuery({{"session", session},
                                                    {"placement", "lobbyOfferWall"},
                                                    {"user", user},
                                                    {"return", "https://example.org/r"}}));
    EXPECT_EQ(away.status, 400);
    auto noSession = browser.get(stand->wallBase() + "/wall?" +
                                 WebAddress::buildQuery({{"session", "nope"},
                                                         {"placement", "lobbyOfferWall"},
                                                         {"user", user},
                                                         {"return", "http://127.0.0.1:9/r"}}));
    EXPECT_EQ(noSession.status, 401);
}

TEST_F(WallsWithLobby, AWebWallOfferGoesToTheOpeningsPlayer) {
    auto pc = alice();
    const std::string opening = text(pc->call("shopRomting", "startTrialpay"));
    const auto comma = opening.find(',');
    // Checked before the split, since without a comma both parts would become the whole text. With
    // "abc,def" the comma is at 3, giving "abc" and "def".
    ASSERT_NE(comma, std::string::npos);
    // Unlike the mobile wall, this address has no user field. The two halves of the opening are
    // all that ties the offer to the player.
    auto page = browser.get(stand->socialBase() + "/canvas/trialpay?" +
                            WebAddress::buildQuery({{"request_id", opening.substr(0, comma)},
                                                    {"third_party_id", opening.substr(comma + 1)},
                                                    {"redirect_uri", kReturn}}));
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("closed=1"), std::string::npos);
    const int32_t before = diamonds(*pc);
    auto done = browser.submit(page, {});
    EXPECT_NE(done.body.find("Done: 30 diamonds"), std::string::npos) << done.body;
    // The reward waits in the lobby until the player asks for it: 30 the first time, 0 after that,
    // and the balance ends 30 higher.
    EXPECT_EQ(number(pc->call("shopRomting", "collectTrialpayReward")), 30);
    EXPECT_EQ(number(pc->call("shopRomting", "collectTrialpayReward")), 0);
    EXPECT_EQ(diamonds(*pc), before + 30);
}

TEST_F(WallsWithLobby, WithoutTheSharedSecretNothingIsReported) {
    providers::ProviderOptions po;
    // The lobby's address is given and only the secret file is left out, so the missing secret is
    // what keeps the report from being made.
    po.lobbyBase = "http://127.0.0.1:" + std::to_string(lobby.port);
    std::string error;
    auto plain = providers::ProviderServer::startEmbedded(po, {}, &error);
    ASSERT_TRUE(plain) << error;
    lobbytest::TestDevice phone(lobby.port, "phone-nosecret");
    ASSERT_EQ(phone.login().command, 0);
    const std::string user = phone.call("otherRomting", "getSelf").as<billiard::UserInfoVo>()->userId;
    // Taken from the wall's state directly, which skips connecting with a key.
    auto session = plain->walls().newSession();
    ASSERT_TRUE(session);
    auto done = browser.post(plain->wallBase() + "/wall/complete", {{"session", *session},
                                                                    {"user", user},
                                                                    {"placement", "lobbyOfferWall"},
                                                                    {"return", "http://127.0.0.1:9/r"},
                                                                    {"offer", "survey"}});
    // The person is told that the report failed, and the lobby has nothing to collect afterwards.
    EXPECT_NE(done.body.find("could not be told"), std::string::npos) << done.body;
    EXPECT_EQ(number(phone.call("otherRomting", "getOfferWallDiamonds")), 0);
}

}  // namespace

namespace {

TEST(ProviderWallOptions, PortsLobbyAndFiles) {
    auto ok =
        providers::ProviderOptions::parse({"--wall-port", "0", "--lobby", "http://localhost:9080",
                                           "--wall-secret-file", "s.secret", "--wall-keys", "keys.txt"});
    ASSERT_TRUE(ok.options) << ok.error;
    // Port 0 is accepted on the command line too, while 70000 below is beyond the largest port,
    // 65535.
    EXPECT_EQ(ok.options->wallPort, 0);
    EXPECT_EQ(ok.options->lobbyBase, "http://localhost:9080");
    EXPECT_EQ(ok.options->wallSecretFile, "s.secret");
    EXPECT_EQ(ok.options->wallKeysFile, "keys.txt");
    EXPECT_EQ(providers::ProviderOptions::parse({}).options->wallPort, 8094);
    const std::vector<std::vector<std::string>> bad = {
        {"--wall-port", "8091"},  // the social network's
        {"--wall-port", "70000"},
        {"--lobby", "http://example.org:8080"},  // reports go to this machine only
        {"--lobby", "https://127.0.0.1:8080"},
        {"--wall-secret-file", ""},
        {"--wall-keys"},
    };
    // A refused command line leaves the options empty. That includes an option whose value is
    // empty or missing altogether.
    for (const auto& args : bad) EXPECT_FALSE(providers::ProviderOptions::parse(args).options) << args[0];
    for (const char* o : {"--wall-port", "--lobby", "--wall-secret-file", "--wall-keys"})
        EXPECT_NE(providers::ProviderOptions::usage().find(o), std::string::npos) << o;
}

TEST(ProviderWallOptions, OnlyListedKeysConnectWhenAKeysFileIsGiven) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("orvanta-wall-keys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "keys.txt");
        out << "# development keys\nlisted-key\n";
    }
    providers::ProviderOptions po;
    po.wallKeysFile = dir / "keys.txt";
    std::string error;
    auto stand = providers::ProviderServer::startEmbedded(po, {}, &error);
    ASSERT_TRUE(stand) << error;
    httplib::Client sdk("127.0.0.1", stand->wallPort());
    // The second key connects when there is no keys file, so its 401 here shows that the list
    // replaces the usual check.
    for (const auto& [key, status] :
         std::vector<std::pair<std::string, int>>{{"listed-key", 200}, {kKey, 401}}) {
        auto r = sdk.Post("/sdk/connect", nlohmann::json{{"key", key}}.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status) << key;
    }
    po.wallKeysFile = dir / "missing.txt";
    EXPECT_FALSE(providers::ProviderServer::startEmbedded(po, {}, &error));
    std::filesystem::remove_all(dir);
}

}  // namespace
