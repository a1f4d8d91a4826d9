/*
 * Declares the awards dialog's view, a holder of widgets with no award logic of its own. The
 * constructor creates every widget and the getters lend them out as raw pointers, which the dialog
 * still owns, so a caller must not delete them or use them after the dialog is gone.
 */
#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/UserValComp.h"
#include "platform/ui/Button.h"

namespace billiard {

// The awards dialog: the daily log-in award with its countdown, the invite award, the trick-shot
// award, and the collect, invite and my-tricks buttons with the waiting spinner.
class UdAward : public AbstractDialogUi {
  public:
    UdAward();
    ~UdAward() override;
    // Daily
    platform::Label* dailyTitle() const { return _dailyTitle.get(); }
    platform::Label* dailyAwardLab() const { return _dailyAwardLab.get(); }
    UserValComp* dailyCoin() const { return _dailyCoin.get(); }
    platform::Label* nextLab() const { return _nextLab.get(); }
    platform::Label* timeTxt() const { return _timeTxt.get(); }
    platform::Label* loginTips() const { return _loginTips.get(); }
    // Invite
    platform::Label* inviteTitle() const { return _inviteTitle.get(); }
    platform::Label* personLab() const { return _personLab.get(); }
    platform::Label* countTxt() const { return _countTxt.get(); }
    platform::Label* diamondLab() const { return _diamondLab.get(); }
    UserValComp* inviteDiamond() const { return _inviteDiamond.get(); }
    platform::Label* inviteInfo() const { return _inviteInfo.get(); }
    // Trick shots: diamond, coin, golden, silver, bronze
    platform::Label* trickTitle() const { return _trickTitle.get(); }
    // i must be 0 to 4, in the order diamond, coin, golden, silver, bronze; it is not checked. The
    // order is fixed by the types table in the constructor, so changing one means changing the
    // other.
    UserValComp* trickVal(int i) const { return _trick[i].get(); }
    platform::Label* trickTips() const { return _trickTips.get(); }
    // Buttons
    platform::Button* collectBt() const { return _collectBt.get(); }
    platform::Button* inviteBt() const { return _inviteBt.get(); }
    platform::Button* myTrickBt() const { return _myTrickBt.get(); }

  private:
    // Set once in the constructor and not replaced afterwards, so the getters return the same
    // widget for the dialog's whole life.
    std::shared_ptr<platform::Label> _dailyTitle, _dailyAwardLab, _nextLab, _timeTxt, _loginTips,
        _inviteTitle, _personLab, _countTxt, _diamondLab, _inviteInfo, _trickTitle, _trickTips;
    std::shared_ptr<UserValComp> _dailyCoin, _inviteDiamond, _trick[5];
    // The labels and amounts sit in these boxes' content, not directly in the dialog body.
    std::unique_ptr<TextBgCont> _dailyBox, _inviteBox, _trickBox;
    std::shared_ptr<platform::Button> _collectBt, _inviteBt, _myTrickBt;
};

}  // namespace billiard
