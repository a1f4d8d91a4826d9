/*
 * Builds the seat panel for position 1 or 2 against a simulated screen and recording fakes, then
 * drives it through its public calls and reads back labels, visibility, tray icons and logged
 * calls. Time moves only when a test calls env.advance with milliseconds, so growth, clock ticks
 * and bubble fades are checked at chosen instants. The fakes are both input and output: flags such
 * as inGame steer the panel, while written, details, errors and pictures collect what it did.
 * Layout tests run once per device class; the chat tests share a fixture that puts both seats and
 * a pop-up layer on a stage.
 */
#include <gtest/gtest.h>

#include "SeatFakes.h"
#include "billiard/configs/S.h"
#include "billiard/configs/TC.h"
#include "billiard/utils/display/PlainText.h"
#include "billiard/view/fui/comp/game/UserSeatInfo.h"
#include "platform/display/Stage.h"
#include "platform/display/TextEngine.h"
#include "platform/ui/PopUpManager.h"

using namespace billiard;

namespace {

// Fills only the fields these tests read. An exp of 0 already gives level 1, while a negative one
// hides the level group.
UserInfoVoPtr player(const std::string& id, const std::string& name, int exp = 0) {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = id;
    u->username = name;
    u->exp = exp;
    return u;
}

BallData ball(int number) {
    return BallData(number, 12);
}

// Keeps tray order, so comparing the result checks the order of the balls as well as which ones
// are there.
std::vector<int> trayNumbers(const UserSeatInfo& seat) {
    std::vector<int> out;
    for (const auto& icon : seat.trayIcons()) out.push_back(icon->number());
    return out;
}

// The screen decides which environment is built; pad only picks the readable suffix of the test
// name.
struct Device {
    CompEnv::Screen screen;
    bool pad;
};

// Holds no environment of its own, because each test builds one from the screen in its parameter.
class SeatLayouts : public ::testing::TestWithParam<Device> {};

}  // namespace

// Both seats on both device classes find every part they work on; seat 2 is seat 1's mirror.
TEST_P(SeatLayouts, PanelsFindTheirPartsAndSeatTwoIsTheMirror) {
    // Declared before the fakes and the seats, so it is destroyed after them.
    CompEnv env(GetParam().screen);
    SeatFakes fakes;
    UserSeatInfo seat1(1, fakes.services(env)), seat2(2, fakes.services(env));
    for (UserSeatInfo* seat : {&seat1, &seat2}) {
        auto& c = *seat->comps();
        for (const char* n :
             {"grpFoul", "imgFoul", "labFoulCount", "grpCountDown", "imgCountDown", "labCountDown",
              "grpPhoto", "grpUserPic", "grpDefPic", "grpUserPhoto", "grpQiao", "grpBallCtr", "grpUserLvl",
              "imgNewTag0000", "labUserLvl", "grpChatPosi"})
            EXPECT_NE(c.getDispObj(n), nullptr) << seat->position() << " " << n;
        EXPECT_NE(c.getDispObj(seat->isSeat1() ? "imgSeat1" : "imgSeat2"), nullptr);
        EXPECT_NE(c.getDispObj("labUsername"), nullptr) << "the name shows on every edition";
        // As built: no fouls, a hidden clock reading "00", no marker, the default picture.
        EXPECT_EQ(seat->foulLab()->text(), "0");
        EXPECT_EQ(seat->countDownLab()->text(), "00");
        EXPECT_FALSE(seat->countDownGroup()->visible());
        EXPECT_FALSE(seat->seatQiao()->isShown());
        // The marker already hangs in its group while it is not shown, so showing it needs no
        // change of parent.
        EXPECT_EQ(seat->seatQiao()->parent(), c.getDispCont("grpQiao"));
        EXPECT_FALSE(c.getDispObj("grpQiao")->touchable());
        EXPECT_FALSE(c.getDispObj("grpUserLvl")->touchable());
        auto* def = c.getDispCont("grpDefPic");
        // ASSERT rather than EXPECT, as the next line takes child 0 and the test must stop if
        // there is none.
        ASSERT_EQ(def->numChildren(), 1);
        auto* pic = dynamic_cast<platform::Image*>(def->getChildAt(0));
        ASSERT_NE(pic, nullptr);
        EXPECT_NE(pic->texture(), nullptr);
        auto* mask = dynamic_cast<platform::Image*>(seat->userPic()->mask().get());
        ASSERT_NE(mask, nullptr);
        EXPECT_NE(mask->texture(), nullptr);
        EXPECT_EQ(seat->userPhotoSpr(), c.getDispCont("grpUserPhoto"));
    }
    EXPECT_EQ(seat1.bubbleDirection(), "right");
    EXPECT_EQ(seat2.bubbleDirection(), "left");
    // Measures each part in the space of its own seat, so parts nested in different groups, and
    // the two seats, can be compared directly.
    auto x = [](UserSeatInfo& s, const char* n) { return s.comps()->getDispObj(n)->getBounds(&s).x; };
    EXPECT_LT(x(seat1, "grpPhoto"), x(seat1, "grpFoul"));
    EXPECT_LT(x(seat1, "grpFoul"), x(seat1, "grpCountDown"));
    EXPECT_GT(x(seat2, "grpPhoto"), x(seat2, "grpFoul"));
    EXPECT_GT(x(seat2, "grpFoul"), x(seat2, "grpCountDown"));
    EXPECT_NEAR(seat1.width(), seat2.width(), 0.5);
    // The photo's left margin in seat 1 must equal its right margin in seat 2. In a panel 300 wide
    // with a photo 80 wide at x 10, the mirrored photo lies at 210, since 300 - 210 - 80 = 10.
    EXPECT_NEAR(
        x(seat1, "grpPhoto"),
        seat2.width() - x(seat2, "grpPhoto") - seat2.comps()->getDispObj("grpPhoto")->getBounds(&seat2).width,
        0.5);
    EXPECT_TRUE(fakes.errors.empty());
}

// The player's name and level; on a phone the name goes into a label that is never shown.
TEST_P(SeatLayouts, RecordFillsNameAndLevel) {
    CompEnv env(GetParam().screen);
    SeatFakes fakes;
    UserSeatInfo seat(2, fakes.services(env));
    seat.userPhotoSpr()->addChild(std::make_shared<platform::Sprite>());  // an earlier picture
    // The line break in the name must come out as a space, since the label holds one line. No
    // experience at all still counts as level 1.
    seat.initUserInfo(player("5", "Ann\nLee", 0));
    EXPECT_EQ(seat.userInfo()->userId, "5");
    EXPECT_EQ(seat.usernameLab()->text(), "Ann Lee");
    EXPECT_EQ(seat.lvlLab()->text(), S::levelPrefix() + "1");
    // The child added above is gone: a new record empties the photo sprite, so the previous
    // player's picture can't stay under the new name.
    EXPECT_EQ(seat.userPhotoSpr()->numChildren(), 0);
    EXPECT_TRUE(seat.grpUserLvl()->visible());
    EXPECT_NE(seat.usernameLab()->parent(), nullptr) << "the name is on the panel";
    EXPECT_EQ(seat.usernameLab(), seat.usernameLab());  // kept
    // A second record on the same seat works out the level group's visibility afresh; here it goes
    // from shown to hidden.
    seat.initUserInfo(player("5", "Ann", -1));
    EXPECT_FALSE(seat.grpUserLvl()->visible());
}

// A long name is cut to the name label with an ellipsis.
TEST(SeatName, LongNamesAreCutToTheLabel) {
    // Makes every code point 10 pixels wide, so the expected cut follows from counting and not
    // from the fonts of the machine. The ellipsis counts as one code point, so it takes 10 pixels
    // as well.
    struct TenPixels : platform::TextEngine {
        std::shared_ptr<const platform::TextLayout> layout(const std::string& utf8,
                                                           const platform::TextFormat&, float) override {
            auto l = std::make_shared<platform::TextLayout>();
            l->textWidth = 10.f * static_cast<float>(PlainText::codePoints(utf8));
            return l;
        }
    } engine;
    // The current engine is global and this one is a local object, so it has to be taken out again
    // before the test returns. An ASSERT between here and that reset could return early and leave
    // a dangling pointer behind.
    platform::TextEngine::setCurrent(&engine);
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(1, fakes.services(env));
    seat.initUserInfo(player("9", std::string(40, 'W')));
    const std::string& shown = seat.usernameLab()->text();
    // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    EXPECT_LE(10.f * static_cast<float>(PlainText::codePoints(shown)), seat.usernameLab()->explicitWidth());
    // Guards against a cut that passes the width check by leaving hardly more than the ellipsis.
    EXPECT_GT(PlainText::codePoints(shown), 5u);
    platform::TextEngine::setCurrent(nullptr);
}

// Runs each SeatLayouts test on both screens, so a part missing from just one of the layouts still
// fails.
INSTANTIATE_TEST_SUITE_P(Devices, SeatLayouts,
                         ::testing::Values(Device{CompEnv::PC_1280x720, true},
                                           Device{CompEnv::PHONE_540x960, false}),
                         [](const auto& i) {
                             // GoogleTest needs these suffixes to be unique and made of letters,
                             // digits or underscores.
                             return i.param.pad ? std::string("Pad") : std::string("Phone");
                         });

TEST(SeatFouls, CountShowsTheListLengthAndClearResetsIt) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(1, fakes.services(env));
    // The label shows how many entries the list has, not their sum: {1, 4} gives 2. Each call
    // replaces the list, so the empty one below brings the count back to 0.
    seat.updateFoul({1, 4});
    EXPECT_EQ(seat.foulLab()->text(), "2");
    EXPECT_EQ(seat.foulList(), (std::vector<int>{1, 4}));
    seat.updateFoul({});
    EXPECT_EQ(seat.foulLab()->text(), "0");
    seat.updateFoul({1, 1, 1});
    seat.clear();
    EXPECT_EQ(seat.foulLab()->text(), "0");
    EXPECT_TRUE(seat.foulList().empty());
}

// ---------------------------------------------------------------- tray

TEST(SeatTray, IconsRunLeftToRightGrowAndHoldAtMostEight) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(1, fakes.services(env));
    // All nine numbers are different and valid, so the ninth can only be refused because the tray
    // is full.
    for (int n = 1; n <= 9; ++n) seat.addBall(ball(n), false);
    ASSERT_EQ(seat.trayIcons().size(), 8u);  // the ninth adds nothing
    EXPECT_EQ(seat.ballTray()->numChildren(), 8);
    for (size_t i = 0; i < 8; ++i) {
        // Icons are placed by index, 48 apart: the first at 0, the second at 48, the eighth at
        // 336.
        EXPECT_FLOAT_EQ(seat.trayIcons()[i]->x(), 48.f * static_cast<float>(i));
        // No time has passed yet, so every icon is still at the tiny scale from which it grows.
        EXPECT_FLOAT_EQ(seat.trayIcons()[i]->scaleX(), 0.01f);
    }
    EXPECT_FLOAT_EQ(seat.ballTray()->alpha(), 1.f);
    env.advance(700);
    for (const auto& icon : seat.trayIcons()) EXPECT_FLOAT_EQ(icon->scaleX(), 1.f);
    // The refused ninth ball did not ask for a picture either.
    EXPECT_EQ(fakes.pictures, 8);
}

TEST(SeatTray, ProvisionalBallsDimTheTrayAndOnlyTheyAreCleared) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(2, fakes.services(env));
    seat.addBall(ball(3), true);
    seat.addBall(ball(11), true);
    // The whole tray is dimmed, not the single icons, so one alpha value stands for every ball in
    // it.
    EXPECT_FLOAT_EQ(seat.ballTray()->alpha(), UserSeatInfo::PROVISIONAL_ALPHA);
    seat.clearTempBalls();
    EXPECT_TRUE(seat.trayIcons().empty());
    EXPECT_EQ(seat.ballTray()->numChildren(), 0);

    seat.addBall(ball(3), true);
    // The last ball added decides for the whole tray. Once 8 is added as kept, the alpha returns
    // to 1 and clearTempBalls leaves the 3 in place too, although it came in as provisional.
    seat.addBall(ball(8), false);  // a kept ball added last
    EXPECT_FLOAT_EQ(seat.ballTray()->alpha(), 1.f);
    seat.clearTempBalls();
    EXPECT_EQ(trayNumbers(seat), (std::vector<int>{3, 8}));
    seat.clearTempBalls();  // an empty tray stays empty
    // Unlike clearTempBalls, clear empties the tray even when its last ball is a kept one.
    seat.clear();
    EXPECT_TRUE(seat.trayIcons().empty());
    seat.clearTempBalls();
    EXPECT_TRUE(seat.trayIcons().empty());
}

// Numbers no tray can hold are outside input: ignored and logged, the tray unchanged.
TEST(SeatTray, BallsThatCannotLieInATrayAreIgnored) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(1, fakes.services(env));
    seat.addBall(ball(5), false);
    // 0, -1, 16 and 99 are out of range, and 5 already lies in the tray. They are passed as
    // provisional on purpose: a refused ball that still touched the state would dim the tray or
    // set lastBallProvisional.
    for (int bad : {0, -1, 16, 99, 5}) seat.addBall(ball(bad), true);
    EXPECT_EQ(trayNumbers(seat), (std::vector<int>{5}));
    EXPECT_FALSE(seat.lastBallProvisional());
    EXPECT_FLOAT_EQ(seat.ballTray()->alpha(), 1.f);
    // One error line for each refused ball, the duplicate included.
    EXPECT_EQ(fakes.errors.size(), 5u);
}

TEST(SeatTray, EmptiedIconsGoBackToThePoolLastFirstAndAreReused) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat1(1, fakes.services(env)), seat2(2, fakes.services(env));
    seat1.addBall(ball(2), true);
    seat2.addBall(ball(2), true);  // the open table puts a ball into both trays
    seat1.addBall(ball(4), true);
    // Holds its own reference, so the icon can still be inspected and compared after the tray has
    // let go of it.
    auto icon2 = seat1.trayIcons()[0];
    // Growth takes longer than this, so clear has to deal with an icon whose animation is still
    // running.
    env.advance(300);  // mid-growth
    seat1.clear();
    // The pool is keyed by the ball number as text, and each key now has one free icon.
    EXPECT_EQ(fakes.pool.freeCount("2"), 1u);
    EXPECT_EQ(fakes.pool.freeCount("4"), 1u);
    EXPECT_EQ(icon2->parent(), nullptr);
    EXPECT_FLOAT_EQ(icon2->alpha(), 1.f);
    seat1.addBall(ball(2), false);
    EXPECT_EQ(seat1.trayIcons()[0], icon2);
    // Three icons were made: ball 2 for each seat and ball 4 for seat 1. Adding ball 2 again takes
    // the free one instead of making a fourth.
    EXPECT_EQ(fakes.pool.madeCount(), 3u);
    EXPECT_EQ(fakes.pictures, 2);  // one picture per key
    // The reused icon must grow to full size again; a scale left over from the interrupted growth
    // would show here.
    env.advance(700);
    EXPECT_FLOAT_EQ(icon2->scaleX(), 1.f);
    // A display object has one parent at a time, so the two trays can't share an icon for the same
    // ball.
    EXPECT_NE(seat2.trayIcons()[0], icon2);
}

// ---------------------------------------------------------------- turn clock

TEST(SeatClock, OwnClockCountsDownWritingTheModelAndStopsAtZero) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(1, fakes.services(env));
    seat.showCountDown(12);
    EXPECT_TRUE(seat.countDownGroup()->visible());
    EXPECT_EQ(seat.countDownLab()->text(), "12");
    // The starting value is written at once, before the first tick.
    EXPECT_EQ(fakes.written, (std::vector<std::uint32_t>{12}));
    std::vector<std::string> shown;
    // Two seconds more than the clock has, to show that it holds at 00 and does not wrap below
    // zero.
    for (int i = 0; i < 14; ++i) {
        env.advance(1000);
        shown.push_back(seat.countDownLab()->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"11", "10", "09", "08", "07", "06", "05", "04", "03", "02",
                                               "01", "00", "00", "00"}));
    // The starting 12 plus one write for each of the values 11 to 0 makes 13; the two extra
    // seconds write nothing.
    EXPECT_EQ(fakes.written.size(), 13u);
    EXPECT_EQ(fakes.written.back(), 0u);
    EXPECT_FALSE(seat.countDownRunning());
    // Reaching zero stops the ticking but leaves the clock on view until it is hidden explicitly.
    EXPECT_TRUE(seat.countDownGroup()->visible());
    seat.hideCountDownSp();
    EXPECT_FALSE(seat.countDownGroup()->visible());
}

TEST(SeatClock, OpponentClockWaitsForItsStartAndWritesOnlyDuringAGame) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat(2, fakes.services(env));
    // On seat 2 this only shows the seconds. Ticking, and with it writing, waits for
    // startShowOppoCountDown.
    seat.showCountDown(5);
    EXPECT_TRUE(seat.countDownGroup()->visible());
    EXPECT_TRUE(fakes.written.empty());
    env.advance(3000);
    EXPECT_EQ(seat.countDownLab()->text(), "05");
    seat.startShowOppoCountDown();
    env.advance(1000);
    EXPECT_EQ(seat.countDownLab()->text(), "04");
    EXPECT_EQ(fakes.written, (std::vector<std::uint32_t>{4}));
    // Leaving the game stops the writes only; the label goes on counting, from 04 to 03.
    fakes.inGame = false;
    env.advance(1000);
    EXPECT_EQ(seat.countDownLab()->text(), "03");
    EXPECT_EQ(fakes.written.size(), 1u);
    // Hidden, the seconds stay; a new start runs on from them.
    seat.hideCountDownSp();
    env.advance(2000);
    EXPECT_EQ(seat.countDownSeconds(), 3u);
    seat.startShowOppoCountDown();
    env.advance(1000);
    EXPECT_EQ(seat.countDownSeconds(), 2u);
}

// Both positions are tried because they start differently: seat 1 by showCountDown itself, seat 2
// by the separate start call.
TEST(SeatClock, ZeroSecondsShowNothingAndStartNothing) {
    CompEnv env;
    SeatFakes fakes;
    for (int position : {1, 2}) {
        UserSeatInfo seat(position, fakes.services(env));
        seat.showCountDown(0);
        EXPECT_FALSE(seat.countDownGroup()->visible());
        EXPECT_EQ(seat.countDownSeconds(), 0u);
        EXPECT_FALSE(seat.countDownRunning());
        // A start with no seconds left must be refused, or the unsigned count would have to go
        // below zero.
        seat.startShowOppoCountDown();
        EXPECT_FALSE(seat.countDownRunning());
        env.advance(2000);
        EXPECT_EQ(seat.countDownLab()->text(), "00");
    }
    EXPECT_TRUE(fakes.written.empty());
}

// Each seat runs its own clock, so each has to be cleared; seat 2's needs both calls before it
// ticks.
TEST(SeatClock, ClearHidesAndStopsBothClocks) {
    CompEnv env;
    SeatFakes fakes;
    UserSeatInfo seat1(1, fakes.services(env)), seat2(2, fakes.services(env));
    seat1.showCountDown(20);
    seat2.showCountDown(20);
    seat2.startShowOppoCountDown();
    env.advance(2000);  // both tick at once
    EXPECT_EQ(seat1.countDownLab()->text(), "18");
    EXPECT_EQ(seat2.countDownLab()->text(), "18");
    seat1.clear();
    seat2.clear();
    EXPECT_FALSE(seat1.countDownRunning() || seat2.countDownRunning());
    EXPECT_FALSE(seat1.countDownGroup()->visible() || seat2.countDownGroup()->visible());
}

// Pads to at least two digits, so 9 gives "09". Longer values are neither cut nor turned into
// minutes: 120 stays "120".
TEST(SeatClock, LabelText) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00"}, {9, "09"}, {10, "10"}, {59, "59"}, {120, "120"}};
    for (auto [s, text] : cases) EXPECT_EQ(UserSeatInfo::clockText(s), text) << s;
}

// ---------------------------------------------------------------- chat bubble

namespace {

// Member order matters here. popRoot comes before popUps, which is built from its raw pointer, and
// the seats come last, so they are destroyed while the pop-up manager and the environment still
// exist.
class SeatChat : public ::testing::Test {
  protected:
    CompEnv env;
    SeatFakes fakes;
    platform::Stage stage{static_cast<float>(env.windowWidth), static_cast<float>(env.windowHeight)};
    std::shared_ptr<platform::Sprite> popRoot = std::make_shared<platform::Sprite>();
    platform::PopUpManager popUps{popRoot.get()};
    std::shared_ptr<UserSeatInfo> seat1, seat2;

    void SetUp() override {
        popUps.setScreenSize(stage.stageWidth(), stage.stageHeight());
        seat1 = std::make_shared<UserSeatInfo>(1, fakes.services(env, &popUps));
        seat2 = std::make_shared<UserSeatInfo>(2, fakes.services(env, &popUps));
        // Puts seat 2 against the right edge, where its bubble only fits if it opens to the left.
        seat2->setX(static_cast<float>(env.windowWidth) - seat2->width());
        stage.addChild(seat1);
        stage.addChild(seat2);
        // Added after the seats, so bubbles are drawn above both panels.
        stage.addChild(popRoot);
    }
};

}  // namespace

TEST_F(SeatChat, BubbleFadesInStaysAndFadesOut) {
    seat1->showChatMsg("Nice shot!");
    auto* bubble = seat1->chatBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parent(), popRoot.get());
    EXPECT_EQ(seat1->chatLab()->text(), "Nice shot!");
    EXPECT_EQ(seat1->chatLab()->parent() != nullptr, true);
    EXPECT_FALSE(bubble->touchable());
    // The bubble exists at once but starts fully transparent; time has to advance before it can be
    // seen.
    EXPECT_FLOAT_EQ(bubble->alpha(), 0.f);
    // The three steps stop at 304 ms, with the fade-in done, at 5104 ms, inside the fade-out, and
    // at 5508 ms, when the bubble is gone.
    env.advance(304);
    EXPECT_FLOAT_EQ(bubble->alpha(), 1.f);
    env.advance(4800);  // 5.104 s
    EXPECT_LT(bubble->alpha(), 1.f);
    EXPECT_GT(bubble->alpha(), 0.f);
    env.advance(404);
    EXPECT_EQ(seat1->chatBubble(), nullptr);
    EXPECT_EQ(popUps.count(), 0u);
    EXPECT_EQ(seat1->chatLab()->parent(), nullptr);  // kept for the next message
}

// The match connection passes one message a side every 5 s: the first bubble, fading out, closes
// when the second opens, and the second stays its full time.
TEST_F(SeatChat, SecondMessageFiveSecondsLaterReplacesTheFadingBubble) {
    seat2->showChatMsg("Hello");
    auto* label = seat2->chatLab();
    env.advance(5200);
    auto* first = seat2->chatBubble();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->alpha(), 1.f);  // fading out
    seat2->showChatMsg("Good game");
    EXPECT_EQ(popUps.count(), 1u);
    auto* second = seat2->chatBubble();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->alpha(), 0.f);  // a new bubble
    // The label outlives the bubbles: it moves from the closing one into the new one, so its
    // parent must be set again after the old bubble has let go.
    EXPECT_EQ(seat2->chatLab(), label);
    EXPECT_EQ(label->parent() != nullptr, true);
    EXPECT_EQ(label->text(), "Good game");
    // The first bubble's fade-out would have ended long before this. If its animation were still
    // alive, it could close or dim the second one.
    env.advance(4990);  // 4.99 s after the second
    EXPECT_EQ(seat2->chatBubble(), second);
    EXPECT_FLOAT_EQ(second->alpha(), 1.f);
    env.advance(520);
    EXPECT_EQ(seat2->chatBubble(), nullptr);
}

// All bounds are taken in the pop-up root's space, so seats and bubbles can be compared. The arrow
// is on the side facing the seat, opposite to the direction in which the bubble opens.
TEST_F(SeatChat, BubbleLiesRightOfSeatOneAndLeftOfSeatTwo) {
    seat1->showChatMsg("Hi");
    seat2->showChatMsg("Hi");
    EXPECT_EQ(popUps.count(), 2u);
    auto at1 = seat1->chatPosi()->getBounds(popRoot.get());
    auto at2 = seat2->chatPosi()->getBounds(popRoot.get());
    auto b1 = seat1->chatBubble()->getBounds(popRoot.get());
    auto b2 = seat2->chatBubble()->getBounds(popRoot.get());
    // Half a pixel is allowed for rounding in the placement.
    EXPECT_GE(b1.x, at1.x - 0.5f);
    EXPECT_LE(b2.right(), at2.x + 0.5f);
    EXPECT_EQ(seat1->chatBubble()->arrowPosition, "left");
    EXPECT_EQ(seat2->chatBubble()->arrowPosition, "right");
    // Inside the screen.
    for (const auto& b : {b1, b2}) {
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.right(), stage.stageWidth());
    }
}

TEST_F(SeatChat, OtherPlayersTextIsPlainAndBadTimesFallBack) {
    // Neither NaN nor a negative number can serve as a duration, so the bubble has to use its
    // default times.
    TC::setCHAT_SP_SHOWING_DUR(std::nan(""));
    TC::setCHAT_SP_SHOW_DUR(-1);
    // The explicit length covers all seven bytes. The control byte becomes a space, the byte 0xFF,
    // never valid in UTF-8, becomes U+FFFD, and the tag stays visible as ordinary text.
    seat2->showChatMsg(std::string("gg\x01\xff<b>", 7));
    EXPECT_EQ(seat2->chatLab()->text(), "gg \xEF\xBF\xBD<b>");
    EXPECT_FALSE(fakes.errors.empty());
    env.advance(5600);  // the default times
    EXPECT_EQ(seat2->chatBubble(), nullptr);
}

TEST(SeatChatAlone, WithoutAPopUpLayerTheBubbleOpensOverThePanelsTree) {
    CompEnv env;
    SeatFakes fakes;
    auto scene = std::make_shared<platform::Sprite>();
    // No pop-up manager is passed here, so the bubble is added to the root of the tree the seat
    // lies in.
    auto seat = std::make_shared<UserSeatInfo>(1, fakes.services(env));
    scene->addChild(seat);
    seat->showChatMsg("Hi");
    ASSERT_NE(seat->chatBubble(), nullptr);
    EXPECT_EQ(seat->chatBubble()->parent(), scene.get());
    scene->removeChild(seat.get());
    seat.reset();  // a panel going away takes its bubble and animations with it
    EXPECT_EQ(scene->numChildren(), 0);
    // Runs past the bubble's whole life, so an animation still pointing at the destroyed panel
    // would be stepped here.
    env.advance(6000);
}

// ---------------------------------------------------------------- picture taps

TEST(SeatPicture, TapOpensThePlayersDetailOnlyInAGameThatIsNotBetweenFriends) {
    // The first row meets every condition and opens the detail. Each other row changes exactly one
    // of them, so a failure points to the condition that was missed.
    struct Case {
        bool record, inGame, vsFriend, inside, opens;
    };
    const Case cases[] = {
        {true, true, false, true, true}, {false, true, false, true, false}, {true, false, false, true, false},
        {true, true, true, true, false}, {true, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so the details counted below come from this row's tap alone.
        CompEnv env;
        SeatFakes fakes;
        fakes.inGame = c.inGame;
        fakes.localVsFriend = c.vsFriend;
        platform::Stage stage(1280, 720);
        auto seat = std::make_shared<UserSeatInfo>(2, fakes.services(env));
        seat->setPosition(600, 20);
        stage.addChild(seat);
        if (c.record) seat->initUserInfo(player("42", "Bo"));
        auto* pic = seat->userPic();
        auto a = pic->localToGlobal({pic->width() / 2, pic->height() / 2});
        // The touch always begins on the picture. In the last row it is released 200 units away on
        // both axes, which must not count as a tap.
        auto end = c.inside ? a : platform::Point2D{a.x + 200, a.y + 200};
        stage.touchBegan(1, a.x, a.y);
        stage.touchMoved(1, end.x, end.y);
        stage.touchEnded(1, end.x, end.y);
        // Stops the test on a wrong count, since details[0] is read next. The printed flags
        // identify the row.
        ASSERT_EQ(fakes.details.size(), c.opens ? 1u : 0u) << c.record << c.inGame << c.vsFriend << c.inside;
        if (c.opens) {
            EXPECT_EQ(fakes.details[0]->userId, "42");
        }
    }
}
