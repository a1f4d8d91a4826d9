#pragma once

#include <memory>

#include "billiard/view/fui/FeedbackButton.h"
#include "billiard/view/fui/MuteButton.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The lobby's option buttons: feedback (with a picture of the screen) and mute, whose toggle
// shows the stored setting whenever the lobby is shown.
class MainOptionsButton : public platform::LayoutGroup {
  public:
    explicit MainOptionsButton(LobbyServicesPtr services = LobbyServices::game());

    FeedbackButton* feedbackBt() const { return _feedback.get(); }
    MuteButton* muteBt() const { return _mute.get(); }

  private:
    void onFeedback();

    LobbyServicesPtr _services;
    std::shared_ptr<FeedbackButton> _feedback;
    std::shared_ptr<MuteButton> _mute;
};

}  // namespace billiard
