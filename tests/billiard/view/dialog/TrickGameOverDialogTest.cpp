/*
 * Opens the dialog that ends a trick attempt and checks what it shows, what it queues for the
 * server and which notifications it sends. The fixture replaces the dialog's services with
 * closures that read its fields and append to its vectors, so a test sets fields such as rate or
 * finishedBefore, opens the dialog, presses something on the view and compares the vectors. Wiring
 * has to come before the first opening, and fields the dialog reads on opening must be set before
 * open. Those vectors and fields keep their values within one test, so tests that loop over cases
 * clear what they compare.
 */
#include <gtest/gtest.h>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// The result dialog over recording services: the trick state, the sync queue and what it sends.
class TrickGameOverDialog : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        record = std::make_shared<TrickServerInfoVo>();
        record->id = 57;
        record->trickType = 2;
        svc = std::make_shared<TrickGameOverDialogMediator::Services>();
        // Keeps the notification name and drops the body, so the tests can check which
        // notifications went out and in what order, but not what they carried.
        svc->send = [this](const std::string& n, std::any b) {
            sent.push_back(n);
            (void)b;
        };
        svc->record = [this] { return record; };
        svc->hittingBallVos = [] { return std::vector<HittingBallVo>(2); };
        svc->hittingBallStr = [](const std::vector<HittingBallVo>& v) {
            return "shots of " + std::to_string(v.size());
        };
        // This closure and the next read the fixture's fields at call time, so a test can change
        // the earlier rating or the finished flag between two openings without wiring again.
        svc->getFinishTrickRate = [this](int32_t) { return rate; };
        svc->isTrickFinish = [this](int32_t) { return finishedBefore; };
        svc->expAddFinishTrick = [] { return 25; };
        svc->trickOpenUrl = [] { return std::string("http://127.0.0.1:8080/oa.html?t"); };
        svc->selfUserId = [] { return std::string("u1"); };
        svc->addSyncDatas = [this](std::vector<SyncDatasVoPtr> r) {
            for (auto& x : r) syncs.push_back(x);
        };
        svc->isPcVer = [this] { return pcVer; };
        // Holds the callback instead of running it, which lets a test play the native click by
        // calling nativeClick itself. Removal empties it again, so a call after the dialog has
        // closed would throw.
        svc->addNativeClick = [this](const std::string& key, platform::DisplayObject*,
                                     std::function<void()> fn) {
            nativeKeys.push_back(key);
            nativeClick = std::move(fn);
        };
        svc->removeNativeClick = [this](const std::string& key) {
            removedKeys.push_back(key);
            nativeClick = nullptr;
        };
        TrickGameOverDialogMediator::wireDialog(svc);
    }

  public:
    void TearDown() override { DialogEnv::TearDown(); }
    TrickGameOverDialogMediator& dialog() const { return *TrickGameOverDialogMediator::mediator(); }
    UdTrickGameOver& view() const { return *dialog().trickView(); }
    void open(int type, bool fromData) { DialogUtils::showTrickGameOver(type, 57, fromData); }
    // Filters the queue by record type, because one run of the dialog can queue a finish record as
    // well as a rating.
    std::vector<SyncDatasVoPtr> ofType(int type) const {
        std::vector<SyncDatasVoPtr> out;
        for (const auto& s : syncs)
            if (s->dataType == type) out.push_back(s);
        return out;
    }
    static std::shared_ptr<TrickServerDetailVo> detailOf(const SyncDatasVoPtr& s) {
        return RegServerClass::read<TrickServerDetailVo>(s->datas);
    }
    // Fills the first {val} placeholder as the expected text needs it; 5 is the length of that
    // placeholder. An empty value just removes it, and a text without it comes back unchanged.
    static std::string with(std::string text, const std::string& value) {
        if (auto at = text.find("{val}"); at != std::string::npos) text.replace(at, 5, value);
        return text;
    }

    TrickServerInfoVoPtr record;
    std::shared_ptr<TrickGameOverDialogMediator::Services> svc;
    std::vector<std::string> sent, nativeKeys, removedKeys;
    std::vector<SyncDatasVoPtr> syncs;
    std::function<void()> nativeClick;
    // Zero stands for a trick the player has not rated yet; the cases with 2, 3 or 4 expect those
    // stars shown without input.
    int rate = 0;
    bool finishedBefore = false, pcVer = false;
};

// Type 2 is the finished trick, the other types here are failures. Experience and a finish record
// need type 2, fromData false and finishedBefore false together: the first finish expects "+25"
// and one record, while changing either flag expects neither. Stars take input when type 2 meets
// rate 0; a failure shows them just for a trick already rated, such as type 16 with rate 2.
TEST_F(TrickGameOverDialog, TheCasesOfTheTextStarsExperienceAndFinishRecord) {
    struct Case {
        const char* what;
        int type;
        bool fromData, finishedBefore;
        int rate;
        std::string text;
        bool stars, input, exp, finish;
    } cases[] = {
        {"replay end, never rated", 2, true, false, 0, with(S::sysInfoReviewFinish(), S::trickRate()), true,
         true, false, false},
        {"replay end, rated", 2, true, true, 4, with(S::sysInfoReviewFinish(), ""), true, false, false,
         false},
        {"first finish, never rated", 2, false, false, 0, S::sysInfoFinishTrickWithRate(), true, true, true,
         true},
        {"first finish, rated before", 2, false, false, 3, S::sysInfoFinishTrick(), true, false, true, true},
        {"finished before", 2, false, true, 0, S::sysInfoFinishTrickWithRate(), true, true, false, false},
        {"cue ball potted, never rated", 11, false, false, 0,
         with(S::sysInfoUnfinishTrick(), S::tsGomeOver11()), false, false, false, false},
        {"out of order, rated", 16, false, true, 2, with(S::sysInfoUnfinishTrick(), S::tsGomeOver16()), true,
         false, false, false},
        {"yellow first broken", 18, false, false, 0, with(S::sysInfoUnfinishTrick(), S::tsGomeOver18()),
         false, false, false, false},
    };
    for (const auto& c : cases) {
        // One fixture serves the whole table, so records queued by the previous case would
        // otherwise be counted in this one.
        syncs.clear();
        rate = c.rate;
        finishedBefore = c.finishedBefore;
        open(c.type, c.fromData);
        ASSERT_TRUE(dialog().isShow()) << c.what;
        EXPECT_EQ(view().infoTxt()->text(), c.text) << c.what;
        EXPECT_EQ(view().starsVisible(), c.stars) << c.what;
        // Whether the stars accept input is compared only where they are visible; the table's
        // input value means nothing for hidden stars.
        if (c.stars) {
            EXPECT_EQ(view().starsInput(), c.input) << c.what;
        }
        EXPECT_EQ(view().starsValue(), c.rate) << c.what;
        EXPECT_EQ(view().expAddTxt()->visible(), c.exp) << c.what;
        if (c.exp) {
            EXPECT_EQ(view().expAddTxt()->text(), S::exps() + "+25") << c.what;
        }
        // The link is the base address with the trick id appended, so "?t" and 57 end as "?t57".
        EXPECT_EQ(view().linkTxt()->text(), "http://127.0.0.1:8080/oa.html?t57") << c.what;
        auto finishes = ofType(SC::SYNC_TYPE_TRICK_FINISH_TRICKSHOT);
        ASSERT_EQ(finishes.size(), c.finish ? 1u : 0u) << c.what;
        if (c.finish) {
            auto d = detailOf(finishes[0]);
            ASSERT_TRUE(d) << c.what;
            EXPECT_EQ(d->id, 57);
            EXPECT_EQ(d->trickType, 2);
            EXPECT_EQ(d->shotsStr, "shots of 2");  // the attempt's shots
            EXPECT_FALSE(finishes[0]->hash().empty());
        }
        // This goes through the dialog environment and not through svc->send, so it closes the
        // dialog without adding to sent. The next case then starts from a closed dialog.
        send(F::UNSHOW_ALL_DIALOG);
        EXPECT_FALSE(dialog().isShow()) << c.what;
    }
}

// Each way of closing must queue the chosen rating exactly once. The fixture's rate stays 0 after
// a rating, so every case opens as unrated and accepts the three stars.
TEST_F(TrickGameOverDialog, ANewRatingIsQueuedOnceWhicheverWayTheDialogCloses) {
    struct Case {
        const char* what;
        std::function<void(TrickGameOverDialog&)> close;
        const char* then;  // the notification after the close, or null
    } cases[] = {
        {"Return", [](TrickGameOverDialog& t) { t.view().returnBt()->trigger(); }, F::TRICK_QUIT_PLAY},
        {"Play Again", [](TrickGameOverDialog& t) { t.view().replayBt()->trigger(); }, F::TRICK_START_PLAY},
        {"back key",
         [](TrickGameOverDialog&) { send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>()); },
         F::TRICK_QUIT_PLAY},
        // Watching the solution closes every dialog; the rating stays.
        {"watch solution", [](TrickGameOverDialog&) { send(F::UNSHOW_ALL_DIALOG); }, nullptr},
    };
    for (const auto& c : cases) {
        syncs.clear();
        sent.clear();
        open(2, true);
        view().chooseStars(3);
        c.close(*this);
        EXPECT_FALSE(dialog().isShow()) << c.what;
        auto ratings = ofType(SC::SYNC_TYPE_TRICK_RATE_TRICKSHOT);
        ASSERT_EQ(ratings.size(), 1u) << c.what;
        auto d = detailOf(ratings[0]);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->id, 57);
        EXPECT_EQ(d->rate, 3);
        // The hash is built from the trick id followed by the user id, 57 and "u1", without the
        // stars, so a different rating of the same trick by the same player keeps the same hash.
        EXPECT_EQ(ratings[0]->hash(), Md5::hex("57u1")) << "one rating a player and trick";
        // Comparing the whole vector also catches an extra notification, not just a missing one.
        if (c.then) {
            EXPECT_EQ(sent, std::vector<std::string>{c.then}) << c.what;
        } else {
            EXPECT_TRUE(sent.empty()) << c.what;
        }
    }
}

// The first round closes unrated without choosing stars, the second tries to change an existing 4
// to 1. The second opening also counts as a first finish and may queue that record, which is why
// the check looks at rating records and not at an empty queue.
TEST_F(TrickGameOverDialog, NoRatingWithoutStarsOrWhenRatedBefore) {
    open(2, true);
    view().returnBt()->trigger();
    rate = 4;
    open(2, false);
    view().chooseStars(1);  // no input: the earlier rating stands
    EXPECT_EQ(view().starsValue(), 4);
    view().replayBt()->trigger();
    EXPECT_TRUE(ofType(SC::SYNC_TYPE_TRICK_RATE_TRICKSHOT).empty());
}

TEST_F(TrickGameOverDialog, WatchSolutionAndShareSendTheRecordAndKeepTheDialog) {
    open(12, false);
    view().watchReviewBt()->trigger();
    view().shareBt()->trigger();
    EXPECT_EQ(sent, (std::vector<std::string>{F::BEGIN_WATCH_TRICK_REVIEW, F::TRICK_SHARE_INFO}));
    EXPECT_TRUE(dialog().isShow());
}

TEST_F(TrickGameOverDialog, CopyRunsInTheNativeClickWhileShownAndOnTheButtonOffThePc) {
    open(2, false);
    // Opening registers the native click under this key, and closing has to remove the same key.
    ASSERT_EQ(nativeKeys, std::vector<std::string>{"TrickGameOverDialogMediator_view.copyBt"});
    view().copyBt()->trigger();
    // Calling an empty std::function throws, so the test stops here if no callback was registered.
    ASSERT_TRUE(nativeClick);
    nativeClick();
    // Off the PC both paths copy, so the button and the native click give one notification each.
    EXPECT_EQ(sent, (std::vector<std::string>{F::COPY_TRICK_URL, F::COPY_TRICK_URL}));
    view().returnBt()->trigger();
    EXPECT_EQ(removedKeys, std::vector<std::string>{"TrickGameOverDialogMediator_view.copyBt"});
}

TEST_F(TrickGameOverDialog, OnThePcTheCopyButtonAloneCopiesNothing) {
    pcVer = true;
    // The flag is set first and the mediator forgotten next, so the opening below starts afresh
    // with pcVer already true.
    facade().forget(TrickGameOverDialogMediator::NAME);
    open(2, false);
    view().copyBt()->trigger();
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(nativeClick);
    nativeClick();
    EXPECT_EQ(sent, std::vector<std::string>{F::COPY_TRICK_URL});
}

// Needs no fixture, since failureText is called without a dialog. Types 1, 2 and 19 must give an
// empty text, while 13 stands in for the types that have one.
TEST(TrickGameOverTexts, EachFailureTypeHasItsText) {
    EXPECT_EQ(TrickGameOverDialogMediator::failureText(1), "");
    EXPECT_EQ(TrickGameOverDialogMediator::failureText(2), "");
    EXPECT_EQ(TrickGameOverDialogMediator::failureText(19), "");
    EXPECT_EQ(TrickGameOverDialogMediator::failureText(13), S::tsGomeOver13());
}

}  // namespace
