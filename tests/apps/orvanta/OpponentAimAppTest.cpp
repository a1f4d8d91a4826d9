// The real game, started offscreen on the virtual clock, in an online match whose server is
// played by the test: the game's own match connection logs in, gets the start of a game on the
// opponent's turn and then the opponent's relayed aim. The opponent's cue stick must turn to
// each relayed direction and draw back by the relayed power, in the drawn pixels; screenshots of
// two aims go to build/screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../../billiard/model/socket/ScriptedPeer.h"
#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/ICuesView.h"
#include "billiard/game/IGameTopContanter.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/fui/comp/game/CueSiteComp.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using billiard::testing::PeerLink;
using billiard::testing::ScriptedPeer;
using common::Vector2D;
using orvanta::Edition;
using F = VarevedGameFacade;
using MC = MessageCode;
using U = SocketUtils;
using Bytes = std::vector<std::uint8_t>;
using json = nlohmann::json;

namespace {

struct Config {
    Edition edition;
    const char* lang;
    const char* tag;
};

bool felt(uint32_t p) {
    return greenOf(p) > redOf(p) + 40 && greenOf(p) > blueOf(p) + 20;
}

constexpr const char* OPPONENT = "2000777";

// The game on the virtual clock with its match connection's server scripted.
class OnlineAimRun {
  public:
    explicit OnlineAimRun(const Config& c) : run(std::string("opponent-aim-") + c.tag), config(c) {
        run.options.edition = c.edition;
        run.options.systemLanguage = c.lang;
        common::Math2::setRandomSource(&random);
    }
    ~OnlineAimRun() {
        run.stop();
        common::Math2::setRandomSource(nullptr);
    }

    void frames(std::int64_t ms) { run.app->advance(ms, 16); }
    template <class Pred>
    bool until(Pred done, std::int64_t maxMs = 20000) {
        for (std::int64_t t = 0; t < maxMs && !done(); t += 16) run.app->advance(16, 16);
        return done();
    }
    ScriptedPeer& peer() { return *peers.back(); }
    static TableMediator* table() {
        return F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    }
    static std::string selfId() {
        auto* p = PlayerProxy::proxy();
        return p && p->self() ? p->self()->userId : std::string();
    }

    // Started offline in the lobby, then seated by the scripted server in a game of room 100203
    // whose first turn is the opponent's.
    void startOnOpponentsTurn() {
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::LOBBY; }));
        ASSERT_FALSE(selfId().empty());
        auto* socket = SocketProxy::proxy();
        ASSERT_TRUE(socket);
        socket->useConnections([this] {
            auto p = std::make_shared<ScriptedPeer>();
            peers.push_back(p);
            return std::make_unique<PeerLink>(p);
        });
        auto answer = std::make_shared<ServerEnterGameVo>();
        answer->serverAddr = "127.0.0.1";
        answer->serverPort = 9500;
        answer->token = "scripted-room-token";
        socket->setRoomType(std::string("100203"));
        socket->connect(answer);
        ASSERT_FALSE(peers.empty());
        peer().accept();
        peer().greet();
        frames(16);
        const auto login = peer().take();
        ASSERT_FALSE(login.empty());
        ASSERT_EQ(login[0].code, MC::R_VAILD_TOKEN);
        peer().frame(MC::S_ENTER_ROOM_READY, {0});
        frames(16);

        // The rack of the game's own rack builder, the cue ball last.
        common::SeededRandom rackRandom(5);
        BallsDataVo rack = uitls::BallUtils::init8Balls(billiard::gameTable(), nullptr, &rackRandom);
        std::vector<BallPtr> all = rack.balls;
        all.push_back(rack.guideBall);
        std::vector<BallSimpleDataVo> balls;
        for (const BallPtr& b : all) {
            BallSimpleDataVo s;
            s.number = b->number();
            s.state = b->state();
            s.renderType = b->renderType();
            s.positionX = b->positionX();
            s.positionY = b->positionY();
            balls.push_back(s);
        }
        billiard::gameTable().releaseBallDatas(all);
        const json players = {{"users",
                               {{{"userId", selfId()},
                                 {"coin", 5000},
                                 {"username", "Me"},
                                 {"picUrl", ""},
                                 {"exp", 5},
                                 {"chatVer", 1}},
                                {{"userId", OPPONENT},
                                 {"coin", 4000},
                                 {"username", "Opponent"},
                                 {"picUrl", ""},
                                 {"exp", 6},
                                 {"chatVer", 1}}}},
                              {"rl", 0},
                              {"fullname", "100203abcd"}};
        NextRoundVo first;
        first.nextRoundUserId = OPPONENT;
        first.hittingBallCount = 1;
        first.countDown = 30;
        first.fouls = std::vector<int>{};
        peer().frame(MC::S_START_GAME, U::genStartGamePlayersPart(players, U::genNextRoundJson(first, true)));
        peer().frame(MC::S_START_GAME, U::genStartGameBallsPart(U::genBallsByteArry(balls)));
        ASSERT_TRUE(until([] { return MainMediator::inGameScene() && table() && table()->gameTop(); }))
            << "scene " << MainMediator::currScene();
        auto* game = NormalGameDataProxy::proxy();
        ASSERT_TRUE(game);
        EXPECT_FALSE(game->isLocalGame());
        // The start dialog closes, the first turn (the opponent's) begins and its stick arrives
        // at the cue ball.
        ASSERT_TRUE(until([game] { return game->currPlayer() == 1u && game->canMoveBall(); }, 10000))
            << "the opponent's turn";
        frames(1500);
        ASSERT_TRUE(opponentCue());
        EXPECT_NE(opponentCue()->state(), CueSiteComp::_STATE_STAND_BY) << "at the table";
    }

    static CueSiteComp* opponentCue() {
        auto* t = table();
        if (!t || !t->gameTop()) return nullptr;
        return dynamic_cast<CueSiteComp*>(&t->gameTop()->cueView().getCurrCueComp(false));
    }

    // The opponent's aim, then its power, as the server relays them; each animation (under a
    // second) ends before the next relay, as a person's turning and then drawing back would.
    void relayAim(double angle, int power) {
        const auto& cue = billiard::gameTable().guideBall;
        peer().data(U::genMsgByteAndPoint(MC::S_UPDATE_VELOCITY, 1, cue->positionX() + std::cos(angle),
                                          cue->positionY() + std::sin(angle)));
        frames(1000);
        peer().data(U::genMsgTwoBytes(MC::S_UPDATE_POWER, 1, power));
        frames(1000);
        peer().take();
    }

    std::string shot(const std::string& what) {
        const std::string path = run.app->screenshot(std::string("opponent_aim_") + what + "_" + config.tag);
        last = platform::PixelImage::loadPng(path);
        return path;
    }

    // The screen pixel of a point in table units.
    static platform::Point2D screenOf(double x, double y) {
        const auto& bg = ProxyGpuStage::instance()->gpu2dGameBgRoot();
        return bg->tablePicture()->localToGlobal({static_cast<float>(x + Gpu2DGameBg::TABLE_SKIP_X),
                                                  static_cast<float>(y + Gpu2DGameBg::TABLE_SKIP_Y)});
    }

    common::SeededRandom random{20240612};
    AppRun run;
    Config config;
    std::vector<std::shared_ptr<ScriptedPeer>> peers;
    platform::PixelImage last;
};

// Where the stick lies on the screen: its tip and the unit direction from the tip along the stick
// (away from the cue ball), read from the stick's own display objects.
struct StickOnScreen {
    platform::Point2D tip, along;
    double length = 0;  // screen pixels from the tip to the butt
};

StickOnScreen stickOnScreen(CueSiteComp& cue) {
    platform::Sprite& pow = cue.powCont();
    const platform::Rect2D b = cue.cueSpr()->getBounds(&pow);
    // The picture lies along the negative x axis of its container, the tip at its right end.
    const float midY = b.y + b.height / 2;
    const platform::Point2D tip = pow.localToGlobal({b.right(), midY});
    const platform::Point2D butt = pow.localToGlobal({b.x, midY});
    StickOnScreen s;
    s.tip = tip;
    const double dx = butt.x - tip.x, dy = butt.y - tip.y;
    s.length = std::hypot(dx, dy);
    s.along = {static_cast<float>(dx / s.length), static_cast<float>(dy / s.length)};
    return s;
}

// Of the points on the stick's axis from `fromPx` to `toPx` beyond its tip, the share that is
// not felt in the picture.
double shareNotFelt(const platform::PixelImage& img, const StickOnScreen& s, double fromPx, double toPx) {
    int n = 0, notFelt = 0;
    for (double d = fromPx; d <= toPx; d += 2) {
        const int x = static_cast<int>(s.tip.x + s.along.x * d),
                  y = static_cast<int>(s.tip.y + s.along.y * d);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        ++n;
        if (!felt(img.pixel(x, y))) ++notFelt;
    }
    return n == 0 ? 0 : static_cast<double>(notFelt) / n;
}

int colourDistance(uint32_t a, uint32_t b) {
    return std::abs(redOf(a) - redOf(b)) + std::abs(greenOf(a) - greenOf(b)) +
           std::abs(blueOf(a) - blueOf(b));
}

// The stick is drawn where it lies in `img` and not in `other`: of the points on its axis over
// the felt of `other`, the share where `img` shows something else; and how many points counted.
std::pair<double, int> shownOverOthersFelt(const platform::PixelImage& img, const platform::PixelImage& other,
                                           const StickOnScreen& s) {
    int n = 0, shown = 0;
    for (double d = 4; d <= s.length * 0.8; d += 2) {
        const int x = static_cast<int>(s.tip.x + s.along.x * d),
                  y = static_cast<int>(s.tip.y + s.along.y * d);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height || !felt(other.pixel(x, y))) continue;
        ++n;
        if (colourDistance(img.pixel(x, y), other.pixel(x, y)) > 60) ++shown;
    }
    return {n == 0 ? 0 : static_cast<double>(shown) / n, n};
}

double angleBetween(double a, double b) {
    double d = std::fmod(a - b, 2 * std::numbers::pi);
    if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
    if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    return std::abs(d);
}

const Config kScreens[] = {{Edition::Pc, "en-GB", "1280x720_en"},
                           {Edition::Pc, "zh_CN.UTF-8", "1280x720_zh-CN"},
                           {Edition::Phone, "en-GB", "540x960_en"},
                           {Edition::Phone, "zh_CN.UTF-8", "540x960_zh-CN"}};

class OpponentAimApp : public ::testing::TestWithParam<Config> {};

TEST_P(OpponentAimApp, TheOpponentsStickTurnsAndDrawsBackAsRelayed) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    OnlineAimRun g(GetParam());
    g.startOnOpponentsTurn();
    if (::testing::Test::HasFatalFailure()) return;
    CueSiteComp* cue = OnlineAimRun::opponentCue();
    ASSERT_TRUE(cue);
    const auto& ball = billiard::gameTable().guideBall;
    const platform::Point2D centre = OnlineAimRun::screenOf(ball->positionX(), ball->positionY());

    // Two aims on either side of the line along the table: the first without power, the second
    // drawn well back. Each relayed direction points from the cue ball to where the shot goes;
    // the stick lies the other way.
    struct Aim {
        const char* name;
        double angle;
        int power;
    } aims[] = {{"first", -0.5, 0}, {"second", 0.7, 60}};
    std::vector<StickOnScreen> seen;
    std::vector<platform::PixelImage> pictures;
    for (const Aim& a : aims) {
        SCOPED_TRACE(a.name);
        g.relayAim(a.angle, a.power);
        ASSERT_FALSE(g.shot(a.name).empty());
        ASSERT_GT(g.last.width, 0);
        const StickOnScreen s = stickOnScreen(*cue);
        // The stick lies behind the cue ball, opposite the relayed direction as the screen
        // shows the table (its y axis runs up the screen).
        const platform::Point2D ahead = OnlineAimRun::screenOf(ball->positionX() + 100 * std::cos(a.angle),
                                                               ball->positionY() + 100 * std::sin(a.angle));
        const double shotAngle = std::atan2(ahead.y - centre.y, ahead.x - centre.x);
        const double stickAngle = std::atan2(s.along.y, s.along.x);
        EXPECT_LT(angleBetween(stickAngle, shotAngle + std::numbers::pi), 0.05) << stickAngle;
        // Drawn back by the relayed power.
        if (a.power == 0)
            EXPECT_NEAR(cue->drawnBack(), 0, 1e-9);
        else
            EXPECT_GT(cue->drawnBack(), 0);
        seen.push_back(s);
        pictures.push_back(g.last);
    }
    // Each stick is drawn where it lies, and the other picture shows the felt there: it turned.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(aims[i].name);
        const auto [share, points] = shownOverOthersFelt(pictures[i], pictures[1 - i], seen[i]);
        EXPECT_GT(points, 20) << "the stick lies over the felt";
        EXPECT_GT(share, 0.8) << "the stick is drawn there";
    }
    // Drawn back: the second tip is further from the ball, with felt between the ball and it.
    const double gap0 = std::hypot(seen[0].tip.x - centre.x, seen[0].tip.y - centre.y);
    const double gap1 = std::hypot(seen[1].tip.x - centre.x, seen[1].tip.y - centre.y);
    EXPECT_GT(gap1, gap0 + 10) << gap0 << " then " << gap1;
    StickOnScreen towardBall = seen[1];
    towardBall.along = {-seen[1].along.x, -seen[1].along.y};
    const double ballRadiusPx = gap0;  // the undrawn tip rests at the ball's rim
    EXPECT_GT(1.0 - shareNotFelt(pictures[1], towardBall, 3, gap1 - ballRadiusPx - 3), 0.7)
        << "felt between the drawn-back tip and the cue ball";
}

INSTANTIATE_TEST_SUITE_P(Screens, OpponentAimApp, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Config>& info) {
                             std::string n = info.param.tag;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
