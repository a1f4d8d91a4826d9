/*
 * Checks the theme, the small widgets and the shipped layouts by reading their state, with no
 * picture drawn. Tests that need a UI build a UiEnv first, which must outlive the widgets declared
 * after it, and widgets are validated before their formats, skins or sizes are read. Time moves
 * only through env.advance(), so countdowns and held buttons run without real waiting. Presses are
 * made by calling trigger() or press(), and the events that come back are collected and compared
 * in order.
 */
#include <gtest/gtest.h>

#include "UiEnv.h"
#include "billiard/view/compoment/TimeCountDown.h"
#include "billiard/view/fui/AddSubButtonsComp.h"
#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/ExitButton.h"
#include "billiard/view/fui/LeftRightButtonsComp.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/UserValComp.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Image.h"
#include "platform/ui/TextInput.h"

using namespace billiard;
using platform::TextFormat;

TEST(ThemeSizes, ScaledAndRoundedHalvesUpAfterCuttingFractions) {
    struct Case {
        double design, scale;
        int px;
    };
    // The products ending in .5 pin the rounding: 14 x 0.75 = 10.5 gives 11 and 18 x 1.25 = 22.5
    // gives 23, where rounding halves to even would give 10 and 22. The sizes with a fraction of
    // their own, such as 23.4, come down to the whole number.
    const Case cases[] = {{14, 0.75, 11}, {18, 0.75, 14}, {20, 0.75, 15}, {11.2, 1, 11}, {16.2, 1, 16},
                          {23.4, 1, 23},  {22, 1.25, 28}, {18, 1.25, 23}, {14, 1.25, 18}};
    for (const auto& c : cases)
        EXPECT_EQ(BaseThemes::scaledSize(c.design, c.scale), c.px) << c.design << " x " << c.scale;
}

// The language matters for the first and the third flag, where "en" gives Arial. With the second
// flag, or with none set, even "zh-CN" gets the generic "_sans".
TEST(ThemeFonts, DeviceFontByEditionAndLanguage) {
    EXPECT_EQ(BaseThemes::deviceFont(true, false, false, "zh-CN"), "微软雅黑");
    EXPECT_EQ(BaseThemes::deviceFont(true, false, false, "en"), "Arial");
    EXPECT_EQ(BaseThemes::deviceFont(false, true, false, "zh-CN"), "_sans");
    EXPECT_EQ(BaseThemes::deviceFont(false, false, true, "zh-CN"), "Heiti SC Light");
    EXPECT_EQ(BaseThemes::deviceFont(false, false, true, "en"), "Arial");
    EXPECT_EQ(BaseThemes::deviceFont(false, false, false, "zh-CN"), "_sans");
    // Pins the number of style names, so adding or removing one has to be matched here.
    EXPECT_EQ(StyleNames::ALL.size(), 57u);
}

TEST(ThemeStyles, NamedLabelsButtonsAndDefaults) {
    UiEnv env(true, "en", false);  // factor 1.25 on the PC edition
    // Validation is what applies the theme, so the label is validated before it is handed back and
    // its format read.
    auto styled = [](const std::string& style) {
        auto l = common::FUIUtils::genLabel(nullptr, style);
        l->validate();
        return l;
    };
    auto small = styled(StyleNames::LABEL_RIGHT_SMALL);
    EXPECT_EQ(small->textFormat().size, 20);  // 16 x 1.25
    EXPECT_EQ(small->textFormat().color, BaseThemes::COLOR_LIGHT_TEXT);
    EXPECT_EQ(small->textFormat().align, "right");
    EXPECT_EQ(small->textFormat().font, "Arial");
    auto bold = styled(StyleNames::LABEL_EXTRALARGE_CENTER_BOLD);
    EXPECT_TRUE(bold->textFormat().bold);
    EXPECT_TRUE(bold->textFormat().wordWrap);
    auto coin = styled(StyleNames::LABEL_LEFT_REGULAR_COIN);
    EXPECT_EQ(coin->textFormat().font, BaseThemes::FONT_SOURCE_SANS_PRO_BLACK);
    EXPECT_EQ(coin->textFormat().color, BaseThemes::COLOR_COIN_TEXT);
    auto count = styled(StyleNames::LABEL_COUNT_DOWN);
    // Letter spacing keeps its fraction, whereas font sizes are brought to whole pixels.
    EXPECT_FLOAT_EQ(count->textFormat().letterSpacing, 12.5f);
    // A named style keeps its colour when disabled; an unnamed label turns grey.
    coin->setEnabled(false);
    // currentFormat() follows the enabled state, which is why it is read here in place of
    // textFormat().
    EXPECT_EQ(coin->currentFormat().color, BaseThemes::COLOR_COIN_TEXT);
    auto plain = styled("");
    plain->setEnabled(false);
    EXPECT_EQ(plain->currentFormat().color, BaseThemes::COLOR_DISABLED_TEXT);
    auto unknown = styled("NO_SUCH_STYLE");
    // An unknown style name is no error: the label falls back to the default, 18 x 1.25 = 22.5,
    // rounded up to 23.
    EXPECT_EQ(unknown->textFormat().size, 23);  // the default 18

    auto red = common::FUIUtils::genButton(nullptr, 10, 10, true);
    red->validate();
    EXPECT_TRUE(red->labelFormat().bold);
    auto smallGreen = common::FUIUtils::genButton();
    smallGreen->setStyleName(StyleNames::BUTTON_SMALL_GREEN_BUTTON);
    smallGreen->validate();
    EXPECT_EQ(smallGreen->labelFormat().size, 20);
    EXPECT_FALSE(smallGreen->labelFormat().bold);
    // A text input with the named input style looks like any other input.
    platform::TextInput a, b;
    b.setStyleName(StyleNames::TEXT_INPUT_ML_REGULAR_LEFT);
    a.validate();
    b.validate();
    // Compares the whole format of a plain input with that of a named one, so a difference in any
    // compared field fails.
    EXPECT_EQ(a.textFormat(), b.textFormat());
    EXPECT_TRUE(b.textFormat().wordWrap);
    // The close button ignores the theme.
    ExitButton exit;
    exit.setStyleName(StyleNames::BUTTON_RED);
    exit.validate();
    EXPECT_EQ(exit.labelFormat().size, 20);  // the kit's own, untouched
    EXPECT_EQ(BaseThemes::instance()->gutter(), 28);
}

// Follows the label from construction through start() to the end. The label is passed by pointer
// and so is declared before its countdown, which makes it outlive the countdown.
TEST(Widgets, CountDown) {
    UiEnv env(true, "en", false);
    platform::Label lab;
    TimeCountDown zero(&lab, 0);
    // Before start() the label shows the placeholder "00:00:00". The running format has a single
    // hour digit, so the change to "0:00:00" below proves that start() wrote the text, even for a
    // countdown of zero.
    EXPECT_EQ(lab.text(), "00:00:00");
    int done = 0;
    zero.onComplete = [&] { ++done; };
    zero.start();
    EXPECT_EQ(lab.text(), "0:00:00");
    EXPECT_FALSE(zero.running());
    platform::Label lab2;
    TimeCountDown two(&lab2, 2);
    two.onComplete = [&] { ++done; };
    two.start();
    EXPECT_EQ(lab2.text(), "0:00:02");
    env.advance(1000);
    EXPECT_EQ(lab2.text(), "0:00:01");
    env.advance(1000);
    EXPECT_EQ(lab2.text(), "0:00:00");
    // Both callbacks add to the same counter, so the two countdowns together may report completion
    // just once, although both have stopped by now.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(two.running());
    platform::Label lab3;
    // With the shorter placeholder and a last argument of 1 the hours are left out: 65 seconds are
    // shown as 1 minute and 05 seconds.
    TimeCountDown minutes(&lab3, 65, "00:00", 1);
    EXPECT_EQ(lab3.text(), "00:00");
    minutes.start();
    EXPECT_EQ(lab3.text(), "1:05");
}

TEST(Widgets, ValuesArrowsAndSteppers) {
    UiEnv env(true, "en", false);
    UserValComp coins(UserValComp::COIN);
    coins.setVal(1234567);
    EXPECT_EQ(coins.label()->text(), "1,234,567");
    EXPECT_EQ(coins.label()->styleName(), "LABEL_LEFT_REGULAR_COIN");
    UserValComp heart(UserValComp::HEART);
    EXPECT_EQ(heart.icon()->name(), "iconHeart0000");
    EXPECT_EQ(heart.label()->styleName(), "LABEL_LEFT_REGULAR_DIAMOND");

    LeftRightButtonsComp list;
    std::vector<std::string> events;
    // Records the event's data, or "none" when it carries nothing. The cast throws if the data is
    // not a std::string, so a change of its type fails the test too.
    list.addEventListener(platform::UIControl::CHANGE, [&](platform::DisplayEvent& e) {
        events.push_back(e.data().has_value() ? std::any_cast<std::string>(e.data()) : "none");
    });
    list.setValArray({0.1, 0.25, 0.5, 1, 5, 10});
    list.setValIdx(1);
    EXPECT_DOUBLE_EQ(list.xVal(), 0.25);
    // From index 1 the first step left reaches index 0 and the second wraps to index 5, whose
    // value is 10. The step right then wraps back to index 0, value 0.1.
    list.left()->trigger();
    list.left()->trigger();
    EXPECT_DOUBLE_EQ(list.xVal(), 10);  // wrapped past the first entry
    list.right()->trigger();
    EXPECT_DOUBLE_EQ(list.xVal(), 0.1);
    list.setValIdx(9);  // outside the list: nothing
    // Setting up the list reports one change without data, and the arrows report their direction.
    // The rejected index 9 adds no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"none", "left", "left", "right"}));

    LeftRightButtonsComp turned(nullptr, 5, 1, true);
    turned.setConfig(true);
    turned.up()->trigger();
    turned.down()->trigger();
    EXPECT_EQ(turned.up()->direct(), "up");
    EXPECT_DOUBLE_EQ(turned.xVal(), 0);  // up and down leave the value alone

    AcrossComp cross;
    cross.setConfig(true);
    cross.xStep = cross.yStep = 0.25;
    cross.setSwapXY(true);
    cross.setRevX(true);
    // With the axes swapped, left and right move y while up and down move x. The steps build on
    // each other: left takes y from 0 to 0.25 and right brings it back, then up and down do the
    // same to x. 0.25 is exact in binary, so no error gathers.
    const std::pair<const char*, std::pair<double, double>> steps[] = {
        {"left", {0, 0.25}}, {"right", {0, 0}}, {"up", {0.25, 0}}, {"down", {0, 0}}};
    for (auto& [d, xy] : steps) {
        cross.arrow(d)->trigger();
        EXPECT_DOUBLE_EQ(cross.xVal(), xy.first) << d;
        EXPECT_DOUBLE_EQ(cross.yVal(), xy.second) << d;
    }

    AddSubButtonsComp stepper;
    int changes = 0;
    stepper.addEventListener(platform::UIControl::CHANGE, [&](platform::DisplayEvent&) { ++changes; });
    EXPECT_EQ(stepper.countLab()->text(), "0");
    stepper.subBt()->trigger();
    EXPECT_EQ(stepper.currVal(), 0);
    stepper.addBt()->trigger();
    EXPECT_EQ(stepper.currVal(), 1);
    stepper.setCurrVal(15);
    stepper.addBt()->trigger();
    EXPECT_EQ(stepper.currVal(), 15);
    // setCurrVal() accepts 20 although the add button stops at 15. Above that limit adding does
    // nothing and subtracting takes one off, hence 19; had the add counted, the result would be
    // 20.
    stepper.setCurrVal(20);
    stepper.addBt()->trigger();
    stepper.subBt()->trigger();
    EXPECT_EQ(stepper.currVal(), 19);
    // The two changes are the steps from 0 to 1 and from 20 to 19. Presses at a limit and calls of
    // setCurrVal() are not reported.
    EXPECT_EQ(changes, 2);
}

// Plays a long hold and a short one through the same calls: holdBegan, a wait, press for the touch
// ending on the arrow, then holdEnded.
TEST(Widgets, HoldToRepeat) {
    UiEnv env(true, "en", false);
    LeftRightButtonsComp pair;
    pair.setConfig(true, true);
    std::vector<std::string> events;
    for (const char* t : {"change", "changing", "changingEnd"}) {
        // The type t is captured by value because the loop variable is gone by the time the events
        // arrive.
        pair.addEventListener(t, [&, t](platform::DisplayEvent& e) {
            events.push_back(std::string(t) +
                             (e.data().has_value() ? ":" + std::any_cast<std::string>(e.data()) : ""));
        });
    }
    pair.holdBegan("right");
    env.advance(650);
    pair.press("right");  // the touch ended on the arrow
    pair.holdEnded();
    // Time runs on after the release so that a repeat still pending would show up in the list.
    env.advance(60);
    // Three repeats during the hold and one step for the final press make 4, matching the three
    // "changing" entries and the one "change:right".
    EXPECT_DOUBLE_EQ(pair.xVal(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "changing", "changing", "change:right",
                                                "changingEnd:right", "changingEnd"}));
    events.clear();
    pair.holdBegan("left");
    env.advance(100);
    pair.press("left");
    pair.holdEnded();
    env.advance(100);
    // 100 ms is too short for a repeat: there is no "changing" entry, and the closing
    // "changingEnd" without data is absent as well. The press still counts as one step.
    EXPECT_EQ(events, (std::vector<std::string>{"change:left", "changingEnd:left"}));
}

TEST(Widgets, ArrowSkinsAreTurnedAgainstTheClock) {
    UiEnv env(true, "en", true);
    ArrowButton down(ArrowButton::DOWN), left(ArrowButton::LEFT);
    down.validate();
    left.validate();
    // A quarter turn swaps the sides, so the down arrow is as wide as the left arrow is high.
    EXPECT_FLOAT_EQ(down.actualWidth(), left.actualHeight());
    auto* holder = dynamic_cast<platform::DisplayContainer*>(down.defaultSkin().get());
    ASSERT_NE(holder, nullptr);
    auto* img = dynamic_cast<platform::Image*>(holder->getChildAt(0));
    EXPECT_EQ(img->name(), "btLeftNormal0000");
    // Minus a quarter turn, in radians. The down arrow has no drawing of its own but reuses the
    // one for left.
    EXPECT_NEAR(img->rotation(), -1.5707963f, 1e-6);
    // Turning an image about its corner moves it off the origin: one 40 wide and 20 high would
    // cover y from -40 to 0. The holder's bounds must start at 0, 0 again, or the skin would be
    // drawn outside its button.
    auto b = holder->getBounds(holder);
    EXPECT_NEAR(b.x, 0, 1e-4);
    EXPECT_NEAR(b.y, 0, 1e-4);
}

TEST(ShippedLayouts, EveryTableLayoutHasItsNamedChildren) {
    struct Case {
        const char* layout;
        std::vector<std::string> children;
        // When set, the child is required on pads and must be missing on phones; when false, it is
        // required on both.
        bool padOnly;
    };
    const std::vector<Case> cases = {
        {"userCoins",
         {"grpFirst", "grpSecond", "grpWait", "imgBg", "labDiamonds", "labCoins", "labHearts", "butEarn",
          "butAddDiamonds", "butAddCoins"},
         false},
        {"userInfo",
         {"grpPhoto", "grpUserPic", "grpDefPic", "grpProgress", "grpAims", "grpUserPhoto", "labUsername",
          "labUserLvl", "butAddAims"},
         false},
        {"onlineRoomItem",
         {"labTitle", "labBet1", "labBet2", "labWin", "labWinCount", "labLost", "labLostCount", "labAim",
          "labUltra", "sprCoin1", "sprCoin2", "grpLvl", "grpUltra", "butPlay"},
         false},
        {"UserSeat1",
         {"grpDefPic", "grpUserPic", "grpUserLvl", "grpUserPhoto", "grpQiao", "grpBallCtr", "grpCountDown",
          "grpChatPosi", "labUserLvl", "labFoulCount", "labCountDown"},
         false},
        {"UserSeat2",
         {"grpDefPic", "grpUserPic", "grpUserLvl", "grpUserPhoto", "grpQiao", "grpBallCtr", "grpCountDown",
          "grpChatPosi", "labUserLvl", "labFoulCount", "labCountDown"},
         false},
        // The phone panels name their player too.
        {"UserSeat1", {"labUsername"}, false},
        {"UserSeat2", {"labUsername"}, false},
        {"UserInfoSimple", {"grpDefPic", "grpUserPic", "grpUserPhoto", "grpUserLvl", "labUserLvl"}, false},
        {"UserInfoDialog",
         {"grpCoin", "grpDefPic", "grpUserPic", "grpUserPhoto", "grpUserLvl", "grpCrown", "imgZhangWin0000",
          "imgZhangLost0000", "labUsername", "labUserLvl"},
         false},
    };
    for (bool pad : {true, false}) {
        // A new environment is built for each device shape and torn down at the end of the pass,
        // so the phone pass does not see the pad's layouts.
        UiEnv env(pad, "en", true);
        for (const auto& c : cases) {
            auto root =
                std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(c.layout));
            // The cast gives null both for a layout that is missing and for one that is no
            // container. The assert ends the whole test there, as the lines below use root.
            ASSERT_NE(root, nullptr) << c.layout;
            EXPECT_EQ(root->name(), "root");
            auto reg = common::FUIUtils::getUiKitComps(root);
            for (const auto& n : c.children) {
                bool has = reg->getDispObj(n) != nullptr;
                EXPECT_EQ(has, pad || !c.padOnly) << c.layout << " " << n << (pad ? " pad" : " phone");
            }
            // The label is checked wherever a layout has it, and layouts without it are passed
            // over.
            if (auto* lvl = reg->getLab("labUserLvl")) {
                EXPECT_EQ(lvl->text(), "Lv.99");
            }
            auto b = root->getBounds(root.get());
            EXPECT_NEAR(b.x, 0, 0.01) << c.layout;  // leading space trimmed
            EXPECT_NEAR(b.y, 0, 0.01) << c.layout;
        }
    }
}
