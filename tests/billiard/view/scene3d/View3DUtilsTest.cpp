/*
 * Checks how View3DUtils composes ball wraps from a mask and a number strip, and what happens when
 * a picture is absent. The utility asks a source function for pictures by name, builds a bitmap
 * for a number and render type on request, and keeps it for later calls. Most tests feed it small
 * fixture pictures with known pixels; the last one reads the built art folder and is skipped if
 * the mask is not there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BallArtFixture.h"
#include "billiard/ball/BallTextures.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"

using namespace billiard;

namespace {

using MissingArt = balltest::SceneFixture;

// Ball 5 of type 1 gives 1 * 100 + 5 = 105. Numbers below 100 cannot collide across render types.
TEST(View3DUtils, KeyIsRenderTypeTimesHundredPlusNumber) {
    EXPECT_EQ(View3DUtils::textureKey(5, 1), "105");
    EXPECT_EQ(View3DUtils::textureKey(0, 1), "100");
    EXPECT_EQ(View3DUtils::textureKey(12, 3), "312");
}

TEST(View3DUtils, WrapsByNumberAndRenderType) {
    balltest::Art art;
    View3DUtils u(art.source());
    // Cue ball ivory whatever its render type; plain red and yellow; a full-weight solid pixel
    // (left half of the stand-in mask) C - 1; stripes weighted by green (middle rows).
    for (int type : {1, 2, 3}) {
        for (std::uint32_t p : u.getBallData(0, type).pixels()) ASSERT_EQ(p, 0xFFEEECD3u) << type;
    }
    EXPECT_EQ(u.getBallData(3, 2).getPixel32(5, 5), 0xFFDB1313u);
    EXPECT_EQ(u.getBallData(3, 3).getPixel32(5, 5), 0xFFFFC600u);
    // This reference is kept while other wraps are composed below, so adding a wrap must not move
    // or replace those already stored.
    const BallBitmap& five = u.getBallData(5, 1);
    EXPECT_EQ(five.width(), 32);
    EXPECT_EQ(five.getPixel32(2, 1), 0xFFFC6F00u);
    // The ivory also comes out one lower per channel where the mask blends it: 0xEEECD3 becomes
    // 0xEDEBD2. The cue ball above keeps the exact value.
    EXPECT_EQ(five.getPixel32(20, 1), 0xFFEDEBD2u);
    const BallBitmap& thirteen = u.getBallData(13, 1);
    EXPECT_EQ(thirteen.getPixel32(2, 1), 0xFFEDEBD2u) << "blue does not weigh a stripe";
    // Row 7 lies in the stripe. Ball 13 has the same colour there as solid ball 5.
    EXPECT_EQ(thirteen.getPixel32(20, 7), 0xFFFC6F00u);
    EXPECT_EQ(u.getBallData(8, 1).getPixel32(2, 1), 0xFF3B2E23u) << "the 8-ball in its own ink colour";
    EXPECT_EQ(u.getBallData(5, 9), five) << "an unknown render type draws numbered";
    // Compares addresses, not pixels, so an equal bitmap composed anew would fail.
    EXPECT_EQ(&u.getBallData(5, 1), &five) << "composed once";
}

TEST(View3DUtils, GlyphSitsAtTheWrapsCentre) {
    balltest::Art art;
    View3DUtils u(art.source());
    // The glyph's ink pixel is its square's centre; on the 32 x 16 wrap the square lies at
    // ((16 - 4) / 2 + 32 / 4, (16 - 4) / 2) = (14, 6), so the ink lands on (16, 8).
    for (int n : {1, 9, 15}) {
        const BallBitmap& t = u.getBallData(n, 1);
        const std::uint32_t back = t.getPixel32(13, 8);  // left of the square, not inked
        EXPECT_NE(t.getPixel32(16, 8), back) << n;
        // The mask drops the alpha byte, leaving only the colour to compare.
        EXPECT_EQ(t.getPixel32(16, 8) & 0xFFFFFF, 0x3B2E23u) << "full ink over the centre: " << n;
    }
}

TEST(View3DUtils, MissingArtIsReportedOnceAndDrawnPlainer) {
    balltest::Art art;
    art.mask = false;
    art.shadow = false;
    std::vector<std::string> errors;
    View3DUtils u(art.source(), [&](const std::string& l) { errors.push_back(l); });
    for (std::uint32_t p : u.getBallData(4, 1).pixels()) ASSERT_EQ(p, 0xFF782A82u);
    // Needs the same absent mask again and must not add a second report; the repeated shadow
    // request below checks the same for the shadow. That leaves two errors, in the order of first
    // use.
    u.getBallData(12, 1);
    EXPECT_EQ(u.shadowTexture(), nullptr);
    EXPECT_EQ(u.shadowTexture(), nullptr);
    EXPECT_NE(u.highlightTexture(), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("view.BallMask3D"), std::string::npos);
    EXPECT_NE(errors[1].find("view.BallShadow"), std::string::npos);
}

TEST_F(MissingArt, AViewWithoutShadowOrHighlightArtLeavesThemOut) {
    // The pictures are switched off before make(), and ball 11 is a numbered ball, so the absent
    // strip is reported as well: three pictures, three errors.
    art.shadow = false;
    art.highlight = false;
    art.strip = false;
    auto& v = make();
    auto b = ball(11, 100, 100);
    v.addBallView(*b);
    BallView3D& view = *v.viewOf(*b);
    EXPECT_EQ(view.shadow(), nullptr);
    EXPECT_EQ(view.highlight(), nullptr);
    EXPECT_TRUE(view.shadowHolder()->children().empty()) << "no white square in its place";
    EXPECT_EQ(errors.size(), 3u);
}

TEST(View3DUtils, TheBuildsArtHasTheShapesTheWrapsNeed) {
    const std::string dir = View3DUtils::defaultLibraryDir();
    if (!std::filesystem::exists(std::filesystem::path(dir) / "view.BallMask3D.png"))
        GTEST_SKIP() << "the art is not built in " << dir;
    auto source = View3DUtils::libraryFolder(dir);
    auto mask = source("view.BallMask3D");
    auto strip = source("view.BallNumber");
    ASSERT_TRUE(mask && strip);
    // The wrap is twice as wide as it is high, and the strip is fifteen square glyphs stacked in
    // one column.
    EXPECT_EQ(mask->width(), 2 * mask->height());
    EXPECT_EQ(strip->height(), 15 * strip->width());
    EXPECT_TRUE(source("view.BallShadow"));
    EXPECT_TRUE(source("view.BallHighLight"));
    // An unknown name must give an empty result, which is how the utility can tell that a picture
    // is absent.
    EXPECT_FALSE(source("view.NoSuchPicture"));
    View3DUtils u(source);
    const BallBitmap& cue = u.getBallData(0, 1);
    EXPECT_EQ(cue.getPixel32(cue.width() / 2, cue.height() / 2), 0xFFEEECD3u);
    // The centre of a numbered wrap carries ink; its far side carries the ball's colour.
    const BallBitmap& two = u.getBallData(2, 1);
    // 0xEDEBD2 is the blended ivory without ink, so any other value here means that the glyph
    // reached the centre.
    EXPECT_NE(two.getPixel32(two.width() / 2, two.height() / 2), 0xFFEDEBD2u);
    EXPECT_EQ(two.getPixel32(2, two.height() / 2), 0xFF4C6ACCu);
}

}  // namespace
