// The seat panel wired to the real game model, without the art: the clock's seconds reach the
// game model that the online shot sequence reads, and a panel whose layout is missing still
// works without drawing.

#include <gtest/gtest.h>

#include "../../../../model/game/MatchTestEnv.h"
#include "billiard/view/fui/comp/game/UserSeatInfo.h"

using namespace billiard;

namespace {

class SeatOnTheGame : public billiard::testing::MatchTestEnv {};

TEST_F(SeatOnTheGame, OwnClockWritesTheGameModelAtItsStartAndEveryTick) {
    auto svc = UserSeatInfo::Services::game();
    std::vector<std::string> errors;
    svc.logError = [&](const std::string& l) { errors.push_back(l); };
    UserSeatInfo seat1(1, svc), seat2(2, svc);
    EXPECT_EQ(errors.size(), 2u);  // no layouts loaded: logged, the panels stay empty
    start(ONLINE_ROOM, false);
    seat1.showCountDown(12);
    EXPECT_EQ(game->onlineGameCountDown(), 12u);
    loop.advance(3000);
    EXPECT_EQ(game->onlineGameCountDown(), 9u);
    seat1.hideCountDownSp();
    // The opponent's clock writes on its ticks only.
    seat2.showCountDown(20);
    EXPECT_EQ(game->onlineGameCountDown(), 9u);
    seat2.startShowOppoCountDown();
    loop.advance(1000);
    EXPECT_EQ(game->onlineGameCountDown(), 19u);
    // Between games the ticks write nowhere.
    AbstractGameDataProxy::clearGameData();
    loop.advance(1000);
    EXPECT_EQ(seat2.countDownSeconds(), 18u);
    seat2.clear();
    seat2.addBall(BallData(3, 12), false);  // no tray to put it in
    seat2.showChatMsg("hi");
    seat2.initUserInfo(std::make_shared<UserInfoVo>());
    EXPECT_TRUE(seat2.trayIcons().empty());
}

}  // namespace
