// The my-reviews dialog (recorded games with a shared tag, shared reviews with a clip row, an
// empty list) and the clips dialog, drawn offscreen on the PC and phone screens in both
// languages; pixels of what they show are checked.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewDialogs.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Both dialogs get this as the current time in milliseconds, and each createdAt is counted back
// from it, so a record has the same age on whichever day the tests run.
constexpr int64_t NOW = 1750000000000;

// Takes the vo by value, so a field the caller set beforehand (socialWatchCount on the clip row)
// survives, and only fields that both vo types share are filled in here. The result is the written
// RemoteValue, the form in which the fetch callbacks hand records to the proxies.
template <class VO>
RemoteValue entry(VO v, uint32_t id, const std::string& oppo, const std::string& specText, int32_t status,
                  int64_t at) {
    v.id = id;
    v.oppoUsername = oppo;
    v.specDatas = specText;
    v.status = status;
    v.createdAt = double(at);
    return RegServerClass::write(v);
}

// The two review proxies are the real ones; only their fetch and count functions are replaced by
// lambdas over the vectors at the end of the class. A test decides what the dialogs list by
// filling those vectors before it opens one.
class ReviewScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked for
        // here before anything is built on top of it.
        if (IsSkipped()) return;
        ReviewMyRecordProxy::Env e;
        // Gives at most l records from index s on, cut at the end of the vector: with nine
        // records, a start of 7 and a limit of 7 give indexes 7 and 8. The vector is read at
        // request time, so records added after SetUp are seen, and r is answered before the call
        // returns.
        e.getMyRecordVos = [this](uint32_t s, uint32_t l, auto r, auto) {
            std::vector<RemoteValue> page;
            for (uint32_t i = s; i < s + l && i < recorded.size(); ++i) page.push_back(recorded[i]);
            r(makeRemoteList(std::move(page)));
        };
        e.countMyRecordVos = [this](auto r) { r(RemoteValue(int32_t(recorded.size()))); };
        e.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        e.selfUserId = [this] { return self->userId; };
        records = std::make_shared<ReviewMyRecordProxy>(e);
        ReviewMySharedProxy::Env s;
        s.getMySharedVos = [this](uint32_t st, uint32_t l, auto r, auto) {
            std::vector<RemoteValue> page;
            for (uint32_t i = st; i < st + l && i < shared.size(); ++i) page.push_back(shared[i]);
            r(makeRemoteList(std::move(page)));
        };
        s.countMyShared = [this](auto r) { r(RemoteValue(int32_t(shared.size()))); };
        s.genMyDataDetail = &ReviewUtils::genMyDataDetail;
        s.selfUserId = [this] { return self->userId; };
        shareds = std::make_shared<ReviewMySharedProxy>(s);
        F::getInstance().registerProxy(records);
        F::getInstance().registerProxy(shareds);
        records->setConfigFromOnline("10,1,10,10,30");
        MyReviewListMediator::Env le;
        le.records = [this] { return records.get(); };
        le.shareds = [this] { return shareds.get(); };
        le.nowMs = [] { return NOW; };
        ReviewsClipsMediator::Env ce;
        // Both dialogs share the proxies and the clock, so an id passed to the clips dialog refers
        // to the same records as the list.
        ce.records = le.records;
        ce.shareds = le.shareds;
        ce.nowMs = le.nowMs;
        ce.reviewOpenUrl = [] { return std::string("http://127.0.0.1:8080/oa.html?r"); };
        ce.isPcVer = [] { return GetParam().pad; };
        DialogUtils::sources().shopItemNames = [] {
            return std::vector<std::string>{S::shopDiamond(), S::shopGCoin()};
        };
        ReviewDialogs::wire(le, ce);
    }
    // googletest runs TearDown after a skipped SetUp too, so the proxies may never have been
    // created; resetting an empty shared_ptr does nothing. The name source is global and would
    // otherwise carry over into the next test.
    void TearDown() override {
        DialogUtils::sources().shopItemNames = nullptr;
        records.reset();
        shareds.reset();
        DialogScreensEnv::TearDown();
    }
    bool zh() const { return std::string(GetParam().lang) == "zh-CN"; }
    std::string oppoName(int i) const { return (zh() ? "对手" : "Rival ") + std::to_string(i); }

    // Nine recorded matches with ids 90 down to 82, each twelve hours (43200000 ms) older than the
    // one before. Only i == 1, id 89, has status 2, and the tests rely on that record for the
    // shared tag and the clips dialog. The third spec field is 1 for even i and 0 for odd i, as
    // to_string prints a bool as a number.
    void fillLists() {
        const std::string clips = "12#0#2#2?20#1#3#3:4#6#0#3#3";
        for (int i = 0; i < 9; ++i)
            recorded.push_back(
                entry(GameReviewMyRecordVo{}, uint32_t(90 - i), oppoName(i + 1),
                      std::to_string(31 - i) + ":1:" + std::to_string(i % 2 == 0) + ":0:" + clips,
                      i == 1 ? 2 : 1, NOW - int64_t(i) * 43200000));
        // Same opponent and spec text as recorded id 89 (31 - 1 gives 30, odd i gives 0), but with
        // its own id and only one hour old.
        shared.push_back(
            entry(GameReviewMySharedVo{}, 120, oppoName(2), "30:1:0:0:" + clips, 2, NOW - 3600000));
        GameReviewMySharedVo clip;
        clip.socialWatchCount = 14;
        // The spec text is shaped differently from the others, and the shared-tab test expects
        // this row to look different for it: no result, the opponent in the shots label and a
        // title of its own.
        shared.push_back(entry(clip, 121, oppoName(5), "3:2:0:0:103:4#6#0#3#3", 2, NOW - 86400000 * 3));
    }
    // Walks every slot of the view, so the unused ones are checked to be hidden too. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void expectRows(const platform::PixelImage& img, UdMyReviewList* v, int count) {
        for (int i = 0; i < UdMyReviewList::ITEM_COUNT; ++i) {
            SCOPED_TRACE(i);
            ReviewItemComp* row = v->items(i);
            ASSERT_EQ(row->view()->visible(), i < count);
            if (i >= count) continue;
            expectText(img, row->titleLab(), 20, "title");
            expectText(img, row->dateLab(), 8, "date");
            expectText(img, row->shotsLab(), 10, "shots");
        }
    }

    std::vector<RemoteValue> recorded, shared;
    std::shared_ptr<ReviewMyRecordProxy> records;
    std::shared_ptr<ReviewMySharedProxy> shareds;
};

TEST_P(ReviewScreens, MyReviewsRecordedWithASharedTag) {
    fillLists();
    backdrop(false);
    DialogUtils::showMyReviewListDialog();
    auto d = MyReviewListMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_my_reviews_recorded");
    ASSERT_FALSE(img.empty());
    UdMyReviewList* v = d->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->tabBar(), 40, "tabs");
    // Nine records at seven rows a page make two pages, of seven and two, hence the 1/2 label and
    // the visible right arrow below.
    expectRows(img, v, 7);
    expectText(img, v->items(0)->winLab(), 8, "result");
    // Row 1 is id 89, the one recorded match with status 2; row 0 has status 1.
    EXPECT_TRUE(v->items(1)->sharedSpr()->visible());
    EXPECT_FALSE(v->items(0)->sharedSpr()->visible());
    expectText(img, v->items(1)->sharedLab(), 5, "shared tag");
    EXPECT_GT(colourCount(img, box(*v->items(1)->sharedSpr())), 4u);
    expectText(img, v->pageInfoTxt(), 8, "page label");
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/2");
    EXPECT_TRUE(v->rightBt()->visible());
    EXPECT_GT(colourCount(img, box(*v->rightBt())), 8u) << "right arrow";
    expectText(img, v->tipsLab(), 80, "hint");
    EXPECT_FALSE(v->emptyLab()->visible());
    // The fetch callbacks answer at once, so nothing is left to wait for when the picture is
    // taken.
    EXPECT_FALSE(v->waitComp()->visible());
}

TEST_P(ReviewScreens, MyReviewsSharedWithAClipRow) {
    fillLists();
    backdrop(false);
    DialogUtils::showMyReviewListDialog();
    auto d = MyReviewListMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    // Index 1 is the shared tab. The switch has to come before the capture, or the picture would
    // still show the recorded rows.
    d->view()->tabBar()->setSelectedIndex(1);
    const platform::PixelImage img = capture("dialog_my_reviews_shared");
    ASSERT_FALSE(img.empty());
    UdMyReviewList* v = d->view();
    expectRows(img, v, 2);
    expectText(img, v->items(0)->watchedLab(), 10, "watched");
    expectText(img, v->items(1)->watchedLab(), 10, "watched");
    EXPECT_EQ(v->items(1)->winLab()->text(), "");
    EXPECT_EQ(v->items(1)->shotsLab()->text(), S::strVs() + ": " + oppoName(5));
    // rfind with position 0 can match only at the very start, so this is a starts-with check that
    // leaves the rest of the title open.
    EXPECT_EQ(v->items(1)->titleLab()->text().rfind(S::strIGot() + " ", 0), 0u);
    // This record has status 2 as well, but on the shared tab the tag stays hidden.
    EXPECT_FALSE(v->items(0)->sharedSpr()->visible());
    EXPECT_EQ(v->pageInfoTxt()->text(), "1/1");
    EXPECT_FALSE(v->rightBt()->visible());
}

// Without fillLists both vectors stay empty, so the count is 0 and each fetch gives an empty page.
TEST_P(ReviewScreens, MyReviewsEmpty) {
    backdrop(false);
    DialogUtils::showMyReviewListDialog();
    auto d = MyReviewListMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_my_reviews_empty");
    ASSERT_FALSE(img.empty());
    UdMyReviewList* v = d->view();
    expectDialogInWindow(img, box(*v));
    expectRows(img, v, 0);
    expectText(img, v->emptyLab(), 40, "empty label");
    EXPECT_FALSE(v->pageInfoTxt()->visible());
    EXPECT_FALSE(v->leftBt()->visible());
    EXPECT_FALSE(v->rightBt()->visible());
}

TEST_P(ReviewScreens, ClipsOfARecordedMatch) {
    fillLists();
    backdrop(false);
    DialogUtils::showMyReviewListDialog();
    // Id 89 is the second recorded match (90 - 1), whose status 2 explains the shared mark
    // expected below.
    DialogUtils::showReviewClipsDialog(89, ReviewsClipsMediator::TYPE_MY_LIST);
    auto d = ReviewsClipsMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    F::getInstance().sendNotification(F::REVIEW_UPDATE_SHARED_ID, uint32_t(330));
    const platform::PixelImage img = capture("dialog_review_clips");
    ASSERT_FALSE(img.empty());
    UdReviewClips* v = d->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->titleLab(), 20, "opponent");
    expectText(img, v->dateLab(), 8, "date");
    expectText(img, v->shotsLab(), 10, "shots");
    expectText(img, v->resultLab(), 8, "result");
    EXPECT_TRUE(v->sharedSpr()->visible());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(v->items(i)->view()->visible(), i < 4);
        expectText(img, v->items(i)->view().get(), 20, "row");
    }
    EXPECT_FALSE(v->items(4)->view()->visible());
    expectText(img, v->linkInfoLab(), 20, "link caption");
    expectText(img, v->linkLab(), 20, "link");
    EXPECT_TRUE(d->copyEnabled());
    expectText(img, v->copyBt(), 10, "copy button");
    expectText(img, v->watchBt(), 20, "watch button");
    expectText(img, v->shareBt(), 20, "share button");
}

INSTANTIATE_TEST_SUITE_P(Screens, ReviewScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so the hyphen of zh-CN is replaced: the second shot becomes
                             // Pc_zh_CN.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
