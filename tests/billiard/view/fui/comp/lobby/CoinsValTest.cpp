/*
 * Checks the lobby's currency bar: its amounts, the shop buttons, its layout and the wait around
 * an offer wall. Calls that leave the bar end up as text lines in the lobby's log, so a count of
 * lines tells how many walls were asked for. A wait begins with earn and ends when clearWaitOffer
 * is called, when the wall can't be shown, or after thirty seconds. Until then further requests
 * are dropped.
 */
#include <gtest/gtest.h>

#include "LobbyEnv.h"
#include "billiard/view/fui/comp/lobby/CoinsVal.h"
#include "common/utils/ScreenUtils.h"

using namespace billiard;

namespace {

class CurrencyBar : public ::testing::Test {
  protected:
    // Runs the layout at once, so sizes and positions can be read without waiting for a frame.
    std::shared_ptr<CoinsVal> make() {
        auto bar = std::make_shared<CoinsVal>(lobby.services);
        platform::UIControl::validateTree(*bar);
        return bar;
    }
    LobbyEnv lobby;
};

TEST_F(CurrencyBar, OffersTheLabelsThePanelFillerWritesAndPlainSetters) {
    auto bar = make();
    ASSERT_NE(bar->diamondLab(), nullptr);
    ASSERT_NE(bar->coinLab(), nullptr);
    ASSERT_NE(bar->heartLab(), nullptr);
    ASSERT_NE(bar->btAddDiamond(), nullptr);
    EXPECT_EQ(bar->diamondLab()->name(), "labDiamonds");
    EXPECT_EQ(bar->coinLab()->name(), "labCoins");
    EXPECT_EQ(bar->heartLab()->name(), "labHearts");
    // Amounts appear as plain digits, without grouping: 1234567 stays "1234567".
    bar->setDiamondsVal(12345);
    bar->setCoinVal(1234567);
    bar->setHeartsVal(5);
    EXPECT_EQ(bar->diamondLab()->text(), "12345");
    EXPECT_EQ(bar->coinLab()->text(), "1234567");
    EXPECT_EQ(bar->heartLab()->text(), "5");
    EXPECT_FALSE(bar->earnBt()->visible());
    // The spinner is not built with the bar; it first appears when a wait begins.
    EXPECT_EQ(bar->spinner(), nullptr);
    bar->showEarnBt(true);
    EXPECT_TRUE(bar->earnBt()->visible());
}

TEST_F(CurrencyBar, TheAddButtonsOpenTheShopOnDiamondsAndOnCoins) {
    auto bar = make();
    bar->btAddDiamond()->trigger();
    bar->comps()->getButton("butAddCoins")->trigger();
    EXPECT_EQ(lobby.calls.log, (std::vector<std::string>{"shop 1,11", "shop 2,12"}));
}

TEST_F(CurrencyBar, TheBackgroundSpansTheWidthAndTheItemsKeepToTheColumn) {
    auto bar = make();
    const float w = 1500;
    bar->setBgWidth(w);
    // The new width reaches the children only through another layout pass.
    platform::UIControl::validateTree(*bar);
    EXPECT_FLOAT_EQ(bar->comps()->getDispObj("imgBg")->width(), w);
    auto* first = bar->comps()->getLayoutGroup("grpFirst");
    const float column = static_cast<float>(common::ScreenUtils::gpu2d43Width());
    EXPECT_FLOAT_EQ(first->width(), column);
    // The column keeps its width and is centred, so the extra width is split evenly between both
    // sides.
    EXPECT_FLOAT_EQ(first->x(), (w - column) / 2);
    auto* second = bar->comps()->getLayoutGroup("grpSecond");
    // The second group's gap to the right edge equals its distance from the top.
    EXPECT_NEAR(second->x() + second->width(), w - second->y(), 0.5);
}

// asked is the exact log line expected for the edition, so it also shows which kind of wall was
// chosen.
struct EarnRow {
    const char* name;
    bool pc;
    const char* asked;
};

class Earn : public CurrencyBar, public ::testing::WithParamInterface<EarnRow> {};

TEST_P(Earn, OneWallAtATimeUntilItReportsBack) {
    lobby.calls.pc = GetParam().pc;
    auto bar = make();
    bar->showEarnBt(true);
    bar->earnBt()->trigger();
    // The second tap falls into the wait and must not add a line to the log.
    bar->earnBt()->trigger();
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{GetParam().asked});
    EXPECT_TRUE(bar->isWaitingOffer());
    ASSERT_NE(bar->spinner(), nullptr);
    EXPECT_TRUE(bar->spinner()->visible());
    bar->clearWaitOffer();
    EXPECT_FALSE(bar->isWaitingOffer());
    EXPECT_FALSE(bar->spinner()->visible());
    bar->earnBt()->trigger();
    EXPECT_EQ(lobby.calls.log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Editions, Earn,
                         ::testing::Values(EarnRow{"Mobile", false, "wall lobbyOfferWall"},
                                           EarnRow{"Pc", true, "web wall"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CurrencyBar, AWallThatNeverReportsBackEndsTheWaitAfterThirtySeconds) {
    auto bar = make();
    bar->earn();
    // The two steps end at 29984 and 30016 ms, just before and just after the limit. The request
    // between them is dropped and does not prolong the wait either.
    lobby.env.advance(29984);
    EXPECT_TRUE(bar->isWaitingOffer());
    bar->earn();  // still one wall
    EXPECT_EQ(lobby.calls.log.size(), 1u);
    lobby.env.advance(32);
    EXPECT_FALSE(bar->isWaitingOffer());
    EXPECT_FALSE(bar->spinner()->visible());
    bar->earn();
    EXPECT_EQ(lobby.calls.log.size(), 2u);
    EXPECT_TRUE(bar->isWaitingOffer());
}

TEST_F(CurrencyBar, AWallThatCannotBeShownEndsTheWaitAtOnce) {
    // The wall refuses at once, so no report will follow; the bar has to end the wait itself to
    // let the next request through.
    lobby.calls.wallAnswers = false;
    auto bar = make();
    bar->earn();
    EXPECT_FALSE(bar->isWaitingOffer());
    EXPECT_FALSE(bar->spinner()->visible());
    bar->earn();
    EXPECT_EQ(lobby.calls.log.size(), 2u);
}

TEST_F(CurrencyBar, AWallThatReportsBackInsideTheCallLeavesNoWait) {
    lobby.calls.pc = true;
    // Declared before the callback, which captures it by reference, and assigned before earn runs
    // the callback.
    std::shared_ptr<CoinsVal> bar;
    lobby.calls.duringWall = [&] { bar->clearWaitOffer(); };  // fails to open, reports at once
    bar = make();
    // clearWaitOffer runs while earn is still inside the wall call, so earn must not start or
    // restore the wait after that call returns.
    bar->earn();
    EXPECT_FALSE(bar->isWaitingOffer());
    lobby.env.advance(31000);  // and no stale time-out fires later
    EXPECT_FALSE(bar->isWaitingOffer());
    bar->earn();
    EXPECT_EQ(lobby.calls.log.size(), 2u);
}

TEST_F(CurrencyBar, AClearedWaitIsNotEndedAgainByAnOldTimeOut) {
    auto bar = make();
    bar->earn();
    lobby.env.advance(20000);
    bar->clearWaitOffer();
    bar->earn();  // a second wall, asked 20 s after the first
    // Now 35 s after the first request but only 15 s into the second wait. A time-out left from
    // the first would have fired at 30 s and ended it.
    lobby.env.advance(15000);
    EXPECT_TRUE(bar->isWaitingOffer());
    // At 50 s the second wait has lasted its own thirty seconds.
    lobby.env.advance(15000);
    EXPECT_FALSE(bar->isWaitingOffer());
}

TEST_F(CurrencyBar, ARefusedLayoutLeavesTheBarEmptyWithAnErrorLine) {
    // An array where the layout is expected makes the bar refuse it. It has to be stored before
    // make, as the bar is built from it there.
    lobby.env.store->addObject("userCoins", nlohmann::json::array());
    auto bar = make();
    EXPECT_NE(LobbyEnv::errors().find("userCoins"), std::string::npos);
    EXPECT_EQ(bar->coinLab(), nullptr);
    EXPECT_EQ(bar->btAddDiamond(), nullptr);
    // With no parts built, each of these calls must cope with null labels and buttons and still
    // return normally.
    bar->setBgWidth(900);
    bar->setCoinVal(5);
    bar->showEarnBt(true);
    bar->showEarnWait(true);
    EXPECT_EQ(bar->spinner(), nullptr);
    bar->earn();
    bar->clearWaitOffer();
}

}  // namespace
