// The normal match scene over the real match flow and the table on recording views: the cue
// controls' looks, the spin and power widgets, the option buttons, giving up and leaving, the
// table behind the result, the seat panels with their trays and clocks, the multiplier box and
// what the scene does when the app goes to the background and comes back.
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using namespace billiard::testing;
using common::Vector2D;

namespace {

class GameScene : public SceneTestEnv {
  protected:
    // A local game against the computer (or in the given room), its players announced as the
    // match start does, the rack laid and play started.
    void play(std::uint32_t room = LOCAL_ROOM, bool local = true, int bet = 100) {
        start(room, local, bet);
        // The room is tested as well as the flag because a friend match may be local too:
        // play(FRIEND_ROOM) keeps local at true and still gets level 0, while the default local
        // room gets level 1.
        game->setRobotLevel(local && room != FRIEND_ROOM ? 1 : 0);
        // The order follows a match start: both seats are named, then the balls are laid, then
        // play begins. Seat 1 is the own player and seat 2 the opponent.
        facade().sendNotification(F::INIT_SEAT_1_DATA, player("7", "Ann"));
        facade().sendNotification(F::INIT_SEAT_2_DATA, player("1", "Computer"));
        facade().sendNotification(F::INIT_8_BALL_GAME_BALLS);
        facade().sendNotification(F::START_PLAY_GAME);
        // When play() returns, the first turn has already been given, so a test can check the
        // turn's notifications without running the loop itself.
        loop.advance(400, 1);  // the settling run's rest and the first turn 200 ms later
    }
    // Builds a fresh record on each call, so changing one seat's player leaves the other alone.
    // The cue is named just where a test compares it.
    static UserInfoVoPtr player(const std::string& id, const std::string& name,
                                const std::string& cue = "cue0") {
        auto vo = std::make_shared<UserInfoVo>();
        vo->userId = id;
        vo->username = name;
        vo->setCueId(cue);
        return vo;
    }
    float cueCtrAlpha() const { return ui().cuesRootCtr()->alpha(); }
    bool cueCtrTouchable() const { return ui().cuesRootCtr()->touchable(); }
    // Keeps the order of the icons, so a comparison such as {3, 11, 5} checks the order in which
    // the balls arrived as well as which ones are there.
    std::vector<int> tray(const UserSeatInfo& seat) const {
        std::vector<int> out;
        for (const auto& icon : seat.trayIcons()) out.push_back(icon->number());
        return out;
    }
};

// ---- the cue controls ----

TEST_F(GameScene, HiddenCueControlsStayFaintOnThePcAndVanishOnTouchScreens) {
    for (Screen screen : {Screen::Pc, Screen::Phone}) {
        SCOPED_TRACE(screen == Screen::Pc ? "pc" : "phone");
        enter(screen);
        // The same resting value is expected on entry and at the end of the hiding fade: 0.8 on
        // the PC, 0 on the phone.
        const float hidden = screen == Screen::Pc ? 0.8f : 0.f;
        EXPECT_FLOAT_EQ(cueCtrAlpha(), hidden) << "hidden at once on entry";
        EXPECT_FALSE(cueCtrTouchable());
        facade().sendNotification(F::SET_CUE_CTR_VISIBLE, true);
        EXPECT_TRUE(cueCtrTouchable()) << "touchable as soon as the fade in starts";
        frames16(800);
        EXPECT_FLOAT_EQ(cueCtrAlpha(), 1.f);
        facade().sendNotification(F::SET_CUE_CTR_VISIBLE, false);
        // Stops partway through the hiding fade: after 400 ms the alpha is still above its resting
        // value, and the further 500 ms below carry it past the end.
        frames16(400);
        EXPECT_TRUE(cueCtrTouchable()) << "a hiding fade takes touches until it ends";
        EXPECT_GT(cueCtrAlpha(), hidden);
        frames16(500);
        EXPECT_FLOAT_EQ(cueCtrAlpha(), hidden);
        EXPECT_FALSE(cueCtrTouchable());
        // Gives the next screen a fresh environment. The last pass ends with SetUp() as well,
        // which leaves something for the framework's own TearDown() to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(GameScene, HidingAndAtOnceShowingAgainEndsOpaqueAndTouchable) {
    enter(Screen::Phone);
    facade().sendNotification(F::SET_CUE_CTR_VISIBLE, true);
    frames16(800);
    facade().sendNotification(F::SET_CUE_CTR_VISIBLE, false);
    // The hide is cut off at 200 ms, while it is still running. Reaching its end would switch
    // touches off, so the old fade has to be dropped when the new one starts.
    frames16(200);
    facade().sendNotification(F::SET_CUE_CTR_VISIBLE, true);
    frames16(1600);  // long past the end of the removed hiding fade
    EXPECT_FLOAT_EQ(cueCtrAlpha(), 1.f);
    EXPECT_TRUE(cueCtrTouchable());
}

TEST_F(GameScene, OwnTurnBindsTheBarsTheSpinSelectorAndTheAimTools) {
    // One row is a room, the role whose turn it is, and whether that turn belongs to somebody
    // playing on this device.
    struct Case {
        std::uint32_t room;
        std::uint32_t shooter;
        bool binds;
    };
    // Against the computer role 1 is not played by hand, so nothing binds. Between friends both
    // roles use the same device, so role 1 binds just as role 0 does in the local room.
    const Case cases[] = {{LOCAL_ROOM, 0, true}, {LOCAL_ROOM, 1, false}, {FRIEND_ROOM, 1, true}};
    enter(Screen::Phone);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " role " + std::to_string(c.shooter));
        start(c.room);
        game->setCurrPlayer(c.shooter);
        recorder->clear();
        // A non-zero power set beforehand tells the two outcomes apart: binding resets it to 0,
        // and a turn that does not bind leaves the 40 untouched.
        pow().setPow(40);
        facade().sendNotification(F::ADD_HIT_BALL_EVENT);
        EXPECT_EQ(bar(1).enabled(), c.binds);
        EXPECT_EQ(bar(2).enabled(), c.binds);
        // The phone has two separate bars, so the two checks above really look at two objects; on
        // the PC they would look at the same one twice.
        EXPECT_NE(&bar(1), &bar(2));
        EXPECT_EQ(angle().listening(), c.binds);
        EXPECT_EQ(ui().aimTools()->isEnable(), c.binds);
        EXPECT_EQ(pow().pow(), c.binds ? 0 : 40);
        // The log was cleared after start(), so this counts what the turn itself sent: one request
        // to show the controls when it binds, none otherwise.
        EXPECT_EQ(count(F::SET_CUE_CTR_VISIBLE), c.binds ? 1u : 0u);
        facade().sendNotification(F::REMOVE_HIT_BALL_EVENT);
        EXPECT_FALSE(bar(1).enabled());
        EXPECT_FALSE(angle().listening());
        EXPECT_FALSE(ui().aimTools()->isEnable());
        // The removal sends a hide even in the row that never bound. The null check comes first
        // because the next line dereferences the body.
        ASSERT_NE(recorder->lastBody<bool>(F::SET_CUE_CTR_VISIBLE), nullptr);
        EXPECT_FALSE(*recorder->lastBody<bool>(F::SET_CUE_CTR_VISIBLE));
        AbstractGameDataProxy::clearGameData();
    }
}

// The PC edition has one bar in both slots; the touch editions two, at the screen's edges, on
// phones below the seat panels.
TEST_F(GameScene, CueBarsPerEdition) {
    enter(Screen::Pc);
    // With one bar shared by both slots, the PC checks below need to read bar 1 alone.
    EXPECT_EQ(ui().cueCtr1(), ui().cueCtr2());
    // The power limit has to reach the bar and the power widget alike, or the two would disagree
    // about a full stroke.
    facade().sendNotification(F::SET_MAX_POW, 130);
    facade().sendNotification(F::UPDATE_SELF_CUB, std::string("cue3"));
    EXPECT_DOUBLE_EQ(bar(1).maxPow(), 130);
    EXPECT_EQ(bar(1).cueType(), "cue3");
    EXPECT_EQ(pow().maxPow(), 130);
    TearDown();
    SetUp();
    enter(Screen::Phone);
    ASSERT_NE(ui().cueCtr1(), ui().cueCtr2());
    // The layout constants are design units, so they are multiplied by the screen's scale factor
    // before being compared with the laid-out positions.
    const double s = common::ScreenUtils::gpu2dScaleFactor();
    const auto& d1 = ui().cueCtr1()->barView().layoutData();
    const auto& d2 = ui().cueCtr2()->barView().layoutData();
    EXPECT_FLOAT_EQ(d1->left, 0);
    EXPECT_FLOAT_EQ(d2->right, 0);
    // Below the seat panels and, on the left, the aim tools over the bar's top.
    const float top = static_cast<float>((UiNormalGame::PHONE_BARS_TOP + UiNormalGame::PHONE_AIMS_ROW) * s);
    EXPECT_FLOAT_EQ(d1->top, top);
    EXPECT_FLOAT_EQ(d2->top, top);
    ASSERT_TRUE(ui().aimTools());
    // The tools' bottom edge may reach the bar's top edge; the extra unit allows for rounding in
    // the layout.
    EXPECT_LT(ui().aimTools()->y() + ui().aimTools()->height(), top + 1) << "clear of the bar";
    facade().sendNotification(F::SET_MAX_POW, 120);
    EXPECT_DOUBLE_EQ(bar(1).maxPow(), 120);
    EXPECT_DOUBLE_EQ(bar(2).maxPow(), 120);
}

// On "pad_16_10" the scene widgets sit in the centred 4:3 column, the mobile bars at the edges.
TEST_F(GameScene, WidePadColumn) {
    enter(Screen::Pad16x10);
    ASSERT_EQ(common::ScreenUtils::screenType(), "pad_16_10");
    // Runs the layout first, so that the sizes and bounds read below are the final ones.
    platform::UIControl::validateTree(ui());
    // The screen's height is 1280 * 10 / 16 = 800, and a 4:3 column of that height is 800 * 4 / 3,
    // about 1066.7 wide. That leaves a margin of about 106.7 on each side.
    const float W = 1280, colW = 1280.f * 10 / 16 * 4 / 3;
    EXPECT_FLOAT_EQ(ui().centerLg()->width(), colW);
    EXPECT_FLOAT_EQ(ui().centerLg()->x(), (W - colW) / 2);
    // Bounds are taken relative to the scene's root. The seats' own x values count from their
    // parent and could not be compared with the column's edges.
    const platform::Rect2D seat1 = ui().seat1()->getBounds(&ui());
    const platform::Rect2D seat2 = ui().seat2()->getBounds(&ui());
    EXPECT_GE(seat1.x, (W - colW) / 2);
    EXPECT_LE(seat2.right(), (W + colW) / 2 + 0.5f);
    const platform::Rect2D bar2 = ui().cueCtr2()->barView().getBounds(&ui());
    EXPECT_FLOAT_EQ(ui().cueCtr1()->barView().getBounds(&ui()).x, 0);
    EXPECT_NEAR(bar2.right(), W, 0.5);
    EXPECT_FLOAT_EQ(ui().cueCtr1()->barView().getBounds(&ui()).y, 0) << "pads keep the bars at the top";
}

// ---- spin and power ----

TEST_F(GameScene, SpinSelectorFollowsTheTableAndThePlayer) {
    enter(Screen::Pc);
    // Before any point was remembered, a point moves the selector whatever its value.
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0, 0});
    // The point equals the selector's resting value, so the selector's position would show no
    // difference; the remembered point is what proves that it was taken in.
    EXPECT_TRUE(scene->rememberedSpinPoint().has_value());
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.25, -0.5});
    frames16(700);  // the 0.6 s glide
    EXPECT_NEAR(angle().getValue().x, 0.25, 1e-9);
    EXPECT_NEAR(angle().getValue().y, -0.5, 1e-9);
    // The remembered point again does not move the selector.
    angle().reset();
    // The selector now rests at 0 while the scene still remembers 0.25, -0.5. Staying at 0 shows
    // that the new point is compared with the remembered one, not with where the selector stands.
    facade().sendNotification(F::UPDATE_GUIDE_ANGLE, Vector2D{0.25, -0.5});
    frames16(700);
    EXPECT_DOUBLE_EQ(angle().getValue().x, 0);

    // A spin limit of 5 reaches half the radius; a move beyond it is held there and sent.
    facade().sendNotification(F::SET_MAX_SPIN, 5);
    EXPECT_DOUBLE_EQ(angle().reach(), 0.5);
    recorder->clear();
    facade().sendNotification(F::UPDATE_GUIDE_ANDLE_BY_MOVE, Vector2D{38, 0});
    const auto* sent = recorder->lastBody<Vector2D>(F::UPDATE_GUIDE_ANGLE);
    ASSERT_NE(sent, nullptr);
    EXPECT_DOUBLE_EQ(sent->x, 0.5);
    EXPECT_DOUBLE_EQ(sent->y, 0);
    // The scene also handles the notification it has just sent. If that set off another send, the
    // count would go above one.
    EXPECT_EQ(count(F::UPDATE_GUIDE_ANGLE), 1u) << "the base's own send moves nothing again";

    facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 66);
    EXPECT_EQ(pow().pow(), 66);
    recorder->clear();
    facade().sendNotification(F::RESET_GUIDE_ANGLE_AND_POW);
    EXPECT_EQ(pow().pow(), 0);
    // The pointer is fetched again because the log was cleared after the earlier one was taken.
    sent = recorder->lastBody<Vector2D>(F::UPDATE_GUIDE_ANGLE);
    ASSERT_NE(sent, nullptr);
    EXPECT_DOUBLE_EQ(sent->x, 0);
    EXPECT_DOUBLE_EQ(sent->y, 0);
}

// ---- leaving ----

TEST_F(GameScene, GiveUpTextAndOnlineExit) {
    enter(Screen::Pc);
    play(LOCAL_ROOM);
    ui().closeBt()->trigger();
    ASSERT_EQ(giveUps.size(), 1u);
    EXPECT_EQ(giveUps[0], S::sysInfoGiveUpGame());

    AbstractGameDataProxy::clearGameData();
    start(MULTIPLE_ROOM, true, 200);
    // The multiple is the sum of the three parts: 1 + 1 + 1 = 3, where a product would give 1.
    game->setMultiples({1, 1, 1});
    ASSERT_EQ(game->getCurrMultiple(), 3);
    ui().closeBt()->trigger();
    ASSERT_EQ(giveUps.size(), 2u);
    std::string want = S::sysInfoGiveUpMutltiGame();
    // The 5 is the length of "{val}". A text without that placeholder makes find() return npos,
    // and replace() then throws, so the test cannot pass on a text that lacks the amount.
    want.replace(want.find("{val}"), 5, "2600");
    EXPECT_EQ(giveUps[1], want);

    // Online the match goes on; only a notice says so.
    AbstractGameDataProxy::clearGameData();
    start(ONLINE_ROOM, false);
    recorder->clear();
    ui().closeBt()->trigger();
    EXPECT_EQ(giveUps.size(), 2u);
    // One entry in the whole log means that the exit button sent the notice and nothing else, so
    // the online match is not ended along the way.
    ASSERT_EQ(recorder->entries().size(), 1u);
    const auto* tips = recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->tipsTxt, S::topTipsCannotInterrupt());
}

TEST_F(GameScene, BackKey) {
    enter(Screen::Phone);
    start(200101);  // a trick room
    // A trick room is quit at once, without the give-up question. Preventing the default keeps the
    // platform from acting on the key as well.
    auto ev = backKey();
    EXPECT_TRUE(ev->defaultPrevented);
    EXPECT_EQ(count(F::QUIT_TRICK_GAME), 1u);
    EXPECT_TRUE(giveUps.empty());
    AbstractGameDataProxy::clearGameData();
    start(LOCAL_ROOM);
    // The key is still held back from the platform, but the scene must not ask its own question
    // beneath the open dialog.
    dialogOpen = true;  // the dialog takes the key
    EXPECT_TRUE(backKey()->defaultPrevented);
    EXPECT_TRUE(giveUps.empty());
    dialogOpen = false;
    backKey();
    EXPECT_EQ(giveUps.size(), 1u);
    // The log is not cleared in this test, so the count of 1 is still the trick room's; the key in
    // the normal match added none.
    EXPECT_EQ(count(F::QUIT_TRICK_GAME), 1u);
}

TEST_F(GameScene, TheTableBehindTheResultAndBack) {
    enter(Screen::Pc);
    play();
    DialogGameOverVo result;
    GameOverVo verdict;
    verdict.winPlayerId = "1";
    // The value serves as a mark: it is looked for again in the result dialog, to show that the
    // same record was kept and handed back.
    verdict.gameOverType = 4;
    result.gameOverVo = verdict;
    recorder->clear();
    facade().sendNotification(F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG, result);
    EXPECT_TRUE(ui().gameOverFullSprShown());
    EXPECT_FALSE(ui().optionButtonsGroup()->visible());
    EXPECT_FALSE(ui().cuePowAndAngleCtr()->visible());
    EXPECT_EQ(count(F::UNSHOW_ALL_DIALOG), 1u);
    // Showing the overlay when it is already up must not add a second one, which would stay behind
    // after the first is taken away.
    ui().setGameOverFullSprVisible(true);
    EXPECT_EQ(ui().ctrGameOverFullSpr()->numChildren(), 1) << "one overlay";
    // The overlay takes every touch: only its return button answers.
    const platform::Point2D middle{static_cast<float>(common::ScreenUtils::realScreenWidth() / 2),
                                   static_cast<float>(common::ScreenUtils::realScreenHeight() / 2)};
    // A touch in the middle must end at the overlay's own quad; if it fell through, the table
    // beneath could be played after the match is over.
    EXPECT_EQ(ui().hitTest(middle), ui().gameOverFullQuad().get());

    // Exit in a local game with a result kept is the return button.
    ui().closeBt()->trigger();
    EXPECT_TRUE(giveUps.empty());
    ASSERT_EQ(resultDialogs.size(), 1u);
    EXPECT_EQ(resultDialogs[0].gameOverVo->gameOverType, 4);
    EXPECT_EQ(count(F::CLEAR_RETURN_TABLE), 1u);
    EXPECT_FALSE(ui().gameOverFullSprShown());
    EXPECT_TRUE(ui().optionButtonsGroup()->visible());
    EXPECT_TRUE(ui().cuePowAndAngleCtr()->visible());
    // The kept result goes with the table view. It is what turned the exit button into a return
    // button, so it must not outlive the overlay.
    EXPECT_FALSE(scene->gameOverRecord().has_value());
    ui().setGameOverFullSprVisible(false);  // not shown: nothing changes
    EXPECT_FALSE(ui().gameOverFullSprShown());

    // Opens the view a second time with the same record, which shows that closing it left the
    // scene ready for another round, this time through the overlay's own button.
    facade().sendNotification(F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG, result);
    ui().gameOverReturnBt()->trigger();
    EXPECT_EQ(resultDialogs.size(), 2u);
    EXPECT_FALSE(ui().gameOverFullSprShown());
    // A body that is no record opens no table view.
    facade().sendNotification(F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG, 3);
    EXPECT_FALSE(ui().gameOverFullSprShown());
}

// ---- option buttons and entry ----

TEST_F(GameScene, EntryAndOptionButtons) {
    // Both settings are made before enter(), because entering the scene is when the buttons take
    // their selected state from them.
    muted = true;
    ring = true;
    enter(Screen::Pc);
    EXPECT_TRUE(ui().muteBt()->isSelected());
    EXPECT_TRUE(bar(1).changeCtrModeBt()->isSelected());
    EXPECT_EQ(ui().aimTools()->countLab(Aims::GOLDEN)->text(), "4");
    EXPECT_FALSE(ui().chatBt()->visible());
    EXPECT_EQ(table->gameTop(), ui().gameTop().get()) << "the table drives this scene's input layer";

    ui().muteBt()->trigger();
    EXPECT_FALSE(muted);
    EXPECT_FALSE(ui().muteBt()->isSelected());
    ui().feedbackBt()->trigger();
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback[0]->width, 4);
    ui().helpBt()->trigger();
    EXPECT_EQ(helps, 1);
    // The button has no parent, yet its trigger above still reached the handler: the wiring does
    // not depend on being on the stage.
    EXPECT_EQ(ui().helpBt()->parent(), nullptr) << "built, not placed";
    ASSERT_TRUE(ui().choiceCueBt()) << "the PC edition's cue choice";
    play();
    // The cue choice is opened in the own turn with a stroke in progress, and the handler receives
    // true for that state.
    game->setCurrPlayer(0);
    game->setInHittingBall(true);
    ui().choiceCueBt()->trigger();
    EXPECT_EQ(cueChoices, std::vector<bool>{true});
    scene->setChangeCueBtVisible(false);
    EXPECT_FALSE(ui().choiceCueBt()->visible());
    facade().sendNotification(F::SET_GAME_SCENE_CHAT_BT_VISIBLE, true);
    ui().chatBt()->trigger();
    EXPECT_EQ(chats, 1);

    // Leaving takes the sticks' pictures and every ball off the table.
    const int clears = layer.clears;
    scene->clear();
    EXPECT_EQ(layer.clears, clears + 1);
}

// ---- the normal match scene ----

TEST_F(GameScene, SeatsFromThePlayersRecords) {
    enter(Screen::Pc);
    start(LOCAL_ROOM);
    facade().sendNotification(F::INIT_SEAT_1_DATA, player("7", "Ann"));
    facade().sendNotification(F::INIT_SEAT_2_DATA, player("1", "Computer", "cue5"));
    EXPECT_EQ(ui().seat1()->usernameLab()->text(), "Ann");
    // The own cue is expected to be the one selected in the service, the opponent's the one named
    // in its record.
    EXPECT_EQ(*recorder->lastBody<std::string>(F::UPDATE_SELF_CUB), svc.selectedCue);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::UPDATE_OPPONENT_CUB), "cue5");
    // A match without a second player hides its seat; the next record shows it again.
    facade().sendNotification(F::INIT_SEAT_2_DATA, UserInfoVoPtr{});
    EXPECT_FALSE(ui().seat2()->visible());
    AbstractGameDataProxy::clearGameData();
    start(LOCAL_ROOM);
    facade().sendNotification(F::INIT_SEAT_2_DATA, player("1", "Computer"));
    EXPECT_TRUE(ui().seat2()->visible());
    // The match start names the players by user id.
    svc.selfId = "42";
    // The body is a plain string here instead of a record, and the seat must still end up with a
    // full record carrying that id, which is also the service's own.
    facade().sendNotification(F::INIT_SEAT_1_DATA, std::string("42"));
    EXPECT_EQ(ui().seat1()->userInfo()->userId, "42");
    EXPECT_TRUE(ui().seat1()->visible());

    // Against a friend on the same device: the texts, level 1 and the default cue, twice.
    AbstractGameDataProxy::clearGameData();
    start(FRIEND_ROOM);
    recorder->clear();
    facade().sendNotification(F::INIT_SEAT_1_DATA, player("7", "Ann"));
    // The record's name and its cue5 are both overridden between friends: the seat shows the fixed
    // text, and the last cue sent is cue0.
    facade().sendNotification(F::INIT_SEAT_2_DATA, player("8", "Bob", "cue5"));
    EXPECT_EQ(ui().seat1()->usernameLab()->text(), S::vsFriendPlayer1());
    EXPECT_EQ(ui().seat2()->usernameLab()->text(), S::vsFriendPlayer2());
    EXPECT_EQ(ui().seat2()->lvlLab()->text(), S::levelPrefix() + "1");
    EXPECT_EQ(count(F::UPDATE_OPPONENT_CUB), 2u);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::UPDATE_OPPONENT_CUB), "cue0");
    facade().sendNotification(F::START_PLAY_GAME);
    EXPECT_FALSE(ui().aimTools()->visible()) << "no aim tools between friends";
}

TEST_F(GameScene, MultiplierBoxOnlyInTheMultipleMode) {
    enter(Screen::Phone);
    start(MULTIPLE_ROOM, true, 200);
    ASSERT_TRUE(game->isMultipleMode());
    game->setMultiples({2, 0, 1});
    facade().sendNotification(F::INIT_SEAT_1_DATA, player("7", "Ann"));
    EXPECT_TRUE(ui().mulitSpr()->visible());
    EXPECT_EQ(ui().mulitValLab()->text(), "3");
    // Changing the model alone is not enough; the label follows on the notification and then shows
    // 4 + 1 + 1 = 6.
    game->setMultiples({4, 1, 1});
    facade().sendNotification(F::UPDATE_MULIPLE_VAL);
    EXPECT_EQ(ui().mulitValLab()->text(), "6");
    AbstractGameDataProxy::clearGameData();
    start(LOCAL_ROOM);
    facade().sendNotification(F::INIT_SEAT_1_DATA, UserInfoVoPtr{});
    EXPECT_FALSE(ui().mulitSpr()->visible()) << "hidden outside the multiple mode, a null record too";
    // A scene without a multiplier box ignores both calls.
    AbstractUiGame bare;
    bare.setMulitSprVisible(true);
    bare.setMulitLabVal(5);
    EXPECT_EQ(bare.mulitSpr(), nullptr);
}

TEST_F(GameScene, TrayRule) {
    enter(Screen::Pc);
    play();
    game->setCurrPlayer(1);
    // Announces a pocketed ball without simulating a shot, so the same numbers can be sent again
    // after the groups are assigned.
    auto pocket = [this](int n) {
        facade().sendNotification(F::SHOW_IN_POCKET_BALL, ball(n, 28, 29, BallData::nSTATE_IN_POCKET));
    };
    // Open table: both trays, dimmed.
    for (int n : {3, 11, 5}) pocket(n);
    EXPECT_EQ(tray(*ui().seat1()), (std::vector<int>{3, 11, 5}));
    EXPECT_EQ(tray(*ui().seat2()), (std::vector<int>{3, 11, 5}));
    EXPECT_TRUE(ui().seat1()->lastBallProvisional());
    // The groups assigned (the shooter, seat 2, takes the stripes): each ball to its owner.
    game->close8Ball(1, 1);
    // The same three balls again: 3 and 5 are solids and go to seat 1, the striped 11 to seat 2.
    // The provisional icons have to go first, or seat 1 would show 3, 11, 5, 3, 5.
    for (int n : {3, 11, 5}) pocket(n);
    EXPECT_EQ(tray(*ui().seat1()), (std::vector<int>{3, 5}));
    EXPECT_EQ(tray(*ui().seat2()), (std::vector<int>{11}));
    EXPECT_FALSE(ui().seat1()->lastBallProvisional());
    // The 8-ball goes to the shooter.
    pocket(8);
    // The 8 belongs to neither group, so the turn decides: role 1 is shooting, and the ball lands
    // behind the 11 in seat 2's tray.
    EXPECT_EQ(tray(*ui().seat2()), (std::vector<int>{11, 8}));
    // A new game empties both trays.
    facade().sendNotification(F::START_PLAY_GAME);
    EXPECT_TRUE(tray(*ui().seat1()).empty());
    EXPECT_TRUE(tray(*ui().seat2()).empty());
}

TEST_F(GameScene, TurnMarkersClocksFoulsAndChat) {
    enter(Screen::Pc);
    start(ONLINE_ROOM, false);
    game->setCurrPlayer(0);
    // Zero seconds must neither start the clock nor leave an empty one in sight.
    facade().sendNotification(F::SHOW_COUNT_DOWN, 0);
    EXPECT_FALSE(ui().seat1()->countDownRunning());
    EXPECT_FALSE(ui().seat1()->countDownGroup()->visible());
    facade().sendNotification(F::SHOW_COUNT_DOWN, 12);
    EXPECT_TRUE(ui().seat1()->countDownRunning());
    EXPECT_EQ(ui().seat1()->countDownSeconds(), 12u);
    facade().sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);  // own turn: nothing
    EXPECT_FALSE(ui().seat2()->countDownRunning());
    facade().sendNotification(F::HIDE_COUNT_DOWN);
    EXPECT_FALSE(ui().seat1()->countDownRunning());
    game->setCurrPlayer(1);
    // The opponent's time is announced first and held back until the separate start; the own clock
    // above ran at once on the same notification.
    facade().sendNotification(F::SHOW_COUNT_DOWN, 20);
    EXPECT_FALSE(ui().seat2()->countDownRunning()) << "the opponent's clock waits for its start";
    facade().sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
    EXPECT_TRUE(ui().seat2()->countDownRunning());

    // The body is the role whose turn begins, so 1 marks seat 2. The frames let the marker's
    // appearance finish before it is read.
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1u);
    frames16(600);
    EXPECT_TRUE(ui().seat2()->seatQiao()->isShown());
    EXPECT_FALSE(ui().seat1()->seatQiao()->isShown());
    facade().sendNotification(F::USE_AIM_TOOLS, 0);
    EXPECT_TRUE(ui().seat2()->seatQiao()->animating());

    // Faults are stored by role, and seat 1's empty list shows that the update does not spill over
    // to the other player.
    game->setFaultDatasPublic(1, {1, 1});
    facade().sendNotification(F::UPDATE_FAULT);
    EXPECT_EQ(ui().seat2()->foulList(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(ui().seat1()->foulList().empty());

    facade().sendNotification(F::SHOW_OPPO_CHAT, std::string("Nice shot!"));
    EXPECT_EQ(ui().seat2()->chatLab()->text(), "Nice shot!");
}

TEST_F(GameScene, PlayStartsTrackedAndNextTurnsReachTheModel) {
    enter(Screen::Pc);
    play();
    const auto* page = recorder->lastBody<std::string>(F::TRACKER_PAGE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(*page, "NormalGameMainMediator_" + std::to_string(LOCAL_ROOM));
    // The settling run's rest became the first turn through the scene.
    EXPECT_EQ(count(F::BALL_MOVED_FINISH), 1u);
    EXPECT_EQ(count(F::NEXT_ROUND), 1u);
    // A lower bound is enough here, while the two counts above must be exact: a second rest or a
    // second round would pass the turn on twice.
    EXPECT_GE(count(F::BEGIN_HITTING_BALL), 1u);
}

TEST_F(GameScene, BackgroundAndReturn) {
    // The booleans set up the match and what is on screen; the numbers and the list are what one
    // trip to the background and back should cause.
    struct Case {
        const char* what;
        std::uint32_t room;
        bool local, over, fewBalls, socketOver, resultShown;
        int saves, clears, waits;
        std::vector<std::string> reEntries;
    };
    // A local match is saved only while it is running with all its balls, but its data is cleared
    // in each local row. Online nothing is saved: a running match waits for a sync, and the dialog
    // is entered again unless the match is over with its result already on screen.
    const std::vector<Case> cases = {
        {"local game", LOCAL_ROOM, true, false, false, false, false, 1, 1, 0, {}},
        {"local game over", LOCAL_ROOM, true, true, false, false, false, 0, 1, 0, {}},
        {"local, balls missing", LOCAL_ROOM, true, false, true, false, false, 0, 1, 0, {}},
        {"online", ONLINE_ROOM, false, false, false, false, false, 0, 0, 1, {"dialog 3"}},
        {"online over, result shown", ONLINE_ROOM, false, true, false, true, true, 0, 0, 0, {}},
        {"online over, result closed", ONLINE_ROOM, false, true, false, true, false, 0, 0, 0, {"dialog 3"}},
    };
    enter(Screen::Phone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.room, c.local);
        facade().sendNotification(F::INIT_8_BALL_GAME_BALLS);
        // Fifteen is one ball short of a full 8-ball table with the cue ball, and that alone must
        // stop the save.
        if (c.fewBalls) billiard::gameTable().balls.resize(15);
        svc.gameOverFlag = c.over;
        socketOver = c.socketOver;
        resultShown = c.resultShown;
        // One scene serves all rows, so the logs are emptied after the match has started; calls
        // made during setup would otherwise count as reactions to the background.
        svc.calls.clear();
        waitSyncs = 0;
        reEntries.clear();
        facade().sendNotification(F::APP_DEACTIVATE);
        facade().sendNotification(F::APP_ACTIVATE);
        EXPECT_EQ(std::count(svc.calls.begin(), svc.calls.end(), "saveLocalGame"), c.saves);
        EXPECT_EQ(std::count(svc.calls.begin(), svc.calls.end(), "clearLocalGameData"), c.clears);
        EXPECT_EQ(waitSyncs, c.waits);
        EXPECT_EQ(reEntries, c.reEntries);
        AbstractGameDataProxy::clearGameData();
    }
    // With no game in progress nothing happens.
    svc.calls.clear();
    // The last row has already cleared its match, so the scene is still there but has nothing to
    // save or to enter again.
    reEntries.clear();
    facade().sendNotification(F::APP_DEACTIVATE);
    facade().sendNotification(F::APP_ACTIVATE);
    EXPECT_TRUE(reEntries.empty());
    EXPECT_EQ(std::count(svc.calls.begin(), svc.calls.end(), "saveLocalGame"), 0);
}

}  // namespace
