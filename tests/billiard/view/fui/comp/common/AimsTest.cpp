/*
 * Checks the strip of aiming tools: its count texts, how it is built, and where a tap on the
 * golden button leads. The widget cases hand the strip an AimsFakes, whose callbacks read a stock
 * array and record requests, so a tap is judged by what landed in the used and shops lists. The
 * last case keeps the game's own services except for the shop dialog and follows the stock down to
 * zero over two turns.
 */
#include <gtest/gtest.h>

#include "../../../../model/game/MatchTestEnv.h"
#include "../CompEnv.h"
#include "billiard/view/fui/comp/common/Aims.h"
#include "platform/display/Stage.h"

using namespace billiard;

namespace {

// A stock per type and what the strip asked for.
struct AimsFakes {
    // Indexed by tool type, golden at 0, so the types asked for must stay within 0 to 2.
    std::array<int, 3> stock{3, 0, 150};
    std::vector<int> used;
    std::vector<std::pair<int, int>> shops;
    // The callbacks keep a pointer to this object, so the fakes have to outlive the strip; the
    // tests declare them before it.
    Aims::Services services() {
        Aims::Services s;
        s.stock = [this](int t) { return stock[static_cast<size_t>(t)]; };
        s.useAimTool = [this](int t) { used.push_back(t); };
        s.showShopDialog = [this](int type, int position) { shops.emplace_back(type, position); };
        return s;
    }
};

// A tap on the golden button through the stage's touches.
void tapGolden(platform::Stage& stage, Aims& aims) {
    // The middle of the button, turned into stage coordinates, so that the tap goes through the
    // stage's hit test and a strip that takes no touches is passed over. Both touches share id 1
    // and one point, which makes them a single tap.
    auto* bt = aims.button(Aims::GOLDEN);
    auto p = bt->localToGlobal({bt->width() / 2, bt->height() / 2});
    stage.touchBegan(1, p.x, p.y);
    stage.touchEnded(1, p.x, p.y);
}

}  // namespace

// Counts below zero read as 0, and 100 is the first count cut to 99+.
TEST(Aims, CountText) {
    const std::pair<int, const char*> cases[] = {{-1, "0"},  {-100, "0"},  {0, "0"},     {1, "1"},
                                                 {99, "99"}, {100, "99+"}, {5000, "99+"}};
    for (auto [count, text] : cases) EXPECT_EQ(Aims::countText(count), text) << count;
}

TEST(Aims, BuiltDisabledWithOnlyTheGoldenButtonPlaced) {
    CompEnv env;
    AimsFakes fakes;
    const double scale = 0.85 * env.f();
    Aims aims(scale, fakes.services());
    EXPECT_TRUE(aims.visible());
    EXPECT_FALSE(aims.isEnable());
    EXPECT_FALSE(aims.touchable());
    ASSERT_EQ(aims.row()->numChildren(), 1);
    EXPECT_EQ(aims.row()->getChildAt(0), aims.button(Aims::GOLDEN));
    EXPECT_FALSE(aims.button(Aims::SILVER)->visible());
    EXPECT_FALSE(aims.button(Aims::BRONZE)->visible());
    EXPECT_EQ(aims.button(Aims::SILVER)->parent(), nullptr);
    // The labels hold 99 from construction; the fake stock of 3, 0 and 150 does not show until
    // updateAimCount runs.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(aims.countLab(t)->text(), "99");
    // Picture and badge scaled by the strip's scale, the badge at (22, 24) of it.
    auto* pic = dynamic_cast<platform::Image*>(aims.button(Aims::GOLDEN)->getChildAt(0));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->texture(), common::A::getTexture("imgAimGolden0000"));
    EXPECT_FLOAT_EQ(pic->scaleX(), static_cast<float>(scale));
    auto* badge = aims.button(Aims::GOLDEN)->getChildAt(1);
    EXPECT_FLOAT_EQ(badge->x(), static_cast<float>(22 * scale));
    EXPECT_FLOAT_EQ(badge->y(), static_cast<float>(24 * scale));
    EXPECT_EQ(aims.countLab(Aims::GOLDEN)->styleName(), "LABEL_CENTER_TINY_DARK_NUMBER");
    aims.setVisible(false);
    EXPECT_FALSE(aims.visible());
}

TEST(Aims, CountsComeFromTheStockOfAllThreeTypes) {
    CompEnv env;
    AimsFakes fakes;
    fakes.stock = {100, -1, 7};
    Aims aims(1, fakes.services());
    aims.updateAimCount();
    EXPECT_EQ(aims.countLab(0)->text(), "99+");
    EXPECT_EQ(aims.countLab(1)->text(), "0");
    EXPECT_EQ(aims.countLab(2)->text(), "7");
    aims.setAimCount(1, 12);
    EXPECT_EQ(aims.countLab(1)->text(), "12");
    aims.setAimCount(3, 12);  // no such type
}

TEST(Aims, TapUsesTheToolOrOpensTheShopOnlyWhileEnabled) {
    CompEnv env;
    AimsFakes fakes;
    platform::Stage stage(1280, 720);
    auto aims = std::make_shared<Aims>(1, fakes.services());
    aims->setPosition(100, 50);
    stage.addChild(aims);
    // Done before the first tap, since tapGolden works out its point from the button's width and
    // height.
    platform::UIControl::validateTree(stage);

    tapGolden(stage, *aims);  // disabled: takes no touches
    EXPECT_TRUE(fakes.used.empty());
    EXPECT_TRUE(fakes.shops.empty());

    aims->setEnable(true);
    tapGolden(stage, *aims);
    EXPECT_EQ(fakes.used, (std::vector<int>{0}));
    // With nothing in stock the same tap asks for the shop with type 4 and position 24, and used
    // keeps its one entry.
    fakes.stock[0] = 0;
    tapGolden(stage, *aims);
    EXPECT_EQ(fakes.used.size(), 1u);
    EXPECT_EQ(fakes.shops, (std::vector<std::pair<int, int>>{{4, 24}}));
    fakes.stock[0] = -3;
    // Called directly, past the stage. A stock of -3 counts as empty just as 0 does, so a second
    // shop request is recorded.
    aims->tap(Aims::GOLDEN);
    EXPECT_EQ(fakes.shops.size(), 2u);

    aims->setEnable(false);
    aims->tap(Aims::GOLDEN);  // a tap that still arrives does nothing
    EXPECT_EQ(fakes.shops.size(), 2u);
}

namespace {

// The strip on the real game model and stock: one golden tool a turn; with the last one used,
// the next tap opens the shop.
class AimsOnTheGame : public billiard::testing::MatchTestEnv {};

TEST_F(AimsOnTheGame, SecondTapInATurnUsesNothingMoreAndAnEmptyStockOpensTheShop) {
    std::vector<std::pair<int, int>> shops;
    // The game's own stock and tool callbacks stay in place; the dialog alone is replaced by a
    // list.
    Aims::Services s = Aims::Services::game();
    s.showShopDialog = [&](int type, int position) { shops.emplace_back(type, position); };
    listen();
    start(LOCAL_ROOM);
    game->setCueDatas("cue0");
    svc.aimTools = {2, 0, 0};
    Aims aims(1, s);
    aims.setEnable(true);
    aims.updateAimCount();
    EXPECT_EQ(aims.countLab(0)->text(), "2");
    aims.tap(Aims::GOLDEN);
    EXPECT_TRUE(game->usedAimToolThisRound());
    EXPECT_EQ(svc.aimTools, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(recorder->count(F::USE_AIM_TOOLS), 1u);
    aims.tap(Aims::GOLDEN);  // stock left, but used this turn
    EXPECT_EQ(svc.aimTools, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(recorder->count(F::USE_AIM_TOOLS), 1u);
    EXPECT_TRUE(shops.empty());

    game->setCueDatas("cue0");  // the next turn
    aims.tap(Aims::GOLDEN);
    EXPECT_EQ(svc.aimTools, (std::vector<int>{0, 0, 0}));
    // Same turn again, but an empty stock comes before the one-tool limit: this tap opens the
    // shop, while the second tap of the first turn, with one tool left, did nothing.
    aims.tap(Aims::GOLDEN);
    EXPECT_EQ(shops, (std::vector<std::pair<int, int>>{{4, 24}}));
    EXPECT_EQ(recorder->count(F::USE_AIM_TOOLS), 2u);
}

}  // namespace
