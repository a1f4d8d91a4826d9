/*
 * Drives the payment and offer wall commands by notification and checks the calls that reach a
 * scripted lobby server, the calls made on a recorded host page, and the notifications a recording
 * mediator hears. A payment runs from FACEBOOK_BUY_START through startFacebookPay, the page's
 * buyDiamonds, the page callback and facebookBuySuccess, and ends in one success or one fault
 * note. The web wall takes a similar way through startTrialpay, showTrialPayWall and the close
 * callback. Recorded notes and page calls pile up within a test, so a check that follows an
 * earlier case needs them cleared first.
 */
#include <gtest/gtest.h>

#include "../../model/player/PlayerFixture.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/FacebookBuyCommand.h"
#include "billiard/controller/other/PcPayCommands.h"
#include "billiard/controller/other/TrialpayWallShowCommand.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/utils/ExternalUtils.h"
#include "platform/sdk/RecordingHostPage.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;
using nlohmann::json;

namespace {

// The commands of the walls and the PC payment against the scripted lobby server and a recorded
// host page.
struct WallPayFixture : PlayerFixture {
    platform::RecordingHostPage page;
    std::shared_ptr<RecorderMediator> notes;

    void SetUp() override {
        PlayerFixture::SetUp();
        std::vector<std::string> t;
        // Fills the whole table so that a text read from another index shows up as its own number,
        // such as "t7", in a failed comparison. The four lines below then overwrite the texts
        // whose wording is checked.
        for (size_t i = 0; i < S::TEXT_COUNT; ++i) t.push_back("t" + std::to_string(i));
        t[143] = "Wall: {val} diamonds";   // adsGotFlurryDiamondAward
        t[214] = "Server busy";            // serverFailTips
        t[215] = "Bought {val} diamonds";  // gotDiamonds
        t[216] = "Earned {val} diamonds";  // gotDiamondsByOfferWall
        S::initLangCfg(t);
        CC::setIsPcVer(true);
        // Hands over the address of a fixture member, so TearDown has to reset ExternalUtils
        // before the fixture and its page are destroyed.
        ExternalUtils::setHostPage(&page);
        PcPayCommands::registerCollectors(facade());
        for (const char* n : {F::FACEBOOK_BUY_START, F::GOTO_FACEBOOK, F::TRIALPAY_WALL_SHOW})
            PcPayCommands::ensure(facade(), n);
        // Only the notes listed here are recorded. GET_OFFERWALL_AWARD and GOTO_FACEBOOK are not
        // among them, so sending those leaves no trace in names; a test that wants to see another
        // note must add it here.
        notes = std::make_shared<RecorderMediator>(
            Strings{F::FACEBOOK_BUY_SUCCESS, F::FACEBOOK_BUY_FAULT, F::TRIALPAY_WALL_SUCCESS,
                    F::TRIALPAY_WALL_FAULT, F::TRIALPAY_WALL_COLLECT, F::SHOW_TOP_TIPS,
                    F::UPDATE_SELF_DIAMONDS},
            "Notes");
        facade().registerMediator(notes);
    }
    void TearDown() override {
        ExternalUtils::reset();
        // The PC flag is static and outlives the fixture, so it is put back for whatever test runs
        // next in the same process.
        CC::setIsPcVer(false);
        PlayerFixture::TearDown();
    }
    // Pairs names[i] with bodies[i], so a test that reads the tips has to clear both lists
    // together. Clearing names alone, as some tests do, is enough only where outcome() or names is
    // read afterwards.
    std::vector<std::string> tipsShown() const {
        Strings out;
        for (size_t i = 0; i < notes->names.size(); ++i)
            if (notes->names[i] == F::SHOW_TOP_TIPS)
                out.push_back(std::any_cast<TopTipsVo>(notes->bodies[i]).tipsTxt);
        return out;
    }
    // Keeps the recorded order and drops the tips and the diamond updates, which accompany a
    // result. What remains can be compared as the exact sequence of success, fault and collect
    // notes.
    Strings outcome() const {
        Strings out;
        for (const auto& n : notes->names)
            if (n != F::SHOW_TOP_TIPS && n != F::UPDATE_SELF_DIAMONDS) out.push_back(n);
        return out;
    }
    // The pack travels as a shared pointer in the note's body. Its productId is what must reach
    // the server as the first parameter and the page as the first argument.
    void buyPack(const std::string& productId = "D002") {
        auto pack = std::make_shared<ShopItemVo>();
        pack->type = 1;
        pack->productId = productId;
        pack->value = 200;
        facade().sendNotification(F::FACEBOOK_BUY_START, pack);
    }
    // The player starts a payment that the lobby server opens as request "req7".
    void openPayment() {
        // Without this, a second openPayment in the same test would count the earlier buyDiamonds
        // call and the check for exactly one would fail. The ASSERT lines below leave only this
        // helper when they fail; the calling test goes on.
        page.clear();
        buyPack();
        ASSERT_EQ(server->last().method, "startFacebookPay");
        EXPECT_EQ(remoteValueText(server->last().params.at(0)), "D002");
        ASSERT_TRUE(server->answerPending(RemoteValue(std::string("req7"))));
        ASSERT_EQ(page.count("buyDiamonds"), 1u);
        EXPECT_EQ(page.calls().back().args, json::array({"D002", "req7"}));
    }
};

}  // namespace

TEST_F(WallPayFixture, AConfirmedPaymentAddsWhatTheServerGrantedOnce) {
    const int32_t before = player->getDiamonds();
    openPayment();
    // The callback takes a list of arguments, so the one result object is wrapped in an array. Its
    // request_id has to equal the "req7" that the server gave out when the payment was opened.
    ASSERT_TRUE(page.invokeCallback(
        "buyDiamondsCallBack",
        json::array({{{"status", "completed"}, {"payment_id", "555"}, {"request_id", "req7"}}})));
    ASSERT_EQ(server->last().method, "facebookBuySuccess");
    EXPECT_EQ(remoteValueText(server->last().params.at(0)), "req7");
    EXPECT_EQ(remoteValueText(server->last().params.at(1)), "555");
    // The diamonds are added only on this second answer: the page's report alone changes no
    // balance. The 200 granted here fills the {val} of text 215.
    ASSERT_TRUE(server->answerPending(RemoteValue(200)));
    EXPECT_EQ(player->getDiamonds(), before + 200);
    EXPECT_EQ(tipsShown(), Strings{"Bought 200 diamonds"});
    EXPECT_EQ(outcome(), Strings{F::FACEBOOK_BUY_SUCCESS});
    // A second report of the page for the same purchase confirms nothing more.
    const size_t calls = server->count();
    page.invokeCallback(
        "buyDiamondsCallBack",
        json::array({{{"status", "completed"}, {"payment_id", "555"}, {"request_id", "req7"}}}));
    EXPECT_EQ(server->count(), calls);
}

TEST_F(WallPayFixture, APageResultThatIsNotThisRequestsCompletedPaymentFailsWithoutConfirmation) {
    // The first four rows each spoil one thing in an otherwise good result: a foreign request id,
    // the status, a missing payment id, a payment id with a space. The last two are not objects at
    // all. nlohmann::json reads a braced list of pairs that start with strings as an object.
    const std::vector<std::pair<const char*, json>> cases = {
        {"other request id", {{"status", "completed"}, {"payment_id", "555"}, {"request_id", "req8"}}},
        {"not completed", {{"status", "initiated"}, {"payment_id", "555"}, {"request_id", "req7"}}},
        {"no payment id", {{"status", "completed"}, {"request_id", "req7"}}},
        {"payment id with a blank", {{"status", "completed"}, {"payment_id", "5 5"}, {"request_id", "req7"}}},
        {"not an object", "completed"},
        {"cancelled (null)", nullptr},
    };
    for (const auto& [name, result] : cases) {
        SCOPED_TRACE(name);
        notes->names.clear();
        notes->bodies.clear();
        openPayment();
        // Taken after openPayment, so startFacebookPay is already counted and one more call could
        // only come from the page's result.
        const size_t calls = server->count();
        page.invokeCallback("buyDiamondsCallBack", json::array({result}));
        EXPECT_EQ(server->count(), calls) << "no facebookBuySuccess";
        EXPECT_EQ(outcome(), Strings{F::FACEBOOK_BUY_FAULT});
        EXPECT_TRUE(tipsShown().empty());
    }
}

TEST_F(WallPayFixture, EveryFailedStepOfAPaymentEndsInOneFault) {
    // No pack.
    facade().sendNotification(F::FACEBOOK_BUY_START);
    // A start note without a body fails before the server is asked, yet still yields the fault
    // note, so whoever waits for a result gets one.
    EXPECT_EQ(server->count(), 0u);
    EXPECT_EQ(outcome(), Strings{F::FACEBOOK_BUY_FAULT});
    // The lobby opens no payment, or fails.
    notes->names.clear();
    buyPack();
    // An empty request id counts as no payment: it gives a fault, and the page is not called.
    server->answerPending(RemoteValue(std::string("")));
    buyPack();
    server->faultPending();
    EXPECT_EQ(outcome(), (Strings{F::FACEBOOK_BUY_FAULT, F::FACEBOOK_BUY_FAULT}));
    EXPECT_EQ(page.count("buyDiamonds"), 0u);
    // The confirmation grants nothing, an amount out of range, or fails.
    const int32_t before = player->getDiamonds();
    // Each pass reports its own payment id, "90" to "92", so no pass repeats a purchase of an
    // earlier one. All three get as far as the confirmation, and the balance is compared once
    // after the loop.
    for (int step = 0; step < 3; ++step) {
        notes->names.clear();
        openPayment();
        page.invokeCallback("buyDiamondsCallBack", json::array({{{"status", "completed"},
                                                                 {"payment_id", "9" + std::to_string(step)},
                                                                 {"request_id", "req7"}}}));
        if (step == 0) server->answerPending(RemoteValue(0));
        if (step == 1) server->answerPending(RemoteValue(100001));
        if (step == 2) server->faultPending();
        EXPECT_EQ(outcome(), Strings{F::FACEBOOK_BUY_FAULT}) << step;
    }
    EXPECT_EQ(player->getDiamonds(), before);
}

TEST_F(WallPayFixture, GoingToTheNetworkWorksEveryTimeItIsAsked) {
    for (int i = 0; i < 2; ++i) {
        // Needed before each send, because the command removes itself once it has run. On the
        // first pass SetUp has already registered it, and the total of two page calls shows that
        // asking again does not make it run twice.
        PcPayCommands::ensure(facade(), F::GOTO_FACEBOOK);
        facade().sendNotification(F::GOTO_FACEBOOK);
        EXPECT_FALSE(facade().hasCommand(F::GOTO_FACEBOOK)) << "the command takes itself off after use";
    }
    EXPECT_EQ(page.count("gotoFacebook"), 2u);
    // False tells the caller that this note is not one ensure can supply a command for.
    EXPECT_FALSE(PcPayCommands::ensure(facade(), F::BUY_SHOP_ITEM));
}

TEST_F(WallPayFixture, ClosingTheWebWallCollectsBeforeTheWaitEnds) {
    facade().sendNotification(F::TRIALPAY_WALL_SHOW);
    ASSERT_EQ(server->last().method, "startTrialpay");
    // The answer carries two fields in one text: "r123,tp9" is split at the comma and becomes the
    // two page arguments "r123" and "tp9".
    server->answerPending(RemoteValue(std::string("r123,tp9")));
    ASSERT_EQ(page.count("showTrialPayWall"), 1u);
    EXPECT_EQ(page.calls().back().args, json::array({"r123", "tp9"}));
    EXPECT_TRUE(outcome().empty()) << "the wait lasts while the wall is open";
    page.invokeCallback("trialPayCloseCallback", json::array());
    // The order matters: the collect note goes out first and the success note, which ends the
    // wait, follows it.
    EXPECT_EQ(outcome(), (Strings{F::TRIALPAY_WALL_COLLECT, F::TRIALPAY_WALL_SUCCESS}));
    ASSERT_EQ(server->last().method, "collectTrialpayReward");
    // An answer of 0 shows nothing.
    server->answerPending(RemoteValue(0));
    EXPECT_TRUE(tipsShown().empty());
    // A second close report of the same opening changes nothing.
    page.invokeCallback("trialPayCloseCallback", json::array());
    // The names were not cleared since the first close, so two is the collect and success pair
    // from then.
    EXPECT_EQ(outcome().size(), 2u);
}

TEST_F(WallPayFixture, AWebWallThatCannotOpenEndsTheWaitWithAFaultAndANotice) {
    // Both fields must be present and the answer must be text; "r123," has the comma but an empty
    // second half and is refused like the rest.
    const std::vector<std::pair<const char*, RemoteValue>> answers = {
        {"no comma", RemoteValue(std::string("r123"))},
        {"empty field", RemoteValue(std::string("r123,"))},
        {"empty", RemoteValue(std::string(""))},
        {"a number", RemoteValue(7)},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        notes->names.clear();
        notes->bodies.clear();
        facade().sendNotification(F::TRIALPAY_WALL_SHOW);
        server->answerPending(answer);
        EXPECT_EQ(outcome(), Strings{F::TRIALPAY_WALL_FAULT});
        EXPECT_EQ(tipsShown(), Strings{"Server busy"});
    }
    notes->names.clear();
    facade().sendNotification(F::TRIALPAY_WALL_SHOW);
    server->faultPending();
    EXPECT_EQ(outcome(), Strings{F::TRIALPAY_WALL_FAULT});
    // The page is not cleared in this test, so zero covers the four answers above as well as the
    // failed call.
    EXPECT_EQ(page.count("showTrialPayWall"), 0u);
}

TEST_F(WallPayFixture, WallRewardsAreCollectedWithoutAPaymentNotice) {
    // One collect note, the server method it must call, the scripted answer, and the effect
    // expected. A null tip means that no notice may appear.
    struct Case {
        const char* note;
        const char* method;
        RemoteValue answer;
        int32_t added;
        const char* tip;
    };
    // Whole numbers from 1 to 100000 are the accepted range: 100000 is still added in full, while
    // 0, -5 and 100001 add nothing. The fraction 2.5 and the text "30" are refused rather than
    // converted.
    const std::vector<Case> cases = {
        {F::TRIALPAY_WALL_COLLECT, "collectTrialpayReward", RemoteValue(30), 30, "Earned 30 diamonds"},
        {F::TRIALPAY_WALL_COLLECT, "collectTrialpayReward", RemoteValue(0), 0, nullptr},
        {F::TRIALPAY_WALL_COLLECT, "collectTrialpayReward", RemoteValue(-5), 0, nullptr},
        {F::TRIALPAY_WALL_COLLECT, "collectTrialpayReward", RemoteValue(100001), 0, nullptr},
        {F::TRIALPAY_WALL_COLLECT, "collectTrialpayReward", RemoteValue(2.5), 0, nullptr},
        {F::GET_OFFERWALL_AWARD, "getOfferWallDiamonds", RemoteValue(30), 30, "Wall: 30 diamonds"},
        {F::GET_OFFERWALL_AWARD, "getOfferWallDiamonds", RemoteValue(100000), 100000,
         "Wall: 100000 diamonds"},
        {F::GET_OFFERWALL_AWARD, "getOfferWallDiamonds", RemoteValue(0), 0, nullptr},
        {F::GET_OFFERWALL_AWARD, "getOfferWallDiamonds", RemoteValue(std::string("30")), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.note) + " " + remoteValueText(c.answer));
        notes->names.clear();
        notes->bodies.clear();
        const int32_t before = player->getDiamonds();
        facade().sendNotification(c.note);
        ASSERT_EQ(server->last().method, c.method);
        server->answerPending(c.answer);
        EXPECT_EQ(player->getDiamonds(), before + c.added);
        EXPECT_EQ(tipsShown(), c.tip ? Strings{c.tip} : Strings{});
        EXPECT_EQ(notes->count(F::FACEBOOK_BUY_SUCCESS), 0u) << "a reward is no payment";
    }
    // A failed collection is silent.
    notes->names.clear();
    facade().sendNotification(F::GET_OFFERWALL_AWARD);
    server->faultPending();
    facade().sendNotification(F::TRIALPAY_WALL_COLLECT);
    server->faultPending();
    // One name is left because the recorder hears the collect note just sent but does not listen
    // for GET_OFFERWALL_AWARD. A notice or a diamond update from either failure would show up here
    // too.
    EXPECT_EQ(notes->names, Strings{F::TRIALPAY_WALL_COLLECT});
}

TEST(FacebookBuyCommand, UsableIds) {
    EXPECT_TRUE(FacebookBuyCommand::usableId("abc123"));
    EXPECT_FALSE(FacebookBuyCommand::usableId(""));
    // One character over a limit of 64 at most; blanks and line breaks are refused as well.
    EXPECT_FALSE(FacebookBuyCommand::usableId(std::string(65, 'a')));
    EXPECT_FALSE(FacebookBuyCommand::usableId("a b"));
    EXPECT_FALSE(FacebookBuyCommand::usableId("a\nb"));
    // A payment id may also arrive as a JSON number; it is returned as its decimal text, so 12345
    // becomes "12345".
    EXPECT_EQ(FacebookBuyCommand::confirmedPaymentId(
                  {{"status", "completed"}, {"payment_id", 12345}, {"request_id", "r"}}, "r"),
              std::optional<std::string>("12345"));
    EXPECT_EQ(TrialpayWallShowCommand::splitAnswer("a,b"),
              std::make_optional(std::make_pair(std::string("a"), std::string("b"))));
    EXPECT_FALSE(TrialpayWallShowCommand::splitAnswer(",b"));
}
