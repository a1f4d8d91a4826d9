/*
 * Draws the ball-in-hand scene with a real GL renderer, saves pictures of it and checks both
 * pixels and geometry, for each combination of screen and language. SetUp fills the global game
 * table with a cue ball and one object ball, and the test stacks background, flat balls and input
 * layer in containers turned as in the game. Everything is rendered into one image, and each check
 * reads a rectangle that getBounds gives in window coordinates. Without a GL context the tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../../../../../platform/gfx/SharedGl.h"
#include "../../UiEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/fui/comp/game/HandComp.h"
#include "billiard/view/fui/comp/game/MicroVelo.h"
#include "billiard/view/fui/comp/game/TableTipsComp.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/draw/BitmapData.h"
#include "platform/draw/Shape.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"

using namespace billiard;
using common::ScreenUtils;

namespace {

struct Shot {
    bool pc;
    const char* lang;
};

// A flat disc, standing in for a 3D ball where the ball layer is not drawn.
platform::DisplayObjectPtr disc(double radius, std::uint32_t rgb) {
    // Rounded up so that the bitmap holds the whole circle: a radius of 10.4 gives r = 11 and a
    // bitmap 22 pixels wide.
    const int r = static_cast<int>(std::ceil(radius));
    platform::Shape shape;
    shape.graphics.beginFill(rgb, 1);
    shape.graphics.drawCircle(r, r, radius);
    shape.graphics.endFill();
    platform::BitmapData bmp(2 * r, 2 * r);
    bmp.draw(shape);
    auto img = std::make_shared<platform::Image>(std::make_shared<platform::Texture>(
        platform::TextureSource::fromRgba(bmp.rgba(), bmp.width(), bmp.height())));
    // With the pivot in the middle, setPosition places the centre of the ball.
    img->setPivot(static_cast<float>(r), static_cast<float>(r));
    return img;
}

class BallInHandScreens : public ::testing::TestWithParam<Shot> {
  protected:
    // Runs once for the suite. The context, renderer and text engine are borrowed from SharedGl,
    // and nothing here frees them.
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }

    void SetUp() override {
        // Skipping leaves env and top empty, and TearDown still runs afterwards, so it may only do
        // what works on null pointers.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<UiEnv>(GetParam().pc, GetParam().lang, true, true);
        if (GetParam().pc) {
            windowW = 1280;
            windowH = 720;
        } else {
            // The phone of these pictures: 540 x 960.
            ScreenUtils::initScreen(540, 960, 240, ScreenUtils::CLIENT_OS_ANDROID);
            windowW = 540;
            windowH = 960;
            env->areaX = 0;
        }
        // The game table is global. Forgetting it first keeps balls and settings of an earlier
        // test out of this one, and TearDown does the same for the next.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        cue = billiard::gameTable().getBallData(0, 12);
        cue->setState(BallData::nSTATE_IN_PLAY);
        cue->setPosition(180, 150);
        // A vector of length 1, since 0.64 + 0.36 = 1. It serves as the aim, and the arrow checks
        // below use the same two numbers.
        cue->setVelocity(0.8, 0.6);
        auto three = billiard::gameTable().getBallData(3, 12);
        three->setState(BallData::nSTATE_IN_PLAY);
        three->setPosition(420, 260);
        billiard::gameTable().setBalls({three, cue}, cue);
    }

    void TearDown() override {
        // top holds a raw pointer to the loop owned by env, so it has to go first.
        top.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        env.reset();
    }

    // Screen and language are part of the name, as in ball_in_hand_1280x720_en, so the variants do
    // not overwrite one another's pictures.
    std::string name(const std::string& what) const {
        return what + "_" + (GetParam().pc ? "1280x720" : "540x960") + "_" + GetParam().lang;
    }

    // Bright pixels (all channels above 200) and yellow ones inside a rectangle of the picture.
    struct Counts {
        int bright = 0, yellow = 0, total = 0;
    };
    // The edges are cut to whole pixels, and the rectangle has to lie inside the picture. No pixel
    // counts twice: bright needs blue above 200 and yellow needs it below 120.
    static Counts count(const platform::PixelImage& img, platform::Rect2D r) {
        Counts c;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const std::uint32_t p = img.pixel(x, y);
                const int R = (p >> 16) & 0xFF, G = (p >> 8) & 0xFF, B = p & 0xFF;
                ++c.total;
                if (R > 200 && G > 200 && B > 200) ++c.bright;
                if (R > 200 && G > 160 && B < 120) ++c.yellow;
            }
        }
        return c;
    }

    std::unique_ptr<UiEnv> env;
    int windowW = 0, windowH = 0;
    BallPtr cue;
    std::shared_ptr<GameTopContanter> top;

    // Static because SetUpTestSuite fills these before any fixture object exists, and all the
    // parameter sets share them.
    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;
};

TEST_P(BallInHandScreens, TheMarkerStandsOnTheCueBallWithTheArrowsAheadAndAMessageOverTheTable) {
    const double ts = ScreenUtils::tableScale();
    auto window = std::make_shared<platform::Sprite>();
    auto area = std::make_shared<platform::Sprite>();
    area->setX(static_cast<float>(env->areaX));
    window->addChild(area);

    // The background layer with the table, the balls as flat discs, and the input layer on top,
    // each in a game container of its own as on the GPU stage.
    auto bg = std::make_shared<Gpu2DGameBg>();
    bg->init();
    area->addChild(bg);
    auto balls = std::make_shared<platform::Sprite>();
    // Gives the balls the same turn and flip as the input layer, so that equal table coordinates
    // meet at the same place on the screen.
    AbstractUiGame::setGameCont(*balls);
    for (const auto& b : billiard::gameTable().balls) {
        auto d = disc(12 * ts, b->number() == 0 ? 0xF4F1E6 : 0x2050D0);
        d->setPosition(static_cast<float>(b->positionX() * ts), static_cast<float>(b->positionY() * ts));
        balls->addChild(d);
    }
    area->addChild(balls);
    GameTopContanter::Env e;
    e.loop = env->loop.get();
    // The input layer is sized from the background's table, so the message can be centred on the
    // picture that is drawn.
    e.tableWidth = bg->tableWidth();
    e.tableHeight = bg->tableHeight();
    e.table = [] { return nullptr; };
    e.game = [] { return nullptr; };
    top = std::make_shared<GameTopContanter>(e);
    auto topCont = std::make_shared<platform::Sprite>();
    AbstractUiGame::setGameCont(*topCont);
    topCont->addChild(top);
    area->addChild(topCont);

    // No loop time passes between these calls and the render, so whatever the checks look for must
    // be visible without waiting for a fade.
    top->showHand(true);
    top->showVeloMicro();
    top->setVeloMicroPosition();
    top->setVeloMicroAngle();
    top->setVeloMicroVisible(true, true);
    top->showTableTips(S::roundEndFoulTxt());
    // Settles the layout of the whole tree, since no frame runs before the picture is taken.
    platform::UIControl::validateTree(*window);

    // The pixel checks below need the hand picture, so there is no point in going on without it.
    ASSERT_TRUE(top->handComp()->hasPicture());
    const platform::PixelImage img = renderer->renderToImage(*window, windowW, windowH, 0xFF0A1A24);
    const std::string path = platform::Screenshot::save(img, name("ball_in_hand"));
    EXPECT_TRUE(std::filesystem::exists(path));

    // A close-up of the cue ball, three times larger, for a person to look at.
    const platform::Point2D c0 = topCont->localToGlobal(
        {static_cast<float>(cue->positionX() * ts), static_cast<float>(cue->positionY() * ts)});
    // The shift is applied first and the enlargement second: the ball goes to (80, 70) and then to
    // (240, 210), the middle of the 480 x 420 picture.
    const platform::Matrix2D zoom =
        platform::Matrix2D::scaling(3, 3) * platform::Matrix2D::translation(-(c0.x - 80), -(c0.y - 70));
    platform::Screenshot::save(renderer->renderToImage(*window, 480, 420, 0xFF0A1A24, zoom),
                               name("ball_in_hand_zoom"));

    // The hand picture stands over the cue ball's centre and is drawn light.
    const platform::Rect2D hand = top->handComp()->picture()->getBounds(window.get());
    const platform::Point2D ballAt = topCont->localToGlobal(
        {static_cast<float>(cue->positionX() * ts), static_cast<float>(cue->positionY() * ts)});
    EXPECT_TRUE(hand.contains(ballAt.x, ballAt.y))
        << hand.x << "," << hand.y << " " << ballAt.x << "," << ballAt.y;
    const Counts h = count(img, hand);
    // The hand does not fill its rectangle, so a fifth of bright pixels is enough to show that it
    // was drawn.
    EXPECT_GT(h.bright, h.total / 5) << "hand";
    // The hand stands upright: its fingertip row (the top of the picture) is nearer the ball
    // than its wrist on pads, and the picture lies across the turned table on phones.
    if (GetParam().pc) {
        EXPECT_LT(ballAt.y - hand.y, hand.y + hand.height - ballAt.y);
    }

    // Both arrows are drawn yellow, on either side of the aim ahead of the ball, pointing away
    // from the aim line: their stems, where most of the yellow lies, face it.
    const platform::Point2D ahead =
        topCont->localToGlobal({static_cast<float>((cue->positionX() + 0.8) * ts),
                                static_cast<float>((cue->positionY() + 0.6) * ts)});
    const double lx = ahead.x - ballAt.x, ly = ahead.y - ballAt.y, ll = std::hypot(lx, ly);
    // The cross product divided by the length of the aim vector is the distance from the aim line.
    // The sign is dropped, so one check serves the arrows on both sides.
    auto fromLine = [&](double x, double y) {
        return std::fabs((x - ballAt.x) * ly - (y - ballAt.y) * lx) / ll;
    };
    for (const auto& arrow : {top->microVelo()->arrow1(), top->microVelo()->arrow2()}) {
        const platform::Rect2D r = arrow->getBounds(window.get());
        const Counts a = count(img, r);
        // The rectangle is upright while the arrow is tilted, so much of it is background and the
        // required share is small.
        EXPECT_GT(a.yellow, a.total / 14) << "arrow";
        const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        EXPECT_NEAR(std::hypot(cx - ballAt.x, cy - ballAt.y), 50 * ts, 2);  // (40, +-30) from the centre
        EXPECT_NEAR(fromLine(cx, cy), 30 * ts, 2);
        // Adds up the positions of the yellow pixels, with the same limits as in count, to find
        // where most of the arrow's colour lies.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const std::uint32_t p = img.pixel(x, y);
                if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) < 120) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        // Guards the divisions by n below.
        ASSERT_GT(n, 0);
        // The centre of the colour must be more than one pixel nearer the aim line than the centre
        // of the rectangle. An arrow turned the other way would have it farther off.
        EXPECT_LT(fromLine(sx / n, sy / n), fromLine(cx, cy) - 1) << "arrow points toward the aim line";
    }

    // The message, light text over the middle of the table.
    ASSERT_EQ(top->tableTips()->shown().size(), 1u);
    const auto label = top->tableTips()->shown().front();
    const Counts t = count(img, label->getBounds(window.get()));
    EXPECT_GT(t.bright, 20) << "message";
    const platform::Rect2D table = bg->tablePicture()->getBounds(window.get());
    // The pivot is the point at which the label is placed, so it must fall on the middle of the
    // table whatever the length of the text in each language.
    const platform::Point2D mid = label->localToGlobal({label->pivotX(), label->pivotY()});
    EXPECT_NEAR(mid.x, table.x + table.width / 2, 1);
    EXPECT_NEAR(mid.y, table.y + table.height / 2, 1);
    // Upright text: the label's top edge is above its bottom edge on the screen.
    EXPECT_LT(label->localToGlobal({label->pivotX(), 0}).y, label->localToGlobal({label->pivotX(), 40}).y);
}

INSTANTIATE_TEST_SUITE_P(Screens, BallInHandScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& info) {
                             std::string n = std::string(info.param.pc ? "pc_" : "phone_") + info.param.lang;
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen has to go: phone_zh-CN becomes phone_zhCN.
                             std::erase(n, '-');
                             return n;
                         });

}  // namespace
