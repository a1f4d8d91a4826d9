/*
 * Replaces the normal game scene with the replay scene and checks what its mediator shows, sends
 * and opens. The fixture fields are the scene's outside world: the service lambdas read watching,
 * left, me and dialogOpen when called, and write what the scene opens into opened and clicks. A
 * typical test calls enterReview(), sets watching, then plays the start of a replay with entry().
 * After that it sends notifications or presses buttons and reads the widgets and the recorded
 * messages. Watching has to be set before entry(), because the seats, link and buttons are checked
 * against it straight afterwards.
 */
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/ReviewViewRules.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// The shared id is appended with no separator, so id 88 is expected as this text followed directly
// by 88.
constexpr const char* LINK = "http://127.0.0.1:8080/oa.html?r";

// The replay scene in place of the normal one, over the same table and art, with what it reads
// of the replay model and what it opens recorded.
class WatchReviewScene : public SceneTestEnv {
  protected:
    // Enters the normal scene first, because that builds the table and the art, then takes the
    // normal mediator down and puts the review's mediator over the same table. Tests have to set
    // watching themselves, since nothing here gives it a value.
    void enterReview(Screen screen, const std::string& lang = "en") {
        enter(screen, lang);
        scene->clear();
        facade().removeMediator(NormalGameMainMediator::NAME);
        scene.reset();
        // The table leaves the facade here and is registered again once the review is ready, so
        // its registration happens with the replay scene already in place. The fixture's own
        // pointer keeps it alive in between.
        facade().removeMediator(TableMediator::NAME);

        UiWatchReview::Env view;
        view.base.cues.clock = &frames;
        view.base.cues.timers = &loop.timers();
        view.base.angle.juggler = &juggler;
        AbstractGameMainMediator::Services base;
        base.table = [this] { return table.get(); };
        base.juggler = &juggler;
        base.isShowDialog = [this] { return dialogOpen; };
        base.logError = [this](const std::string& l) { errors.push_back(l); };
        WatchReviewGameMainMediator::Services own;
        // These lambdas capture the fixture and not the values, so a test can change watching,
        // left or me after the mediator is built and the next call sees it. An empty optional
        // stands for no replay, or for no count in the model.
        own.watched = [this] { return watching; };
        own.leftHitCount = [this] { return left; };
        own.self = [this] { return me; };
        own.reviewOpenUrl = [] { return std::string(LINK); };
        own.showReviewClips = [this](uint32_t id, int type) {
            opened.push_back("clips " + std::to_string(id) + " " + std::to_string(type));
        };
        own.showMyReviews = [this] { opened.push_back("my reviews"); };
        // The parameter named own hides the services struct inside this lambda. It is the flag for
        // the player's own record and adds " own" to the entry, which is how a test tells the two
        // kinds of detail apart.
        own.showUserDetail = [this](const UserInfoVoPtr& r, bool own) {
            opened.push_back("detail " + r->userId + (own ? " own" : ""));
        };
        own.showExitConfirm = [this] { opened.push_back("exit"); };
        // Clicks are stored by key, so a second registration under the same key would replace the
        // first. Tests call the stored function directly, with no button involved.
        own.addNativeClick = [this](const std::string& key, platform::DisplayObject*,
                                    std::function<void()> fn) { clicks[key] = std::move(fn); };
        own.removeNativeClick = [this](const std::string& key) { clicks.erase(key); };
        // The three structs are moved into the mediator, so anything they need has to be filled in
        // above this line.
        review =
            std::make_shared<WatchReviewGameMainMediator>(std::move(view), std::move(base), std::move(own));
        facade().registerMediator(review);
        review->ready();
        facade().registerMediator(table);
        // The player's record is made after ready(), so on a first entry the self service gives
        // null until this line. It exists by the time entry() sends the seats.
        me = std::make_shared<UserInfoVo>();
        me->userId = "u7";
        me->username = "Alex";
        me->exp = 120;
    }
    // The review has to go before the base environment, whose table, juggler and timers it uses. A
    // test that has already reset review skips the first block.
    void TearDown() override {
        if (review) {
            review->clear();
            facade().removeMediator(WatchReviewGameMainMediator::NAME);
        }
        review.reset();
        SceneTestEnv::TearDown();
    }
    // The id is fixed at 57, which is why requests and links for the watched review are expected
    // to carry 57. A sourceId other than 0 names the review that a shared one came from.
    static ReviewWatchInfo info(int32_t reviewType, uint32_t recordType, uint32_t clipType, int32_t clipId,
                                const std::string& owner, int32_t sourceId = 0) {
        ReviewWatchInfo i;
        i.id = 57;
        i.sourceId = sourceId;
        i.userId = owner;
        i.reviewType = reviewType;
        i.recordType = recordType;
        i.clipType = clipType;
        i.clipId = clipId;
        return i;
    }
    static UserInfoVoPtr seat(const std::string& id, const std::string& name) {
        auto r = std::make_shared<UserInfoVo>();
        r->userId = id;
        r->username = name;
        // A seat without known experience carries -1, and the whole game test expects no level
        // group on such a seat.
        r->exp = -1;
        return r;
    }
    // The watching command's entry messages.
    void entry(const UserInfoVoPtr& one, const UserInfoVoPtr& two, const std::string& title, int shots) {
        // The order is seats, title, strokes left, then the start, so the start message arrives
        // when the rest is in place.
        facade().sendNotification(F::INIT_SEAT_1_DATA, one);
        // A missing second seat is sent as an empty body, not as a body that holds a null pointer.
        facade().sendNotification(F::INIT_SEAT_2_DATA, two ? std::any(two) : std::any());
        facade().sendNotification(F::SHOW_REVIEW_TITLE, title);
        facade().sendNotification(F::UPDATE_REVIEW_LEFT_SHOTS, shots);
        facade().sendNotification(F::START_PLAY_GAME);
        // Moves the juggler on, so that the checks after entry() read the markers once their
        // animation has had time to run.
        juggler.advance(600);
    }
    // Sends the event straight to the button without a touch, so a test can also press buttons
    // that are hidden.
    void press(platform::Button* b) { b->dispatchEventWith(platform::UIControl::TRIGGERED); }
    // Gives null when no such message with a text body was recorded, so a test that isn't sure of
    // one has to check before it dereferences.
    const std::string* lastText(const std::string& name) const {
        return recorder->lastBody<std::string>(name);
    }
    UiWatchReview& ui() const { return review->uiWatchReview(); }

    std::shared_ptr<WatchReviewGameMainMediator> review;
    // Stays empty until a test sets it, which is the state of a scene without a replay.
    std::optional<ReviewWatchInfo> watching;
    std::optional<long long> left;
    UserInfoVoPtr me;
    std::vector<std::string> opened;
    std::map<std::string, std::function<void()>> clicks;
};

TEST_F(WatchReviewScene, WholeGameOfTheOwnRecordedReview) {
    enterReview(Screen::Pc);
    watching = info(1, 1, 101, 0, "u7");
    EXPECT_EQ(ui().leftShotsLab()->text(), S::trickLeftShots() + ": 10") << "before the first message";
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);

    // Seat 1 is the own record with its level; seat 2 the opponent without one.
    EXPECT_EQ(review->seat1Record(), me);
    // The seat message said "Owner", but its id u7 is that of the player, so the scene puts the
    // player's own record in its place and shows "Alex".
    EXPECT_EQ(ui().self()->usernameLab()->text(), "Alex");
    EXPECT_TRUE(ui().self()->grpUserLvl()->visible());
    EXPECT_EQ(ui().oppo()->usernameLab()->text(), "Rival");
    EXPECT_FALSE(ui().oppo()->grpUserLvl()->visible());
    EXPECT_TRUE(ui().oppo()->visible());
    EXPECT_TRUE(ui().vsLab()->visible());
    EXPECT_EQ(ui().titleLab()->text(), "");
    EXPECT_EQ(ui().leftShotsLab()->text(), S::trickLeftShots() + ": 31");
    EXPECT_TRUE(ui().gotoBt()->visible());
    EXPECT_FALSE(ui().watchOrigionBt()->visible());
    EXPECT_FLOAT_EQ(ui().copyBt()->alpha(), 0.5f);
    EXPECT_FALSE(ui().copyBt()->touchable());
    EXPECT_EQ(ui().urlLab()->text(), S::strReviewUrlTips());
    EXPECT_EQ(*lastText(F::TRACKER_PAGE), WatchReviewGameMainMediator::NAME);
    // Nothing is copied before there is a link, also through the native click.
    ASSERT_TRUE(clicks.count(WatchReviewGameMainMediator::COPY_CLICK_KEY));
    // The key is asserted first because operator[] on a missing key would insert an empty
    // function, and calling that would throw.
    clicks[WatchReviewGameMainMediator::COPY_CLICK_KEY]();
    EXPECT_EQ(count(F::COPY_TEXT_TO_CLIPBOARD), 0u);

    // The markers follow the shooter.
    facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
    // The body is the shooter's index counted from 0, so 0 lights the marker of seat 1 and 1 that
    // of seat 2.
    juggler.advance(600);
    EXPECT_TRUE(ui().qiao1()->isShown());
    EXPECT_FALSE(ui().qiao2()->isShown());
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
    juggler.advance(600);
    EXPECT_FALSE(ui().qiao1()->isShown());
    EXPECT_TRUE(ui().qiao2()->isShown());

    // A share returns its id: the link shows and copying works.
    facade().sendNotification(F::REVIEW_UPDATE_SHARED_ID, 88u);
    EXPECT_EQ(ui().urlLab()->text(), std::string(LINK) + "88");
    EXPECT_FLOAT_EQ(ui().copyBt()->alpha(), 1.f);
    EXPECT_TRUE(ui().copyBt()->touchable());
    clicks[WatchReviewGameMainMediator::COPY_CLICK_KEY]();
    ASSERT_TRUE(lastText(F::COPY_TEXT_TO_CLIPBOARD));
    EXPECT_EQ(*lastText(F::COPY_TEXT_TO_CLIPBOARD), S::feedName6() + " " + LINK + "88");

    // Replay and share ask for the review alone; go to clips pauses and opens the in-game list.
    press(ui().replayeBt());
    // The clip id is 0 here, so the request is the bare review id with no comma part.
    EXPECT_EQ(*lastText(F::REVIEW_START_WATCH_GAME_REVIEW), "57");
    press(ui().shareBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_SHARE_GAME_REVIEW), "57");
    const size_t pauses = count(F::REVIEW_PAUSE);
    press(ui().gotoBt());
    EXPECT_EQ(count(F::REVIEW_PAUSE), pauses + 1);
    EXPECT_EQ(opened.back(), "clips 57 2");

    // Taps on the panels open the players' details.
    review->onSeatTap(1);
    EXPECT_EQ(opened.back(), "detail u7 own");
    review->onSeatTap(2);
    EXPECT_EQ(opened.back(), "detail u9");

    // Leaving the scene drops the native click.
    review->clear();
    EXPECT_FALSE(clicks.count(WatchReviewGameMainMediator::COPY_CLICK_KEY));
    // The test takes the review down itself, so TearDown finds a null pointer and goes straight to
    // the base environment.
    facade().removeMediator(WatchReviewGameMainMediator::NAME);
    review.reset();
}

TEST_F(WatchReviewScene, SharedClipOfTheOwnPlayerHasOneSeatAndItsCaption) {
    enterReview(Screen::Pc);
    // A shared review, type 2, with its own id 57 and its source 40. Watching the original asks
    // for 40, while replay and share ask for 57. The clip id of 1 is left out of those requests,
    // unlike in a recorded review of type 1.
    watching = info(2, 2, 103, 1, "u7", 40);
    entry(seat("u7", "Owner"), nullptr, "Combo of 4", 3);
    EXPECT_FALSE(ui().oppo()->visible());
    EXPECT_FALSE(ui().oppoNameLab()->visible());
    EXPECT_FALSE(ui().vsLab()->visible());
    // No shooter message has been sent yet, so in a clip the marker comes with the entry itself.
    EXPECT_TRUE(ui().qiao1()->isShown());
    EXPECT_EQ(ui().titleLab()->text(), "Combo of 4");
    EXPECT_FALSE(ui().gotoBt()->visible());
    EXPECT_TRUE(ui().watchOrigionBt()->visible());
    // A shared review brings its own link.
    EXPECT_EQ(ui().urlLab()->text(), std::string(LINK) + "57");
    EXPECT_TRUE(ui().copyBt()->touchable());
    // The marker stays through the clip whoever the model names.
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
    juggler.advance(600);
    EXPECT_TRUE(ui().qiao1()->isShown());
    EXPECT_FALSE(ui().qiao2()->isShown());

    press(ui().watchOrigionBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_WATCH_GAME_REVIEW), "40");
    press(ui().replayeBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_WATCH_GAME_REVIEW), "57");
    press(ui().shareBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_SHARE_GAME_REVIEW), "57");

    // The next replay, a whole game, brings seat 2 back.
    watching = info(1, 1, 101, 0, "u7");
    // The messages reach the same scene without a new enterReview(), so whatever the clip hid has
    // to be shown again. The clip's marker has to go too, since in a whole game it waits for the
    // first shooter message.
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);
    EXPECT_TRUE(ui().oppo()->visible());
    EXPECT_TRUE(ui().vsLab()->visible());
    EXPECT_FALSE(ui().qiao1()->isShown());
}

TEST_F(WatchReviewScene, ClipOfAWholeGameAsksForItsClipAndOthersReviewsOfferNoWholeGame) {
    enterReview(Screen::Pc);
    // A clip inside a recorded review needs both ids, so the request joins them with a comma:
    // review 57 and clip 10300103 give "57,10300103".
    watching = info(1, 1, 103, 10300103, "u7");
    entry(seat("u9", "Rival"), nullptr, "Combo", 4);
    EXPECT_TRUE(ui().gotoBt()->visible());
    EXPECT_FALSE(ui().watchOrigionBt()->visible());
    EXPECT_NE(review->seat1Record(), me) << "the shooter is the opponent";
    press(ui().replayeBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_WATCH_GAME_REVIEW), "57,10300103");
    press(ui().shareBt());
    EXPECT_EQ(*lastText(F::REVIEW_START_SHARE_GAME_REVIEW), "57,10300103");

    // Clip type 101 builds a shared whole game and 103 a shared clip. Both have source 40 but
    // belong to u9, so the button for the original stays hidden: a source alone isn't enough, the
    // review must also be the player's.
    for (uint32_t clip : {101u, 103u}) {
        watching = info(2, clip == 101 ? 1 : 2, clip, clip == 101 ? 0 : 1, "u9", 40);
        entry(seat("u9", "Rival"), nullptr, "", 3);
        EXPECT_FALSE(ui().watchOrigionBt()->visible()) << clip;
    }
}

TEST_F(WatchReviewScene, StrokesLeftFromTheBodyOrFromTheModel) {
    enterReview(Screen::Pc);
    watching = info(1, 1, 101, 0, "u7");
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);
    facade().sendNotification(F::UPDATE_REVIEW_LEFT_SHOTS, 9);
    // A count of one digit is followed by a space, so the label keeps the length it has with two
    // digits.
    EXPECT_EQ(ui().leftShotsLab()->text(), S::trickLeftShots() + ": 9 ");
    left = 10;
    // Without a body the count comes from the leftHitCount service, here 10.
    facade().sendNotification(F::UPDATE_REVIEW_LEFT_SHOTS);
    EXPECT_EQ(ui().leftShotsLab()->text(), S::trickLeftShots() + ": 10");
    // The model's value is removed too, so the junk text has no number to fall back on and the
    // label has to keep its 10.
    left.reset();
    facade().sendNotification(F::UPDATE_REVIEW_LEFT_SHOTS, std::string("junk"));
    EXPECT_EQ(ui().leftShotsLab()->text(), S::trickLeftShots() + ": 10") << "unreadable: unchanged";
}

TEST_F(WatchReviewScene, PauseToggleFollowsOnlyItsOwnPressesAndEachReplayStart) {
    enterReview(Screen::Pc);
    // Starts a game in the review room, so that pause and resume have something on the table to
    // act on.
    startGame(REVIEW_ROOM);
    watching = info(1, 1, 101, 0, "u7");
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);
    EXPECT_EQ(ui().pauseBt()->label(), S::pauseBt());
    press(ui().pauseBt());
    EXPECT_TRUE(review->paused());
    EXPECT_EQ(ui().pauseBt()->label(), S::resumeBt());
    EXPECT_EQ(count(F::REVIEW_PAUSE), 1u);

    // My reviews pauses (already paused: the table ignores it) and leaves the label.
    press(ui().myReviewsBt());
    EXPECT_EQ(opened.back(), "my reviews");
    EXPECT_EQ(count(F::REVIEW_PAUSE), 2u);
    facade().sendNotification(F::REVIEW_RESUME);  // the list closed
    EXPECT_EQ(ui().pauseBt()->label(), S::resumeBt());
    // The next press only changes the label back; its resume finds nothing paused.
    press(ui().pauseBt());
    EXPECT_FALSE(review->paused());
    EXPECT_EQ(ui().pauseBt()->label(), S::pauseBt());
    // One resume was sent by the test for the closed list, the other comes from this press.
    EXPECT_EQ(count(F::REVIEW_RESUME), 2u);

    // Replay pressed while paused: the new replay starts unpaused.
    press(ui().pauseBt());
    // Makes sure the toggle really is in its paused state, since otherwise the checks after the
    // new start would prove nothing.
    ASSERT_EQ(ui().pauseBt()->label(), S::resumeBt());
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);
    EXPECT_FALSE(review->paused());
    EXPECT_EQ(ui().pauseBt()->label(), S::pauseBt());
}

// The lobby button, the close button and the back key each ask for the exit confirmation, which
// makes three entries. With a dialog open the back key adds none, so the count stays at three.
TEST_F(WatchReviewScene, LeavingAsksFirstFromEveryWayOut) {
    enterReview(Screen::Pc);
    watching = info(1, 1, 101, 0, "u7");
    entry(seat("u7", "Owner"), seat("u9", "Rival"), "", 31);
    press(ui().toLobbyBt());
    press(ui().closeBt().get());
    backKey();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "exit"), 3);
    dialogOpen = true;  // an open dialog takes the back key
    backKey();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "exit"), 3);
}

TEST_F(WatchReviewScene, WithoutAReplayTheControlsSendNothing) {
    enterReview(Screen::Pc);
    facade().sendNotification(F::START_PLAY_GAME);
    // watching was never set, so the handlers have no review id to send. The loop includes buttons
    // that may be hidden, as press() doesn't look at visibility.
    for (auto* b : {ui().replayeBt(), ui().shareBt(), ui().gotoBt(), ui().watchOrigionBt()}) press(b);
    EXPECT_EQ(count(F::REVIEW_START_WATCH_GAME_REVIEW), 0u);
    EXPECT_EQ(count(F::REVIEW_START_SHARE_GAME_REVIEW), 0u);
    EXPECT_TRUE(opened.empty());
    // Neither a body of the wrong type nor the id 0 counts as a shared id, so no link is made and
    // copying stays off.
    facade().sendNotification(F::REVIEW_UPDATE_SHARED_ID, std::string("x"));
    facade().sendNotification(F::REVIEW_UPDATE_SHARED_ID, 0u);
    EXPECT_FALSE(ui().copyBt()->touchable()) << "no id, no link";
}

TEST_F(WatchReviewScene, PlacementOnPadsAndPhonesFollowsItsTable) {
    for (Screen screen : {Screen::Pc, Screen::Phone}) {
        SCOPED_TRACE(screen == Screen::Pc ? "pc" : "phone");
        if (review) {
            review->clear();
            facade().removeMediator(WatchReviewGameMainMediator::NAME);
            review.reset();
            // The second screen needs a fresh environment within the same test. The qualified
            // calls rebuild just the base part, after the review has been taken down in the same
            // order as in TearDown.
            SceneTestEnv::TearDown();
            SceneTestEnv::SetUp();
        }
        enterReview(screen);
        const bool pad = screen != Screen::Phone;
        EXPECT_EQ(ui().isPadLayout(), pad);
        // A row above 0 in the column of the current layout means that the part is placed there,
        // so the table itself supplies the expected value for each part.
        for (const auto& p : UiWatchReview::placements())
            EXPECT_EQ(ui().placed(p.part), (pad ? p.padRow : p.phoneRow) > 0) << p.part;
        EXPECT_FALSE(ui().helpBt()->parent()) << "built, not placed";
        EXPECT_FALSE(ui().cuesRootCtr()->visible()) << "nobody shoots in a replay";
        EXPECT_FLOAT_EQ(ui().self()->scaleX(),
                        pad ? UiWatchReview::PAD_PANEL_SCALE : UiWatchReview::PHONE_PANEL_SCALE);
        EXPECT_FLOAT_EQ(ui().qiao1()->scaleX(),
                        pad ? UiWatchReview::PAD_QIAO_SCALE : UiWatchReview::PHONE_QIAO_SCALE);
    }
    // Phones: only pause, replay, share and the go-to-clips slot of the buttons.
    std::vector<std::string> buttons;
    for (const auto& p : UiWatchReview::placements()) {
        const std::string part = p.part;
        // The length check comes first because the subtraction is unsigned and would wrap for a
        // name shorter than two letters. A name such as "pauseBt" passes by its last two letters.
        if (p.phoneRow > 0 && (part.size() > 2 && part.substr(part.size() - 2) == "Bt"))
            buttons.push_back(part);
    }
    // The order is that of the placement table. Both gotoBt and watchOrigionBt have a phone row;
    // the earlier tests show one of them hidden whenever the other is visible.
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"pauseBt", "replayeBt", "gotoBt", "watchOrigionBt", "shareBt"}));
}

}  // namespace
