#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "billiard/utils/IUserInfoPanel.h"
#include "billiard/view/fui/WaitComp.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "common/fui/comp/AbstractComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The lobby's currency bar over the layout "userCoins": diamonds, coins and hearts, the shop
// buttons and the earn button that opens an offer wall. The player-panel filler writes the three
// values through diamondLab, coinLab and heartLab.
class CoinsVal : public common::AbstractComponent, public IUserInfoPanel {
  public:
    static constexpr const char* LAYOUT = "userCoins";
    static constexpr const char* OFFER_WALL_PLACEMENT = "lobbyOfferWall";

    explicit CoinsVal(LobbyServicesPtr services = LobbyServices::game());
    ~CoinsVal() override;

    platform::Label* diamondLab() override { return _comps->getLab("labDiamonds"); }
    platform::Label* coinLab() override { return _comps->getLab("labCoins"); }
    platform::Label* heartLab() override { return _comps->getLab("labHearts"); }
    platform::Button* btAddDiamond() const { return _comps->getButton("butAddDiamonds"); }
    platform::Button* earnBt() const { return _comps->getButton("butEarn"); }

    // Stretches the background to the width; the items keep to the centred 4:3 column, the
    // second group to the right edge.
    void setBgWidth(float width);
    void setDiamondsVal(int32_t value);
    void setCoinVal(int32_t value);
    void setHeartsVal(int32_t value);

    void showEarnBt(bool visible);
    void showEarnWait(bool visible);
    // The offer wall reported back: the earn button works again.
    void clearWaitOffer();
    // What a tap on the earn button does.
    void earn();
    bool isWaitingOffer() const { return _waiting; }
    WaitComp* spinner() const { return _spinner.get(); }

  private:
    void setVal(const char* label, int32_t value);

    LobbyServicesPtr _services;
    std::shared_ptr<WaitComp> _spinner;
    bool _waiting = false;
    std::optional<std::string> _waitTimer;
};

}  // namespace billiard
