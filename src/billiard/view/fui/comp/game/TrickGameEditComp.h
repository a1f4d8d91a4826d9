#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/client/TrickInfoBaseVo.h"
#include "billiard/view/fui/AddSubButtonsComp.h"
#include "billiard/view/fui/LeftRightButtonsComp.h"
#include "billiard/view/fui/comp/game/TrickGameInfoComp.h"
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"

namespace billiard {

// The trick editor's panel, on the layout "TrickGameEdit" (pads 1024 wide, phones 540 wide): the
// ball chooser, the cross pad that moves the selected ball, the step chooser, target and shots,
// the shot-limit stepper, the title (pads only), the option, add, remove, test, save and delete
// buttons with the cover over remove, and the rule icons. It shows and reports; the editor's
// mediator decides. Own tricks show every edit control; an in-game trick shows its shot limit as
// text and only test (labelled Watch solution) and, once saved, delete.
class TrickGameEditComp : public TrickGameInfoComp {
  public:
    static constexpr const char* EDIT_LAYOUT = "TrickGameEdit";
    // The record state of an in-game trick.
    static constexpr int32_t IN_GAME_STATE = 100;
    static constexpr float COVER_ALPHA = 0.5f;

    // What the controls report; unset entries do nothing.
    struct Handlers {
        std::function<void()> option, addBall, removeBall, test, save, del;
        // The ball chooser: up selects the next ball, down the previous one.
        std::function<void(bool up)> changeBall;
        // The step chooser's new step (table units).
        std::function<void(double step)> moveStep;
        // The cross pad's values after each tap or repeat (table units), and its end report
        // (after a tap, and 50 ms after a held arrow is let go).
        std::function<void(double x, double y)> crossChange;
        std::function<void()> crossEnd;
        // The shot-limit stepper's new value.
        std::function<void(int shotLimit)> shotLimit;
    };

    explicit TrickGameEditComp(TypeNameFn typeName = {});
    ~TrickGameEditComp() override;

    void setHandlers(Handlers handlers) { _handlers = std::move(handlers); }

    // Title, shots, type name, the in-game flag (state 100), the test label, the stepper's value
    // and the delete button (id above 0), with the controls shown for own or in-game tricks.
    void fill(const TrickInfoBaseVo& record);
    void setVo(const TrickServerInfoVo& record) override;
    void setInGame(bool inGame);
    bool inGame() const { return _inGame; }
    void setTrickId(int32_t id);
    int32_t trickId() const { return _trickId; }

    // The step chooser: one of TrickEditProxy::moveSteps(); 0.25 at start. The cross pad takes it
    // as its x and y step.
    double moveStep() const;
    void setMoveStep(double step);
    // What the step chooser's arrows do (their taps call it): forward is the right arrow.
    void stepMoveStep(bool forward);

    // The cross pad: touchable only while a ball is selected; its values follow the ball.
    void setCrossTouchable(bool touchable);
    bool crossTouchable() const;
    void setCrossVals(double x, double y);

    // The shot-limit stepper: minimum 1 and the given maximum; a shown value above the maximum
    // stays shown and only going higher is refused.
    void setShotLimitBounds(int maximum);
    void setShotLimitVal(int value);
    int shotLimitVal() const;

    // The cover over the remove button that takes its taps (no ball selected, or the selected
    // ball may not be removed); never shown where the remove button is not.
    void setRemoveCoverVisible(bool visible);
    bool removeCoverVisible() const;

    LeftRightButtonsComp* changeBallSpr() const { return _changeBall.get(); }
    LeftRightButtonsComp* moveStepSpr() const { return _moveStep.get(); }
    AddSubButtonsComp* limitSp() const { return _limit.get(); }
    platform::Quad* disableRemoveSp() const { return _removeCover.get(); }
    platform::Button* optionBt() const { return _comps->getButton("butOption"); }
    platform::Button* addBallBt() const { return _comps->getButton("butAddBall"); }
    platform::Button* removeBallBt() const { return _comps->getButton("butRemoveBall"); }
    platform::Button* testBt() const { return _comps->getButton("butTest"); }
    platform::Button* saveBt() const { return _comps->getButton("butSave"); }
    platform::Button* delBt() const { return _comps->getButton("butDel"); }

  private:
    void buildEditControls();
    void applyVisibility();
    void setShown(const char* name, bool visible);

    Handlers _handlers;
    std::shared_ptr<LeftRightButtonsComp> _changeBall, _moveStep;
    std::shared_ptr<AddSubButtonsComp> _limit;
    std::shared_ptr<platform::Quad> _removeCover;
    bool _inGame = false;
    bool _coverWanted = true;
    int32_t _trickId = -1;
};

}  // namespace billiard
