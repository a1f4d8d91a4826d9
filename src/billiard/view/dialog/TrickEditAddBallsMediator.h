#pragma once

#include <memory>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickAddBalls.h"

namespace billiard {

// The trick editor's add-balls dialog: how many numbered and yellow balls to add, which kinds the
// trick type allows, never more than 15 object balls on the table together. Add hands the choice
// to the editor's model.
class TrickEditAddBallsMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickEditAddBallsMediator";
    static constexpr const char* _VIEW_CLASS = "DialogTrickAddBalls";

    static std::shared_ptr<TrickEditAddBallsMediator> mediator();
    static std::shared_ptr<TrickEditAddBallsMediator> create();
    // Lets DialogUtils::showTrickEditAddBallsDialog open this dialog (once at start-up).
    static void wireDialog();

    void show() override;
    UdTrickAddBalls* view() const { return _view.get(); }
    int ballsLeft() const { return _ballsLeft; }
    // The add button: false (the dialog stays) when both counts are 0.
    bool onAdd();

  protected:
    TrickEditAddBallsMediator();
    void viewInited() override;

  private:
    void onChange();
    void showLeft();
    int _trickType = 0;
    int _onTable = 0;
    int _ballsLeft = 0;
    std::shared_ptr<UdTrickAddBalls> _view;
};

}  // namespace billiard
