#pragma once

#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickQuitEdit.h"

namespace billiard {

// Asks before leaving the editor: save and quit, quit without saving, or stay. The first two leave
// the dialog open: the editor's leaving closes every dialog.
class TrickQuitEditDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickQuitEditDialogMediator";
    static constexpr const char* _VIEW_CLASS = "UdTrickQuitEdit";

    static std::shared_ptr<TrickQuitEditDialogMediator> mediator();
    static std::shared_ptr<TrickQuitEditDialogMediator> create();

    UdTrickQuitEdit* view() const { return _view.get(); }

  protected:
    TrickQuitEditDialogMediator();
    void viewInited() override;

  private:
    std::shared_ptr<UdTrickQuitEdit> _view;
};

}  // namespace billiard
