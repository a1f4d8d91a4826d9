// The leaderboard overview, a leaderboard list and the rate prompt, drawn offscreen on the PC and
// phone screens in both languages; pixels of what they show are checked.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/view/dialog/RankAllDialogMediator.h"
#include "billiard/view/dialog/RankDialogs.h"
#include "billiard/view/dialog/RankOneListDialogMediator.h"
#include "billiard/view/dialog/RateDialogMedaitor.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Standard Base64 with padding, for the player names in the made-up leaderboard rows. Bytes are
// pushed into buf and taken out six bits at a time. For "A" (0x41) the loop gives 16, a Q, and
// keeps two bits; these are filled up with zeros to 16, another Q, and the padding makes it
// "QQ==".
std::string b64(const std::string& s) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The buffer is not cleared between bytes. At most 12 of its bits are waiting at a time, older
    // ones are shifted out at the top, and the mask with 63 hides them until then.
    uint32_t buf = 0;
    int bits = 0;
    // The bytes must be unsigned: those of a Chinese name in UTF-8 lie above 0x7F, and as signed
    // chars they would put ones over the bits still waiting in buf.
    for (unsigned char c : s) {
        buf = buf << 8 | c;
        bits += 8;
        while (bits >= 6) out += t[(buf >> (bits -= 6)) & 63];
    }
    // Two or four bits are left when the length is not a multiple of three. They are moved to the
    // top of a six-bit group. An empty string has none and comes out empty.
    if (bits) out += t[(buf << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

// Pixels of the theme's red text inside a box.
int redPixels(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const uint32_t p = img.pixel(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            // Red must be strong and both other colours weak, so white or yellow text does not
            // count: either one fails on its green.
            n += r > 170 && g < 120 && bl < 120;
        }
    return n;
}

// Runs the real RankDatasProxy on made-up server replies, so the dialogs show what the model
// worked out from the raw strings. The player's own row, his place and the rating count come from
// the fixture, which the service lambdas read on each call.
class RankScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        if (IsSkipped()) return;
        RankDatasProxy::Env env;
        // Records are split by semicolons and hold a key, a value and a position counted from 0.
        // The key's last digit is the board, and its hundreds digit the period, 1 for all time and
        // 2 for the week. So "101,5100,11" shows as place 12 and "202,1800,0" as the week's place
        // 1. The tests compare exact texts with these numbers.
        env.getRankUserPositions = [](auto r, auto) {
            r(RemoteValue(
                std::string("101,5100,11;102,42000,2;202,1800,0;302,9000,4;104,88,30;204,3,-1;"
                            "304,12,7;106,2400,150;206,2400,5;306,2400,9;107,7260,1;108,612,64")));
        };
        // Makes l rows starting at offset s, so places run on from one page to the next: s = 0 and
        // k = 2 give place 3.
        env.getRankStrsByType = [this](int32_t, int32_t s, int32_t l, auto r, auto) {
            std::vector<RemoteValue> rows;
            for (int32_t k = 0; k < l; ++k) {
                const int32_t place = s + k + 1;
                // The own row is fixed at place 3, in step with the record "102,42000,2" above, so
                // the list and the own-result bar agree on board 2.
                const bool own = place == 3;
                const std::string name =
                    own ? self->username : (zh() ? "玩家" : "Player ") + std::to_string(place);
                // A row is value, user id and Base64 name, then "##" and one more number. Values
                // fall as places go down: place 3 has 90000 - 3702 = 86298. The Base64 alphabet
                // has neither a comma nor a "#", so no name can break the row apart.
                rows.emplace_back(std::to_string(90000 - place * 1234) + "," +
                                  (own ? self->userId : "u" + std::to_string(place)) + "," + b64(name) +
                                  "##" + std::to_string(place * 100));
            }
            r(makeRemoteList(std::move(rows)));
        };
        env.getBuddysRankDetail = [](int32_t, const std::vector<std::string>&, auto r, auto) {
            r(RemoteValue());
        };
        // No friends list at all, which is not the same as an optional holding an empty list.
        env.buddys = [] { return std::optional<std::vector<BuddyVo>>(); };
        env.self = [this] { return self; };
        model = std::make_shared<RankDatasProxy>(env);
        F::getInstance().registerProxy(model);
        auto s = std::make_shared<RankDialogServices>();
        s->model = [this] { return model.get(); };
        s->self = [this] { return self; };
        s->buddys = [] { return std::optional<std::vector<BuddyVo>>(); };
        s->supportLogin = [] { return true; };
        s->showRankOneDialog = [](int32_t t) { DialogUtils::showRankOneDialog(t); };
        // Read anew on each call, so the rate test can change rateTimes between two dialogs
        // without wiring again.
        s->getRateTimes = [this] { return rateTimes; };
        s->logError = [this](const std::string& line) { traces.push_back(line); };
        RankDialogs::wire(s);
    }
    void TearDown() override {
        // From here on the model service gives null, since its lambda reads this member on each
        // call.
        model.reset();
        DialogScreensEnv::TearDown();
    }
    bool zh() const { return std::string(GetParam().lang) == "zh-CN"; }

    std::shared_ptr<RankDatasProxy> model;
    int32_t rateTimes = 2;
};

TEST_P(RankScreens, LeaderboardOverviewWithPlaces) {
    backdrop(false);
    DialogUtils::showRankPositionDialog();
    auto d = RankAllDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_rank_overview");
    ASSERT_FALSE(img.empty());
    UdRankAll* v = d->rankView();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 40, "title");
    for (const auto& item : v->items()) {
        SCOPED_TRACE(item->rankType());
        // The row's own background is drawn, not the dialog's.
        EXPECT_GT(colourCount(img, box(*item->view())), 20u);
        expectText(img, item->nameLab(), 30, "board name");
        expectText(img, item->allLab(), 8, "all-time place");
        // Board 1 has an all-time figure alone; the reply has a 101 record but neither 201 nor
        // 301.
        if (item->rankType() != 1) {
            expectText(img, item->monthLab(), 20, "month place");
            expectText(img, item->weekLab(), 20, "week place");
        }
    }
    // Position 11 of record 101 counts from 0, so place 12 is shown. In the same way the 0 of
    // record 202 becomes the week's place 1 on the next line.
    EXPECT_EQ(v->items()[0]->allLab()->text(), "12");
    EXPECT_EQ(v->items()[1]->weekLab()->text(), S::rankWeek() + ":1");
    EXPECT_EQ(v->items()[3]->allLab()->text(), S::rankNotRanked()) << "server position 150 is past the depth";
}

TEST_P(RankScreens, LeaderboardListWithTheOwnRowInRed) {
    backdrop(false);
    // The list is opened on top of the overview, in the order a player would reach it.
    DialogUtils::showRankPositionDialog();
    DialogUtils::showRankOneDialog(2, 1);
    auto d = RankOneListDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_rank_list");
    ASSERT_FALSE(img.empty());
    UdRankOneList* v = d->listView();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 40, "title");
    expectText(img, v->tabBar(), 60, "period tabs");
    for (int i = 0; i < UdRankOneList::ROWS; ++i) {
        SCOPED_TRACE(i);
        RankOneItem* row = v->item(i);
        ASSERT_TRUE(row->view()->visible());
        expectText(img, row->placeLab(), 8, "place");
        expectText(img, row->nameLab(), 20, "name");
        expectText(img, row->valLab(), 20, "value");
        // Works in both directions: the third row must have more than 10 red pixels, and the other
        // rows must have 10 or fewer, so a list drawn all in red fails too.
        EXPECT_EQ(redPixels(img, box(*row->nameLab())) > 10, i == 2) << "only the own row is red";
    }
    EXPECT_EQ(v->item(2)->nameLab()->text(), self->username);
    // The own-result bar: the caption, the place and value in red, the share button.
    expectText(img, v->myCaptionLab(), 30, "own result caption");
    EXPECT_EQ(v->myPlaceLab()->text(), "# 3");
    EXPECT_GT(redPixels(img, box(*v->myPlaceLab())), 10);
    EXPECT_GT(redPixels(img, box(*v->myValLab())), 10);
    expectText(img, v->shareBt(), 20, "share button");
    expectText(img, v->friendsChk(), 20, "friends check");
    EXPECT_TRUE(v->inviteBt()->visible()) << "a Facebook account";
    expectText(img, v->inviteBt(), 20, "invite button");
    // The list opens on its first page, so there is a way on to the right and none back to the
    // left.
    EXPECT_TRUE(v->rightBt()->visible());
    EXPECT_FALSE(v->leftBt()->visible());
    EXPECT_GT(colourCount(img, box(*v->rightBt())), 8u) << "right arrow";
    EXPECT_FALSE(v->waitComp()->visible());
}

TEST_P(RankScreens, RateDialogWithAndWithoutTheNeverButton) {
    backdrop(true);
    // The two counts lie on either side of the limit: with 2 the never button must be hidden, with
    // 4 it must be there.
    for (int32_t times : {2, 4}) {
        SCOPED_TRACE(times);
        rateTimes = times;
        DialogUtils::showRateDialog();
        auto d = RateDialogMedaitor::medaitor();
        ASSERT_TRUE(d && d->isShow());
        const platform::PixelImage img = capture(times > 3 ? "dialog_rate_with_never" : "dialog_rate");
        ASSERT_FALSE(img.empty());
        UdRate* v = d->rateView();
        expectDialogInWindow(img, box(*v));
        expectText(img, v->titleLabel(), 30, "title");
        expectText(img, v->tipsLab(), 80, "text");
        expectText(img, v->rateBt(), 20, "rate button");
        expectText(img, v->laterBt(), 20, "later button");
        EXPECT_EQ(v->naverBt()->visible(), times > 3);
        if (times > 3) expectText(img, v->naverBt(), 20, "never button");
        // Ends the pass through the dialog's own later button, before the next pass calls
        // showRateDialog again with another count.
        d->onLater();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RankScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Dashes are not allowed in GoogleTest's parameter names, so "zh-CN"
                             // is turned into "zh_CN".
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
