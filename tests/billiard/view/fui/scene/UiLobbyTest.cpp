/*
 * Builds the lobby without drawing it and checks its layout, the calls that act on its widgets and
 * its behaviour when layouts are refused. Each test makes a lobby from the shipped rooms on a PC
 * or phone screen and then reads bounds, labels and flags from the widget tree. LobbyCalls
 * supplies the lobby's services and clock and logs what it asks for. Layout errors gather in the
 * shared debug text, which is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include "../LobbyRooms.h"
#include "../comp/CompEnv.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "common/utils/ScreenUtils.h"

using namespace billiard;
using common::ScreenUtils;

namespace {

class LobbyView : public ::testing::TestWithParam<CompEnv::Screen> {
  protected:
    void SetUp() override { DebugMediator::clearDebugTxt(); }
    void TearDown() override { DebugMediator::clearDebugTxt(); }
    // Validates the tree before handing it out, so sizes and positions are settled when a test
    // reads them.
    std::shared_ptr<UiLobby> make() {
        auto l = std::make_shared<UiLobby>(LobbyRooms::shipped(), calls.services());
        platform::UIControl::validateTree(*l);
        return l;
    }
    bool pad() const { return GetParam() == CompEnv::PC_1280x720; }
    // Built with the fixture, before SetUp and before make, so the screen and the layout store are
    // ready when a lobby is created.
    CompEnv env{GetParam()};
    LobbyCalls calls;
};

TEST_P(LobbyView, ArrangesTheWidgetsAroundTheRoomList) {
    auto lobby = make();
    const float w = static_cast<float>(ScreenUtils::realScreenWidth());
    const float h = static_cast<float>(ScreenUtils::showScreenHeight());
    const float f = static_cast<float>(ScreenUtils::gpu2dScaleFactor());
    ASSERT_NE(lobby->awardInfo(), nullptr);
    ASSERT_NE(lobby->userInfo(), nullptr);
    ASSERT_NE(lobby->coinVal(), nullptr);
    ASSERT_NE(lobby->roomList(), nullptr);
    ASSERT_NE(lobby->optionsButtons(), nullptr);
    // Bottom to top: the background, the currency bar, the full-screen group.
    EXPECT_EQ(lobby->getChildAt(0), lobby->background());
    EXPECT_EQ(lobby->getChildAt(1), lobby->coinVal());
    EXPECT_FLOAT_EQ(lobby->background()->width(), w);
    EXPECT_FLOAT_EQ(lobby->background()->height(), h);
    EXPECT_FLOAT_EQ(lobby->coinVal()->comps()->getDispObj("imgBg")->width(), w);
    // Bounds in the lobby's own space, with the scales of the widget and its parents included, so
    // widgets from different groups can be compared.
    auto in = [&](const platform::DisplayObject* o) { return o->getBounds(lobby.get()); };
    auto bar = in(lobby->coinVal());
    // The award box at the top right, below the currency bar.
    auto award = in(lobby->awardInfo());
    EXPECT_GE(award.y, bar.bottom());
    // Margins are given in design units and multiplied by the screen's factor: 14 on the PC
    // screen, 8 on the phone.
    EXPECT_NEAR(w - award.right(), (pad() ? 14 : 8) * f, 1.0);
    // The column: as wide as the 4:3 area, centred.
    auto column = in(lobby->column());
    EXPECT_NEAR(column.width, ScreenUtils::gpu2d43Width(), 0.5);
    EXPECT_NEAR(column.x, (w - column.width) / 2, 0.5);
    // The logo at the top left, the player box at the top right, the list centred across.
    auto logo = in(lobby->logo());
    auto info = in(lobby->userInfo());
    auto tabs = in(lobby->roomList()->tabBar());
    auto listBg = in(lobby->roomList()->listBackground());
    EXPECT_LT(logo.right(), w / 2);
    EXPECT_FLOAT_EQ(lobby->logo()->scaleX(), (pad() ? 1.3f : 0.913f) * f);
    EXPECT_NEAR(column.right() - info.right(), (pad() ? 14 : 8) * f, 1.0);
    EXPECT_GT(info.x, logo.right());
    EXPECT_NEAR(listBg.x + listBg.width / 2, column.x + column.width / 2, 1.0);
    // The list has to clear whichever of the logo and the player box reaches lower.
    EXPECT_GE(tabs.y, std::max(logo.bottom(), info.bottom()));
    // The main buttons below the list: left on pads, centred on phones, 1.3 times on phones.
    auto buttons = in(lobby->mainButtons());
    EXPECT_GE(buttons.y, listBg.bottom());
    EXPECT_LE(buttons.bottom(), h + 0.5f);
    EXPECT_FLOAT_EQ(lobby->mainButtons()->scaleX(), pad() ? 1.f : 1.3f);
    EXPECT_FLOAT_EQ(lobby->optionsButtons()->scaleX(), pad() ? 1.f : 1.3f);
    if (pad()) {
        EXPECT_LT(buttons.x, w / 4);
    } else {
        EXPECT_NEAR(buttons.x + buttons.width / 2, w / 2, 1.0);
    }
    // The lobby opens on the online tab without being told to.
    EXPECT_EQ(lobby->roomList()->selectedIndex(), 2);
    EXPECT_EQ(DebugMediator::debugTxt(), "");
}

TEST_P(LobbyView, TheOperationsOfTheLobbysMediatorReachTheirWidgets) {
    auto lobby = make();
    lobby->showRoomsByType(0);
    EXPECT_EQ(lobby->roomList()->selectedIndex(), 0);
    lobby->updateMyPublishCount(9);
    EXPECT_EQ(lobby->roomList()->tiles(1)[5]->comps()->getLab("labLost")->text(), "9");
    // The clock equals the award's start, so no time has passed and the full 90 seconds remain.
    // With a clock far enough ahead there would be nothing left to count down.
    calls.now = 1000;
    auto award = std::make_shared<DailyAwardVo>();
    award->betweenTime = 90;
    award->getThisTime = 1000;
    lobby->setDailyAwardVo(award);
    EXPECT_TRUE(lobby->awardInfo()->countdown().running());
    lobby->stopAwardCountdown();
    EXPECT_FALSE(lobby->awardInfo()->countdown().running());
    lobby->showAddDiamondsBt(false);
    EXPECT_FALSE(lobby->coinVal()->btAddDiamond()->visible());
    lobby->showEarnBt(true);
    EXPECT_TRUE(lobby->coinVal()->earnBt()->visible());
    lobby->coinVal()->earn();
    lobby->clearWaitOffer();
    EXPECT_FALSE(lobby->coinVal()->isWaitingOffer());
    EXPECT_EQ(lobby->feedbackBt(), lobby->optionsButtons()->feedbackBt());
    // The tap goes through the services and ends in the log, which shows that the second local
    // tile enters room 100501.
    lobby->roomList()->tiles(0)[1]->tap();
    EXPECT_EQ(calls.log.back(), "enter 100501");
}

TEST_P(LobbyView, TheLobbyOpensWithItsLayoutsRefused) {
    // Replaces three layouts with ones of another class. This has to come before make, because the
    // lobby reads its layouts while it is built.
    for (const char* name : {"onlineRoomItem", "userCoins", "userInfo"})
        env.store->addObject(name, nlohmann::json{{"layout", {{"cls", "platform.display.Image"}}}});
    auto lobby = make();
    const std::string errors = DebugMediator::debugTxt();
    for (const char* name : {"onlineRoomItem", "userCoins", "userInfo"})
        EXPECT_NE(errors.find(name), std::string::npos) << name;
    // A refused layout leaves its labels and sprites null while the widgets themselves still
    // exist, so the calls below must cope with the missing parts.
    EXPECT_EQ(lobby->coinVal()->coinLab(), nullptr);
    EXPECT_EQ(lobby->userInfo()->usernameLab(), nullptr);
    EXPECT_EQ(lobby->roomList()->tiles(2)[0]->sprite(), nullptr);
    lobby->showRoomsByType(0);
    // A null award is valid input and brings up the summary label.
    lobby->setDailyAwardVo(nullptr);
    EXPECT_TRUE(lobby->awardInfo()->summaryLabel()->visible());
    EXPECT_EQ(lobby->mainButtons()->numChildren(), MainButtons::COUNT);
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyView, ::testing::Values(CompEnv::PC_1280x720, CompEnv::PHONE_540x960),
                         [](const auto& i) { return i.param == CompEnv::PC_1280x720 ? "Pad" : "Phone"; });

}  // namespace
