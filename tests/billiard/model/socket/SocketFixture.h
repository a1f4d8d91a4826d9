/*
 * Runs an online match around the real socket proxy, with scripted peers in place of the network
 * and a virtual clock. Frames sent through the current peer reach the proxy, which raises
 * notifications; a small mediator passes new turns on to the game model. What the client writes is
 * read back from the peer, while view callbacks and log lines are collected in lists. A test opens
 * the connection or begins a match first, because there is no peer before that. Reading the
 * client's frames removes them, so the helpers drop the set-up traffic before the test looks.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../game/MatchTestEnv.h"
#include "ScriptedPeer.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketUtils.h"

namespace billiard::testing {

// Hands the turns the connection starts to the game model, as the game scene does.
class TurnApplier : public platform::mvc::Mediator {
  public:
    TurnApplier() : platform::mvc::Mediator("TurnApplier") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::NEXT_ROUND};
    }
    // A turn is applied only when the body really is a NextRoundVo and a game model is registered;
    // otherwise the notification is ignored.
    void handleNotification(const platform::mvc::Notification& note) override {
        auto* g = AbstractGameDataProxy::proxy();
        if (auto* vo = note.bodyAs<NextRoundVo>(); vo && g) g->startNextRound(*vo);
    }
};

// The match connection over scripted peers on the virtual clock: the real proxy, its client and
// frame reader, the game model of an online room with players "u1" (this client) and "u2".
class SocketFixture : public MatchTestEnv {
  protected:
    using MC = MessageCode;
    using U = SocketUtils;
    using Bytes = std::vector<std::uint8_t>;
    using json = nlohmann::json;
    static constexpr const char* TOKEN = "tok-3f9a-secret";
    // Begins with the room type, 102001, the same room that startGame runs.
    static constexpr const char* NAME = "102001ABCD";

    void SetUp() override {
        MatchTestEnv::SetUp();
        // The same two ids appear in playersJson and currPlayerId, so they have to be changed
        // together.
        svc.selfId = "u1";
        svc.opponentId = "u2";
        // The sink holds a pointer to this fixture, which is why TearDown removes it before the
        // log list is destroyed.
        ModelLog::setSink([this](ModelLog::Level, const std::string& line) { logLines.push_back(line); });
        // Every connection the proxy asks for gets a fresh peer. The proxy owns only the link, so
        // after a reconnect peer() means the newest connection while the earlier ones stay
        // readable in peers.
        proxy = std::make_shared<SocketProxy>(*clock, loop.timers(), [this] {
            auto p = std::make_shared<ScriptedPeer>();
            peers.push_back(p);
            return std::make_unique<PeerLink>(p);
        });
        // The callbacks that write to views share one list, so a test can check their order as
        // well as their content.
        SocketProxy::Views v;
        v.showWaiting = [this](const std::string& t) { views.push_back("waiting " + t); };
        v.closeWaiting = [this] { views.push_back("closeWaiting"); };
        v.showOpponentLeft = [this] { views.push_back("opponentLeft"); };
        v.showReSyncStartGame = [this](const std::optional<std::string>& n) {
            views.push_back("reSync " + n.value_or("none"));
        };
        v.tableFigures = [] { return std::string("1,2,3,false,false"); };
        // Only the latest reason is kept. reEnterDialog starts as true, so finding false proves
        // that this callback ran.
        v.setReEnterReason = [this](const std::string& r, bool show) {
            reEnterReason = r;
            reEnterDialog = show;
        };
        v.keepOpponentCue = [this](const CueShopItemVo& c) { views.push_back("cue " + c.productId); };
        proxy->setViews(v);
        facade().registerProxy(proxy);
        facade().registerMediator(std::make_shared<TurnApplier>());
        listen();
        answer = std::make_shared<ServerEnterGameVo>();
        // Nothing is dialled: the scripted peer only notes the host and port it was asked for.
        answer->serverAddr = "127.0.0.1";
        answer->serverPort = 9500;
        answer->token = TOKEN;
    }

    void TearDown() override {
        ModelLog::setSink(nullptr);
        MatchTestEnv::TearDown();
    }

    // Valid only once the proxy has asked for a connection; back() on an empty list is undefined.
    ScriptedPeer& peer() { return *peers.back(); }

    // Connects, greets, checks the log-in and accepts it with S 9.
    void open(int serverHitCount = 0) {
        // The ASSERTs below leave only this helper when they fail, and the calling test carries
        // on. The count travels as one byte, so serverHitCount must stay within 0 to 255.
        proxy->connect(answer);
        peer().accept();
        peer().greet();
        auto sent = peer().take();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].code, MC::R_VAILD_TOKEN);
        peer().frame(MC::S_ENTER_ROOM_READY, {static_cast<std::uint8_t>(serverHitCount)});
        peer().take();  // its acknowledgement
    }

    // The online game of room 102001 running at turn 1, the given player shooting.
    void startGame(const std::string& firstUser = "u1") {
        // The model is started and the balls are laid before the first turn is applied. The name
        // is set last, directly on the proxy, without any message from the server.
        start(ONLINE_ROOM, false, 100);
        layBalls();
        NextRoundVo first;
        first.nextRoundUserId = firstUser;
        first.hittingBallCount = 1;
        first.countDown = 30;
        first.fouls = std::vector<int>{};
        game->startNextRound(first);
        game->setOnlineGameCountDown(30);
        proxy->setFullname(std::string(NAME));
    }

    // Connected, the start message accepted, and the game model at turn 1 with that shooter.
    void beginMatch(const std::string& firstUser = "u1") {
        open();
        // The balls must be on the table before the start message is built, since tableSnapshot
        // reads them from there.
        layBalls();
        sendStart(MC::S_START_GAME, playersJson(), nextJson(firstUser, 1), tableSnapshot());
        ASSERT_EQ(notes(VarevedGameFacade::START_ONLINE_GAME), 1u);
        ASSERT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
        // The start message moves only the proxy on, as TurnApplier listens for later turns alone;
        // the game model is brought to turn 1 by hand here.
        startGame(firstUser);
        proxy->startSyncNextRoundTimer(30);
        peer().take();
    }

    void layBalls() {
        std::vector<BallPtr> balls;
        // Remainder and quotient by 5 spread the balls over a 13-unit grid without two sharing a
        // place: ball 7 lies at 400 + 13 * 2 = 426, 150 + 13 * 1 = 163.
        for (int n = 1; n <= 15; ++n) balls.push_back(ball(n, 400 + 13 * (n % 5), 150 + 13 * (n / 5)));
        auto cue = ball(0, 200, 190);
        balls.push_back(cue);
        billiard::gameTable().setBalls(balls, cue);
    }

    std::vector<BallSimpleDataVo> tableSnapshot() const {
        std::vector<BallSimpleDataVo> out;
        for (const auto& b : billiard::gameTable().balls) {
            BallSimpleDataVo s;
            s.number = b->number();
            s.state = b->state();
            s.positionX = b->positionX();
            s.positionY = b->positionY();
            out.push_back(s);
        }
        return out;
    }

    static json nextJson(const std::string& uid, int hc, int cd = 30, bool lto = false, bool hash = true,
                         std::vector<int> fs = {}) {
        NextRoundVo vo;
        vo.nextRoundUserId = uid;
        vo.hittingBallCount = hc;
        vo.countDown = cd;
        vo.lastRoundIsTimeout = lto;
        vo.fouls = fs;
        return U::genNextRoundJson(vo, hash);
    }
    void sendNext(const std::string& uid, int hc, int cd = 30, bool lto = false) {
        peer().frameText(MC::S_NEXT_ROUND, nextJson(uid, hc, cd, lto).dump());
    }

    static json playersJson(const std::string& fullname = NAME, const std::string& other = "u2") {
        // The second player has no chatVer, so a start message built from this also covers a
        // record without that field.
        return {{"users",
                 {{{"userId", "u1"},
                   {"coin", 1000},
                   {"username", "Ann"},
                   {"picUrl", ""},
                   {"exp", 5},
                   {"chatVer", 1}},
                  {{"userId", other}, {"coin", 900}, {"username", "Bob"}, {"picUrl", ""}, {"exp", 6}}}},
                {"rl", 0},
                {"fullname", fullname}};
    }
    // Both halves of S 1 or S 3, players first unless told.
    void sendStart(int code, const json& players, const json& next,
                   const std::vector<BallSimpleDataVo>& balls, bool ballsFirst = false) {
        // Each half goes out as its own frame under the same code. Swapping the bodies changes
        // only the order of arrival.
        Bytes p = U::genStartGamePlayersPart(players, next);
        Bytes b = U::genStartGameBallsPart(U::genBallsByteArry(balls));
        if (ballsFirst) std::swap(p, b);
        peer().frame(code, p);
        peer().frame(code, b);
    }

    static ServerHittingBallVo shotVo(int hc, int power = 50) {
        ServerHittingBallVo vo;
        vo.userId = "u1";
        vo.ballHittingCount = hc;
        vo.power = power;
        // Matches where layBalls puts the cue ball, so the shot starts from the ball's actual
        // place.
        vo.guideBallPositionX = 200;
        vo.guideBallPositionY = 190;
        vo.velocityX = 1;
        vo.velocityY = 0;
        return vo;
    }
    void sendShot(int hc, int power = 50) {
        peer().frame(MC::S_HITTING_BALL, U::genHitBallByteArray(shotVo(hc, power)));
    }

    BallMoveFinishVo report(int hc, int gameOverType = -1) const {
        BallMoveFinishVo vo;
        vo.userId = currPlayerId();
        vo.currHittingCount = hc;
        vo.gameOverType = gameOverType;
        return vo;
    }
    // The model knows players by index: 0 is this client, and any other value is read as the
    // opponent.
    std::string currPlayerId() const { return game->currPlayer() == 0 ? "u1" : "u2"; }

    std::vector<int> codesOf(const std::vector<SocketMessage>& frames) const {
        std::vector<int> out;
        for (const auto& f : frames) out.push_back(f.code);
        return out;
    }
    // Client codes written since the last take, acknowledgements left out.
    std::vector<int> sentCodes() {
        // take() empties the peer's queue, so the acknowledgements skipped here are gone for later
        // checks as well.
        std::vector<int> out;
        for (const auto& f : peer().take())
            if (f.code != MC::R_MSG_REVI_RESP) out.push_back(f.code);
        return out;
    }
    std::size_t notes(const std::string& name) const { return recorder->count(name); }

    std::shared_ptr<SocketProxy> proxy;
    // Shared with the links the proxy owns, so a peer stays alive until both sides have let go of
    // it.
    std::vector<std::shared_ptr<ScriptedPeer>> peers;
    std::shared_ptr<ServerEnterGameVo> answer;
    std::vector<std::string> views;
    std::vector<std::string> logLines;
    std::string reEnterReason;
    bool reEnterDialog = true;
};

}  // namespace billiard::testing
