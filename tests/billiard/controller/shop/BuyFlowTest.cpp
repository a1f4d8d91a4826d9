/*
 * Plays purchases through the shop by sending notifications, pressing dialog buttons and answering
 * the server calls that result. A purchase begins with an item, which leads to a confirmation, a
 * price list, a platform payment or a tip, and pressing OK passes it on as BUY_SHOP_ITEM. That
 * notification makes the server call, whose answer updates the player, shows a tip and announces
 * the finish. The fixture records notifications, their bodies and tips for the whole test, so
 * counts add up from step to step. The player's balances are set before a purchase begins, and
 * tests that look items up by product id answer the shop record first.
 */
#include "ShopFixture.h"

namespace shoptest {
namespace {

using BuyFlow = ShopFixture;

// Which money and amount the confirmation asks for, by the item's prices.
TEST_F(BuyFlow, ConfirmationMoneyByPrices) {
    // Plenty of both moneys, so that none of the cases ends in a tip about missing funds.
    setSelf("100123", 100000, 100000, 5);
    auto repair = cue("cue1002", 0, 8000, 2, 800);
    // Type 8 turns the cue into a repair, which is charged by its repair money and price: 800 in
    // money 2, not the 8000 that the cue itself costs.
    repair->type = 8;
    struct Case {
        const char* what;
        // Held as std::any because a notification body may be a shared pointer to an item or, as
        // in the last case, the plain record.
        std::any body;
        int moneyType;
        std::string amount;
    };
    const Case cases[] = {
        {"coins for diamonds", item(2, "G1000", 1000, 10), 1, "10"},
        {"an aim tool priced in gold only", item(5, "AS1", 1, 0, 300), 2, "300"},
        {"a cue priced in gold only", cue("cue1002", 0, 8000), 2, "8000"},
        {"a cue with neither price", cue("cue0free", 0, 0), 1, "0"},
        {"a repair in its own money", repair, 2, "800"},
        {"a plain record body", *item(4, "gAim010", 10, 80), 1, "80"},
    };
    const std::vector<std::string> names = CC::SHOP_ITEM_NAMES();
    for (const auto& c : cases) {
        begin(c.body);
        ASSERT_TRUE(infoShown()) << c.what;
        // Money types count from 1 and the names from 0, so type 2 reads names[1].
        const std::string money = names[size_t(c.moneyType - 1)];
        EXPECT_NE(info()->shownText().find(c.amount + " " + money), std::string::npos)
            << c.what << ": " << info()->shownText();
        info()->view()->okBt()->trigger();
        // Closes the dialog before the next case; otherwise infoShown() could still be true from
        // the previous one.
        DialogUtils::unShowSystemInfo();
    }
    // OK sends the purchase: a request for ordinary items, the item itself for cues and repairs.
    ASSERT_EQ(notes->countOf(F::BUY_SHOP_ITEM), 6u);
    std::vector<std::any> sent;
    // The recorder keeps names and bodies in step, so index i refers to the same notification in
    // both. The purchases come out in the order of the cases: sent[2] is the gold cue and sent[4]
    // the repair.
    for (size_t i = 0; i < notes->seen.size(); ++i)
        if (notes->seen[i] == F::BUY_SHOP_ITEM) sent.push_back(notes->bodies[i]);
    // Casting to the wrong type throws, so these casts also check which kind of body was sent.
    auto coins = std::any_cast<BuyAtShopVo>(sent[0]);
    EXPECT_EQ(coins.moneyType, 1);
    EXPECT_EQ(coins.productId, "G1000");
    EXPECT_EQ(std::any_cast<BuyAtShopVo>(sent[1]).moneyType, 2);
    EXPECT_EQ(std::any_cast<std::shared_ptr<CueShopItemVo>>(sent[2])->productId, "cue1002");
    EXPECT_EQ(std::any_cast<std::shared_ptr<CueShopItemVo>>(sent[4])->type, 8);
}

TEST_F(BuyFlow, BothPricesOpenThePriceListWhoseButtonsConfirm) {
    // 500 diamonds cover the price of 120, but 5000 coins do not cover 30000, so one button leads
    // to a confirmation and the other to a tip.
    setSelf("100123", 500, 5000, 5);
    auto both = cue("cue1003", 120, 30000);
    begin(both);
    auto list = ShopItemPriceListDialogMediator::mediator();
    ASSERT_TRUE(list && list->isShow());
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(list->view()->diamondBt()->label(), "120");
    EXPECT_EQ(list->view()->goldBt()->label(), "30,000");
    list->view()->goldBt()->trigger();  // 5,000 coins are not enough
    ASSERT_FALSE(tips().empty());
    EXPECT_NE(tips().back().find(CC::SHOP_ITEM_NAMES()[1]), std::string::npos);
    EXPECT_FALSE(infoShown());
    // Pressed after the refused gold button, which shows that a refusal leaves the list usable.
    list->view()->diamondBt()->trigger();
    ASSERT_TRUE(infoShown());
    EXPECT_NE(info()->shownText().find("120 " + CC::SHOP_ITEM_NAMES()[0]), std::string::npos);
    // The purchase finishing closes the price list.
    send(F::BUY_SHOP_ITEM_FINISH);
    EXPECT_FALSE(list->isShow());
}

// The item costs 10 diamonds and the player has 5. The purchase stops at a single tip that names
// the missing money, before any confirmation, notification or server call.
TEST_F(BuyFlow, NotEnoughMoneyOnlyTips) {
    setSelf("100123", 5, 100, 5);
    begin(item(2, "G1000", 1000, 10));
    EXPECT_FALSE(infoShown());
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_NE(tips()[0].find(CC::SHOP_ITEM_NAMES()[0]), std::string::npos);
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM), 0u);
    EXPECT_EQ(server->count(), 0u);
}

TEST_F(BuyFlow, PacksOnMobileBySocialAccount) {
    edition = ShopDatasProxy::Edition::Android;
    // With no diamonds and no coins the pack can still be started, since it is paid through the
    // platform's purchase and not from the player's balance.
    setSelf("100123", 0, 0, 5);
    begin(item(1, "d002", 200, 0));
    ASSERT_NE(lastBody<std::string>(F::START_IAP_PURCHASE), nullptr);
    EXPECT_EQ(*lastBody<std::string>(F::START_IAP_PURCHASE), "d002");
    EXPECT_FALSE(infoShown());
}

// The guest's prompt: only its continue button buys as a guest; log in opens the log-in choice;
// the close button and the back key only close.
TEST_F(BuyFlow, GuestPromptOnlyContinueBuys) {
    edition = ShopDatasProxy::Edition::Android;
    // This id is what makes the player a guest; the edition and the pack are the same as in the
    // test before, where no prompt appears.
    setSelf("555", 0, 0, 5);
    auto pack = item(1, "d002", 200, 0);

    begin(pack);
    ASSERT_TRUE(infoShown());
    EXPECT_EQ(info()->shownText(), S::buyDiamodTips());
    // The dialog has two exit buttons that must not be mixed up: exitBt closes without buying,
    // while exit1Bt, used at the end of this test, carries the continue label and buys.
    info()->view()->exitBt()->trigger();
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(notes->countOf(F::START_IAP_PURCHASE), 0u);

    begin(pack);
    send(F::KEY_DOWN_ANDROID_BACK);
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(notes->countOf(F::START_IAP_PURCHASE), 0u);

    begin(pack);
    info()->view()->okBt()->trigger();
    EXPECT_EQ(notes->countOf(F::SHOW_MOBILE_LOGIN_DIALOG), 1u);
    // The count covers the whole test, so zero here means that none of the three prompts so far
    // started a purchase.
    EXPECT_EQ(notes->countOf(F::START_IAP_PURCHASE), 0u);
    EXPECT_FALSE(infoShown());

    begin(pack);
    EXPECT_EQ(info()->view()->exit1Bt()->label(), S::btContinue());
    info()->view()->exit1Bt()->trigger();
    // Exactly one purchase after four prompts, so it can only have come from the continue button.
    ASSERT_EQ(notes->countOf(F::START_IAP_PURCHASE), 1u);
    EXPECT_EQ(*lastBody<std::string>(F::START_IAP_PURCHASE), "d002");
}

TEST_F(BuyFlow, PacksOnThePcByUserType) {
    CC::setIsPcVer(true);
    edition = ShopDatasProxy::Edition::Pc;
    setSelf("100123", 0, 0, 5);
    // With this user type the pack goes straight to the Facebook payment, with the item itself as
    // the body and no dialog.
    config->setUserType(PlayerProxy::USER_TYPE_FACEBOOK_CAVANS);
    begin(item(1, "D002", 200, 0));
    auto* paid = lastBody<std::shared_ptr<ShopItemVo>>(F::FACEBOOK_BUY_START);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ((*paid)->productId, "D002");
    EXPECT_FALSE(infoShown());

    // Any other type tried here, namely 0, gets a prompt that leads to Facebook instead of a
    // payment.
    config->setUserType(0);
    begin(item(1, "D002", 200, 0));
    ASSERT_TRUE(infoShown());
    EXPECT_EQ(info()->shownText(), S::gotoFacebook());
    info()->view()->okBt()->trigger();
    EXPECT_EQ(notes->countOf(F::GOTO_FACEBOOK), 1u);
    EXPECT_FALSE(infoShown());
    begin(item(1, "D002", 200, 0));
    info()->view()->exitBt()->trigger();
    // Both counts are unchanged: closing the second prompt opened nothing, and the one payment is
    // still that of the first user type.
    EXPECT_EQ(notes->countOf(F::GOTO_FACEBOOK), 1u);
    EXPECT_EQ(notes->countOf(F::FACEBOOK_BUY_START), 1u);
}

// The body's type decides, not its content: a string is ignored even though it spells a real
// product id, and so are a number and an empty body.
TEST_F(BuyFlow, OtherBodiesAreIgnored) {
    begin(std::string("G1000"));
    begin(42);
    begin(std::any());
    EXPECT_FALSE(infoShown());
    EXPECT_TRUE(tips().empty());
}

// Hearts: the ones missing to the maximum, one diamond each; none missing offers nothing.
TEST_F(BuyFlow, HeartsMissingToTheMaximum) {
    shop->getShopVo();
    answerShop(record());
    // Five hearts of a maximum of eight leave three to buy, at one diamond each, so the
    // confirmation shows 3 both as the price and as the number of hearts.
    setSelf("100123", 100, 0, 5);
    shop->buyHeart();
    ASSERT_TRUE(infoShown());
    const auto& names = CC::SHOP_ITEM_NAMES();
    EXPECT_NE(info()->shownText().find("3 " + names[0]), std::string::npos) << info()->shownText();
    EXPECT_NE(info()->shownText().find("3 " + names[8]), std::string::npos) << info()->shownText();
    info()->view()->okBt()->trigger();
    auto* buy = lastBody<BuyAtShopVo>(F::BUY_SHOP_ITEM);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->productId, "H1");
    EXPECT_EQ(buy->moneyType, 1);
    DialogUtils::unShowSystemInfo();

    setSelf("100123", 100, 0, 8);
    shop->buyHeart();
    EXPECT_FALSE(infoShown());
    // Still the one purchase from the first half: with eight hearts nothing is missing, and no
    // dialog opens.
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM), 1u);
}

// ---------------------------------------------------------------- the purchase itself

TEST_F(BuyFlow, OrdinaryPurchaseFollowsTheServersRecord) {
    shop->getShopVo();
    answerShop(record());
    setSelf("100123", 100, 5000, 5);
    // The item comes from the shop record, so the record has to be answered before this lookup.
    begin(shop->getShopItemVoByProductId("G1000"));
    info()->view()->okBt()->trigger();
    ASSERT_EQ(server->last().method, "buyShopItemNew");
    auto req = RegServerClass::read<BuyAtShopVo>(server->last().params.at(0));
    ASSERT_TRUE(req);
    // The request carries the balances the player had before the purchase, along with the product.
    EXPECT_EQ(req->diamonds, 100);
    EXPECT_EQ(req->goldenCoin, 5000);
    EXPECT_EQ(req->productId, "G1000");
    EXPECT_TRUE(infoShown()) << "the confirmation waits for the answer";

    BuyAtShopVo answer;
    answer.status = 0;
    answer.productId = "G1000";
    answer.buyCount = 1000;
    answer.moneyType = 1;
    answer.moneyVal = 10;
    // The player's new balances: 100 - 10 = 90 diamonds and 5000 + 1000 = 6000 coins.
    answer.userinfoVo = userWith(90, 6000, 5);
    ASSERT_TRUE(server->answerPending(RegServerClass::write(answer)));
    EXPECT_EQ(player->getDiamonds(), 90);
    EXPECT_EQ(player->getCoins(), 6000);
    ASSERT_FALSE(tips().empty());
    // The arguments are the item type, the amount bought, the money type and the price. The answer
    // above sets no item type, so the 2 has to be worked out from the product.
    EXPECT_EQ(tips().back(), ShopBuyCommand::buyedTip(2, 1000, 1, 10));
    EXPECT_NE(tips().back().find("1000 " + CC::SHOP_ITEM_NAMES()[1]), std::string::npos);
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM_FINISH), 1u);
    EXPECT_EQ(notes->countOf(F::GC_SUBMIT_SCORE_TOTAL_COINS), 1u) << "gold coins update the coin leaderboard";
    EXPECT_FALSE(infoShown());
}

TEST_F(BuyFlow, AimToolsLeaveTheCoinLeaderboardAlone) {
    shop->getShopVo();
    answerShop(record());
    setSelf("100123", 100, 5000, 5);
    // The request is left empty on purpose of the check: the product, amount and price in the tip
    // below can then come from nowhere but the answer.
    send(F::BUY_SHOP_ITEM, BuyAtShopVo{});
    BuyAtShopVo answer;
    answer.productId = "gAim010";
    answer.buyCount = 10;
    answer.moneyType = 1;
    answer.moneyVal = 80;
    answer.userinfoVo = userWith(20, 5000, 5);
    ASSERT_TRUE(server->answerPending(RegServerClass::write(answer)));
    EXPECT_EQ(player->getDiamonds(), 20);
    EXPECT_EQ(notes->countOf(F::GC_SUBMIT_SCORE_TOTAL_COINS), 0u);
    EXPECT_EQ(tips().back(), ShopBuyCommand::buyedTip(4, 10, 1, 80));
}

TEST_F(BuyFlow, RefusalsAndFailuresChangeNothing) {
    setSelf("100123", 100, 5000, 5);
    struct Case {
        const char* what;
        std::function<void()> answer;
        std::string tip;
    };
    BuyAtShopVo refused;
    refused.status = -2;
    // A refusal that carries an all-zero player record. Were it applied in spite of the negative
    // status, the balances checked below would drop from 100 and 5000 to 0.
    refused.userinfoVo = userWith(0, 0, 0);
    const Case cases[] = {
        {"refused", [&] { server->answerPending(RegServerClass::write(refused)); }, S::topTipsErrMove()},
        {"transport fault", [&] { server->faultPending(500); }, S::serverFailTips()},
        {"negative result code", [&] { server->answerPending(RemoteValue(), -4); }, S::serverFailTips()},
        {"no record", [&] { server->answerPending(RemoteValue(std::string("odd"))); }, S::serverFailTips()},
    };
    for (const auto& c : cases) {
        // Opened anew for each case, so that the check below proves this particular answer closed
        // the dialog.
        DialogUtils::showSystemInfo("waiting", true, true);
        send(F::BUY_SHOP_ITEM, BuyAtShopVo{});
        c.answer();
        ASSERT_FALSE(tips().empty()) << c.what;
        EXPECT_EQ(tips().back(), c.tip) << c.what;
        EXPECT_FALSE(infoShown()) << c.what;
        EXPECT_EQ(player->getDiamonds(), 100) << c.what;
        EXPECT_EQ(player->getCoins(), 5000) << c.what;
    }
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM_FINISH), 0u);
}

// Cues use their own calls, buyCue and fixCueInShop, and both are answered with a bare player
// record instead of a BuyAtShopVo. The tip's type, amount and price therefore come from the cue
// that was sent: 7, 1 and 8000 for the purchase, 8, 1 and 800 for the repair.
TEST_F(BuyFlow, CueBoughtAndRepaired) {
    setSelf("100123", 100, 9000, 5);
    auto goldCue = cue("cue1002", 0, 8000, 2, 800);
    send(F::BUY_SHOP_ITEM, goldCue);
    ASSERT_EQ(server->last().method, "buyCue");
    ASSERT_TRUE(server->answerPending(userWith(100, 1000, 5)->toAmf()));
    EXPECT_EQ(player->getCoins(), 1000);
    EXPECT_EQ(tips().back(), ShopBuyCommand::buyedTip(7, 1, 2, 8000));
    ASSERT_NE(lastBody<std::string>(F::CUE_BUY_IN_SHOP_SUCCESS), nullptr);
    EXPECT_EQ(*lastBody<std::string>(F::CUE_BUY_IN_SHOP_SUCCESS), "cue1002");
    // The cue notice follows the finish.
    EXPECT_EQ(notes->seen.back(), F::CUE_BUY_IN_SHOP_SUCCESS);

    // A copy, so that changing the type to 8 leaves the bought cue as it was. The type alone
    // switches the call from buying to repairing.
    auto repair = std::make_shared<CueShopItemVo>(*goldCue);
    repair->type = 8;
    send(F::BUY_SHOP_ITEM, repair);
    ASSERT_EQ(server->last().method, "fixCueInShop");
    ASSERT_TRUE(server->answerPending(userWith(100, 200, 5)->toAmf()));
    EXPECT_EQ(tips().back(), ShopBuyCommand::buyedTip(8, 1, 2, 800));
    EXPECT_NE(tips().back().find(S::buyTypeFix()), std::string::npos);
    EXPECT_EQ(*lastBody<std::string>(F::CUE_FIX_IN_SHOP_SUCCESS), "cue1002");
    // One finish for the purchase and one for the repair.
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM_FINISH), 2u);
}

TEST_F(BuyFlow, CueCallWithoutPlayerRecordFails) {
    setSelf("100123", 100, 9000, 5);
    // Sent straight to the purchase step, past the check for enough money: 100 diamonds against a
    // price of 120 still produce a server call.
    send(F::BUY_SHOP_ITEM, cue("cue1003", 120, 0));
    // The call itself succeeds, but without a player record there are no balances to take over, so
    // it is handled like the transport fault further down: a failure tip, no cue notice and no
    // finish.
    ASSERT_TRUE(server->answerPending(RemoteValue()));
    EXPECT_EQ(tips().back(), S::serverFailTips());
    EXPECT_EQ(notes->countOf(F::CUE_BUY_IN_SHOP_SUCCESS), 0u);
    EXPECT_EQ(player->getDiamonds(), 100);
    send(F::BUY_SHOP_ITEM, cue("cue1003", 120, 0));
    ASSERT_TRUE(server->faultPending(500));
    EXPECT_EQ(tips().back(), S::serverFailTips());
    EXPECT_EQ(notes->countOf(F::BUY_SHOP_ITEM_FINISH), 0u);
}

}  // namespace
}  // namespace shoptest
