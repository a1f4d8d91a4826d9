#pragma once

#include <memory>
#include <string>

#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/fui/dialog/UdStartGameVsFriendCreate.h"

namespace billiard {

// The vs-friend creator's waiting dialog: the start-game dialog with the room's entry code, the
// invitation text with the room's open link, share (or copy) and invite.
class StartGameVsFriendCreateMedaitor : public StartGameDialogMediator {
  public:
    static constexpr const char* NAME = "StartGameVsFriendCreateMedaitor";
    static constexpr const char* VIEW_CLASS = "DialogStartGameVsFriendCreate";
    static constexpr const char* SHARE_CLICK_KEY = "StartGameVsFriendCreateMedaitor_fcView.shareTx";

    // What its opener is given: the new room's entry code and invite request id.
    struct Invite {
        std::string entryCode;
        std::string vfRequestId;
    };

    static std::shared_ptr<StartGameVsFriendCreateMedaitor> medaitor();
    static std::shared_ptr<StartGameVsFriendCreateMedaitor> create(MatchDialogServicesPtr services);

    // The request for the catalogue's online vs-friend room with this code and request id.
    void setInvite(const Invite& invite);
    const std::string& vfRequestId() const { return _vfRequestId; }
    const std::string& invitationText() const { return _shareText; }

    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;
    void exit() override;
    void onShare();
    void onInvite();

    UdStartGameVsFriendCreate* createView() const { return _fcView.get(); }

  protected:
    StartGameVsFriendCreateMedaitor(std::shared_ptr<UdStartGameVsFriendCreate> view,
                                    MatchDialogServicesPtr services);
    void viewInited() override;

  private:
    std::shared_ptr<UdStartGameVsFriendCreate> _fcView;
    std::string _vfRequestId;
    std::string _shareText;
    bool _nativeClick = false;
};

}  // namespace billiard
