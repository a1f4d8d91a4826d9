#pragma once

#include <array>
#include <memory>

#include "billiard/view/fui/comp/lobby/ButtonMain.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The lobby's row of main buttons: shop, award, rank, task and history.
class MainButtons : public platform::LayoutGroup {
  public:
    enum Index { SHOP, AWARD, RANK, TASK, HISTORY, COUNT };
    static constexpr int SHOP_POSITION = 10;

    explicit MainButtons(bool isPhone, LobbyServicesPtr services = LobbyServices::game());

    ButtonMain* button(int index) const;
    // The history button.
    ButtonMain* reviewBt() const { return _reviewBt.get(); }
    void setReviewBt(std::shared_ptr<ButtonMain> bt) { _reviewBt = std::move(bt); }

  private:
    LobbyServicesPtr _services;
    std::array<std::shared_ptr<ButtonMain>, COUNT> _buttons;
    std::shared_ptr<ButtonMain> _reviewBt;
};

}  // namespace billiard
