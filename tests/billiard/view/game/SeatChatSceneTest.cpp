// The quick-chat phrases a match shows: the own phrase by seat 1, the opponent's by seat 2, as
// the match connection announces them.
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "billiard/configs/S.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

class SeatChatScene : public SceneTestEnv {
  protected:
    void phrasesBySeats(Screen screen) {
        enter(screen);
        start(LOCAL_ROOM);
        auto me = std::make_shared<UserInfoVo>();
        me->userId = "7";
        auto oppo = std::make_shared<UserInfoVo>();
        oppo->userId = "100900";
        facade().sendNotification(F::INIT_SEAT_1_DATA, me);
        facade().sendNotification(F::INIT_SEAT_2_DATA, oppo);
        EXPECT_EQ(ui().seat1()->chatBubble(), nullptr);
        const std::string mine = *S::getByName("chatTxt3"), theirs = *S::getByName("chatTxt11");
        facade().sendNotification(F::SHOW_MY_CHAT, mine);
        ASSERT_NE(ui().seat1()->chatBubble(), nullptr);
        EXPECT_EQ(ui().seat1()->chatLab()->text(), mine);
        EXPECT_EQ(ui().seat2()->chatBubble(), nullptr) << "the own phrase is not the opponent's";
        facade().sendNotification(F::SHOW_OPPO_CHAT, theirs);
        ASSERT_NE(ui().seat2()->chatBubble(), nullptr);
        EXPECT_EQ(ui().seat2()->chatLab()->text(), theirs);
        EXPECT_EQ(ui().seat1()->chatLab()->text(), mine);
        // A body of another type shows nothing and changes nothing.
        facade().sendNotification(F::SHOW_OPPO_CHAT, 5);
        EXPECT_EQ(ui().seat2()->chatLab()->text(), theirs);
        // The bubbles go after their showing time.
        frames16(7000);
        EXPECT_EQ(ui().seat1()->chatBubble(), nullptr);
        EXPECT_EQ(ui().seat2()->chatBubble(), nullptr);
    }
};

TEST_F(SeatChatScene, EachPhraseShowsInItsSeatsBubbleOnThePc) {
    phrasesBySeats(Screen::Pc);
}

TEST_F(SeatChatScene, EachPhraseShowsInItsSeatsBubbleOnAPhone) {
    phrasesBySeats(Screen::Phone);
}

}  // namespace
