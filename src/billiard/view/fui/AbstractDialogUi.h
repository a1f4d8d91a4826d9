/*
 * Holds the parts shared by dialogs and hands them out to the code that works them. The frame's
 * own parts are private and exist from construction on, while the waiting parts and the two extra
 * buttons are protected, for derived classes to fill. Callers size the frame, set its title and
 * put their content in.
 */
#pragma once

#include <memory>
#include <string>

#include "billiard/view/fui/ExitButton.h"
#include "billiard/view/fui/WaitComp.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The common frame of every dialog: body background, title bar with title and close button,
// content area and the cover that blocks touches while waiting. Sizes are design units.
class AbstractDialogUi : public platform::DisplayContainer {
  public:
    AbstractDialogUi();
    void setTitle(const std::string& t);
    void setCloseBtVisible(bool v);
    void setBgWH(double width, double height);
    void hideBg();
    void setContent(platform::DisplayObjectPtr child);

    // The raw pointers returned here and below stay owned by the dialog and must not be deleted or
    // kept beyond its life.
    platform::Button* exitBt() const { return _exitBt.get(); }
    // Null unless a derived class has made the button; the same goes for exit1Bt, waitComp and
    // waitDisable.
    platform::Button* exit0Bt() const { return _exit0Bt.get(); }
    platform::Button* exit1Bt() const { return _exit1Bt.get(); }
    const std::shared_ptr<WaitComp>& waitComp() const { return _waitComp; }
    const platform::DisplayObjectPtr& waitDisable() const { return _waitDisable; }
    double sFactor() const { return _sFactor; }
    platform::NineSliceImage* bg() const { return _bg.get(); }
    platform::NineSliceImage* titleBar() const { return _titleBar.get(); }
    platform::LayoutGroup* titleGroup() const { return _titleGroup.get(); }
    platform::Label* titleLabel() const { return _titleLab.get(); }
    platform::DisplayContainer* contentCont() const { return _contentCont.get(); }

  protected:
    std::shared_ptr<WaitComp> _waitComp;
    platform::DisplayObjectPtr _waitDisable;
    std::shared_ptr<platform::Button> _exit0Bt, _exit1Bt;
    platform::DisplayContainerPtr _disableCont;
    // Multiplies design units into display units; the constructor replaces the 1.
    double _sFactor = 1;

  private:
    platform::DisplayContainerPtr _bgCont, _contentCont;
    std::shared_ptr<platform::NineSliceImage> _bg, _titleBar;
    std::shared_ptr<platform::LayoutGroup> _titleGroup;
    std::shared_ptr<platform::Label> _titleLab;
    std::shared_ptr<ExitButton> _exitBt;
};

}  // namespace billiard
