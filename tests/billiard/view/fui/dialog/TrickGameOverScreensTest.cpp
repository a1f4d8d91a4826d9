// The trick result dialog over the table, drawn offscreen on the PC and phone screens in both
// languages: a first finish with its experience, a failure, and the end of a solution replay.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Shows the trick result dialog for one fixed record and checks which parts appear for a finish, a
// failure and a replay. SetUp wires stub services that read the fixture's own fields, so a test
// controls the dialog through the record, the rating and the arguments of show. The finish records
// the dialog hands over are only counted in queued, which tells a real finish from a replay. Every
// test opens the dialog first, captures it and then runs expectFrame for the parts that all
// results share.
class TrickGameOverScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        if (IsSkipped()) return;
        record = std::make_shared<TrickServerInfoVo>();
        record->id = 57;
        record->trickType = 3;
        auto s = std::make_shared<TrickGameOverDialogMediator::Services>();
        s->send = [](const std::string&, std::any) {};
        // Reads the member at each call, so the dialog gets the record the fixture holds at that
        // moment.
        s->record = [this] { return record; };
        s->hittingBallVos = [] { return std::vector<HittingBallVo>(); };
        s->hittingBallStr = [](const std::vector<HittingBallVo>&) { return std::string(); };
        // The default rating is 0, with which the dialog still offers its stars.
        s->getFinishTrickRate = [this](int32_t) { return rate; };
        // No trick counts as finished before, so a success is treated as a first finish and earns
        // experience.
        s->isTrickFinish = [](int32_t) { return false; };
        s->expAddFinishTrick = [] { return 20; };
        s->trickOpenUrl = [] { return std::string("http://127.0.0.1:8080/oa.html?t"); };
        s->selfUserId = [] { return std::string("100123"); };
        // Adds the number of records in the batch and not the number of calls, and sends nothing
        // on.
        s->addSyncDatas = [this](std::vector<SyncDatasVoPtr> r) { queued += r.size(); };
        s->isPcVer = [] { return GetParam().pad; };
        TrickGameOverDialogMediator::wireDialog(s);
    }
    void TearDown() override { DialogScreensEnv::TearDown(); }
    // Opens the dialog for trick 57, the id of the record. The tests use type 2 for a finish and
    // 15 for a broken rule; fromData is true for the end of a replay.
    UdTrickGameOver& show(int type, bool fromData) {
        DialogUtils::showTrickGameOver(type, 57, fromData);
        auto d = TrickGameOverDialogMediator::mediator();
        EXPECT_TRUE(d && d->isShow());
        return *d->trickView();
    }
    // Covers what every result has in common: title, info text, link and the five buttons. Stars
    // and experience depend on the result, so the tests check them on their own.
    void expectFrame(const platform::PixelImage& img, UdTrickGameOver& v) {
        expectDialogInWindow(img, box(v));
        expectText(img, v.titleLabel(), 30, "title");
        expectText(img, v.infoTxt(), 60, "info text");
        expectText(img, v.linkTxt(), 40, "link");
        expectText(img, v.linkCaptionTxt(), 20, "link caption");
        for (auto* b : {v.copyBt(), v.watchReviewBt(), v.shareBt(), v.replayBt(), v.returnBt()})
            EXPECT_GT(colourCount(img, box(*b)), 4u) << b->name();
    }

    TrickServerInfoVoPtr record;
    int rate = 0;
    size_t queued = 0;
};

TEST_P(TrickGameOverScreens, AFirstFinishShowsTheExperienceAndTheStarsToRate) {
    backdrop(true);
    UdTrickGameOver& v = show(2, false);
    // Chosen before the capture, so the picture shows the stars with a rating of four.
    v.chooseStars(4);
    platform::PixelImage img = capture("dialog_trick_result_first_finish");
    ASSERT_FALSE(img.empty());
    expectFrame(img, v);
    expectText(img, v.expAddTxt(), 20, "experience");
    EXPECT_GT(colourCount(img, box(*v.stars())), 6u) << "stars";
    // Opening the dialog on a first finish must queue exactly one record, and choosing stars must
    // not have added another.
    EXPECT_EQ(queued, 1u) << "the finish record";
}

TEST_P(TrickGameOverScreens, AFailureNamesTheBrokenRule) {
    backdrop(true);
    UdTrickGameOver& v = show(15, false);
    platform::PixelImage img = capture("dialog_trick_result_failure");
    ASSERT_FALSE(img.empty());
    expectFrame(img, v);
    EXPECT_FALSE(v.expAddTxt()->visible());
    EXPECT_FALSE(v.starsVisible());
    // The text for result 15 must be part of the message, so the player is told which rule was
    // broken.
    EXPECT_NE(v.infoTxt()->text().find(S::tsGomeOver15()), std::string::npos);
}

TEST_P(TrickGameOverScreens, TheEndOfASolutionReplayAsksForARating) {
    backdrop(true);
    // The same result type as in the first finish. Only fromData differs, and it alone has to keep
    // the queue empty.
    UdTrickGameOver& v = show(2, true);
    platform::PixelImage img = capture("dialog_trick_result_replay_end");
    ASSERT_FALSE(img.empty());
    expectFrame(img, v);
    EXPECT_TRUE(v.starsVisible());
    EXPECT_EQ(queued, 0u) << "a replay queues no finish";
}

INSTANTIATE_TEST_SUITE_P(Screens, TrickGameOverScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // The suffix is built from the parameter, for example Phone_en, with
                             // hyphens replaced because test names do not allow them.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
