#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "../../../platform/gfx/SharedGl.h"
#include "BallArtFixture.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gfx/AtlasLoader.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"
#include "platform/gfx/Screenshot.h"

using namespace billiard;
using namespace platform;

namespace {

// One screen type: the 3D design size and table margins, the real screen it is shown on, and the
// camera the stage places for it.
struct ScreenType {
    const char* name;
    double designW, designH, skipX, skipY;
    bool phone;
    int realW;
    Vector3D camera;

    double F() const { return designW / realW; }  // design units per screen pixel
    int T() const { return static_cast<int>(std::lround(realW * designH / designW)); }
    // Where table point (x, y) lands on the screen.
    Point2D toScreen(double x, double y) const {
        if (phone)
            return {static_cast<float>(realW - (y + skipY) / F()),
                    static_cast<float>(T() - (x + skipX) / F())};
        return {static_cast<float>((x + skipX) / F()), static_cast<float>(T() - (y + skipY) / F())};
    }
};

const ScreenType kScreens[] = {
    {"pc_4_3", 800, 600, 56, 90, false, 800, {344, 210, -400}},
    {"pad_4_3", 832, 624, 72, 103.125, false, 1024, {344, 208.875, -400}},
    {"pad_16_10", 1000, 625, 156, 103.2421875, false, 1280, {344, 209.2578125, -400}},
    {"phone_16_9", 562.5, 1000, 168.5, 92.25, true, 540, {331.5, 189, -400}},
};

// The GPU stage of one screen type: the table picture in a flipped (on phones also turned) game
// container on the background list, the ball scene through the orthographic camera.
struct TableStage {
    ScreenType s;
    GpuStage stage;
    std::shared_ptr<Sprite> game = std::make_shared<Sprite>();

    explicit TableStage(const ScreenType& st)
        : s(st), stage(static_cast<float>(st.realW), static_cast<float>(st.T())) {
        const double F = s.F();
        game->setScaleX(static_cast<float>(1 / F));
        game->setScaleY(static_cast<float>(-1 / F));
        if (s.phone) {
            game->setRotation(-std::numbers::pi_v<float> / 2);
            game->setPosition(static_cast<float>(s.realW - s.skipY / F),
                              static_cast<float>(s.T() - s.skipX / F));
        } else {
            game->setPosition(static_cast<float>(s.skipX / F), static_cast<float>(s.T() - s.skipY / F));
        }
        stage.background().addChild(game);
        Camera3D& cam = stage.camera();
        cam.projectionHeight = s.designH;
        // On pads the design width lies across the screen; on phones the camera is turned.
        cam.position = s.phone ? Vector3D{s.designH / 2 - s.skipX, s.designW / 2 - s.skipY, -400}
                               : Vector3D{s.designW / 2 - s.skipX, s.designH / 2 - s.skipY, -400};
        cam.roll = s.phone ? -90 : 0;
        stage.setViewport3D(0, 0, static_cast<float>(s.realW), static_cast<float>(s.T()));
    }
    // The table picture with its corner at table point (-30, -30), `pixelsPerUnit` of its pixels a
    // table unit.
    void setTable(TexturePtr picture, double pixelsPerUnit = 1) {
        game->removeChildren();
        auto img = std::make_shared<Image>(std::move(picture));
        img->setScale(static_cast<float>(1 / pixelsPerUnit));
        img->setPosition(-30, -30);
        game->addChild(img);
    }
    PixelImage render(GlRenderer& r) {
        return r.renderOffscreen(s.realW, s.T(), [&] { stage.renderFrame(r, s.realW, s.T(), 0); });
    }
};

// A black 748 x 438 table picture with a 3 x 3 white mark centred on pixel (px, py).
TexturePtr markedTable(int px, int py, uint32_t back = 0xFF000000) {
    std::vector<uint8_t> rgba(748 * 438 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(back >> 16), rgba[i + 1] = static_cast<uint8_t>(back >> 8);
        rgba[i + 2] = static_cast<uint8_t>(back), rgba[i + 3] = 255;
    }
    for (int y = py - 1; y <= py + 1; ++y) {
        for (int x = px - 1; x <= px + 1; ++x) {
            if (x < 0 || y < 0 || x >= 748 || y >= 438) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 748 + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
        }
    }
    auto src = TextureSource::fromRgba(rgba.data(), 748, 438);
    src->smoothing = false;
    return std::make_shared<Texture>(src);
}

int brightness(uint32_t p) {
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
}

// Centre of the pixels brighter than `min` (summed channels), and how many there are.
struct Blob {
    double x = 0, y = 0;
    int count = 0;
};
Blob blob(const PixelImage& img, int min) {
    Blob b;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (brightness(img.pixel(x, y)) <= min) continue;
            b.x += x + 0.5, b.y += y + 0.5, ++b.count;
        }
    }
    if (b.count) b.x /= b.count, b.y /= b.count;
    return b;
}

class BallScene : public balltest::SceneFixture {
  protected:
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::exactGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        reason = gl.reason;
    }
    void SetUp() override {
        balltest::SceneFixture::SetUp();
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        ASSERT_TRUE(renderer->ok());
    }
    // Ends the ball scene before the stage it stands on, however the test leaves the scope.
    struct ViewGuard {
        std::unique_ptr<GameMainView>& view;
        ~ViewGuard() { view.reset(); }
    };

    GameMainView& makeOn(TableStage& t) {
        GameMainView::Wiring w;
        w.pictures = art.source();
        w.logError = [this](const std::string& line) { errors.push_back(line); };
        view = std::make_unique<GameMainView>(t.stage.scene(), t.stage.background().clock(), w);
        view->init();
        view->addToStage();
        return *view;
    }

    static inline GlContext* ctx = nullptr;
    static inline GlRenderer* renderer = nullptr;
    static inline std::string reason;
};

TEST_F(BallScene, ABallCoversTheTablePicturesPixelThirtyUnitsOnOnEveryScreenType) {
    art.shadow = art.highlight = false;  // the sphere alone
    for (const ScreenType& s : kScreens) {
        SCOPED_TRACE(s.name);
        TableStage t(s);
        ViewGuard guard{view};
        auto& v = makeOn(t);
        EXPECT_EQ(t.stage.camera().position.x, s.camera.x);
        EXPECT_EQ(t.stage.camera().position.y, s.camera.y);
        for (auto [x, y] : {std::pair{34.0, 34.0}, {654.0, 344.0}, {344.0, 189.0}, {120.0, 300.0}}) {
            t.setTable(markedTable(static_cast<int>(x) + 30, static_cast<int>(y) + 30));
            const Blob mark = blob(t.render(*renderer), 600);
            ASSERT_GT(mark.count, 0) << x << "," << y;
            t.setTable(markedTable(-10, -10));
            auto b = ball(0, x + 0.5, y + 0.5);  // the mark's centre is the pixel's centre
            v.addBallView(*b);
            const Blob onScreen = blob(t.render(*renderer), 30);
            EXPECT_NEAR(onScreen.x, mark.x, 1.0) << x << "," << y;
            EXPECT_NEAR(onScreen.y, mark.y, 1.0) << x << "," << y;
            const double r = 12 / s.F();
            EXPECT_NEAR(onScreen.count, std::numbers::pi * r * r, 0.08 * std::numbers::pi * r * r);
            v.removeBallView(*b);
        }
        // The table's long side (x) runs up the screen on a phone, across it on a pad.
        auto left = ball(0, 100, 189), right = ball(0, 600, 189);
        v.addBallView(*left);
        const Blob a = blob(t.render(*renderer), 30);
        v.removeBallView(*left);
        v.addBallView(*right);
        const Blob c = blob(t.render(*renderer), 30);
        v.removeBallView(*right);
        if (s.phone) {
            EXPECT_NEAR(a.x, c.x, 1.0);
            EXPECT_GT(a.y - c.y, 400);
        } else {
            EXPECT_NEAR(a.y, c.y, 1.0);
            EXPECT_GT(c.x - a.x, 400);
        }
        view.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
}

// Drawn ball by ball, the second ball's 64-unit shadow would fall over the first ball's sphere.
TEST_F(BallScene, ANeighboursShadowNeverDarkensASphere) {
    art.highlight = false;
    TableStage t(kScreens[0]);
    ViewGuard guard{view};
    auto& v = makeOn(t);
    t.setTable(markedTable(-10, -10, 0xFF808080));
    auto a = ball(0, 200, 189), b = ball(0, 224, 189);
    v.addBallView(*a);
    const PixelImage alone = t.render(*renderer);
    v.addBallView(*b);
    const PixelImage both = t.render(*renderer);
    for (double dx : {-8.0, 0.0, 6.0, 10.0}) {
        Point2D p = t.s.toScreen(200 + dx, 189);
        const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        EXPECT_NEAR(brightness(both.pixel(px, py)), brightness(alone.pixel(px, py)), 3)
            << "sphere at dx " << dx;
    }
    // The shadows darken the table around the balls.
    Point2D off = t.s.toScreen(212, 189 + 16);
    Point2D far = t.s.toScreen(500, 300);
    EXPECT_LT(brightness(both.pixel(static_cast<int>(off.x), static_cast<int>(off.y))),
              brightness(both.pixel(static_cast<int>(far.x), static_cast<int>(far.y))) - 60);
}

TEST_F(BallScene, ScreenshotsOfTheLitRackWithShadowsAndADrop) {
    const std::string assets = std::filesystem::path(View3DUtils::defaultLibraryDir()).parent_path().string();
    if (!std::filesystem::exists(std::filesystem::path(assets) / "textures" / "1x" / "table.json"))
        GTEST_SKIP() << "the art is not built";
    for (const ScreenType& s : {kScreens[1], kScreens[2], kScreens[3]}) {
        SCOPED_TRACE(s.name);
        TableStage t(s);
        ViewGuard guard{view};
        const bool sharp = 1 / s.F() > 1.2;
        TextureAtlas atlas;
        ASSERT_TRUE(AtlasLoader::loadFolder(assets + "/textures/" + (sharp ? "2x" : "1x"), atlas));
        auto bg = std::make_shared<Image>(atlas.getTexture("bgGameMain"));
        bg->setWidth(static_cast<float>(s.realW));
        bg->setHeight(static_cast<float>(s.T()));
        t.stage.background().addChildAt(bg, 0);
        t.setTable(atlas.getTexture("imgTable000"), sharp ? 2 : 1);
        GameMainView::Wiring w;  // the build's own pictures
        w.logError = [this](const std::string& line) { errors.push_back(line); };
        view = std::make_unique<GameMainView>(t.stage.scene(), t.stage.background().clock(), w);
        view->init();
        view->addToStage();
        const PixelImage empty = t.render(*renderer);

        // The rack: five rows from the foot spot, the 8-ball in the middle of the third.
        const int order[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
        std::vector<BallPtr> balls;
        int k = 0;
        for (int row = 0; row < 5; ++row) {
            for (int i = 0; i <= row; ++i) {
                auto b = ball(order[k++], 455 + row * 20.9, 189 + (i - row / 2.0) * 24.1);
                balls.push_back(b);
            }
        }
        balls.push_back(ball(0, 162, 189));
        auto dropping = ball(3, 330, 330);
        balls.push_back(dropping);
        for (auto& b : balls) view->addBallView(*b);
        // Rolled a little, as after a few ticks.
        for (size_t i = 0; i < balls.size(); i += 3)
            view->viewOf(*balls[i])->rotate({0.5, -0.8, 0}, 25.0 * i);
        view->dropInPocket(*dropping, billiard::gameTable().tableConfig->POCKET_POS[2], 400, [] {});
        t.stage.background().advanceTime(120);
        EXPECT_TRUE(errors.empty()) << errors.front();

        const PixelImage img = t.render(*renderer);
        const std::string path = Screenshot::save(img, std::string("balls_rack_") + s.name);
        EXPECT_FALSE(path.empty());
        RecordProperty(std::string("screenshot_") + s.name, path);
        // The cue ball's centre: ivory lit past full.
        Point2D cue = s.toScreen(162, 189);
        uint32_t c = img.pixel(static_cast<int>(cue.x), static_cast<int>(cue.y));
        EXPECT_GT((c >> 16) & 0xFF, 230u);
        EXPECT_GT(c & 0xFF, 190u);
        // Its shadow darkens the felt beside it.
        Point2D side = s.toScreen(162 + 17, 189 - 8);
        const int sx = static_cast<int>(side.x), sy = static_cast<int>(side.y);
        EXPECT_LT(brightness(img.pixel(sx, sy)), brightness(empty.pixel(sx, sy)));
        view.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
}

}  // namespace
