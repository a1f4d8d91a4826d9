#pragma once

#include <memory>

#include "billiard/view/fui/scene/UiTimeModeGame.h"
#include "billiard/view/game/AbstractGameMainMediator.h"

namespace billiard {

// The time-mode scene ("GAMEMAIN_TIME"): the table and cue controls of every game scene with the
// top bar of the time-mode game (multiplier, score, combo, time left). It hands the turn ends and
// the clock's start, pause and resume to the time-mode game model.
class TimeModeGameMainMediator : public AbstractGameMainMediator {
  public:
    static constexpr const char* NAME = "TimeModeGameMainMediator";

    TimeModeGameMainMediator();
    TimeModeGameMainMediator(UiTimeModeGame::Env viewEnv, AbstractGameMainMediator::Services base);

    void ready() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UiTimeModeGame& uiTimeModeGame() const { return *_gameView; }

  private:
    std::shared_ptr<UiTimeModeGame> _gameView;
};

}  // namespace billiard
