#pragma once

#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/MatchDialogServices.h"
#include "billiard/view/fui/dialog/UdChoiceVsFriend.h"

namespace billiard {

// The play-with-friend dialog: join a friend's room by its six-digit entry code, or create one.
// Either may wait for a log-in first; the creator's waiting dialog replaces it once the match
// server reports the new room open.
class ChoiceVsFriendModeDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ChoiceVsFriendModeDialogMediator";
    static constexpr const char* VIEW_CLASS = "DialogChoiceVsFriend";
    static constexpr size_t CODE_LENGTH = 6;

    static std::shared_ptr<ChoiceVsFriendModeDialogMediator> mediator();
    static std::shared_ptr<ChoiceVsFriendModeDialogMediator> create(MatchDialogServicesPtr services);

    // The request the dialog acts on when shown: a join with its code, a create, or none.
    void setData(std::optional<VsFriendStartVo> request) { _request = std::move(request); }

    void prepareShow() override;
    void show() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onJoin();
    void onCreate();

    UdChoiceVsFriend* view() const { return _view.get(); }
    bool waitingToJoin() const { return _waitJoin; }
    bool waitingToCreate() const { return _waitCreate; }
    bool inCloseing() const { return _inCloseing; }

    // Six characters, each a digit.
    static bool isEntryCode(const std::string& code);

  protected:
    ChoiceVsFriendModeDialogMediator(MatchDialogServicesPtr services);
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    const MatchDialogServices& svc() const { return *_svc; }
    bool mayCallLobby() const;
    void sendJoin();
    void sendCreate();
    void exitDialog();
    void onRoomOpened(const std::any& body);

    std::shared_ptr<UdChoiceVsFriend> _view;
    MatchDialogServicesPtr _svc;
    std::optional<VsFriendStartVo> _request;
    std::optional<MatchDialogServices::RoomAnswer> _roomAnswer;
    bool _waitCreate = false, _waitJoin = false, _inCloseing = false;
};

}  // namespace billiard
