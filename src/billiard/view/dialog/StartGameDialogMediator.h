#pragma once

#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/client/EnterGameVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/MatchDialogServices.h"
#include "billiard/view/fui/dialog/UdStartGame.h"

namespace billiard {

// The start-game dialog between a room choice and the match: both players, the bet, the wait
// spinner and, while an unfinished match is re-entered, a red status line. It covers the online
// room request, a log-in on demand and the wait for an opponent; its exit leaves the match
// server's wait room. The back key does nothing. Base of the multiple-mode start dialog and the
// vs-friend creator's waiting dialog.
class StartGameDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "StartGameDialogMediator";
    static constexpr const char* VIEW_CLASS = "DialogStartGame";
    static constexpr int CLOSE_CODE_CREATOR_LEFT = 67;

    // The plain dialog's one instance (never a variant's); null until created.
    static std::shared_ptr<StartGameDialogMediator> mediator();
    static std::shared_ptr<StartGameDialogMediator> create(MatchDialogServicesPtr services);
    // The start dialog (plain or a variant) shown last; the game start closes it.
    static std::shared_ptr<StartGameDialogMediator> activeMediator();
    static void setActiveMediator(std::shared_ptr<StartGameDialogMediator> m);

    void setData(const EnterGameVo& vo) { _enterGameVo = vo; }
    const EnterGameVo& enterGameVo() const { return _enterGameVo; }

    void prepareShow() override;
    void show() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    // The exit buttons: leave the wait room (online), or nothing (local).
    virtual void exit();

    UdStartGame* view() const { return _view.get(); }
    bool inCloseing() const { return _inCloseing; }

    static bool isOnlineVsFriendRoom(const std::string& roomType);
    static bool isLocalVsFriendRoom(const std::string& roomType);

  protected:
    // A variant passes its own name, view class name, view and interests; the base builds its
    // own view only when none is given.
    StartGameDialogMediator(std::string name, std::string viewClassName, std::shared_ptr<UdStartGame> view,
                            MatchDialogServicesPtr services, std::vector<std::string> addNotes = {});
    void unShowOnExitBtClick(const std::string& buttonName) override;

    bool isOnlineRequest() const { return !_enterGameVo.isLocalGame; }
    bool isLocalVsFriend() const { return isLocalVsFriendRoom(_enterGameVo.roomTypeStr()); }
    const MatchDialogServices& svc() const { return *_svc; }
    void sendTopTips(const std::string& text);
    void returnToLobby();
    // Leaves the wait room while connected (the server's close follows as "SOCKET_DISCONNECT"),
    // else drops the connection state and returns to the lobby.
    void leaveWaitRoom();

    EnterGameVo _enterGameVo;
    bool _inCloseing = false;
    std::shared_ptr<UdStartGame> _view;
    MatchDialogServicesPtr _svc;

  private:
    void fillOpponent(const UserInfoVoPtr& record);
    void showSyncInfo(const std::string* fullname);
};

}  // namespace billiard
