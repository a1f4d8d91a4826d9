/*
 * Drives the lobby's two button groups through recorded services and compares the resulting call
 * log with the expected text. A test builds the component from a LobbyEnv's services, triggers a
 * button directly instead of touching the stage, and reads lobby.calls. Where a test needs a
 * different service, it copies the service set, changes one entry and passes the copy in before
 * the component is built. The remaining checks cover skins, child order, spacing and the mute
 * toggle's link to the stored setting.
 */
#include <gtest/gtest.h>

#include "LobbyEnv.h"
#include "billiard/view/fui/comp/lobby/MainButtons.h"
#include "billiard/view/fui/comp/lobby/MainOptionsButton.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Image.h"

using namespace billiard;

namespace {

// Both casts may fail, and then the result is an empty string, so a skin of the wrong kind shows
// up as a failed comparison and not as a null dereference.
std::string skinTexture(const platform::DisplayObjectPtr& skin, int child) {
    auto* s = dynamic_cast<platform::DisplayContainer*>(skin.get());
    auto* img = s ? dynamic_cast<platform::Image*>(s->getChildAt(child)) : nullptr;
    return img ? img->name() : "";
}

struct MainRow {
    int index;
    const char* icon;
    bool diamonds;
    const char* opens;
};

class MainButtonTaps : public ::testing::TestWithParam<MainRow> {};

TEST_P(MainButtonTaps, EachButtonOpensItsDialog) {
    LobbyEnv lobby;
    // The copy keeps the recording callbacks, so calls still land in lobby.calls, while the
    // replaced diamond check stays local to this row.
    auto s = std::make_shared<LobbyServices>(*lobby.services);
    bool diamonds = GetParam().diamonds;
    s->isSupportBuyDiamonds = [diamonds] { return diamonds; };
    MainButtons row(false, s);
    auto* b = row.button(GetParam().index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->iconTexture(), GetParam().icon);
    b->trigger();
    // The whole log is compared, so a second call, or one made while the row was being built,
    // fails the test too.
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{GetParam().opens});
}

// The shop button appears twice because its target depends on the diamond check: "shop 1,10" when
// diamonds can be bought and "shop 4,10" when not. The other buttons run with the check off.
INSTANTIATE_TEST_SUITE_P(Buttons, MainButtonTaps,
                         ::testing::Values(MainRow{MainButtons::SHOP, "iconShop0000", true, "shop 1,10"},
                                           MainRow{MainButtons::SHOP, "iconShop0000", false, "shop 4,10"},
                                           MainRow{MainButtons::AWARD, "iconAward0000", false, "award"},
                                           MainRow{MainButtons::RANK, "iconRank0000", false, "rank"},
                                           MainRow{MainButtons::TASK, "iconTask0000", false, "tasks"},
                                           MainRow{MainButtons::HISTORY, "iconHistory0000", false,
                                                   "reviews"}));

TEST(MainButtons, FiveButtonsInARowWithThePadOrPhoneSkins) {
    for (bool phone : {false, true}) {
        LobbyEnv lobby;
        auto row = std::make_shared<MainButtons>(phone, lobby.services);
        platform::UIControl::validateTree(*row);
        ASSERT_EQ(row->numChildren(), MainButtons::COUNT);
        for (int i = 0; i < MainButtons::COUNT; ++i) {
            auto* b = row->button(i);
            EXPECT_EQ(row->getChildAt(i), b);
            EXPECT_EQ(b->styleName(), "");
            // Child 0 of a skin is the background, which differs between phone and pad; child 1 is
            // the icon, which is the same texture on both.
            EXPECT_EQ(skinTexture(b->defaultSkin(), 0),
                      phone ? "btLobbyPhoneNormal0000" : "btLobbyNormal0000");
            EXPECT_EQ(skinTexture(b->downSkin(), 0), phone ? "btLobbyPhoneDown0000" : "btLobbyDown0000");
            EXPECT_EQ(skinTexture(b->defaultSkin(), 1), b->iconTexture());
            if (i > 0) {
                // Allows half a pixel of rounding: after a button at x 100 with width 80, the next
                // one must start beyond 179.5.
                EXPECT_GT(b->x(), row->button(i - 1)->x() + row->button(i - 1)->width() - 0.5f);
            }
        }
        EXPECT_EQ(row->reviewBt(), row->button(MainButtons::HISTORY));
    }
    EXPECT_EQ(LobbyEnv::errors(), "");
}

TEST(MainOptionsButton, FeedbackSendsAPictureOfTheScreen) {
    LobbyEnv lobby(CompEnv::PHONE_540x960);
    MainOptionsButton options(lobby.services);
    ASSERT_EQ(options.numChildren(), 2);
    EXPECT_EQ(options.getChildAt(0), options.feedbackBt());
    EXPECT_EQ(options.getChildAt(1), options.muteBt());
    options.feedbackBt()->trigger();
    // Both sizes are cut to whole numbers because the log holds them as integers. The capture must
    // come first, as the feedback entry carries the picture's width.
    int w = static_cast<int>(common::ScreenUtils::realScreenWidth());
    int h = static_cast<int>(common::ScreenUtils::showScreenHeight());
    EXPECT_EQ(lobby.calls.log,
              (std::vector<std::string>{"capture " + std::to_string(w) + "x" + std::to_string(h),
                                        "feedback " + std::to_string(w)}));
}

TEST(MainOptionsButton, FeedbackWithoutAPictureStillOpensTheForm) {
    LobbyEnv lobby;
    auto s = std::make_shared<LobbyServices>(*lobby.services);
    // An empty function stands for a platform that cannot capture; the form must then open with no
    // picture.
    s->captureMain2D = nullptr;
    MainOptionsButton options(s);
    options.feedbackBt()->trigger();
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"feedback none"});
}

TEST(MainOptionsButton, TheMuteToggleFollowsTheStoredSettingWheneverItIsShown) {
    LobbyEnv lobby;
    auto options = std::make_shared<MainOptionsButton>(lobby.services);
    auto* mute = options->muteBt();
    lobby.stage->addChild(options);
    EXPECT_FALSE(mute->isSelected());
    mute->trigger();  // a tap: the toggle flips and the setting follows
    EXPECT_TRUE(mute->isSelected());
    EXPECT_TRUE(lobby.calls.muted);
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"mute on"});
    // Leaving and re-entering the stage is what makes the toggle read the setting again, so the
    // change in between has to happen while it is off the stage.
    lobby.stage->removeChild(options.get());
    lobby.calls.muted = false;  // changed in a game scene meanwhile
    lobby.stage->addChild(options);
    EXPECT_FALSE(mute->isSelected());
    EXPECT_EQ(lobby.calls.log.size(), 1u);  // showing it changes no setting
}

}  // namespace
