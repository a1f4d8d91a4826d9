#pragma once

#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdCueAngle.h"

namespace billiard {

// The spin dialog: the big spin selector, held within the game's spin limit, starting at the spin
// point of the shot being aimed. Every change is sent as "update_guide_angle"; closing it with its
// button or the back key sends the value once more and closes every other open dialog too.
class CueAngleDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "CueAngleDialogMediator";
    static constexpr const char* _VIEW_CLASS = "DialogCueAngle";

    // The one instance of the run, made with its view on first use.
    static std::shared_ptr<CueAngleDialogMediator> mediator();
    static std::shared_ptr<CueAngleDialogMediator> create();
    // Lets DialogUtils::showCueAngleDialog open this dialog (once at start-up).
    static void wireDialog();

    void show() override;
    void unShowNow() override;

    UdCueAngle* view() const { return _view.get(); }

  protected:
    CueAngleDialogMediator();
    void viewInited() override;

  private:
    void onAngleUpdate();
    std::shared_ptr<UdCueAngle> _view;
};

}  // namespace billiard
