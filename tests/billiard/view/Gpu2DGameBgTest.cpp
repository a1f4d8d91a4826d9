/*
 * Checks the 2D background layer: the nesting and order of its containers, and the size and place
 * of its pictures on four screens. Each test gets a finished layer from Built, which prepares the
 * screen, loads the atlases if asked and then runs init(). The tests compare the layer's accessors
 * with the actual display tree and with the screen's own measures. Without atlases the same sizes
 * are expected from plain objects.
 */
#include <gtest/gtest.h>

#include "StageEnv.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "platform/display/Image.h"

using billiard::Gpu2DGameBg;

namespace {

struct Built {
    // The order counts: init() builds the pictures from the screen measures and the loaded
    // textures, so both must be in place first. The members are declared in the same order, so
    // this struct lets go of the layer before the atlases and the environment.
    explicit Built(const Screen& s, bool withAtlases = true) : env(s) {
        if (withAtlases) {
            store = std::make_unique<common::A>(StageEnv::builtFolders());
            store->startLoad();
        }
        bg = std::make_shared<Gpu2DGameBg>();
        bg->init();
    }
    StageEnv env;
    std::unique_ptr<common::A> store;
    std::shared_ptr<Gpu2DGameBg> bg;
};

TEST(Gpu2DGameBg, LayerTreeInItsOrder) {
    Built b(kPad43);
    Gpu2DGameBg& bg = *b.bg;
    ASSERT_EQ(bg.numChildren(), 1);
    EXPECT_EQ(bg.getChildAt(0), bg.innerRoot().get());
    // Later children are drawn over earlier ones, so the background container has to come first
    // and the game container second.
    ASSERT_EQ(bg.innerRoot()->numChildren(), 2);
    EXPECT_EQ(bg.innerRoot()->getChildAt(0), bg.bgCont().get());
    EXPECT_EQ(bg.innerRoot()->getChildAt(1), bg.gameCont().get());
    EXPECT_EQ(bg.bgPicture()->parent(), bg.bgCont().get());
    ASSERT_EQ(bg.gameCont()->numChildren(), 2);
    EXPECT_EQ(bg.gameCont()->getChildAt(0), bg.tableCont().get()) << "the guide lies over the table";
    EXPECT_EQ(bg.gameCont()->getChildAt(1), bg.aimsCont().get());
    EXPECT_EQ(bg.tablePicture()->parent(), bg.tableCont().get());
    ASSERT_NE(bg.aimsView(), nullptr);
    EXPECT_EQ(bg.aimsView()->parent(), bg.aimsCont().get());
    auto aims = bg.aimsView();
    // A second init() must keep the same guide and must not add it to its container again.
    bg.init();
    EXPECT_EQ(bg.aimsView(), aims) << "one guide for the run";
    EXPECT_EQ(bg.aimsCont()->numChildren(), 1);
}

// The pictures come from the atlases at their sizes: background over the usable screen, table
// at one picture pixel per table unit.
TEST(Gpu2DGameBg, PicturesAndTableSizePerScreen) {
    for (const Screen* s : {&kPc, &kPad43, &kPad1610, &kPhone}) {
        SCOPED_TRACE(s->name);
        Built b(*s);
        const Gpu2DGameBg& bg = *b.bg;
        // F is how many picture pixels make one stage unit. With F = 2, the 748 x 438 picture
        // would measure 374 x 219.
        const double F = common::ScreenUtils::scene3DFullScale();
        auto* bgImg = dynamic_cast<platform::Image*>(bg.bgPicture().get());
        auto* tableImg = dynamic_cast<platform::Image*>(bg.tablePicture().get());
        ASSERT_NE(bgImg, nullptr) << "bgGameMain is in the built atlases";
        ASSERT_NE(tableImg, nullptr) << "imgTable000 is in the built atlases";
        EXPECT_EQ(bgImg->texture(), common::A::getTexture("bgGameMain"));
        EXPECT_EQ(tableImg->texture(), common::A::getTexture("imgTable000"));
        EXPECT_NEAR(bgImg->width(), common::ScreenUtils::realScreenWidth(), 1e-3);
        EXPECT_NEAR(bgImg->height(), common::ScreenUtils::showScreenHeight(), 1e-3);
        EXPECT_EQ(bgImg->x(), 0);
        EXPECT_EQ(bgImg->y(), 0);
        EXPECT_NEAR(bg.tableWidth(), 748 / F, 1e-3);
        EXPECT_NEAR(bg.tableHeight(), 438 / F, 1e-3);
        // The picture starts 30 pixels before the table's origin on both axes, so table point (0,
        // 0) falls on picture pixel (30, 30).
        EXPECT_NEAR(tableImg->x(), -30 / F, 1e-4);
        EXPECT_NEAR(tableImg->y(), -30 / F, 1e-4);
        EXPECT_EQ(bg.gameCont()->scaleY(), -1) << "placed by the game container rule";
    }
}

// Without atlases the layer still builds, with plain stand-ins of the same sizes.
TEST(Gpu2DGameBg, MissingPicturesGiveStandIns) {
    Built b(kPhone, false);
    const Gpu2DGameBg& bg = *b.bg;
    const double F = common::ScreenUtils::scene3DFullScale();
    ASSERT_NE(bg.bgPicture(), nullptr);
    ASSERT_NE(bg.tablePicture(), nullptr);
    EXPECT_EQ(dynamic_cast<platform::Image*>(bg.tablePicture().get()), nullptr);
    EXPECT_NEAR(bg.bgPicture()->width(), common::ScreenUtils::realScreenWidth(), 1e-3);
    EXPECT_NEAR(bg.tableWidth(), 748 / F, 1e-3);
    EXPECT_NEAR(bg.tableHeight(), 438 / F, 1e-3);
    EXPECT_NE(bg.aimsView(), nullptr);
}

}  // namespace
