#pragma once

#include <memory>

#include "billiard/model/data/server/UserDetailVo.h"
#include "billiard/view/fui/comp/lobby/AwardInfo.h"
#include "billiard/view/fui/comp/lobby/CoinsVal.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "billiard/view/fui/comp/lobby/MainButtons.h"
#include "billiard/view/fui/comp/lobby/MainOptionsButton.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "billiard/view/fui/comp/lobby/Userinfo.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The lobby scene's view: the background, the currency bar across the top, the daily-award box
// below it, and a centred 4:3 column with the logo, the player box, the room list, the main
// buttons and the option buttons. Built once a run; it only shows and reports.
class UiLobby : public platform::Sprite {
  public:
    // The rooms are the catalogue's lists at this moment; tile taps and the widgets' buttons go
    // through the services.
    explicit UiLobby(RoomList::Rooms rooms = {}, LobbyServicesPtr services = LobbyServices::game());
    ~UiLobby() override;

    AwardInfo* awardInfo() const { return _awardInfo.get(); }
    Userinfo* userInfo() const { return _userInfo.get(); }
    CoinsVal* coinVal() const { return _coinVal.get(); }
    RoomList* roomList() const { return _roomList.get(); }
    MainOptionsButton* optionsButtons() const { return _options.get(); }
    MainButtons* mainButtons() const { return _mainButtons.get(); }
    platform::LayoutGroup* logo() const { return _logo.get(); }
    platform::Image* background() const { return _bg.get(); }
    platform::LayoutGroup* column() const { return _column.get(); }

    // What the lobby's mediator does to the view, in one place.
    void showRoomsByType(int tabIndex) { _roomList->showRoomsByType(tabIndex); }
    void refreshShownTiles() { _roomList->refreshShownTiles(); }
    void updateMyPublishCount(int32_t count) { _roomList->updateMyPublishCount(count); }
    void setDailyAwardVo(std::shared_ptr<DailyAwardVo> record, bool offline = false) {
        _awardInfo->setDailyAwardVo(std::move(record), offline);
    }
    void stopAwardCountdown() { _awardInfo->stop(); }
    void showAddDiamondsBt(bool visible);
    void showEarnBt(bool visible) { _coinVal->showEarnBt(visible); }
    void clearWaitOffer() { _coinVal->clearWaitOffer(); }
    FeedbackButton* feedbackBt() const { return _options->feedbackBt(); }

  private:
    void fitRoomListAboveTheButtons();
    LobbyServicesPtr _services;
    std::shared_ptr<platform::Image> _bg;
    std::shared_ptr<CoinsVal> _coinVal;
    std::shared_ptr<platform::LayoutGroup> _full, _column, _logo;
    std::shared_ptr<AwardInfo> _awardInfo;
    std::shared_ptr<RoomList> _roomList;
    std::shared_ptr<Userinfo> _userInfo;
    std::shared_ptr<MainButtons> _mainButtons;
    std::shared_ptr<MainOptionsButton> _options;
};

}  // namespace billiard
