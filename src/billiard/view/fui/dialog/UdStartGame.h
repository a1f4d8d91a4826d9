#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/UserValComp.h"
#include "billiard/view/fui/comp/dialog/StartGameComp.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The start-game dialog's view: both players, the bet, the wait spinner and a red line for
// re-synchronisation notes, in a content group 20 below the title bar. Variants grow the
// background and add to their own content.
class UdStartGame : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 490, HEIGHT = 340, CONTENT_TOP = 20;
    static constexpr float SPINNER_TOP = 105, BET_TOP = 145, SYNC_TOP = 165;

    UdStartGame();

    StartGameComp* startGameComp() const { return _startGameComp.get(); }
    UserValComp* betCoinVal() const { return _betCoinVal.get(); }
    platform::Label* syncLab() const { return _syncLab.get(); }
    platform::LayoutGroup* content() const { return _content.get(); }

  protected:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<StartGameComp> _startGameComp;
    std::shared_ptr<UserValComp> _betCoinVal;
    std::shared_ptr<platform::Label> _syncLab;
};

}  // namespace billiard
