/*
 * Opens the dialog shown when a replay ends and checks which buttons and link it offers, what each
 * control requests and where closing leads. The fixture replaces the dialog's services with
 * recorders: other dialogs it opens are written to a list, native clicks are kept in a map by key,
 * and the notes it sends go to a probe. A test sets the watched replay before opening, because
 * ownership, review type and clip decide what is shown. Buttons are then pressed through their
 * events and the recorded results compared.
 */
#include <gtest/gtest.h>

#include <map>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

constexpr const char* LINK = "http://127.0.0.1:8080/oa.html?r";

class ReviewOverDialogTest : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        me = std::make_shared<UserInfoVo>();
        me->userId = "u7";
        ReviewOverDialogMediator::Services svc;
        // This and the next service read the fixture's members when called, so a test can change
        // the watched replay after the wiring.
        svc.watched = [this] { return watching; };
        svc.self = [this] { return me; };
        svc.reviewOpenUrl = [] { return std::string(LINK); };
        svc.showReviewClips = [this](uint32_t id, int type) {
            opened.push_back("clips " + std::to_string(id) + " " + std::to_string(type));
        };
        svc.showMyReviews = [this] { opened.push_back("my reviews"); };
        // The click handler is stored and not attached to any native element. A test fires it by
        // calling the entry, and a missing entry shows that the dialog has removed its
        // registration.
        svc.addNativeClick = [this](const std::string& key, platform::DisplayObject*,
                                    std::function<void()> fn) { clicks[key] = std::move(fn); };
        svc.removeNativeClick = [this](const std::string& key) { clicks.erase(key); };
        svc.isPcVer = [] { return true; };
        ReviewOverDialogMediator::wireDialog(svc);
        notes = probe({F::REVIEW_START_WATCH_GAME_REVIEW, F::REVIEW_START_SHARE_GAME_REVIEW,
                       F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::COPY_TEXT_TO_CLIPBOARD, F::REVIEW_PAUSE});
    }
    void TearDown() override { DialogEnv::TearDown(); }
    // The review id is always 57. The source id defaults to 0, for a recording that was not made
    // from another review.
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
    std::shared_ptr<ReviewOverDialogMediator> open() {
        DialogUtils::showReviewOver();
        auto m = ReviewOverDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // Finds the latest note of that name by walking backwards; the i-- > 0 form stops at 0 without
    // the unsigned index wrapping. A note that was never sent and one whose body is no string give
    // different texts, so a failed check tells them apart.
    std::string lastOf(const std::string& name) const {
        for (size_t i = notes->seen.size(); i-- > 0;)
            if (notes->seen[i] == name) {
                const auto* s = std::any_cast<std::string>(&notes->bodies[i]);
                return s ? *s : std::string("<no text>");
            }
        return "<none>";
    }
    static void press(platform::Button* b) { b->dispatchEventWith(platform::UIControl::TRIGGERED); }

    // Empty stands for no replay at all, the state the last test relies on.
    std::optional<ReviewWatchInfo> watching;
    UserInfoVoPtr me;
    std::vector<std::string> opened;
    std::map<std::string, std::function<void()>> clicks;
    std::shared_ptr<NoteProbe> notes;
};

// "Go to clips" shows for the player's own reviews of record type 1, "watch whole game" for the
// player's own clips. A clip cut from a whole game meets both conditions, and someone else's
// replay gets neither. The link depends on the review type alone: type 2 has one, type 1 shows the
// hint with copying disabled.
TEST_F(ReviewOverDialogTest, OpeningRulesForEachKindOfReplay) {
    struct Case {
        const char* what;
        ReviewWatchInfo info;
        bool gotoShown, origionShown;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"own recorded whole game", info(1, 1, 101, 0, "u7"), true, false, S::strReviewUrlTips()},
        {"own shared whole game", info(2, 1, 101, 0, "u7", 40), true, false, std::string(LINK) + "57"},
        {"own shared clip", info(2, 2, 102, 1, "u7", 40), false, true, std::string(LINK) + "57"},
        {"clip of own shared whole game", info(2, 1, 103, 10300103, "u7", 40), true, true,
         std::string(LINK) + "57"},
        {"someone's shared clip", info(2, 2, 103, 1, "u9", 40), false, false, std::string(LINK) + "57"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        watching = c.info;
        auto m = open();
        UdReviewPlayOver& v = *m->overView();
        EXPECT_EQ(v.gotoBt()->visible(), c.gotoShown);
        EXPECT_EQ(v.watchOrigionBt()->visible(), c.origionShown);
        EXPECT_EQ(v.urlLab()->text(), c.url);
        const bool linked = c.url != S::strReviewUrlTips();
        EXPECT_EQ(v.copyBt()->touchable(), linked);
        EXPECT_FLOAT_EQ(v.copyBt()->alpha(), linked ? 1.f : 0.5f);
        EXPECT_TRUE(DialogUtils::isShowGameOverDialog()) << "counts as a game-over dialog";
        EXPECT_TRUE(clicks.count(ReviewOverDialogMediator::COPY_CLICK_KEY));
        send(F::UNSHOW_ALL_DIALOG);
        EXPECT_FALSE(m->isShow());
        EXPECT_FALSE(clicks.count(ReviewOverDialogMediator::COPY_CLICK_KEY)) << "registration removed";
    }
    // Watch whole game lies over go to clips in their one slot.
    auto m = ReviewOverDialogMediator::mediator();
    auto* slot = m->overView()->gotoBt()->parent();
    ASSERT_EQ(slot, m->overView()->watchOrigionBt()->parent());
    // Both buttons occupy the same place, and a higher child index is drawn on top. When both are
    // visible the player therefore sees "watch whole game".
    EXPECT_GT(slot->getChildIndex(m->overView()->watchOrigionBt()),
              slot->getChildIndex(m->overView()->gotoBt()));
}

TEST_F(ReviewOverDialogTest, RecordedReviewSharedFromTheDialogGetsItsLink) {
    watching = info(1, 1, 101, 0, "u7");
    auto m = open();
    UdReviewPlayOver& v = *m->overView();
    clicks[ReviewOverDialogMediator::COPY_CLICK_KEY]();
    EXPECT_EQ(notes->countOf(F::COPY_TEXT_TO_CLIPBOARD), 0u) << "no link, nothing copied";
    press(v.shareBt());
    EXPECT_EQ(lastOf(F::REVIEW_START_SHARE_GAME_REVIEW), "57");
    // The shared copy gets its own id, so the link ends in 91 and not in the recording's 57.
    send(F::REVIEW_UPDATE_SHARED_ID, 91u);
    EXPECT_EQ(v.urlLab()->text(), std::string(LINK) + "91");
    EXPECT_TRUE(v.copyBt()->touchable());
    clicks[ReviewOverDialogMediator::COPY_CLICK_KEY]();
    EXPECT_EQ(lastOf(F::COPY_TEXT_TO_CLIPBOARD), S::feedName6() + " " + LINK + "91");
    // A later opening looks at the review type only: recorded, so the hint again.
    send(F::UNSHOW_ALL_DIALOG);
    m = open();
    EXPECT_EQ(m->overView()->urlLab()->text(), S::strReviewUrlTips());
    EXPECT_FALSE(m->overView()->copyBt()->touchable());
}

// A clip is requested as the review id and the clip id joined by a comma, while the whole game it
// came from is asked for by the source id alone, here 40.
TEST_F(ReviewOverDialogTest, ControlsSendTheirRequests) {
    watching = info(2, 1, 103, 10300103, "u7", 40);
    auto m = open();
    UdReviewPlayOver& v = *m->overView();
    press(v.replayeBt());
    EXPECT_EQ(lastOf(F::REVIEW_START_WATCH_GAME_REVIEW), "57,10300103");
    press(v.shareBt());
    EXPECT_EQ(lastOf(F::REVIEW_START_SHARE_GAME_REVIEW), "57,10300103");
    press(v.watchOrigionBt());
    EXPECT_EQ(lastOf(F::REVIEW_START_WATCH_GAME_REVIEW), "40");
    // The replay is paused when another dialog opens over this one. The service receives the
    // review id 57 and the clips dialog's type 2.
    press(v.gotoBt());
    EXPECT_EQ(notes->countOf(F::REVIEW_PAUSE), 1u);
    EXPECT_EQ(opened.back(), "clips 57 2");
    press(v.myReviewsBt());
    EXPECT_EQ(opened.back(), "my reviews");
    EXPECT_TRUE(m->isShow()) << "the lists open over the dialog";
    press(v.toLobbyBt());
    EXPECT_EQ(notes->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
}

// The exit button and the Android back key must have the same effect. The probe counts on across
// both openings, hence 1 and then 2.
TEST_F(ReviewOverDialogTest, EveryCloseLeadsToTheLobby) {
    watching = info(1, 1, 101, 0, "u7");
    auto m = open();
    press(m->overView()->exitBt());
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(notes->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    m = open();
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(notes->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 2u);
}

// With no watched replay the handlers must cope with the missing value. The press dispatches the
// event directly, so hidden buttons are exercised too.
TEST_F(ReviewOverDialogTest, WithoutAReplayNothingIsRequested) {
    auto m = open();
    for (auto* b : {m->overView()->replayeBt(), m->overView()->shareBt(), m->overView()->gotoBt(),
                    m->overView()->watchOrigionBt()})
        press(b);
    EXPECT_EQ(notes->countOf(F::REVIEW_START_WATCH_GAME_REVIEW), 0u);
    EXPECT_EQ(notes->countOf(F::REVIEW_START_SHARE_GAME_REVIEW), 0u);
    EXPECT_FALSE(m->overView()->gotoBt()->visible());
    // The id is sent as a string where the dialog expects an unsigned number. It must be ignored,
    // even though the text looks like one.
    send(F::REVIEW_UPDATE_SHARED_ID, std::string("99"));
    EXPECT_FALSE(m->overView()->copyBt()->touchable()) << "an unreadable id is no link";
}

}  // namespace
