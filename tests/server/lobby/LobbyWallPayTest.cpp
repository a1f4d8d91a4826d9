// The PC payment is credited once, only for the request's completed payment; offers the wall
// service reports (signed) are paid once, at the next collection from their wall.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "LobbyTestSupport.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "server/lobby/WallPayDesk.h"

namespace {

using lobbytest::TestDevice;
using lobbytest::TestLobby;
using platform::AmfValue;

// The payment service as a table the test fills. Buyers are network ids: "4447" is the game's
// "1000001" (fb-token-one), "4441" its "1000002".
class TablePayments final : public server::PaymentChecker {
  public:
    // Notes each id it is asked for, known or not, and returns nothing for an id missing from the
    // table, which plays the payment the service has never heard of. The server calls this while
    // the test fills the table through paid(), hence the mutex.
    std::optional<server::CheckedPayment> lookUp(const std::string& id) override {
        std::lock_guard lock(mutex);
        asked.push_back(id);
        auto it = table.find(id);
        if (it == table.end()) return std::nullopt;
        return it->second;
    }
    std::mutex mutex;
    std::map<std::string, server::CheckedPayment> table;
    std::vector<std::string> asked;
};

// Sets up a lobby with two kinds of player: fb has a social account and may open payments and the
// web wall, while guest is logged in by device only.
struct WallPayFixture : ::testing::Test {
    void SetUp() override {
        // The table has to be in place before start(); without a checker the lobby confirms no
        // payment.
        lobby.payments = payments;
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        fb = std::make_unique<TestDevice>(lobby.port, "device-fb");
        ASSERT_EQ(fb->facebookLogin("fb-token-one").command, 0);
        guest = std::make_unique<TestDevice>(lobby.port, "device-guest");
        ASSERT_EQ(guest->login().command, 0);
    }
    std::shared_ptr<billiard::UserInfoVo> self(TestDevice& d) {
        return d.call("otherRomting", "getSelf").as<billiard::UserInfoVo>();
    }
    // Asks the server each time, so the value is the stored balance and not something the device
    // remembers.
    int32_t diamonds(TestDevice& d) { return self(d)->diamond; }
    // The shop answers a refusal with an empty string, so an answer that is not text becomes "?"
    // and cannot pass for one.
    std::string text(const lobbytest::Answer& a) {
        return a.message.type() == AmfValue::Type::String ? a.message.asString() : "?";
    }
    // Works like text(): 0 is a real answer meaning that nothing was granted, so anything that is
    // no number becomes -999.
    int32_t number(const lobbytest::Answer& a) {
        return a.message.isNumber() ? int32_t(a.message.toNumber()) : -999;
    }
    // The wall service's report, signed as it signs it (or not).
    int report(const nlohmann::json& body, bool sign = true) {
        httplib::Client http("127.0.0.1", lobby.port);
        // Serialised once, because the signature covers the method, the path and these exact
        // bytes; the request must send the same string that was signed.
        const std::string b = body.dump();
        httplib::Headers h;
        if (sign) {
            auto s = lobby.server->wallSigner().sign("POST", server::LobbyServer::OFFER_WALL_PATH, b);
            h = {{server::InternalCallSigner::TIME_HEADER, s.time},
                 {server::InternalCallSigner::SIGNATURE_HEADER, s.signature}};
        }
        auto r = http.Post(server::LobbyServer::OFFER_WALL_PATH, h, b, "application/json");
        // Returns -1 when there was no response, which matches none of the status codes the tests
        // expect.
        return r ? r->status : -1;
    }
    // Enters a payment in the service's table, replacing an earlier one with the same id. The
    // defaults describe a good payment for pack D002 by the player behind fb, so a test only names
    // what should differ.
    server::CheckedPayment paid(const std::string& id, const std::string& request,
                                const std::string& product = "D002", const std::string& buyer = "4447",
                                const std::string& status = "completed") {
        server::CheckedPayment p{id, status, request, product, buyer};
        std::lock_guard lock(payments->mutex);
        payments->table[id] = p;
        return p;
    }

    std::shared_ptr<TablePayments> payments = std::make_shared<TablePayments>();
    TestLobby lobby;
    std::unique_ptr<TestDevice> fb, guest;
};

TEST_F(WallPayFixture, APaymentConfirmedByTheServiceIsCreditedOnce) {
    const int32_t before = diamonds(*fb);
    // Opens a payment request on the server. Its id ties the later payment to this player and this
    // pack.
    const std::string request = text(fb->call("shopRomting", "startFacebookPay", {AmfValue("D002")}));
    ASSERT_EQ(request.size(), 32u);
    paid("900001", request);
    // The answer is the number of diamonds granted, 200 for D002, and the balance must rise by the
    // same amount.
    EXPECT_EQ(number(fb->call("shopRomting", "facebookBuySuccess", {AmfValue(request), AmfValue("900001")})),
              200);
    EXPECT_EQ(diamonds(*fb), before + 200);
    // The same payment again, or for another request, grants nothing.
    EXPECT_EQ(number(fb->call("shopRomting", "facebookBuySuccess", {AmfValue(request), AmfValue("900001")})),
              0);
    const std::string second = text(fb->call("shopRomting", "startFacebookPay", {AmfValue("D005")}));
    // Rewrites payment 900001 so that request, pack, buyer and status all fit the second request.
    // The one reason left to refuse it is that this payment id has been credited before.
    paid("900001", second, "D005");
    EXPECT_EQ(number(fb->call("shopRomting", "facebookBuySuccess", {AmfValue(second), AmfValue("900001")})),
              0);
    EXPECT_EQ(diamonds(*fb), before + 200);
}

TEST_F(WallPayFixture, APaymentThatIsNotTheRequestsCompletedOneIsRefused) {
    // Each case spoils one property of an otherwise good payment. An empty request stands for the
    // id just opened, and known = false leaves the payment out of the table.
    struct Case {
        const char* name;
        std::string request, product, buyer, status;
        bool known;
    };
    const int32_t before = diamonds(*fb);
    const std::vector<Case> cases = {
        {"other request id", "other", "D002", "4447", "completed", true},
        {"other pack", "", "D010", "4447", "completed", true},
        {"other buyer", "", "D002", "4441", "completed", true},
        {"not completed", "", "D002", "4447", "initiated", true},
        {"unknown to the service", "", "D002", "4447", "completed", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string request = text(fb->call("shopRomting", "startFacebookPay", {AmfValue("D002")}));
        // Gives 800001 to 800005. With a new id in each case, none can be refused merely because
        // its payment was used before.
        const std::string id = "80000" + std::to_string(++n);
        if (c.known) paid(id, c.request.empty() ? request : c.request, c.product, c.buyer, c.status);
        EXPECT_EQ(number(fb->call("shopRomting", "facebookBuySuccess", {AmfValue(request), AmfValue(id)})),
                  0);
    }
    EXPECT_EQ(diamonds(*fb), before);
    // Another player's request is not this player's to confirm.
    auto other = std::make_unique<TestDevice>(lobby.port, "device-fb2");
    ASSERT_EQ(other->facebookLogin("fb-token-two").command, 0);
    const std::string theirs = text(other->call("shopRomting", "startFacebookPay", {AmfValue("D002")}));
    // Pack and status are good and the buyer is fb, who also makes the call; only the request
    // belongs to the other player.
    paid("800100", theirs, "D002", "4447");
    EXPECT_EQ(number(fb->call("shopRomting", "facebookBuySuccess", {AmfValue(theirs), AmfValue("800100")})),
              0);
}

TEST_F(WallPayFixture, OnlyKnownPacksAndSocialAccountsOpenPaymentsAndWebWalls) {
    EXPECT_EQ(text(fb->call("shopRomting", "startFacebookPay", {AmfValue("D999")})), "");
    EXPECT_EQ(text(guest->call("shopRomting", "startFacebookPay", {AmfValue("D002")})), "");
    EXPECT_EQ(text(guest->call("shopRomting", "startTrialpay")), "");
    // The opening has the form "request id,rest". The checks below require a comma that is neither
    // the first nor the last character, so both parts have some text.
    const std::string opening = text(fb->call("shopRomting", "startTrialpay"));
    ASSERT_NE(opening.find(','), std::string::npos);
    EXPECT_GT(opening.find(','), 0u);
    EXPECT_LT(opening.find(','), opening.size() - 1);
}

TEST_F(WallPayFixture, ReportedOffersArePaidOnceFromTheirOwnWall) {
    const std::string user = self(*guest)->userId;
    const int32_t before = diamonds(*guest);
    EXPECT_EQ(report({{"wall", "mobile"}, {"offerId", "o1"}, {"amount", 30}, {"userId", user}}), 200);
    // The repeat also gets 200, as if it were new. That it was not stored shows only in the
    // collection below, which pays 30 and not 60.
    EXPECT_EQ(report({{"wall", "mobile"}, {"offerId", "o1"}, {"amount", 30}, {"userId", user}}), 200)
        << "a repeated report is taken and not kept twice";
    // The web wall is collected first on purpose: it must pay 0 and also leave the mobile offer
    // untouched for the next call.
    EXPECT_EQ(number(guest->call("shopRomting", "collectTrialpayReward")), 0) << "another wall's offers";
    EXPECT_EQ(number(guest->call("otherRomting", "getOfferWallDiamonds")), 30);
    EXPECT_EQ(number(guest->call("otherRomting", "getOfferWallDiamonds")), 0);
    EXPECT_EQ(diamonds(*guest), before + 30);

    // The web wall's offers belong to the opening's player.
    const std::string opening = text(fb->call("shopRomting", "startTrialpay"));
    // Takes the part before the comma, so "abc,xyz" gives "abc".
    const std::string requestId = opening.substr(0, opening.find(','));
    const int32_t fbBefore = diamonds(*fb);
    // The report names no user; the lobby finds the player through the request id of the opening.
    EXPECT_EQ(report({{"wall", "web"}, {"offerId", "w1"}, {"amount", 120}, {"requestId", requestId}}), 200);
    EXPECT_EQ(number(fb->call("shopRomting", "collectTrialpayReward")), 120);
    EXPECT_EQ(number(fb->call("shopRomting", "collectTrialpayReward")), 0);
    EXPECT_EQ(diamonds(*fb), fbBefore + 120);
}

TEST_F(WallPayFixture, BadOrUnsignedReportsAreRefused) {
    const std::string user = self(*guest)->userId;
    // All of these are sent with a valid signature, so the 400 comes from the body. The amounts
    // lie just outside the accepted range of 1 to 100000, and each offer id is used once, so no
    // case can pass as a repeat.
    const std::vector<std::pair<const char*, nlohmann::json>> bad = {
        {"amount 0", {{"wall", "mobile"}, {"offerId", "b1"}, {"amount", 0}, {"userId", user}}},
        {"amount above 100000",
         {{"wall", "mobile"}, {"offerId", "b2"}, {"amount", 100001}, {"userId", user}}},
        {"amount as text", {{"wall", "mobile"}, {"offerId", "b3"}, {"amount", "30"}, {"userId", user}}},
        {"unknown wall", {{"wall", "other"}, {"offerId", "b4"}, {"amount", 30}, {"userId", user}}},
        {"no offer id", {{"wall", "mobile"}, {"amount", 30}, {"userId", user}}},
        {"unknown player", {{"wall", "mobile"}, {"offerId", "b5"}, {"amount", 30}, {"userId", "999999"}}},
        {"unknown opening", {{"wall", "web"}, {"offerId", "b6"}, {"amount", 30}, {"requestId", "nope"}}},
        {"not an object", nlohmann::json::array({1, 2})},
    };
    for (const auto& [name, body] : bad) EXPECT_EQ(report(body), 400) << name;
    // The body is a good one and only the signature is missing, which gives 403 instead of 400.
    EXPECT_EQ(report({{"wall", "mobile"}, {"offerId", "u1"}, {"amount", 30}, {"userId", user}}, false), 403);
    // None of the refused reports may have left an offer behind for this player.
    EXPECT_EQ(number(guest->call("otherRomting", "getOfferWallDiamonds")), 0);
}

// Tests the desk without a server, on an in-memory database, with a user row written directly
// because nobody logs in here.
TEST(WallPayDesk, OneCollectionPaysAtMostTheLargestAmount) {
    platform::VirtualClock clock{lobbytest::kStartMs};
    auto db = server::LobbyDatabase::open(":memory:");
    ASSERT_TRUE(db);
    server::WallPayDesk desk(*db, clock, {});
    ASSERT_TRUE(desk.ready());
    db->prepare("INSERT INTO users (user_id, username, user_source, created_at) VALUES ('7', 'p', 2, 0)")
        .run();
    for (int i = 0; i < 3; ++i) {
        // Moves the clock by a millisecond so that each offer is reported at its own time.
        clock.advance(1);
        EXPECT_EQ(desk.reportOffer(nlohmann::json{
                      {"wall", "mobile"},
                      {"offerId", "x" + std::to_string(i)},
                      {"amount", 60000},
                      {"userId", "7"}}.dump()),
                  server::WallPayDesk::Report::Kept);
    }
    // Two offers together would be 120000, more than the 100000 allowed for one amount, so each
    // collection pays a single offer of 60000. The rest is kept for later calls and not lost:
    // three calls pay 180000 in all, and the fourth finds nothing.
    EXPECT_EQ(desk.collect("7", "mobile"), 60000);
    EXPECT_EQ(desk.collect("7", "mobile"), 60000);
    EXPECT_EQ(desk.collect("7", "mobile"), 60000);
    EXPECT_EQ(desk.collect("7", "mobile"), 0);
}

}  // namespace
