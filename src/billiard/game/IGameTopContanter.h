#pragma once

#include <string>

namespace billiard {

class ICuesView;

// A game scene's input layer over the table as the table mediator drives it: the binding of the
// shot controls, the ball-in-hand marker, the fine-turn arrows, the table messages and the two
// cue sticks it holds. Positions are in table units.
class IGameTopContanter {
  public:
    virtual ~IGameTopContanter() = default;

    // Binds the controls for an aiming turn in the chosen control mode.
    virtual void addEvts() = 0;
    // Unbinds everything and clears the gesture state.
    virtual void removeEvts() = 0;

    // Ball in hand: the marker at the cue ball, opaque for the local shooter (`isSelf`), else
    // at half opacity.
    virtual void showHand(bool isSelf) = 0;
    virtual void unShowHand() = 0;
    virtual void addHandEvt() = 0;
    virtual void removeHandEvt() = 0;
    // The marker to the cue ball.
    virtual void updateHandCompPosition() = 0;
    // The marker to (x, y) while the cue ball glides there.
    virtual void setGuideBallHandSpPosition(double x, double y) = 0;

    // Fine-turn arrows: a fade in or out (`imm`: at once), or shown and hidden outright.
    virtual void setVeloMicroVisible(bool val, bool imm = false) = 0;
    virtual void showVeloMicro() = 0;
    virtual void hideVeloMicro() = 0;
    // The arrows to the cue ball, turned to its direction.
    virtual void setVeloMicroPosition() = 0;
    virtual void setVeloMicroAngle() = 0;

    // Shows or queues a table message.
    virtual void showTableTips(const std::string& tips) = 0;

    // The scene's two cue sticks.
    virtual ICuesView& cueView() = 0;
};

}  // namespace billiard
