#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/model/data/client/TrickConfigVo.h"

namespace billiard {

// What the editor's scene works of its own controls: the edit panel, the move arrows around the
// selected ball and the touch squares over the balls in the table's touch layer. Positions are in
// table units; the view scales them. The scene hands its input handlers over once.
class ITrickEditView {
  public:
    // What the controls report. A move arrow's direction is "up", "down", "left" or "right".
    struct Handlers {
        std::function<void(bool up)> chooseBall;
        // The step chooser's arrows, or the step it now shows.
        std::function<void(bool forward)> chooseStep;
        std::function<void(double step)> stepChosen;
        // The edit pad's new values (one report per tap or repeat) and the end of a tap or hold.
        std::function<void(double x, double y)> crossChange;
        std::function<void()> crossEnd;
        // One step of a move arrow (a tap or a repeat) and the end of a hold.
        std::function<void(const std::string& direction)> arrowStep;
        std::function<void()> arrowEnd;
        // A touch on a ball's square, the finger's point in table units, the touch's end.
        std::function<void(const BallPtr& ball)> dragBegin;
        std::function<void(double x, double y)> dragMove;
        std::function<void()> dragEnd;
        std::function<void()> option, add, remove, test, save, del;
        std::function<void(int value)> limitChange;
    };

    virtual ~ITrickEditView() = default;
    virtual void bind(Handlers handlers) = 0;

    // ---- the edit panel
    virtual void setPanelVisible(bool visible) = 0;
    // Title, shots, type name, which controls an own or an in-game trick shows, the test button's
    // label, the shot-limit value and the delete button (id above 0).
    virtual void fill(const TrickConfigVo& record, bool inGame) = 0;
    // The record's id: the delete button shows above 0.
    virtual void setTrickId(int32_t id) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The step chooser's label and the edit pad's x and y step.
    virtual void setMoveStep(double step) = 0;
    virtual void setCrossVals(double x, double y) = 0;
    virtual void setCrossTouchable(bool touchable) = 0;
    virtual void setRemoveCoverVisible(bool visible) = 0;
    virtual void setLimitBounds(int minimum, int maximum) = 0;
    virtual void setRules(const std::string& optionsText) = 0;

    // ---- the table's touch layer
    virtual void setEditContVisible(bool visible) = 0;
    // Puts the arrows on top of the touch layer at the point (shown), or takes them away.
    virtual void showMoveArrows(double x, double y) = 0;
    virtual void hideMoveArrows() = 0;
    // Every square back to the pool, then one square per ball at its position.
    virtual void layProxies(const std::vector<BallPtr>& balls) = 0;
    // The ball's square follows it.
    virtual void moveProxy(const BallPtr& ball) = 0;
    virtual void releaseProxies() = 0;
};

}  // namespace billiard
