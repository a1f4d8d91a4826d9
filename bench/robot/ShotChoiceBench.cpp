#include <benchmark/benchmark.h>

#include <memory>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TableProxy.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "uitls/BallUtils.h"

using namespace billiard;

namespace {

// A table with a game in progress: the computer to shoot at turn 5 on the given layout.
class Table {
  public:
    explicit Table(bool lateGame) {
        platform::MainLoop::setInstance(&loop);
        auto& f = VarevedGameFacade::getInstance();
        f.clear();
        svc.echoErrors = false;
        svc.rooms["100501"] = {4, 4, 2, 2};
        MatchServices::install(&svc);
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        common::Math2::setRandomSource(&rnd);
        game = std::make_shared<NormalGameDataProxy>();
        table = std::make_shared<TableProxy>();
        f.registerProxy(game);
        f.registerProxy(table);
        game->initGame(EnterGameVo::forRoom(100501, true, 100));
        game->setRobotLevel(5);
        game->setTotalHittingBallCountAsExistGame(5);
        game->setCurrPlayer(1);
        if (lateGame) {
            // Three of each group, the 8 and the cue ball spread over the table.
            const double spots[][3] = {{2, 200, 120},  {5, 420, 260},  {7, 560, 90}, {10, 150, 300},
                                       {13, 330, 180}, {15, 600, 250}, {8, 480, 150}};
            std::vector<BallPtr> list;
            for (const auto& s : spots) {
                auto b = billiard::gameTable().getBallData(static_cast<int>(s[0]), 12);
                b->setPosition(s[1], s[2]);
                b->setState(BallData::nSTATE_IN_PLAY);
                list.push_back(b);
            }
            auto cue = billiard::gameTable().getBallData(0, 12);
            cue->setPosition(260, 220);
            cue->setState(BallData::nSTATE_IN_PLAY);
            table->initBalls(static_cast<int>(list.size()), list, cue);
        } else {
            auto layout = uitls::BallUtils::init8Balls(billiard::gameTable(), nullptr);
            table->initBalls(static_cast<int>(layout.balls.size()), layout.balls, layout.guideBall);
        }
    }
    ~Table() {
        AbstractGameDataProxy::clearGameData();
        VarevedGameFacade::getInstance().clear();
        MatchServices::install(nullptr);
        common::Math2::setRandomSource(nullptr);
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        platform::MainLoop::setInstance(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    platform::MainLoop loop{clock};
    MatchServices svc;
    common::SeededRandom rnd{5};
    std::shared_ptr<NormalGameDataProxy> game;
    std::shared_ptr<TableProxy> table;
};

// Every run starts the draws from the same seed, so each one searches the same shots: the
// figure is the cost of one choice, not an average over however many draws the run count reached.
void choose(benchmark::State& state, bool lateGame) {
    Table t(lateGame);
    BeginHittingBallCommand cmd;
    cmd.setMaxPowForSearch(100);
    for (auto _ : state) {
        t.rnd.seed(5);
        HittingBallVo shot = cmd.hittingBall();
        benchmark::DoNotOptimize(shot.power);
    }
}

void BM_ShotChoiceFullRack(benchmark::State& state) {
    choose(state, false);
}
void BM_ShotChoiceLateGame(benchmark::State& state) {
    choose(state, true);
}

}  // namespace

// A fixed run count keeps the figures comparable between runs and machines.
BENCHMARK(BM_ShotChoiceFullRack)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_ShotChoiceLateGame)->Unit(benchmark::kMicrosecond)->Iterations(1000);
