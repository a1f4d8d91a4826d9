// The real game, started offscreen on the virtual clock, in the normal match scene against the
// computer: the player's shots go in as the cue controls send them (aim, power, the shot record,
// the strike), the computer replies, the player gives up and, in the next game, loses by three
// fouls. Screenshots of the rack, a shot in full flow with a ball dropping, the give-up question
// and the verdict go to build/screenshots; pixels of the table and the balls are checked, and so
// is the one table placement that the camera, the table picture and the scene share.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/View3DStage.h"
#include "billiard/view/dialog/ChatDialogMedaitor.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/UdSystemInfo.h"
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "common/utils/ScreenUtils.h"

using namespace billiard;
using common::Vector2D;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Config {
    Edition edition;
    int width, height;  // 0: the edition's own
    const char* lang;
    const char* tag;
};

F& facade() {
    return F::getInstance();
}

// One run of the game with a recorder of the match's notifications and a fixed random source,
// so every run plays the same games.
class GameSceneRun {
  public:
    explicit GameSceneRun(const Config& c) : run(std::string("game-scene-") + c.tag), config(c) {
        run.options.edition = c.edition;
        run.options.width = c.width;
        run.options.height = c.height;
        run.options.systemLanguage = c.lang;
        common::Math2::setRandomSource(&random);
    }
    ~GameSceneRun() {
        run.stop();
        common::Math2::setRandomSource(nullptr);
    }

    bool start() {
        if (!run.start()) return false;
        if (!run.app->runUntilInteractive()) return false;
        recorder = std::make_shared<NoteRecorder>(
            std::vector<std::string>{F::ADD_HIT_BALL_EVENT, F::HITTING_BALL, F::BALL_MOVED_FINISH,
                                     F::GAME_OVER, F::GIVE_UP_LOCAL_GAME, F::START_HITTING_BALL_WITH_VO,
                                     F::BALL_IN_POCKET},
            "GameSceneProbe");
        facade().registerMediator(recorder);
        // From the lobby by the first computer room's tile.
        return enterLocalRoom(run);
    }

    TableMediator* table() const {
        return facade().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    }
    NormalGameMainMediator* scene() const {
        return facade().retrieveMediatorAs<NormalGameMainMediator>(NormalGameMainMediator::NAME).get();
    }
    static NormalGameDataProxy* game() { return NormalGameDataProxy::proxy(); }

    // Frames of frameMs until the condition holds or maxMs passed. Waits for the computer and for
    // the balls take frames of 100 ms: the table steps by the time passed, and every frame is drawn.
    bool until(const std::function<bool()>& done, std::int64_t maxMs = 60000, std::int64_t frameMs = 100) {
        for (std::int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run.app->advance(frameMs, frameMs);
        }
        return done();
    }
    // The player may aim: the own turn with the cue at the table and the controls bound.
    bool ownTurnReady() const {
        auto* g = game();
        auto* t = table();
        return g && t && g->currPlayer() == 0 && g->canMoveBall() && !g->inHittingBall() &&
               !g->isGameOver() && t->gameTop() && !t->isMoveTimerRunning() &&
               recorder->count(F::ADD_HIT_BALL_EVENT) > addHitSeen;
    }
    bool waitOwnTurn(std::int64_t maxMs = 90000) {
        const bool ok = until([this] { return ownTurnReady(); }, maxMs);
        if (!ok) {
            // Where the wait stopped, for the failure's message.
            auto* gg = game();
            auto* t = table();
            std::ostringstream why;
            why << "scene " << MainMediator::currScene();
            if (gg)
                why << ", player " << gg->currPlayer() << " canMove " << gg->canMoveBall() << " inHit "
                    << gg->inHittingBall() << " over " << gg->isGameOver();
            if (t) why << ", controls " << (t->gameTop() != nullptr) << " moving " << t->isMoveTimerRunning();
            why << ", turns bound " << recorder->count(F::ADD_HIT_BALL_EVENT) << " seen " << addHitSeen;
            ADD_FAILURE() << "no own turn: " << why.str();
        }
        addHitSeen = recorder->count(F::ADD_HIT_BALL_EVENT);
        return ok;
    }

    // The shot as the cue controls commit it: aim point, power, the shot record, the strike.
    void shoot(const Vector2D& at, int power) {
        facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, at);
        facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, power);
        HittingBallVo vo = table()->hitBallVoClone();
        const auto& cue = billiard::gameTable().guideBall;
        vo.guideBallPosition = cue->positionClone();
        vo.velocity = cue->velocityClone();
        facade().sendNotification(F::SET_HIT_BALL_VO, vo);
        facade().sendNotification(F::START_HITTING_BALL, 0);
    }

    // A direction from the cue ball whose line passes no ball, for a shot that hits nothing.
    static Vector2D emptyDirection() {
        const auto& cue = billiard::gameTable().guideBall;
        for (int step = 0; step < 72; ++step) {
            const double a = step * std::numbers::pi / 36;
            const Vector2D d{std::cos(a), std::sin(a)};
            bool clear = true;
            for (const auto& b : billiard::gameTable().balls) {
                if (!b || b == cue || b->state() != BallData::nSTATE_IN_PLAY) continue;
                const double ox = b->positionX() - cue->positionX(), oy = b->positionY() - cue->positionY();
                const double along = ox * d.x + oy * d.y;
                const double across = std::abs(ox * d.y - oy * d.x);
                if (along > 0 && across < 30) clear = false;
            }
            if (clear) return d;
        }
        return {1, 0};
    }
    static BallPtr nearestObjectBall() {
        const auto& cue = billiard::gameTable().guideBall;
        BallPtr best;
        double bestD = 1e9;
        for (const auto& b : billiard::gameTable().balls) {
            if (!b || b == cue || b->state() != BallData::nSTATE_IN_PLAY) continue;
            const double d = std::hypot(b->positionX() - cue->positionX(), b->positionY() - cue->positionY());
            if (d < bestD) bestD = d, best = b;
        }
        return best;
    }

    std::string shot(const std::string& what) {
        const std::string path = run.app->screenshot(std::string("game_scene_") + what + "_" + config.tag);
        last = platform::PixelImage::loadPng(path);
        return path;
    }

    // The stage pixel of table-picture pixel (px, py) at reference scale.
    static platform::Point2D tablePicturePixel(double px, double py) {
        const auto& bg = ProxyGpuStage::instance()->gpu2dGameBgRoot();
        return bg->tablePicture()->localToGlobal({static_cast<float>(px), static_cast<float>(py)});
    }

    common::SeededRandom random{20240611};
    AppRun run;
    Config config;
    std::shared_ptr<NoteRecorder> recorder;
    size_t addHitSeen = 0;
    platform::PixelImage last;
};

bool overlap(const platform::Rect2D& a, const platform::Rect2D& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool ivory(uint32_t p) {
    return redOf(p) > 190 && greenOf(p) > 185 && blueOf(p) > 150;
}
bool felt(uint32_t p) {
    return greenOf(p) > redOf(p) + 40 && greenOf(p) > blueOf(p) + 20;
}

// The cue ball drawn by the 3D view covers the table picture's pixel (x + 30, y + 30), its centre
// there within two pixels, and the felt shows just beyond its rim.
void expectCueBallOnItsTablePixel(const platform::PixelImage& img) {
    const auto& cue = billiard::gameTable().guideBall;
    ASSERT_TRUE(cue);
    const platform::Point2D p = GameSceneRun::tablePicturePixel(cue->positionX() + Gpu2DGameBg::TABLE_SKIP_X,
                                                                cue->positionY() + Gpu2DGameBg::TABLE_SKIP_Y);
    const double r = 12 * common::ScreenUtils::tableScale();
    EXPECT_TRUE(ivory(img.pixel(static_cast<int>(p.x), static_cast<int>(p.y)))) << p.x << "," << p.y;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = static_cast<int>(p.y - 2 * r); y <= static_cast<int>(p.y + 2 * r); ++y)
        for (int x = static_cast<int>(p.x - 2 * r); x <= static_cast<int>(p.x + 2 * r); ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && ivory(img.pixel(x, y)))
                sx += x, sy += y, ++n;
    ASSERT_GT(n, 20);
    EXPECT_NEAR(sx / n + 0.5, p.x, 2.0);
    EXPECT_NEAR(sy / n + 0.5, p.y, 2.0);
    // Beyond the rim the felt shows, except where the aiming guide or the cue stick lies.
    int feltAround = 0;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (felt(img.pixel(static_cast<int>(p.x + dx * (r + 4)), static_cast<int>(p.y + dy * (r + 4)))))
            ++feltAround;
    EXPECT_GE(feltAround, 2);
}

// The share of a row low in a seat panel that shows the panel's own colour (blue for seat 1, red
// for seat 2); the player's name may cover part of that row.
double panelShare(const platform::PixelImage& img, const platform::Rect2D& seat, bool blue) {
    int n = 0, own = 0;
    const int y = static_cast<int>(seat.y + seat.height * 0.8f);
    for (float x = seat.x + seat.width * 0.1f; x < seat.x + seat.width * 0.9f; x += 2, ++n) {
        const uint32_t p = img.pixel(static_cast<int>(x), y);
        own += blue ? blueOf(p) > redOf(p) + 20 : redOf(p) > blueOf(p) + 20;
    }
    return n ? static_cast<double>(own) / n : 0.0;
}

// The seat panels at the top (seat 1 blue, seat 2 red) and the option buttons placed.
void expectSceneWidgets(const platform::PixelImage& img, NormalGameMainMediator& scene) {
    UiNormalGame& ui = scene.uiNormalGame();
    auto centreOf = [&](const platform::DisplayObject& o) {
        const platform::Rect2D b = o.getBounds(nullptr);
        return img.pixel(static_cast<int>(b.x + b.width * 0.5f), static_cast<int>(b.y + b.height * 0.8f));
    };
    EXPECT_GT(panelShare(img, ui.seat1()->comps()->getDispObj("imgSeat1")->getBounds(nullptr), true), 0.3)
        << "seat 1's panel";
    EXPECT_GT(panelShare(img, ui.seat2()->comps()->getDispObj("imgSeat2")->getBounds(nullptr), false), 0.3)
        << "seat 2's panel";
    const uint32_t mute = centreOf(*ui.muteBt()), close = centreOf(*ui.closeBt());
    EXPECT_GT(greenOf(mute), redOf(mute) + 30) << "the mute button";
    EXPECT_GT(redOf(close), greenOf(close) + 60) << "the close button";
    const platform::Rect2D seat1 = ui.seat1()->comps()->getDispObj("imgSeat1")->getBounds(nullptr),
                           seat2 = ui.seat2()->comps()->getDispObj("imgSeat2")->getBounds(nullptr),
                           options = ui.optionButtonsGroup()->getBounds(nullptr);
    EXPECT_LT(seat1.right(), seat2.x);
    EXPECT_FALSE(overlap(options, seat1));
    EXPECT_FALSE(overlap(options, seat2));
}

const Config kPlays[] = {{Edition::Pc, 0, 0, "en-GB", "1280x720_en"},
                         {Edition::Pc, 0, 0, "zh_CN.UTF-8", "1280x720_zh-CN"},
                         {Edition::Phone, 0, 0, "en-GB", "540x960_en"},
                         {Edition::Phone, 0, 0, "zh_CN.UTF-8", "540x960_zh-CN"}};

class GameSceneApp : public ::testing::TestWithParam<Config> {};

TEST_P(GameSceneApp, BreakComputerReplyGiveUpAndAVerdict) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    GameSceneRun g(GetParam());
    ASSERT_TRUE(g.start()) << g.run.why;
    ASSERT_TRUE(g.waitOwnTurn()) << "the first turn is the player's";
    ASSERT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    ASSERT_NE(g.scene(), nullptr);

    // The rack.
    ASSERT_FALSE(g.shot("rack").empty());
    expectCueBallOnItsTablePixel(g.last);
    expectSceneWidgets(g.last, *g.scene());
    for (const auto& b : billiard::gameTable().balls) ASSERT_EQ(b->state(), BallData::nSTATE_IN_PLAY);

    // The feedback button takes the drawn frame, cut to the usable screen, before it is shown.
    g.scene()->uiNormalGame().feedbackBt()->trigger();
    g.run.app->advance(66, 33);
    auto feedback = FeedbackDialogMediator::mediator();
    ASSERT_TRUE(feedback && feedback->isShow());
    ASSERT_TRUE(feedback->screenshot());
    const platform::PixelImage& taken = *feedback->screenshot();
    EXPECT_EQ(taken.width, static_cast<int>(common::ScreenUtils::realScreenWidth()));
    EXPECT_EQ(taken.height, static_cast<int>(common::ScreenUtils::showScreenHeight()));
    {
        const platform::Point2D p =
            GameSceneRun::tablePicturePixel(billiard::gameTable().guideBall->positionX() + 30,
                                            billiard::gameTable().guideBall->positionY() + 30);
        const auto& root = ProxyGpuStage::instance()->gpu2dMainRoot();
        EXPECT_TRUE(ivory(taken.pixel(static_cast<int>(p.x - root->x()), static_cast<int>(p.y - root->y()))))
            << "the cue ball where the screen shows it";
    }
    facade().sendNotification(F::UNSHOW_ALL_DIALOG);

    // The break, then shots at the nearest ball, the computer playing its turns between, until
    // a ball is seen dropping while others still roll.
    auto dropping = [&] { return g.table()->pendingDrops() > 0 && g.table()->isMoveTimerRunning(); };
    bool midShot = false;
    g.shoot(billiard::gameTable().balls.front()->positionClone(), 100);
    for (int turn = 0; turn < 16 && !midShot; ++turn) {
        ASSERT_TRUE(g.until([&] { return dropping() || g.ownTurnReady(); }, 90000)) << "turn " << turn;
        midShot = dropping();
        if (midShot) break;
        g.addHitSeen = g.recorder->count(F::ADD_HIT_BALL_EVENT);
        g.shoot(GameSceneRun::nearestObjectBall()->positionClone(), 70);
    }
    ASSERT_TRUE(midShot) << "no ball dropped in sixteen turns";
    ASSERT_FALSE(g.shot("mid_shot").empty());
    int moving = 0;
    for (const auto& b : billiard::gameTable().balls)
        if (b->state() == BallData::nSTATE_IN_PLAY && (b->velocityX() != 0 || b->velocityY() != 0)) ++moving;
    EXPECT_GT(moving, 0) << "balls roll while one drops";

    // The computer has replied at least once before the player gives up.
    ASSERT_TRUE(g.until(
        [&] { return g.recorder->count(F::START_HITTING_BALL_WITH_VO) > 0 && g.ownTurnReady(); }, 120000))
        << "the computer never played";
    g.addHitSeen = g.recorder->count(F::ADD_HIT_BALL_EVENT);

    // Give up through the exit button: the question, then yes.
    g.scene()->uiNormalGame().closeBt()->trigger();
    auto dlg = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(dlg && dlg->isShow());
    EXPECT_EQ(dlg->view()->infoLab()->text(), S::sysInfoGiveUpGame());
    EXPECT_EQ(dlg->view()->okBt()->label(), S::btYes());
    ASSERT_FALSE(g.shot("give_up").empty());
    dlg->view()->okBt()->trigger();
    EXPECT_EQ(g.recorder->count(F::GIVE_UP_LOCAL_GAME), 1u);

    // Giving up returns to the lobby, whose tile starts the next game; the player now loses by
    // three fouls in a row, shooting where no ball lies.
    ASSERT_TRUE(g.until([] { return MainMediator::currScene() == MainMediator::LOBBY; }, 5000));
    g.addHitSeen = g.recorder->count(F::ADD_HIT_BALL_EVENT);
    ASSERT_TRUE(enterLocalRoom(g.run));
    const size_t overs = g.recorder->count(F::GAME_OVER);
    for (int foul = 0; foul < 8 && g.recorder->count(F::GAME_OVER) == overs; ++foul) {
        ASSERT_TRUE(
            g.until([&] { return g.ownTurnReady() || g.recorder->count(F::GAME_OVER) > overs; }, 120000));
        if (g.recorder->count(F::GAME_OVER) > overs) break;
        g.addHitSeen = g.recorder->count(F::ADD_HIT_BALL_EVENT);
        const Vector2D d = GameSceneRun::emptyDirection();
        const auto& cue = billiard::gameTable().guideBall;
        g.shoot({cue->positionX() + d.x, cue->positionY() + d.y}, 20);
    }
    auto over = GameOverDialogMediator::mediator();
    ASSERT_TRUE(g.until([&] { return over->isShow(); }, 5000)) << "a verdict";
    ASSERT_TRUE(over->data().gameOverVo);
    EXPECT_NE(over->data().gameOverVo->winPlayerId, "0") << "the player lost";
    ASSERT_FALSE(g.shot("verdict").empty());
}

// In a match the chat button opens the quick chat, and the phrases of both players show by
// their seats as the match connection announces them.
TEST_P(GameSceneApp, QuickChatAndThePhrasesByTheSeats) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    GameSceneRun g(GetParam());
    ASSERT_TRUE(g.start()) << g.run.why;
    ASSERT_TRUE(g.waitOwnTurn()) << "the first turn is the player's";
    UiNormalGame& ui = g.scene()->uiNormalGame();
    facade().sendNotification(F::SET_GAME_SCENE_CHAT_BT_VISIBLE, true);
    ui.chatBt()->trigger();
    auto chat = ChatDialogMedaitor::mediator();
    ASSERT_TRUE(chat && chat->isShow()) << "the chat button opens the quick chat";
    chat->view()->closeBt()->trigger();
    EXPECT_FALSE(chat->isShow());

    facade().sendNotification(F::SHOW_MY_CHAT, *S::getByName("chatTxt2"));
    facade().sendNotification(F::SHOW_OPPO_CHAT, *S::getByName("chatTxt9"));
    g.run.app->advance(500, 33);  // the bubbles fade in
    ASSERT_FALSE(g.shot("chat").empty());
    for (UserSeatInfo* seat : {ui.seat1().get(), ui.seat2().get()}) {
        ASSERT_NE(seat->chatBubble(), nullptr);
        const platform::Rect2D b = seat->chatBubble()->getBounds(nullptr);
        int light = 0, dark = 0;
        for (int y = static_cast<int>(b.y); y < static_cast<int>(b.bottom()); ++y) {
            for (int x = static_cast<int>(b.x); x < static_cast<int>(b.right()); ++x) {
                if (x < 0 || y < 0 || x >= g.last.width || y >= g.last.height) continue;
                const uint32_t p = g.last.pixel(x, y);
                light += redOf(p) > 200 && greenOf(p) > 200 && blueOf(p) > 190;
                dark += redOf(p) < 90 && greenOf(p) < 90 && blueOf(p) < 90;
            }
        }
        EXPECT_GT(light, 200) << "the light bubble of seat " << seat->position();
        EXPECT_GT(dark, 20) << "the phrase's dark text by seat " << seat->position();
    }
    EXPECT_EQ(ui.seat1()->chatLab()->text(), *S::getByName("chatTxt2"));
    EXPECT_EQ(ui.seat2()->chatLab()->text(), *S::getByName("chatTxt9"));
}

INSTANTIATE_TEST_SUITE_P(Plays, GameSceneApp, ::testing::ValuesIn(kPlays), [](const auto& info) {
    std::string s = info.param.tag;
    for (char& c : s)
        if (c == '-') c = '_';
    return s;
});

// The camera, the table picture and the 3D balls agree on every screen type.
TEST(GameSceneScreens, CamerasAndTheTablePlacement) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    struct Row {
        Config config;
        const char* type;
        platform::Vector3D camera;
        double roll;
    };
    const Row rows[] = {
        {{Edition::Pc, 0, 0, "en-GB", "pc"}, "pad_4_3", {344, 210, -400}, 0},
        {{Edition::Pad, 1280, 800, "en-GB", "pad_1280x800"}, "pad_16_10", {344, 209.2578125, -400}, 0},
        {{Edition::Pad, 1024, 768, "en-GB", "pad_1024x768"}, "pad_4_3", {344, 208.875, -400}, 0},
        {{Edition::Phone, 0, 0, "en-GB", "phone"}, "phone_16_9", {331.5, 189, -400}, -90},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config.tag);
        GameSceneRun g(r.config);
        ASSERT_TRUE(g.start()) << g.run.why;
        ASSERT_TRUE(g.waitOwnTurn());
        ASSERT_EQ(common::ScreenUtils::screenType(), r.type);
        const platform::Camera3D& cam = ProxyGpuStage::instance()->view3DStage()->camera();
        EXPECT_NEAR(cam.position.x, r.camera.x, 1e-9);
        EXPECT_NEAR(cam.position.y, r.camera.y, 1e-9);
        EXPECT_EQ(cam.position.z, -400);
        EXPECT_EQ(cam.roll, r.roll);
        ASSERT_FALSE(g.shot("placement").empty());
        expectCueBallOnItsTablePixel(g.last);
        // On a phone the table's long side runs up the screen.
        const platform::Point2D a = GameSceneRun::tablePicturePixel(34 + 30, 189 + 30),
                                b = GameSceneRun::tablePicturePixel(654 + 30, 189 + 30);
        if (r.roll != 0) {
            EXPECT_LT(b.y, a.y);
            EXPECT_NEAR(a.x, b.x, 0.5);
        } else {
            EXPECT_GT(b.x, a.x);
            EXPECT_NEAR(a.y, b.y, 0.5);
        }
    }
}

// The seat panels lie clear of the touch editions' side bars, of the spin and power group and of
// the option buttons on every screen shape; each panel shows its own colour at its outer corner,
// where a bar used to cover it on the pad's 4:3 screen.
TEST(GameSceneScreens, TheSeatPanelsAreClearOfTheSideBars) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const Config screens[] = {{Edition::Pad, 1024, 768, "en-GB", "1024x768_en"},
                              {Edition::Pad, 1280, 800, "en-GB", "1280x800_en"},
                              {Edition::Phone, 0, 0, "en-GB", "540x960_en"}};
    for (const Config& c : screens) {
        SCOPED_TRACE(c.tag);
        GameSceneRun g(c);
        ASSERT_TRUE(g.start()) << g.run.why;
        ASSERT_TRUE(g.waitOwnTurn());
        g.run.app->advance(1000, 100);  // the bars faded in
        ASSERT_FALSE(g.shot("seats").empty());
        NormalGameMainMediator* scene = g.scene();
        ASSERT_TRUE(scene);
        UiNormalGame& ui = scene->uiNormalGame();
        const platform::Rect2D seat1 = ui.seat1()->comps()->getDispObj("imgSeat1")->getBounds(nullptr),
                               seat2 = ui.seat2()->comps()->getDispObj("imgSeat2")->getBounds(nullptr),
                               bar1 = ui.cueCtr1()->barView().getBounds(nullptr),
                               bar2 = ui.cueCtr2()->barView().getBounds(nullptr),
                               spin = ui.cuePowAndAngleCtr()->getBounds(nullptr),
                               options = ui.optionButtonsGroup()->getBounds(nullptr);
        const platform::Rect2D foul1 = ui.seat1()->comps()->getDispObj("imgFoul")->getBounds(nullptr),
                               foul2 = ui.seat2()->comps()->getDispObj("imgFoul")->getBounds(nullptr);
        for (const auto& [seat, name] :
             {std::pair{seat1, "seat 1"}, std::pair{seat2, "seat 2"}, std::pair{foul1, "seat 1's fouls"},
              std::pair{foul2, "seat 2's fouls"}}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(overlap(seat, bar1)) << "the left bar";
            EXPECT_FALSE(overlap(seat, bar2)) << "the right bar";
            EXPECT_FALSE(overlap(seat, spin)) << "the spin and power group";
            EXPECT_FALSE(overlap(seat, options)) << "the option buttons";
            EXPECT_GE(seat.x, 0);
            EXPECT_LE(seat.right(), g.last.width);
        }
        // Seat 1 on the left, seat 2 on the right, both at the top.
        EXPECT_LT(seat1.right(), spin.x);
        EXPECT_GT(seat2.x, spin.right());
        EXPECT_NEAR(seat1.y, seat2.y, 0.5);
        EXPECT_NEAR(seat1.width, seat2.width, 0.5);
        // Each panel is drawn whole: its outer end shows the panel, not the bar beside it, and
        // its middle its own colour.
        const auto differs = [&](float x, const platform::Rect2D& seat, const platform::Rect2D& bar) {
            int n = 0, other = 0;
            for (float y = seat.y + seat.height * 0.2f; y < seat.y + seat.height * 0.8f; y += 2, ++n) {
                const uint32_t p = g.last.pixel(static_cast<int>(x), static_cast<int>(y)),
                               b = g.last.pixel(static_cast<int>(bar.x + bar.width / 2), static_cast<int>(y));
                other += std::abs(redOf(p) - redOf(b)) + std::abs(greenOf(p) - greenOf(b)) +
                             std::abs(blueOf(p) - blueOf(b)) >
                         60;
            }
            return static_cast<double>(other) / n;
        };
        if (common::ScreenUtils::isPad()) {
            EXPECT_GT(differs(seat1.x + 4, seat1, bar1), 0.8) << "seat 1's outer end";
            EXPECT_GT(differs(seat2.right() - 4, seat2, bar2), 0.8) << "seat 2's outer end";
        }
        EXPECT_GT(panelShare(g.last, seat1, true), 0.3) << "seat 1's panel";
        EXPECT_GT(panelShare(g.last, seat2, false), 0.3) << "seat 2's panel";
        // On the other screens the panels stay where they were: at the centre column's margin.
        const double s = common::ScreenUtils::gpu2dScaleFactor();
        const double margin = UiNormalGame::SEAT_MARGIN * s;
        if (c.width != 1024) {
            EXPECT_FLOAT_EQ(ui.seat1()->scaleX(), 1);
            EXPECT_NEAR(ui.seat1()->x(), margin, 0.5);
            EXPECT_NEAR(UiNormalGame::centerColumn().width - ui.seat2()->x() - ui.seat2()->width(), margin,
                        0.5);
        }
    }
}

}  // namespace
