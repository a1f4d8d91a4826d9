/*
 * Checks the text of the time-mode top bar and the layout of its screen. The fixture lets the base
 * environment build its usual scene and table, takes both off the facade, then registers the
 * time-mode proxies, their scene mediator and finally the same table again. After that a test
 * sends notifications, or has the game proxy publish its values, and reads the labels back. The
 * formatting test needs no scene, because it calls the bar's static helpers directly.
 */
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/view/game/TimeModeGameMainMediator.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// The time-mode scene in place of the normal one, over the same table and art.
class TimeModeScene : public SceneTestEnv {
  protected:
    void enterTime(Screen screen) {
        enter(screen);
        // The scene is cleared while the pointer still exists, then unregistered and released, so
        // that it does not answer the notifications meant for the time-mode scene.
        scene->clear();
        facade().removeMediator(NormalGameMainMediator::NAME);
        scene.reset();
        // Only the registration ends here. The fixture's pointer keeps the table alive, and it is
        // registered again as the last step, behind the new scene.
        facade().removeMediator(TableMediator::NAME);

        UiTimeModeGame::Env view;
        view.base.cues.clock = &frames;
        view.base.cues.timers = &loop.timers();
        view.base.angle.juggler = &juggler;
        view.aims = Aims::Services{};
        // Two tools of type 0 are in stock and none of the other types.
        view.aims->stock = [](int type) { return type == 0 ? 2 : 0; };
        view.aims->useAimTool = [](int) {};
        view.aims->showShopDialog = [](int, int) {};
        AbstractGameMainMediator::Services base;
        // Reads the fixture's pointer at each call instead of holding the one current now.
        base.table = [this] { return table.get(); };
        base.juggler = &juggler;
        base.showGiveUpDialog = [this](const std::string& text) { giveUps.push_back(text); };
        base.logError = [this](const std::string& l) { errors.push_back(l); };
        timeConfig = std::make_shared<TimeModeConfigProxy>();
        facade().registerProxy(timeConfig);
        // The game proxy receives a raw pointer to the config proxy, so the config has to exist
        // first and outlive it.
        timeGame = std::make_shared<TimeModeGameDataProxy>(timeConfig.get());
        facade().registerProxy(timeGame);
        time = std::make_shared<TimeModeGameMainMediator>(std::move(view), std::move(base));
        facade().registerMediator(time);
        time->ready();
        facade().registerMediator(table);
    }
    void TearDown() override {
        // The pointer is null in a test that never called enterTime.
        if (time) {
            time->clear();
            facade().removeMediator(TimeModeGameMainMediator::NAME);
        }
        time.reset();
        SceneTestEnv::TearDown();
    }
    // Valid only after enterTime, since it dereferences the mediator.
    TimeModeTopComp& bar() const { return *time->uiTimeModeGame().timeModeVal(); }

    std::shared_ptr<TimeModeConfigProxy> timeConfig;
    std::shared_ptr<TimeModeGameDataProxy> timeGame;
    std::shared_ptr<TimeModeGameMainMediator> time;
};

TEST(TimeModeTopBar, ValuesAreWrittenAsTheBarShowsThem) {
    struct Row {
        double multiple;
        const char* text;
    } multiples[] = {{1, "1.0"}, {1.5, "1.5"}, {2.5, "2.5"}, {3, "3.0"}, {12, "12.0"}};
    for (const auto& r : multiples)
        EXPECT_EQ(TimeModeTopComp::multipleText(r.multiple), r.text) << r.multiple;
    // Minutes are not padded and seconds take two digits: 75 is 1 * 60 + 15, so "1:15". Ten
    // minutes stay "10:00", and a negative time reads as zero.
    struct Time {
        int seconds;
        const char* text;
    } times[] = {{120, "2:00"}, {75, "1:15"}, {5, "0:05"}, {0, "0:00"}, {-3, "0:00"}, {600, "10:00"}};
    for (const auto& t : times) EXPECT_EQ(TimeModeTopComp::timeText(t.seconds), t.text) << t.seconds;
}

TEST_F(TimeModeScene, TheTopBarFollowsTheTimeModeGame) {
    enterTime(Screen::Pc);
    // Each caption is set off from its value: "Score: 0", never "Score0".
    EXPECT_EQ(bar().mInfoTxt()->text(), S::tm_m() + ": ");
    EXPECT_EQ(bar().sInfoTxt()->text(), S::tm_s() + ": ");
    EXPECT_EQ(bar().cInfoTxt()->text(), S::tm_c() + ": ");
    EXPECT_EQ(bar().tInfoTxt()->text(), S::tm_t() + ": ");
    // Each caption stays inside its box, drawn smaller when its text is wider than the room.
    platform::UIControl::validateTree(bar());
    // The bounds are taken in the parent's coordinates, so a negative x would mean that the text
    // sticks out past the left edge of its box.
    for (platform::Label* caption :
         {bar().mInfoTxt(), bar().sInfoTxt(), bar().cInfoTxt(), bar().tInfoTxt()}) {
        SCOPED_TRACE(caption->text());
        EXPECT_GE(caption->getBounds(caption->parent()).x, 0.0f);
    }
    // The expected text comes from the model's own multiple, so the check does not depend on the
    // configured starting value.
    timeGame->updateAllDataView();
    EXPECT_EQ(bar().mValTxt()->text(), TimeModeTopComp::multipleText(timeGame->multiple()));
    // These values come from the test and not from the model, so the labels have to follow the
    // notification bodies.
    facade().sendNotification(F::UPDATE_TIMEMODE_MULTIPLE, 2.5);
    facade().sendNotification(F::UPDATE_TIMEMODE_SCOER, 12345);
    facade().sendNotification(F::UPDATE_TIMEMODE_COMBO, 7);
    facade().sendNotification(F::UPDATE_TIMEMODE_TIME, 75);
    EXPECT_EQ(bar().mValTxt()->text(), "2.5");
    EXPECT_EQ(bar().sValTxt()->text(), "12345");
    EXPECT_EQ(bar().cValTxt()->text(), "7");
    EXPECT_EQ(bar().tValTxt()->text(), "1:15");
    facade().sendNotification(F::UPDATE_TIMEMODE_MULTIPLE, 3.0);
    EXPECT_EQ(bar().mValTxt()->text(), "3.0");
}

// No seats, no help button, only the golden aim tool, the bar across the screen; the cue choice
// on the PC edition only.
void expectTimeModeLayout(UiTimeModeGame& ui, bool pc) {
    EXPECT_FALSE(ui.seat1());
    EXPECT_FALSE(ui.seat2());
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller should not
    // rely on it to guard later lines.
    ASSERT_TRUE(ui.aimTools());
    EXPECT_TRUE(ui.aimTools()->parent());
    ASSERT_TRUE(ui.helpBt());
    EXPECT_FALSE(ui.helpBt()->parent()) << "built, placed nowhere";
    EXPECT_EQ(static_cast<bool>(ui.choiceCueBt()), pc);
    ASSERT_TRUE(ui.timeModeVal()->background());
    EXPECT_FLOAT_EQ(ui.timeModeVal()->background()->width(),
                    static_cast<float>(common::ScreenUtils::realScreenWidth()))
        << "the bar spans the screen";
    EXPECT_EQ(ui.optionButtonsGroup()->numChildren(), 3) << "mute, feedback, exit";
}

TEST_F(TimeModeScene, ThePcLayout) {
    enterTime(Screen::Pc);
    expectTimeModeLayout(time->uiTimeModeGame(), true);
}

TEST_F(TimeModeScene, ThePhoneLayout) {
    enterTime(Screen::Phone);
    expectTimeModeLayout(time->uiTimeModeGame(), false);
}

}  // namespace
