#pragma once

#include <memory>
#include <optional>

#include "billiard/view/fui/comp/common/Aims.h"
#include "billiard/view/fui/comp/game/TimeModeTopComp.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"

namespace billiard {

// The view of the time-mode scene: the top bar with the multiplier, score, combo and time, the
// golden aim tool, the spin selector and power gauge, the option buttons (mute, feedback, exit)
// and, on the PC edition, the cue-choice button. No seat panels and no chat.
class UiTimeModeGame : public AbstractUiGame {
  public:
    struct Env {
        AbstractUiGame::Env base;
        // The aim-tool buttons' services; none: the running game's.
        std::optional<Aims::Services> aims;
    };

    UiTimeModeGame();
    explicit UiTimeModeGame(Env env);

    TimeModeTopComp* timeModeVal() const { return _timeModeVal.get(); }

  private:
    void buildPowAndAngle();
    void buildOptionButtons();

    std::shared_ptr<TimeModeTopComp> _timeModeVal;
};

}  // namespace billiard
