// The real game, started offscreen on the virtual clock: while the trick result dialog is open the
// table keeps its balls. A ball the dialog does not cover is still drawn, under the dialog's dim,
// and the balls the dialog covers come back when it closes. Screenshots go to build/screenshots on
// the PC and the phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/data/server/TrickServerInfoBody.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/game/TrickGameMainMediator.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Config {
    Edition edition;
    const char* tag;
};

void putDouble(std::vector<uint8_t>& out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Pixels of the yellow ball's colour: strong red and green, little blue.
bool yellowish(const platform::PixelImage& img, int x, int y, double scale) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return p[0] > 200 * scale && p[1] > 160 * scale && p[2] < 90 * scale && p[0] > 2 * p[2] + 40 * scale;
}

class TrickResultTableApp : public ::testing::TestWithParam<Config> {
  protected:
    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        run = std::make_unique<AppRun>(std::string("trick-result-table-") + GetParam().tag);
        run->options.edition = GetParam().edition;
        ASSERT_TRUE(run->start()) << run->why;
        ASSERT_TRUE(run->app->runUntilInteractive());
    }
    void TearDown() override {
        if (run) run->stop();
    }
    bool until(const std::function<bool()>& done, int64_t maxMs = 60000, int64_t frameMs = 50) {
        for (int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run->app->advance(frameMs, frameMs);
        }
        return done();
    }

    std::unique_ptr<AppRun> run;
};

TEST_P(TrickResultTableApp, TheBallsStayOnTheTableUnderTheResultDialog) {
    // Ball 1 in the middle, which the dialog covers; the yellow ball near a corner pocket, which
    // it does not.
    std::vector<uint8_t> layout{3, 0, 1, 15, 1, 1, 3};
    for (double v : {200.0, 190.0, 400.0, 190.0, 610.0, 300.0}) putDouble(layout, v);
    auto record = std::make_shared<TrickServerInfoVo>();
    record->id = 58;
    record->trickType = 3;
    record->shotLimit = 1;
    record->options = R"({"gb":2})";
    record->ballStr = GameDataUtils::trickTransferBallBinToStr(layout);
    ASSERT_TRUE(record->ballStr);
    F::getInstance().sendNotification(F::TRICK_START_PLAY, record);
    ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_PLAY; }));
    run->app->advance(1500);  // the cue sticks arrive
    const platform::PixelImage before = run->app->frame();
    ASSERT_FALSE(before.empty());

    // A soft solution replay that leaves ball 1 short of any pocket: the replay's result dialog.
    std::vector<uint8_t> shot{1, 0, 30};
    for (double v : {0.0, 0.0, 200.0, 190.0, 1.0, 0.0, 400.0, 190.0}) putDouble(shot, v);
    record->shotsStr = GameDataUtils::trickTransferShotBinToStr(shot);
    ASSERT_TRUE(record->shotsStr);
    F::getInstance().sendNotification(F::TRICK_START_WATCH_REVIEW, record);
    ASSERT_TRUE(until([] {
        auto d = TrickGameOverDialogMediator::mediator();
        return d && d->isShow();
    })) << "the replay did not end";
    run->app->advance(1000);
    auto dialog = TrickGameOverDialogMediator::mediator();
    const platform::PixelImage under = run->app->frame();
    EXPECT_FALSE(run->app->screenshot(std::string("trick_result_table_") + GetParam().tag).empty());
    ASSERT_EQ(under.width, before.width);
    ASSERT_EQ(under.height, before.height);

    // Every ball is still on the table with its view.
    int inPlay = 0;
    for (const auto& b : billiard::gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        ++inPlay;
        ASSERT_NE(b->ballView(), nullptr) << "ball " << b->number();
    }
    EXPECT_EQ(inPlay, 3);

    // The yellow ball's pixels outside the dialog: before, in full colour; under the dialog's
    // dim, still the ball's colour, only darker.
    const platform::Rect2D r = dialog->slView()->getBounds(dialog->slView()->stage());
    const Box covered{static_cast<int>(r.x) - 4, static_cast<int>(r.y) - 4,
                      static_cast<int>(r.x + r.width) + 4, static_cast<int>(r.y + r.height) + 4};
    int yellow = 0, kept = 0;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (covered.holds(x, y) || !yellowish(before, x, y, 1.0)) continue;
            ++yellow;
            kept += yellowish(under, x, y, 0.6);
        }
    }
    EXPECT_GT(yellow, 60) << "the yellow ball lies outside the dialog";
    EXPECT_GT(kept, yellow * 9 / 10) << kept << " of " << yellow
                                     << " yellow pixels are left under the dialog";

    // Closed, the dialog leaves the whole table as it was.
    F::getInstance().sendNotification(F::UNSHOW_DIALOG, dialog->asBody());
    run->app->advance(200);
    const platform::PixelImage after = run->app->frame();
    int back = 0;
    for (int y = std::max(covered.y0, 0); y <= std::min(covered.y1, after.height - 1); ++y)
        for (int x = std::max(covered.x0, 0); x <= std::min(covered.x1, after.width - 1); ++x)
            back += yellowish(after, x, y, 1.0);
    EXPECT_GT(back, 60) << "ball 1 shows again where the dialog was";
}

INSTANTIATE_TEST_SUITE_P(Editions, TrickResultTableApp,
                         ::testing::Values(Config{Edition::Pc, "pc"}, Config{Edition::Phone, "phone"}),
                         [](const auto& i) { return std::string(i.param.tag); });

}  // namespace
