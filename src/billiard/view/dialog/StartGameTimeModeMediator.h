#pragma once

#include <memory>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/MatchDialogServices.h"
#include "billiard/view/fui/dialog/UdTimeModeStartGame.h"

namespace billiard {

// The time mode's start dialog: the rules filled with the configured numbers, the device's best
// score and time, and the button that starts the game and its clock. Closing it starts nothing.
class StartGameTimeModeMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "StartGameTimeModeMediator";
    static constexpr const char* VIEW_CLASS = "DialogTimeModeStartGame";

    static std::shared_ptr<StartGameTimeModeMediator> mediator();
    static std::shared_ptr<StartGameTimeModeMediator> create(MatchDialogServicesPtr services);

    void prepareShow() override;
    void show() override;
    // "START_PLAY_GAME", "START_TIMEMODE_GAME", then the dialog closes.
    void onStartBtClick();

    UdTimeModeStartGame* view() const { return _view.get(); }
    // Both halves of the rules with their numbers, in their shortest form.
    static std::string rulesText(const std::string& rule1, const std::string& rule2,
                                 const MatchDialogServices::TimeModeRules& rules);

  protected:
    explicit StartGameTimeModeMediator(MatchDialogServicesPtr services);
    void viewInited() override;

  private:
    const MatchDialogServices& svc() const { return *_svc; }
    std::shared_ptr<UdTimeModeStartGame> _view;
    MatchDialogServicesPtr _svc;
};

}  // namespace billiard
