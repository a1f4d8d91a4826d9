// The real game, started offscreen on the virtual clock and played only through SDL's event
// queue, as a person plays it: on the PC edition the pointer hovers to aim, a press in front of
// the cue ball, a pull back toward it, W (top spin) and Z (a fine turn) and the release shoot; on
// the phone edition a finger taps the table to aim and another drags a bar's power slot, and on
// the pad and phone editions the mouse does the same as the one finger. Each run
// waits for the computer's reply and saves screenshots at the aim, mid-shot and after the
// computer's turn; the struck power must match the drag, and no error line may appear but the
// stand-ins' "not available yet".
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/fui/comp/game/AbstractCueCtrBar.h"
#include "billiard/view/fui/comp/game/CueCtrBarPc.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/fui/comp/game/HandComp.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "platform/display/Stage.h"
#include "platform/ui/ToggleButton.h"

using namespace billiard;
using common::Vector2D;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Config {
    Edition edition;
    const char* lang;
    const char* tag;
    // On a touch edition: the mouse plays as the one finger (the desktop build of the pad and
    // phone editions).
    bool mouseAsFinger = false;
};

F& facade() {
    return F::getInstance();
}

double angleOf(const Vector2D& v) {
    return std::atan2(v.y, v.x);
}
double angleDiff(double a, double b) {
    double d = a - b;
    while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
    while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    return d;
}

class InputRun {
  public:
    explicit InputRun(const Config& c) : run(std::string("play-by-input-") + c.tag), config(c) {
        run.options.edition = c.edition;
        run.options.systemLanguage = c.lang;
        common::Math2::setRandomSource(&random);
    }
    ~InputRun() {
        run.stop();
        common::Math2::setRandomSource(nullptr);
    }

    bool start() {
        if (!run.start() || !run.app->runUntilInteractive()) return false;
        recorder = std::make_shared<NoteRecorder>(
            std::vector<std::string>{F::ADD_HIT_BALL_EVENT, F::SAVE_HITTING_VO, F::START_HITTING_BALL_WITH_VO,
                                     F::BALL_MOVED_FINISH, F::GAME_OVER, F::UPDATE_CUE_POWER_AND_VIEW},
            "PlayByInputProbe");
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
    GameTopContanter* top() const {
        return table() ? dynamic_cast<GameTopContanter*>(table()->gameTop()) : nullptr;
    }
    static NormalGameDataProxy* game() { return NormalGameDataProxy::proxy(); }

    void frames(std::int64_t ms, std::int64_t frameMs = 16) { run.app->advance(ms, frameMs); }
    bool until(const std::function<bool()>& done, std::int64_t maxMs = 90000, std::int64_t frameMs = 100) {
        for (std::int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            frames(frameMs, frameMs);
        }
        return done();
    }
    bool ownTurnReady() const {
        auto* g = game();
        auto* t = table();
        return g && t && g->currPlayer() == 0 && g->canMoveBall() && !g->inHittingBall() &&
               !g->isGameOver() && t->gameTop() && !t->isMoveTimerRunning() &&
               recorder->count(F::ADD_HIT_BALL_EVENT) > addHitSeen;
    }
    bool waitOwnTurn(std::int64_t maxMs = 90000) {
        const bool ok = until([this] { return ownTurnReady(); }, maxMs);
        addHitSeen = recorder->count(F::ADD_HIT_BALL_EVENT);
        frames(200);  // the controls settle: the stick has arrived, the bars are shown
        return ok;
    }
    bool over() const { return game() && game()->isGameOver(); }

    // ---- SDL events, in window pixels from stage pixels
    static Uint32 windowId() {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        return w ? SDL_GetWindowID(w) : 0;
    }
    Vector2D toWindow(const platform::Point2D& p) const {
        const auto& stage = run.app->nativeStage();
        return {p.x * run.app->windowWidth() / stage.stageWidth(),
                p.y * run.app->windowHeight() / stage.stageHeight()};
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouseMove(const platform::Point2D& p, bool held) {
        const Vector2D w = toWindow(p);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = static_cast<Sint32>(std::lround(w.x));
        e.motion.y = static_cast<Sint32>(std::lround(w.y));
        push(e);
    }
    void mouseButton(const platform::Point2D& p, bool down) {
        const Vector2D w = toWindow(p);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(w.x));
        e.button.y = static_cast<Sint32>(std::lround(w.y));
        push(e);
    }
    void key(SDL_Keycode sym, SDL_Scancode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = windowId();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = code;
            push(e);
            frames(16);
        }
    }
    void finger(Uint32 type, SDL_FingerID id, const platform::Point2D& p) {
        if (config.mouseAsFinger) {
            if (type == SDL_FINGERMOTION)
                mouseMove(p, true);
            else
                mouseButton(p, type == SDL_FINGERDOWN);
            return;
        }
        const Vector2D w = toWindow(p);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(w.x / run.app->windowWidth());
        e.tfinger.y = static_cast<float>(w.y / run.app->windowHeight());
        e.tfinger.pressure = 1;
        e.tfinger.windowID = windowId();
        push(e);
    }

    // ---- the table on screen
    static platform::Point2D onScreen(const Vector2D& tableUnits) {
        const auto& bg = ProxyGpuStage::instance()->gpu2dGameBgRoot();
        return bg->tablePicture()->localToGlobal(
            {static_cast<float>(tableUnits.x + Gpu2DGameBg::TABLE_SKIP_X),
             static_cast<float>(tableUnits.y + Gpu2DGameBg::TABLE_SKIP_Y)});
    }
    static Vector2D cueBall() { return billiard::gameTable().guideBall->positionClone(); }
    static Vector2D aimDirection() { return billiard::gameTable().guideBall->velocityClone(); }
    static BallPtr nearestObjectBall() {
        const Vector2D c = cueBall();
        BallPtr best;
        double bestD = 1e9;
        for (const auto& b : billiard::gameTable().balls) {
            if (!b || b == billiard::gameTable().guideBall || b->state() != BallData::nSTATE_IN_PLAY)
                continue;
            const double d = std::hypot(b->positionX() - c.x, b->positionY() - c.y);
            if (d < bestD) bestD = d, best = b;
        }
        return best;
    }

    std::string shot(const std::string& what) {
        const std::string path = run.app->screenshot(std::string("play_by_input_") + what + "_" + config.tag);
        last = platform::PixelImage::loadPng(path);
        return path;
    }

    // The errors logged so far, but the stand-ins' "not available yet" lines and the faults of
    // the lobby calls, which have no lobby server to answer them here.
    std::vector<std::string> unexpectedErrors() const {
        std::vector<std::string> out;
        for (const std::string& line : run.app->trace().errors()) {
            const bool standIn = line.find("not available yet") != std::string::npos;
            const bool noLobby = line.find("[FaultEvent type=ioError") != std::string::npos;
            const bool remoting = line.find("Remoting onFault {RemotingClientOption") != std::string::npos;
            if (!standIn && !noLobby && !remoting) out.push_back(line);
        }
        return out;
    }

    common::SeededRandom random{20240612};
    AppRun run;
    Config config;
    std::shared_ptr<NoteRecorder> recorder;
    size_t addHitSeen = 0;
    platform::PixelImage last;
};

// ---- PC: hover, press in front of the cue ball, pull back, keys, release

struct PcShot {
    int expectedPower = 0;
    double aimAngle = 0;  // the aim's direction once the keys have turned it
};

// Aims at `target` by hovering, presses `front` table units in front of the cue ball on the aim
// line and pulls back toward the ball by `pull` stage pixels in steps; W and Z while held when
// `keys`. Leaves the button held: the caller releases.
PcShot pcAimAndPull(InputRun& r, const Vector2D& target, double front, double pull, bool keys) {
    PcShot s;
    const Vector2D c = InputRun::cueBall();
    r.mouseMove(InputRun::onScreen(target), false);
    r.frames(50);
    const Vector2D aim = r.table()->hitBallVo().veloWithPosition;
    EXPECT_NEAR(aim.x, target.x, 1.5) << "the hover aims at the pointer";
    EXPECT_NEAR(aim.y, target.y, 1.5);
    Vector2D dir{target.x - c.x, target.y - c.y};
    dir.normalise();
    EXPECT_NEAR(angleDiff(angleOf(InputRun::aimDirection()), angleOf(dir)), 0, 0.01)
        << "the cue ball faces the pointer";

    // The press lies on the aim line in front of the ball, so hovering there keeps the aim.
    const platform::Point2D down = InputRun::onScreen({c.x + dir.x * front, c.y + dir.y * front});
    r.mouseMove(down, false);
    r.frames(33);
    r.mouseButton(down, true);
    r.frames(33);
    const platform::Point2D ballPx = InputRun::onScreen(c);
    const double len = std::hypot(ballPx.x - down.x, ballPx.y - down.y);
    const double ux = (ballPx.x - down.x) / len, uy = (ballPx.y - down.y) / len;
    platform::Point2D at = down;
    for (int step = 1; step <= 6; ++step) {
        at = {static_cast<float>(down.x + ux * pull * step / 6),
              static_cast<float>(down.y + uy * pull * step / 6)};
        r.mouseMove(at, true);
        r.frames(33);
    }
    // The power the pull gives, in the input layer's own units, along the line to the cue ball.
    const auto& layer = r.top()->touchLayer();
    const platform::Point2D a = layer->globalToLocal(down), b = layer->globalToLocal(at);
    const double units = std::hypot(b.x - a.x, b.y - a.y);
    s.expectedPower = std::min(static_cast<int>(std::lround(units)), static_cast<int>(r.table()->maxPow()));
    s.aimAngle = angleOf(InputRun::aimDirection());
    if (keys) {
        r.key(SDLK_w, SDL_SCANCODE_W);
        const double before = angleOf(InputRun::aimDirection());
        r.key(SDLK_z, SDL_SCANCODE_Z);
        s.aimAngle = angleOf(InputRun::aimDirection());
        EXPECT_NEAR(std::abs(angleDiff(s.aimAngle, before)), 0.0005, 1e-5)
            << "Z turns the held aim by a fine step";
    }
    return s;
}

// The release made the stroke (after the stick's swing) with that power, direction and spin.
void expectStruck(InputRun& r, size_t savedBefore, int power, double angle, const Vector2D& spin) {
    ASSERT_TRUE(r.until([&] { return r.recorder->count(F::SAVE_HITTING_VO) > savedBefore; }, 3000, 16))
        << "the release shot";
    const auto* vo = r.recorder->lastBody<HittingBallVo>(F::SAVE_HITTING_VO);
    ASSERT_NE(vo, nullptr);
    EXPECT_NEAR(vo->power, power, 1) << "the struck power is the drag's";
    EXPECT_NEAR(angleDiff(angleOf(vo->velocity), angle), 0, 1e-6);
    EXPECT_NEAR(vo->guideBallPoint.x, spin.x, 1e-9);
    EXPECT_NEAR(vo->guideBallPoint.y, spin.y, 1e-9);
}

// ---- phone: a tap on the table, then a finger drags a bar's power slot

AbstractCueCtrBar* shownBar(InputRun& r) {
    UiNormalGame& ui = r.scene()->uiNormalGame();
    for (const auto& b : {ui.cueCtr1(), ui.cueCtr2()}) {
        auto* bar = dynamic_cast<AbstractCueCtrBar*>(b.get());
        if (bar && bar->enabled() && bar->stage() && bar->visible() && bar->alpha() > 0.5f) return bar;
    }
    return nullptr;
}

// Taps `target` with finger 1; returns true when the aim went there.
void phoneTap(InputRun& r, const Vector2D& target) {
    const platform::Point2D p = InputRun::onScreen(target);
    r.finger(SDL_FINGERDOWN, 1, p);
    r.frames(50);
    r.finger(SDL_FINGERUP, 1, p);
    r.frames(300);  // the bars come back after the tap
    const Vector2D c = InputRun::cueBall();
    Vector2D dir{target.x - c.x, target.y - c.y};
    dir.normalise();
    EXPECT_NEAR(angleDiff(angleOf(InputRun::aimDirection()), angleOf(dir)), 0, 0.01) << "the tap aims there";
}

// Drags the shown bar's power slot down by `travel` stage pixels with finger 2, held; the
// power it should give.
int phoneDragSlot(InputRun& r, double travel) {
    AbstractCueCtrBar* bar = shownBar(r);
    EXPECT_NE(bar, nullptr) << "a cue control bar is shown";
    if (!bar) return 0;
    const platform::Rect2D slot = bar->powSlot().getBounds(nullptr);
    const platform::Point2D start{slot.x + slot.width / 2, slot.y + slot.height * 0.2f};
    r.finger(SDL_FINGERDOWN, 2, start);
    r.frames(33);
    for (int step = 1; step <= 6; ++step) {
        r.finger(SDL_FINGERMOTION, 2, {start.x, static_cast<float>(start.y + travel * step / 6)});
        r.frames(33);
    }
    const double drawn = static_cast<float>(start.y + travel) - start.y;
    return std::min(static_cast<int>(drawn / common::FUIUtils::factor()), static_cast<int>(bar->maxPow()));
}

const Config kRuns[] = {{Edition::Pc, "en-GB", "1280x720_en"},
                        {Edition::Pc, "zh_CN.UTF-8", "1280x720_zh-CN"},
                        {Edition::Phone, "en-GB", "540x960_en"},
                        {Edition::Phone, "zh_CN.UTF-8", "540x960_zh-CN"},
                        {Edition::Pad, "en-GB", "1024x768_mouse_en", true},
                        {Edition::Phone, "en-GB", "540x960_mouse_en", true}};

class PlayByInput : public ::testing::TestWithParam<Config> {};

TEST_P(PlayByInput, ShotsFromTheEventQueueAndTheComputersReply) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const Config& c = GetParam();
    InputRun r(c);
    ASSERT_TRUE(r.start()) << r.run.why;
    ASSERT_TRUE(r.waitOwnTurn()) << "the first turn is the player's";
    ASSERT_EQ(MainMediator::currScene(), MainMediator::GAMEMAIN_NORMAL);
    const bool pc = c.edition == Edition::Pc;
    if (pc) {
        ASSERT_TRUE(r.top()->mouseMode()) << "the PC edition starts with mouse control";
    }

    // The player's turns, shot by events, until the computer has replied.
    bool first = true;
    for (int turn = 0; turn < 8 && r.recorder->count(F::START_HITTING_BALL_WITH_VO) == 0 && !r.over();
         ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const BallPtr aimAt = first ? billiard::gameTable().balls.front() : InputRun::nearestObjectBall();
        ASSERT_TRUE(aimAt);
        const Vector2D target = aimAt->positionClone();
        const size_t saved = r.recorder->count(F::SAVE_HITTING_VO);
        if (pc) {
            const PcShot s = pcAimAndPull(r, target, 60, first ? 90 : 60, first);
            if (first) {
                ASSERT_FALSE(r.shot("aim").empty());
            }
            r.mouseButton(r.onScreen(InputRun::cueBall()), false);
            r.frames(50);
            expectStruck(r, saved, s.expectedPower, s.aimAngle, first ? Vector2D{0, -0.1} : Vector2D{0, 0});
        } else {
            phoneTap(r, target);
            const double angle = angleOf(InputRun::aimDirection());
            const int expected = phoneDragSlot(r, first ? 90 : 60);
            if (first) {
                ASSERT_FALSE(r.shot("aim").empty());
            }
            const auto* shown = r.recorder->lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(*shown, expected) << "the drag's power shows while held";
            AbstractCueCtrBar* bar = shownBar(r);
            const platform::Rect2D slot = bar ? bar->powSlot().getBounds(nullptr) : platform::Rect2D{};
            r.finger(SDL_FINGERUP, 2,
                     {slot.x + slot.width / 2, slot.y + slot.height * 0.2f + (first ? 90 : 60)});
            r.frames(50);
            expectStruck(r, saved, expected, angle, {0, 0});
        }
        if (first) {
            // Mid-shot: the stick has struck and the balls roll.
            auto moving = [] {
                int n = 0;
                for (const auto& b : billiard::gameTable().balls)
                    if (b->state() == BallData::nSTATE_IN_PLAY &&
                        (b->velocityX() != 0 || b->velocityY() != 0))
                        ++n;
                return n;
            };
            ASSERT_TRUE(r.until([&] { return moving() > 3; }, 5000, 16)) << "the break spreads the rack";
            r.frames(100);
            ASSERT_FALSE(r.shot("mid_shot").empty());
        }
        first = false;
        ASSERT_TRUE(r.until([&] {
            return r.ownTurnReady() || r.over() || r.recorder->count(F::START_HITTING_BALL_WITH_VO) > 0;
        })) << "the shot ends";
        if (r.recorder->count(F::START_HITTING_BALL_WITH_VO) == 0 && !r.over()) {
            ASSERT_TRUE(r.waitOwnTurn());
        }
    }
    ASSERT_GT(r.recorder->count(F::START_HITTING_BALL_WITH_VO), 0u) << "the computer replied";
    // After the computer's turn: the player's turn again, or the verdict.
    ASSERT_TRUE(r.until([&] { return r.ownTurnReady() || r.over(); }, 180000)) << "the computer's turn ends";
    r.frames(800);  // the controls fade back in
    ASSERT_FALSE(r.shot("after_computer").empty());
    if (!pc && !r.over()) {
        const auto* barsRoot = r.scene()->uiNormalGame().cueCtr1()->barView().parent();
        ASSERT_NE(barsRoot, nullptr);
        EXPECT_EQ(barsRoot->alpha(), 1.0f) << "the bars are back for the player's turn";
    }
    EXPECT_GT(r.last.width, 0);

    const auto errors = r.unexpectedErrors();
    for (const std::string& line : errors) ADD_FAILURE() << "error line: " << line;
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayByInput, ::testing::ValuesIn(kRuns), [](const auto& info) {
    std::string s = info.param.tag;
    for (char& ch : s)
        if (ch == '-') ch = '_';
    return s;
});

// On the PC, Esc while a pull is held takes its power away and the release then shoots nothing;
// with no pull held Esc closes the program.
TEST(PlayByInputKeys, EscDuringAPullCancelsThePowerNotTheProgram) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    InputRun r({Edition::Pc, "en-GB", "1280x720_esc"});
    ASSERT_TRUE(r.start()) << r.run.why;
    ASSERT_TRUE(r.waitOwnTurn());
    pcAimAndPull(r, billiard::gameTable().balls.front()->positionClone(), 60, 50, false);
    const auto* pulled = r.recorder->lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW);
    ASSERT_TRUE(pulled && *pulled > 0);
    r.key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(r.run.app->quitting());
    const auto* now = r.recorder->lastBody<int>(F::UPDATE_CUE_POWER_AND_VIEW);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(*now, 0);
    r.mouseButton(InputRun::onScreen(InputRun::cueBall()), false);
    r.frames(1500);
    EXPECT_EQ(r.recorder->count(F::SAVE_HITTING_VO), 0u) << "a release without power shoots nothing";
    EXPECT_EQ(InputRun::game()->currPlayer(), 0u) << "still the player's turn";
    EXPECT_FALSE(InputRun::game()->inHittingBall());
    r.key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(r.run.app->quitting());
}

// Ball in hand on the PC: when the computer's foul gives the player the cue ball, the mouse drags
// its marker to a new spot, the ball follows and the release reports where it lies; the shot
// from there is then played by the mouse as usual.
TEST(PlayByInputKeys, BallInHandDraggedByTheMouse) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    InputRun r({Edition::Pc, "en-GB", "1280x720_hand"});
    ASSERT_TRUE(r.start()) << r.run.why;
    auto moves =
        std::make_shared<NoteRecorder>(std::vector<std::string>{F::MOVE_GUIDE_BALL_END}, "HandProbe");
    facade().registerMediator(moves);
    bool inHand = false;
    for (int turn = 0; turn < 40 && !inHand && !r.over(); ++turn) {
        ASSERT_TRUE(r.waitOwnTurn(180000));
        if (InputRun::game()->currRoundIsFreeBall()) {
            inHand = true;
            break;
        }
        const size_t saved = r.recorder->count(F::SAVE_HITTING_VO);
        pcAimAndPull(r, InputRun::nearestObjectBall()->positionClone(), 60, 35, false);
        r.mouseButton(InputRun::onScreen(InputRun::cueBall()), false);
        ASSERT_TRUE(r.until([&] { return r.recorder->count(F::SAVE_HITTING_VO) > saved; }, 3000, 16));
        ASSERT_TRUE(r.until([&] { return r.ownTurnReady() || r.over(); }, 180000));
    }
    ASSERT_TRUE(inHand) << "the computer never gave the player the cue ball";

    // A free spot for the cue ball, away from every other ball and inside the area it may lie in.
    const auto& cfg = billiard::gameTable().tableConfig;
    const double* range = r.table()->isGuideBallInKitchen() ? cfg->KITCHEN_RANGE : cfg->TABLE_RANGE;
    const Vector2D from = InputRun::cueBall();
    std::optional<Vector2D> spot;
    for (double dy : {40.0, -40.0, 70.0, -70.0, 0.0})
        for (double dx : {-50.0, 50.0, -90.0, 90.0, 0.0}) {
            const Vector2D p{from.x + dx, from.y + dy};
            if (spot || (dx == 0 && dy == 0)) continue;
            if (p.x - 14 < range[0] || p.x + 14 > range[1] || p.y - 14 < range[2] || p.y + 14 > range[3])
                continue;
            bool clear = true;
            for (const auto& b : billiard::gameTable().balls)
                if (b != billiard::gameTable().guideBall && b->state() == BallData::nSTATE_IN_PLAY &&
                    std::hypot(b->positionX() - p.x, b->positionY() - p.y) < 40)
                    clear = false;
            if (clear) spot = p;
        }
    ASSERT_TRUE(spot) << "no free spot near the cue ball";

    // Press on the marker, drag it in steps, let go.
    const platform::Point2D grab = r.top()->handComp()->localToGlobal({0, 0});
    r.mouseMove(grab, false);
    r.frames(33);
    r.mouseButton(grab, true);
    r.frames(33);
    const platform::Point2D to = InputRun::onScreen(*spot), at0 = InputRun::onScreen(from);
    for (int step = 1; step <= 5; ++step) {
        r.mouseMove({static_cast<float>(grab.x + (to.x - at0.x) * step / 5),
                     static_cast<float>(grab.y + (to.y - at0.y) * step / 5)},
                    true);
        r.frames(33);
    }
    r.mouseButton({static_cast<float>(grab.x + to.x - at0.x), static_cast<float>(grab.y + to.y - at0.y)},
                  false);
    r.frames(100);
    EXPECT_NEAR(InputRun::cueBall().x, spot->x, 1.5) << "the cue ball follows the marker";
    EXPECT_NEAR(InputRun::cueBall().y, spot->y, 1.5);
    EXPECT_EQ(moves->count(F::MOVE_GUIDE_BALL_END), 1u) << "the drag's end reports where the ball lies";
    ASSERT_FALSE(r.shot("ball_in_hand").empty());

    // The shot from the new spot, by the mouse.
    const size_t saved = r.recorder->count(F::SAVE_HITTING_VO);
    const Vector2D placed = InputRun::cueBall();
    const PcShot s = pcAimAndPull(r, InputRun::nearestObjectBall()->positionClone(), 60, 40, false);
    r.mouseButton(InputRun::onScreen(InputRun::cueBall()), false);
    expectStruck(r, saved, s.expectedPower, s.aimAngle, {0, 0});
    const auto* vo = r.recorder->lastBody<HittingBallVo>(F::SAVE_HITTING_VO);
    ASSERT_NE(vo, nullptr);
    EXPECT_NEAR(vo->guideBallPosition.x, placed.x, 1e-9);
    EXPECT_NEAR(vo->guideBallPosition.y, placed.y, 1e-9);
}

// Thirty strokes in a row by the mouse on the PC, the computer's turns between and a new game after
// each verdict: every stroke's hover aims at the pointer and its press-and-pull strikes. The
// pointer stays where a player leaves it: each release lies behind the cue ball, and it wanders
// over the table while the computer plays.
TEST(PlayByInputMouse, ThirtyStrokesInARowAllAnswerTheMouse) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    InputRun r({Edition::Pc, "en-GB", "1280x720_thirty"});
    ASSERT_TRUE(r.start()) << r.run.why;
    ASSERT_TRUE(r.waitOwnTurn(180000)) << "the first turn is the player's";
    int games = 1;
    for (int stroke = 0; stroke < 30; ++stroke) {
        SCOPED_TRACE("stroke " + std::to_string(stroke) + ", game " + std::to_string(games));
        if (r.over()) {
            // The verdict: the game-over dialog's close button goes back to the lobby, and its
            // tile starts the next game.
            auto over = GameOverDialogMediator::mediator();
            ASSERT_TRUE(r.until([&] { return over && over->isShow(); }, 20000)) << "a verdict";
            r.frames(500);
            ASSERT_TRUE(over->view() && over->view()->exitBt());
            over->view()->exitBt()->trigger();
            ASSERT_TRUE(r.until([] { return MainMediator::currScene() == MainMediator::LOBBY; }, 20000));
            r.frames(500);
            facade().sendNotification(F::UNSHOW_ALL_DIALOG);
            r.addHitSeen = r.recorder->count(F::ADD_HIT_BALL_EVENT);
            ASSERT_TRUE(enterLocalRoom(r.run));
            ++games;
            ASSERT_TRUE(r.waitOwnTurn(240000)) << "the new game's first own turn";
        }
        ASSERT_TRUE(r.top()->mouseMode());
        ASSERT_FALSE(r.top()->mouseButtonDown()) << "nothing holds the table at the turn's start";
        const BallPtr aimAt =
            stroke == 0 ? billiard::gameTable().balls.front() : InputRun::nearestObjectBall();
        ASSERT_TRUE(aimAt);
        const size_t saved = r.recorder->count(F::SAVE_HITTING_VO);
        // Aimed at a point well beyond a ball that touches the cue ball, as a whole pixel of the
        // pointer turns a short aim too far for the check.
        Vector2D target = aimAt->positionClone();
        {
            const Vector2D c0 = InputRun::cueBall();
            const double dx = target.x - c0.x, dy = target.y - c0.y, d = std::hypot(dx, dy);
            const Vector2D far{c0.x + dx / d * 150, c0.y + dy / d * 150};
            const double* range = billiard::gameTable().tableConfig->TABLE_RANGE;
            if (d > 0 && d < 150 && far.x > range[0] && far.x < range[1] && far.y > range[2] &&
                far.y < range[3])
                target = far;
        }
        const PcShot s = pcAimAndPull(r, target, 60, stroke == 0 ? 90 : 45, false);
        // Let go a little behind the cue ball (no move between: the power stays the pull's).
        const Vector2D c = InputRun::cueBall(), d = InputRun::aimDirection();
        const double dl = std::hypot(d.x, d.y);
        const Vector2D behind{c.x - d.x / dl * 8, c.y - d.y / dl * 8};
        r.mouseButton(InputRun::onScreen(behind), false);
        r.frames(50);
        ASSERT_NO_FATAL_FAILURE(expectStruck(r, saved, s.expectedPower, s.aimAngle, {0, 0}));
        if (::testing::Test::HasFailure()) return;  // the first stroke that does not answer is enough
        // The pointer wanders over the table while the balls roll and the computer plays.
        int wander = 0;
        ASSERT_TRUE(r.until(
            [&] {
                if (r.ownTurnReady() || r.over()) return true;
                if (++wander % 10 == 0) {
                    const double a = wander * 0.37;
                    r.mouseMove(InputRun::onScreen({344 + 220 * std::cos(a), 189 + 120 * std::sin(a)}),
                                false);
                }
                return false;
            },
            240000))
            << "the shot and the computer's turns end";
        if (!r.over()) {
            ASSERT_TRUE(r.waitOwnTurn(10000));
        }
    }
    const auto errors = r.unexpectedErrors();
    for (const std::string& line : errors) ADD_FAILURE() << "error line: " << line;
}

// The PC bar's hand button switches to the touch controls, where the mouse is a finger: a tap on
// the table aims there instead of the hover.
TEST(PlayByInputKeys, ThePcBarsHandButtonSwitchesToTouchControls) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    InputRun r({Edition::Pc, "en-GB", "1280x720_touch", true});
    ASSERT_TRUE(r.start()) << r.run.why;
    ASSERT_TRUE(r.waitOwnTurn());
    ASSERT_TRUE(r.top()->mouseMode());
    auto* bar = dynamic_cast<CueCtrBarPc*>(r.scene()->uiNormalGame().cueCtr1().get());
    ASSERT_NE(bar, nullptr);
    platform::ToggleButton* toggle = &bar->mobileCtrBt();
    const platform::Rect2D b = toggle->getBounds(nullptr);
    const platform::Point2D centre{b.x + b.width / 2, b.y + b.height / 2};
    r.mouseMove(centre, false);
    r.frames(33);
    r.mouseButton(centre, true);
    r.frames(33);
    r.mouseButton(centre, false);
    r.frames(300);
    EXPECT_FALSE(r.top()->mouseMode()) << "touch controls";
    // Hovering no longer aims; a tap does.
    const Vector2D before = InputRun::aimDirection();
    const BallPtr target = InputRun::nearestObjectBall();
    r.mouseMove(InputRun::onScreen({target->positionX(), target->positionY() + 60}), false);
    r.frames(50);
    EXPECT_NEAR(angleDiff(angleOf(InputRun::aimDirection()), angleOf(before)), 0, 1e-9)
        << "a hover does not aim";
    phoneTap(r, target->positionClone());
}

}  // namespace
