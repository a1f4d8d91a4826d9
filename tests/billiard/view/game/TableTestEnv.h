#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/IBallView.h"
#include "billiard/ball/IBallViewOwner.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/game/NullAimsView.h"
#include "billiard/game/NullGameTopContanter.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/IGameSounds.h"

namespace billiard::testing {

// Every sound the table and the match play, with its volume.
class RecordingSounds : public IGameSounds {
  public:
    void playBBCollision(double v) override { played.emplace_back("BBCollision", v); }
    void playBTCLilision(double v) override { played.emplace_back("BTCLilision", v); }
    void playHitCueBall(double v) override { played.emplace_back("HitCueBall", v); }
    void playIntoPocket(double v) override { played.emplace_back("IntoPocket", v); }
    void playStartGame(double v) override { played.emplace_back("StartGame", v); }
    void playMyTurn(double v) override { played.emplace_back("MyTurn", v); }
    void playOpTurn(double v) override { played.emplace_back("OpTurn", v); }

    std::vector<double> volumes(const std::string& name) const {
        std::vector<double> out;
        for (const auto& [n, v] : played)
            if (n == name) out.push_back(v);
        return out;
    }
    std::vector<std::pair<std::string, double>> played;
};

// The view of one ball: counts what the ball model told it.
class RecordingBallView : public IBallView {
  public:
    void updateBallView(double x, double y, const common::Vector3D& axis, double angle) override {
        (void)axis;
        (void)angle;
        ++updates;
        lastX = x;
        lastY = y;
    }
    void resetBall() override { ++resets; }
    void setBallAlpha(double val) override { alpha = val; }
    void setVisible(bool val) override { visible = val; }

    int updates = 0, resets = 0;
    double lastX = 0, lastY = 0, alpha = 1;
    bool visible = false;
};

// A ball layer whose drops end when the test says so (or never), so every order of drop ends
// can be played. Each ball keeps its own view for the run, as the pooled views do.
class RecordingBallLayer : public IBallViewOwner {
  public:
    struct Drop {
        BallPtr ball;
        common::Vector2D point;
        double velo = 0;
        DropDone done;
        std::vector<common::Vector2D> positionsAtStart;  // every ball of the set, in order
    };

    void addBallView(BallData& ball) override {
        auto& view = views[ball.number()];
        if (!view) view = std::make_unique<RecordingBallView>();
        ball.setBallView(view.get());
        view->resetBall();
        view->setVisible(true);
        onLayer[ball.number()] = true;
    }
    void removeBallView(BallData& ball) override {
        onLayer[ball.number()] = false;
        ball.clearBallView();
    }
    void clearAllBall() override {
        for (auto& [n, on] : onLayer) on = false;
        ++clears;
    }
    void dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                      DropDone done) override {
        Drop d;
        for (const auto& b : billiard::gameTable().balls) {
            if (b.get() == &ball) d.ball = b;
            d.positionsAtStart.push_back(b->positionClone());
        }
        d.point = pocketPoint;
        d.velo = velo;
        d.done = std::move(done);
        drops.push_back(std::move(d));
        running.push_back(drops.size() - 1);
    }
    void stopAllDrops() override {
        running.clear();
        ++stops;
    }

    // Ends the drop of that index (in the order they started), unless it was stopped.
    void endDrop(size_t index) {
        auto it = std::find(running.begin(), running.end(), index);
        if (it == running.end()) return;
        running.erase(it);
        drops[index].done();
    }
    void endAllDrops() {
        while (!running.empty()) endDrop(running.front());
    }

    RecordingBallView* view(int number) { return views[number].get(); }

    std::map<int, std::unique_ptr<RecordingBallView>> views;
    std::map<int, bool> onLayer;
    std::vector<Drop> drops;
    std::vector<size_t> running;
    int clears = 0, stops = 0;
};

// The game scene's part for the rules: every next turn goes to the model.
class SceneStandIn : public platform::mvc::Mediator {
  public:
    SceneStandIn() : platform::mvc::Mediator("NormalGameMainMediator") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::NEXT_ROUND};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        auto* game = AbstractGameDataProxy::proxy();
        if (const auto* vo = note.bodyAs<NextRoundVo>(); vo && game) game->startNextRound(*vo);
    }
};

// The match environment with one table mediator over recording views, registered after the
// commands of the rules (when a test registers them) and before the recorder.
class TableTestEnv : public MatchTestEnv {
  protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.sounds = &sounds;
        for (auto room : {REVIEW_ROOM}) svc.rooms[std::to_string(room)] = {2, 1, 3, 2};
    }

    void TearDown() override {
        if (table) facade().removeMediator(TableMediator::NAME);
        table.reset();
        MatchTestEnv::TearDown();
    }

    // The rules' commands and the scene, which hear their notifications before the table.
    void withRules() {
        registerMatchCommands(facade());
        facade().registerMediator(std::make_shared<SceneStandIn>());
    }

    // The table, then the recorder; call after any commands are registered.
    void makeTable() {
        table = std::make_shared<TableMediator>(
            billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), loop, layer, aims, &sounds);
        table->setGameTop(&top);
        facade().registerMediator(table);
        listen();
    }

    // A ball set: the object balls as given, then the cue ball.
    void lay(const std::vector<BallPtr>& objectBalls, const BallPtr& cue) {
        std::vector<BallPtr> all = objectBalls;
        all.push_back(cue);
        billiard::gameTable().setBalls(all, cue);
    }

    // A game started with the balls laid: the settling run has come to rest.
    void startGame(std::uint32_t room, bool local = true) {
        start(room, local);
        facade().sendNotification(F::START_PLAY_GAME);
        loop.advance(100, 1);
    }

    static HittingBallVo record(common::Vector2D from, common::Vector2D dir, int power,
                                common::Vector2D spin = {0, 0}) {
        dir.normalise();
        HittingBallVo vo;
        vo.guideBallPosition = from;
        vo.velocity = dir;
        vo.power = power;
        vo.guideBallPoint = spin;
        return vo;
    }

    // A record reaching the table as a received one does: the final record, then the strike.
    void strikeRecord(const HittingBallVo& vo) {
        facade().sendNotification(F::SET_HIT_BALL_VO, vo);
        facade().sendNotification(F::HITTING_BALL);
    }

    size_t strikes() const { return recorder->count(F::UPDATE_REVIEW_LEFT_SHOTS); }
    size_t count(const std::string& name) const { return recorder->count(name); }
    size_t errorsWith(const std::string& text) const {
        return static_cast<size_t>(
            std::count_if(svc.errors.begin(), svc.errors.end(),
                          [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }

    // Runs the clock until the notification has been sent `n` times in all, at most `ms`.
    bool runUntil(const std::string& name, size_t n = 1, std::int64_t ms = 60000) {
        for (std::int64_t t = 0; t < ms && count(name) < n; t += 10) loop.advance(10, 1);
        return count(name) >= n;
    }

    // Runs the clock, ending every drop as it starts, until the balls rest and the rest is sent.
    bool runToFinish(std::int64_t ms = 120000) {
        const size_t n = count(F::BALL_MOVED_FINISH) + 1;
        for (std::int64_t t = 0; t < ms && count(F::BALL_MOVED_FINISH) < n; t += 10) {
            loop.advance(10, 1);
            layer.endAllDrops();
        }
        return count(F::BALL_MOVED_FINISH) >= n;
    }

    static constexpr std::uint32_t REVIEW_ROOM = 300101;

    RecordingSounds sounds;
    RecordingBallLayer layer;
    NullAimsView aims;
    NullGameTopContanter top{loop.timers(), [](const std::string& name, std::any body) {
                                 VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
                             }};
    std::shared_ptr<TableMediator> table;
};

}  // namespace billiard::testing
