/*
 * Sets up the process-wide state for one headless run in the constructor and takes it down in the
 * destructor. The previous main loop and match services are remembered and come back at the end,
 * while the random source, the shot facts and the log sink are simply reset to null. Scopes
 * therefore must not be nested.
 */
#include "billiard/controller/game/simrun/SimRunScope.h"

#include <utility>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/ShotFacts.h"
#include "common/math/Math2.h"

namespace billiard {

SimRunScope::SimRunScope(MatchServices& services, std::function<void(const std::string&)> errorLine,
                         std::uint64_t seed)
    : _clock(std::make_shared<platform::VirtualClock>(0)),
      _loop(_clock),
      _previousLoop(&platform::MainLoop::instance()),
      _previousServices(&MatchServices::current()),
      _rnd(seed) {
    // Everything below runs with the run's own loop already installed. Only a pointer to
    // `services` is handed over, so the caller's object must outlive this scope.
    platform::MainLoop::setInstance(&_loop);
    common::Math2::setRandomSource(&_rnd);
    VarevedGameFacade::getInstance().clear();
    MatchServices::install(&services);
    ShotFacts::install(nullptr);
    // The cleared facade starts a fresh table with the standard geometry.
    gameTable().setTableConfig(std::make_shared<Table01Config>());
    gameTable().setBallConfig(std::make_shared<Ball01Config>());
    if (errorLine) {
        _ownsLog = true;
        ModelLog::setSink([errorLine = std::move(errorLine)](ModelLog::Level level, const std::string& line) {
            // Lines of other levels are dropped here. Whatever `errorLine` refers to must live
            // until the destructor removes the sink.
            if (level == ModelLog::Level::Error) errorLine(line);
        });
    }
}

SimRunScope::~SimRunScope() {
    // Pending hits, game data and schedules are cleared first, while the run's loop and services
    // are still the current ones; the previous loop returns last.
    StartHittingBallWithVoCommand::killHitDelays();
    AbstractGameDataProxy::clearGameData();
    MatchSchedule::cancelAll();
    VarevedGameFacade::getInstance().clear();
    ShotFacts::install(nullptr);
    if (_ownsLog) ModelLog::setSink(nullptr);
    MatchServices::install(_previousServices);
    common::Math2::setRandomSource(nullptr);
    platform::MainLoop::setInstance(_previousLoop);
}

}  // namespace billiard
