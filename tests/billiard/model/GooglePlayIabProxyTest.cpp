/*
 * Drives the in-app purchase proxy with a recording store, a hand-moved clock and a fake server,
 * then checks which store calls, notes, credits and log lines result. A purchase runs from
 * startIapPurchase through a store event carrying a receipt to a server check, whose answer
 * decides the credit and the consume. Receipts of earlier purchases arrive with the product info
 * and share the same queue of checks. The recorder mediator, the store and the server keep their
 * history, so a test that runs several cases has to clear it or use distinct receipts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/model/GooglePlayIabProxy.h"
#include "billiard/model/MobileProxys.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "platform/sdk/RecordingStoreService.h"
#include "player/PlayerFixture.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using St = platform::StoreService;
using Strings = std::vector<std::string>;

namespace {

const std::string kKey = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAdevelopmentkey";

// Builds a receipt as the store event carries it. The inner data is JSON text inside JSON, and the
// order string appears in both data and signature, so two receipts for the same product stay
// distinguishable.
std::string receiptFor(const std::string& productId, const std::string& order) {
    nlohmann::json r = {
        {"productId", productId},
        {"receipt", {{"data", "{\"orderId\":\"" + order + "\"}"}, {"signature", "sig-" + order}}}};
    return r.dump();
}
// Gives the text expected in a consume call: only the inner receipt object, without the product
// id. Parsing and dumping again yields the library's sorted key order, so the strings can be
// compared exactly.
std::string consumeTextOf(const std::string& receipt) {
    return nlohmann::json::parse(receipt)["receipt"].dump();
}

RemoteValue iapAnswer(int32_t status, const std::string& productId, int32_t val) {
    IapVo vo;
    vo.type = "1";
    vo.status = status;
    vo.productId = productId;
    vo.val = val;
    return RegServerClass::write(vo);
}

// Holds the fakes that the proxy reaches by raw pointer or through lambdas capturing this, so the
// proxy must be gone before the fixture is. The flag loggedIn and the sum credited are read or
// changed through those lambdas while a test runs.
struct IapFixture : PlayerFixture {
    platform::RecordingStoreService store;
    std::shared_ptr<GooglePlayIabProxy> iap;
    std::shared_ptr<RecorderMediator> notes;
    bool loggedIn = true;
    std::vector<nlohmann::json> infos;
    Strings logLines;
    int32_t credited = 0;

    // Returns a fresh set of dependencies that a test may alter before passing it to make. Two
    // products are on offer, but only d005 has a detail text and a price, so tests about the tip
    // or the second check parameter buy d005.
    GooglePlayIabProxy::Services services() {
        GooglePlayIabProxy::Services s;
        s.store = &store;
        s.timers = &timers;
        s.debug = true;
        s.billingKey = [] { return kKey; };
        s.productIds = [] { return Strings{"d002", "d005"}; };
        s.finishIabInfo = [this](const nlohmann::json& j) { infos.push_back(j); };
        s.detailByProductId = [](const std::string& id) -> std::optional<std::string> {
            if (id == "d005") return std::string("{\"productId\":\"d005\",\"price\":\"$4.99\"}");
            return std::nullopt;
        };
        s.payValByProductId = [](const std::string& id) -> std::optional<std::string> {
            if (id == "d005") return std::string("$4.99");
            return std::nullopt;
        };
        s.isLogin = [this] { return loggedIn; };
        s.changeDiamonds = [this](int32_t n) { credited += n; };
        // Unknown names come back unchanged, so a test can recognise a tip by its text key, such
        // as serverFailTips. The three known texts let the accepted case verify how the
        // placeholders are filled.
        s.text = [](const std::string& name) -> std::string {
            if (name == "tipsBuyed") return "{val3} successful: {val2} for {val}";
            if (name == "shopDiamond") return "Diamonds";
            if (name == "buyTypeBuy") return "Buy";
            return name;
        };
        // Both log channels end in one list, so a search for leaked text covers ordinary and error
        // lines alike.
        s.logIap = [this](const std::string& l) { logLines.push_back(l); };
        s.logError = [this](const std::string& l) { logLines.push_back(l); };
        return s;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        notes = std::make_shared<RecorderMediator>(
            Strings{F::IAP_PURCHASE_FINISH, F::SHOW_TOP_TIPS, F::TRACKER_ACTION}, "IapRecorder");
        facade().registerMediator(notes);
    }
    // Unregisters and releases the proxy before the base fixture is torn down, because the proxy
    // still points at the timers and at this fixture's lambdas.
    void TearDown() override {
        if (facade().hasProxy(GooglePlayIabProxy::NAME)) facade().removeProxy(GooglePlayIabProxy::NAME);
        iap.reset();
        PlayerFixture::TearDown();
    }
    // Replaces any proxy from an earlier call. The old one is unregistered and the fixture's
    // reference dropped before the new one is built, so the two do not overlap on the shared store
    // and timers.
    void make(GooglePlayIabProxy::Services s) {
        if (facade().hasProxy(GooglePlayIabProxy::NAME)) facade().removeProxy(GooglePlayIabProxy::NAME);
        iap.reset();
        iap = std::make_shared<GooglePlayIabProxy>(std::move(s));
        facade().registerProxy(iap);
    }
    void make() { make(services()); }
    // The clock has to move first, since runDue picks the timers by the new time.
    void advance(int64_t ms) {
        clock.advance(ms);
        timers.runDue();
    }
    // The analytics actions sent so far, as "action:label".
    Strings actions() const {
        Strings out;
        // Names and bodies are parallel lists, so one index serves both. The cast throws if a note
        // carries a body of another type, which fails the test.
        for (size_t i = 0; i < notes->names.size(); ++i)
            if (notes->names[i] == F::TRACKER_ACTION) {
                const auto& ga = std::any_cast<const GAActionVo&>(notes->bodies[i]);
                out.push_back(ga.action + ":" + ga.label);
            }
        return out;
    }
    Strings tipTexts() const {
        Strings out;
        for (size_t i = 0; i < notes->names.size(); ++i)
            if (notes->names[i] == F::SHOW_TOP_TIPS)
                out.push_back(std::any_cast<const TopTipsVo&>(notes->bodies[i]).tipsTxt);
        return out;
    }
    size_t checks() const {
        size_t n = 0;
        for (size_t i = 0; i < server->count(); ++i) n += server->call(i).method == "validGooglePlayReceipt";
        return n;
    }
    // The receipt text of the newest check.
    std::string checkedReceipt() const {
        // Walks backwards with an unsigned index: the test comes before the decrement takes effect
        // in the body, so a count of 0 skips the loop and gives an empty string instead of
        // wrapping around.
        for (size_t i = server->count(); i-- > 0;)
            if (server->call(i).method == "validGooglePlayReceipt")
                return server->call(i).params.at(0).asString();
        return {};
    }
    // A failed assertion here leaves only this helper, not the calling test, so the checks after
    // the call still run.
    void answerCheck(RemoteValue v) { ASSERT_TRUE(server->answerPending(std::move(v))); }
};

}  // namespace

TEST_F(IapFixture, StartsTheStoreAndAsksForProductsAfterTwoSeconds) {
    make();
    ASSERT_EQ(store.argsOf("init").size(), 1u);
    EXPECT_EQ(store.argsOf("init")[0], (Strings{kKey, "true"}));
    EXPECT_TRUE(store.listening());
    EXPECT_EQ(MobileProxys::iapProxy(), iap.get());
    EXPECT_EQ(GooglePlayIabProxy::proxy(), iap.get());
    // Pins the delay from both sides: nothing at 1999 ms, the request at 2000 ms.
    advance(1999);
    EXPECT_EQ(store.count("getProductInfo"), 0u);
    advance(1);
    ASSERT_EQ(store.count("getProductInfo"), 1u);
    EXPECT_EQ(store.argsOf("getProductInfo")[0], (Strings{"d002,d005", ""}));
    EXPECT_TRUE(iap->inGetAppStoreIapInfo());

    // Each detail is itself JSON text, hence the escaped quotes, and must reach finishIabInfo
    // still as a string.
    store.emit(St::PRODUCT_INFO_RECEIVED, R"({"details":{"d005":"{\"price\":\"$5.49\"}"}})");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]["details"]["d005"], "{\"price\":\"$5.49\"}");
    advance(60000);
    EXPECT_EQ(store.count("getProductInfo"), 1u) << "asked once a run";
    // The facade and the fixture each hold a reference, so both are dropped before the static
    // lookup is expected to be null.
    facade().removeProxy(GooglePlayIabProxy::NAME);
    iap.reset();
    EXPECT_EQ(MobileProxys::iapProxy(), nullptr);
}

TEST_F(IapFixture, WithoutAStoreARequestEndsAtOnceWithANotice) {
    struct Case {
        const char* name;
        bool hasStore;
        bool supported;
    };
    for (const Case& c : {Case{"no store", false, true}, Case{"not supported", true, false}}) {
        // The recorder and the store live across both cases, so their history is emptied before
        // the next proxy is made.
        notes->names.clear();
        notes->bodies.clear();
        store.calls.clear();
        store.supported = c.supported;
        auto s = services();
        if (!c.hasStore) s.store = nullptr;
        make(s);
        EXPECT_FALSE(iap->isSupportIAP()) << c.name;
        EXPECT_FALSE(store.listening()) << c.name;
        // Thirty seconds is far past the two-second start delay, so a timer started in spite of
        // the missing store would show up here.
        advance(30000);
        EXPECT_EQ(store.count("getProductInfo"), 0u) << c.name;
        MobileProxys::iapProxy()->startIapPurchase("d002");
        EXPECT_EQ(store.count("purchase"), 0u) << c.name;
        EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 1u) << c.name;
        EXPECT_EQ(tipTexts(), Strings{"serverFailTips"}) << c.name;
        EXPECT_FALSE(iap->inPurchaseProductId()) << c.name;
        facade().removeProxy(GooglePlayIabProxy::NAME);
        iap.reset();
    }
}

// Runs one full purchase for each server answer. Status 0 with a product id and status -7 both
// consume the receipt, but only the former can credit; in the other cases the receipt stays
// unconsumed at the store.
TEST_F(IapFixture, ValidationAnswersDecideCreditAndConsume) {
    struct Case {
        const char* name;
        std::optional<RemoteValue> answer;  // none: the call fails
        int32_t credit;
        bool consumed;
        Strings actions;  // after "iabSuccess1:d005"
        Strings tips;
    };
    // In the first case, status 0 with 525 for d005 adds 525 diamonds and fills the tip with
    // amount and price. The c001 case shares that status and is consumed, yet adds no diamonds and
    // shows no tip. The bare number 3 is no purchase record, so not even a fault action is sent.
    const std::vector<Case> cases = {
        {"accepted",
         iapAnswer(0, "d005", 525),
         525,
         true,
         {"iapSuccess2:d005"},
         {"Buy successful: 525 Diamonds for $4.99"}},
        {"already credited", iapAnswer(-7, "d005", 0), 0, true, {"iapFault3:-7"}, {}},
        {"refused", iapAnswer(-1, "d005", 0), 0, false, {"iapFault3:-1"}, {}},
        {"accepted without product id", iapAnswer(0, "", 525), 0, false, {"iapFault3:0"}, {}},
        {"accepted, not a diamond pack", iapAnswer(0, "c001", 10), 0, true, {"iapSuccess2:c001"}, {}},
        {"no purchase record", RemoteValue(int32_t(3)), 0, false, {}, {}},
        {"call failed", std::nullopt, 0, false, {"iabFault2:d005"}, {}},
    };
    for (const Case& c : cases) {
        make();
        notes->names.clear();
        notes->bodies.clear();
        store.calls.clear();
        credited = 0;
        iap->startIapPurchase("d005");
        ASSERT_EQ(store.argsOf("purchase"), std::vector<Strings>{{"d005"}}) << c.name;
        // The server's calls are not cleared between cases. Using the case name as the order makes
        // each receipt unique, so the match below cannot be satisfied by an earlier case's check.
        const std::string receipt = receiptFor("d005", c.name);
        store.emit(St::PURCHASE_SUCCESSFULL, receipt);
        ASSERT_EQ(checkedReceipt(), receipt) << c.name;
        const auto& call = server->call(static_cast<size_t>(server->pendingIndex()));
        EXPECT_EQ(call.destination, "shopRomting");
        EXPECT_EQ(call.params.at(1).asString(), "{\"productId\":\"d005\",\"price\":\"$4.99\"}");
        // The finish note must not be sent on the store's success event alone; it waits for the
        // server's answer.
        EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 0u) << c.name;
        if (c.answer) {
            answerCheck(*c.answer);
        } else {
            ASSERT_TRUE(server->faultPending());
        }
        EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 1u) << c.name;
        EXPECT_EQ(credited, c.credit) << c.name;
        if (c.consumed) {
            EXPECT_EQ(store.argsOf("consume"), (std::vector<Strings>{{"", consumeTextOf(receipt)}}))
                << c.name;
        } else {
            EXPECT_EQ(store.count("consume"), 0u) << c.name;
        }
        // The store's success is tracked before the server answers, so this action leads the list
        // in every case, including the failing ones.
        Strings expected{"iabSuccess1:d005"};
        expected.insert(expected.end(), c.actions.begin(), c.actions.end());
        EXPECT_EQ(actions(), expected) << c.name;
        EXPECT_EQ(tipTexts(), c.tips) << c.name;
        EXPECT_FALSE(iap->inPurchaseProductId()) << c.name << ": the purchase's own answer ends it";
        EXPECT_FALSE(iap->validating()) << c.name;
        facade().removeProxy(GooglePlayIabProxy::NAME);
        iap.reset();
    }
}

// Follows three receipts through the queue. The last entry of the purchases list is checked first,
// and a receipt arriving later overtakes those still waiting, but not the check already sent.
TEST_F(IapFixture, PendingPurchasesAreCheckedNewestFirstAndAPurchaseWaitsItsTurn) {
    make();
    advance(2000);
    const std::string older = receiptFor("d002", "old-1"), newer = receiptFor("d005", "old-2");
    nlohmann::json info = {{"details", nlohmann::json::object()},
                           {"purchases", {nlohmann::json::parse(older), nlohmann::json::parse(newer)}}};
    store.emit(St::PRODUCT_INFO_RECEIVED, info.dump());
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(checkedReceipt(), nlohmann::json::parse(newer).dump());

    // A purchase succeeds meanwhile: it waits behind the outstanding check, then goes first.
    iap->startIapPurchase("d005");
    const std::string fresh = receiptFor("d005", "new");
    store.emit(St::PURCHASE_SUCCESSFULL, fresh);
    EXPECT_EQ(checks(), 1u);
    // The two waiting are the older receipt and the fresh one; the newer one has been sent and no
    // longer counts.
    EXPECT_EQ(iap->queuedReceipts(), 2u);

    // Answers the check of the old d005 receipt. The open purchase is for the same product, so the
    // product id alone cannot tell which of them is finished.
    answerCheck(iapAnswer(0, "d005", 525));
    EXPECT_EQ(store.argsOf("consume").back()[1], consumeTextOf(newer));
    EXPECT_EQ(iap->inPurchaseProductId(), "d005") << "an old receipt leaves the open purchase's mark";
    iap->startIapPurchase("d002");
    EXPECT_EQ(store.count("purchase"), 1u) << "still in progress";
    EXPECT_EQ(checkedReceipt(), fresh);

    answerCheck(iapAnswer(0, "d005", 525));
    EXPECT_FALSE(iap->inPurchaseProductId());
    EXPECT_EQ(store.argsOf("consume").back()[1], consumeTextOf(fresh));
    EXPECT_EQ(checkedReceipt(), nlohmann::json::parse(older).dump());
    answerCheck(iapAnswer(-7, "d002", 0));
    EXPECT_EQ(store.argsOf("consume").back()[1], consumeTextOf(older));
    EXPECT_EQ(checks(), 3u);
    // Two accepted checks give 2 x 525 = 1050; the third, with status -7, consumes its receipt but
    // adds nothing.
    EXPECT_EQ(credited, 1050);
    EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 3u);
}

TEST_F(IapFixture, AnOpenPurchaseSurvivesAFailedOldReceipt) {
    make();
    advance(2000);
    nlohmann::json info = {{"purchases", {nlohmann::json::parse(receiptFor("d002", "old"))}}};
    store.emit(St::PRODUCT_INFO_RECEIVED, info.dump());
    iap->startIapPurchase("d005");
    // The pending check belongs to the old d002 receipt. Its failure must neither close the d005
    // purchase nor consume the receipt.
    ASSERT_TRUE(server->faultPending());
    EXPECT_EQ(iap->inPurchaseProductId(), "d005");
    EXPECT_EQ(actions().back(), "iabFault2:d005");
    EXPECT_EQ(store.count("consume"), 0u);
    store.emit(St::PURCHASE_ERROR, R"({"productId":"d005","error":"cancelled"})");
    EXPECT_FALSE(iap->inPurchaseProductId());
    EXPECT_EQ(actions().back(), "iabFault1:d005");
    iap->startIapPurchase("d002");
    EXPECT_EQ(store.count("purchase"), 2u);
}

TEST_F(IapFixture, ASecondPurchaseRequestIsIgnored) {
    make();
    iap->startIapPurchase("d002");
    iap->startIapPurchase("d005");
    EXPECT_EQ(store.argsOf("purchase"), std::vector<Strings>{{"d002"}});
    EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 0u) << "the shop keeps waiting for the first";
    // The error text names no product, so the label d002 has to come from the purchase the proxy
    // remembers as open.
    store.emit(St::PURCHASE_ERROR, "{}");
    EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 1u);
    EXPECT_EQ(actions(), Strings{"iabFault1:d002"});
}

// Each failure schedules a retry 10000 ms later, until the sixth. The loop's opening assertion
// confirms the retry from the round before, and the long wait after the loop shows that no seventh
// request follows.
TEST_F(IapFixture, SixFailedProductRequestsAreTheLast) {
    make();
    advance(2000);
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(store.count("getProductInfo"), static_cast<size_t>(i));
        store.emit(St::PRODUCT_INFO_ERROR, "offline");
        EXPECT_EQ(iap->getIapInfoFailCount(), i);
        advance(9999);
        EXPECT_EQ(store.count("getProductInfo"), static_cast<size_t>(i));
        advance(1);
    }
    advance(100000);
    EXPECT_EQ(store.count("getProductInfo"), 6u);
    EXPECT_EQ(actions(), Strings(6, "iapGetProductInfoError:offline"));
}

// The log-in is polled on a fixed two-second beat, not signalled. Logging in 700 ms after a beat
// therefore starts the check 1300 ms later: nothing happens after 1299 ms, and the last
// millisecond triggers it.
TEST_F(IapFixture, ValidationWaitsForTheLogInAndRunsWithinTwoSecondsOfIt) {
    loggedIn = false;
    make();
    iap->startIapPurchase("d005");
    store.emit(St::PURCHASE_SUCCESSFULL, receiptFor("d005", "early"));
    for (int i = 0; i < 10; ++i) advance(2000);
    EXPECT_EQ(checks(), 0u);
    advance(700);
    loggedIn = true;
    advance(1299);
    EXPECT_EQ(checks(), 0u);
    advance(1);
    EXPECT_EQ(checks(), 1u);
    // The first check is still unanswered, so further beats must not send the receipt again.
    advance(10000);
    EXPECT_EQ(checks(), 1u) << "one check at a time";
}

TEST_F(IapFixture, ReceiptsThatAreNotJsonOrLackAProductIdAreSkipped) {
    make();
    advance(2000);
    const std::string good = receiptFor("d002", "good");
    // The entry without a product id stands last and would be checked first, so the test shows
    // that skipping it moves on to the good receipt instead of stalling the queue.
    nlohmann::json info = {{"purchases", {nlohmann::json::parse(good), {{"receipt", {{"data", "x"}}}}}}};
    store.emit(St::PRODUCT_INFO_RECEIVED, info.dump());
    EXPECT_EQ(checkedReceipt(), nlohmann::json::parse(good).dump()) << "the bad one was skipped";
    answerCheck(iapAnswer(0, "d002", 200));

    iap->startIapPurchase("d005");
    store.emit(St::PURCHASE_SUCCESSFULL, "not json {");
    EXPECT_EQ(checks(), 1u);
    EXPECT_FALSE(iap->inPurchaseProductId()) << "a bad receipt ends its purchase";
    // One note comes from the good receipt's answer and one from the unreadable receipt, which
    // ends its purchase without any server check.
    EXPECT_EQ(notes->count(F::IAP_PURCHASE_FINISH), 2u);
    store.emit(St::PRODUCT_INFO_RECEIVED, "[1,2");  // ignored, logged
    EXPECT_EQ(infos.size(), 1u);
    EXPECT_EQ(credited, 200);
    EXPECT_EQ(store.count("consume"), 1u);
}

// Sends a recognisable receipt along the success, check and error paths, then searches every log
// line for the key and the order.
TEST_F(IapFixture, NeitherKeyNorReceiptReachesALog) {
    make();
    advance(2000);
    const std::string receipt = receiptFor("d005", "secret-order");
    iap->startIapPurchase("d005");
    store.emit(St::PURCHASE_SUCCESSFULL, receipt);
    answerCheck(iapAnswer(0, "d005", 525));
    store.emit(St::PURCHASE_ERROR, receipt);
    // Without at least one line the loop below would pass without checking anything.
    ASSERT_FALSE(logLines.empty());
    for (const auto& l : logLines) {
        EXPECT_EQ(l.find(kKey), std::string::npos) << l;
        EXPECT_EQ(l.find("secret-order"), std::string::npos) << l;
    }
}
