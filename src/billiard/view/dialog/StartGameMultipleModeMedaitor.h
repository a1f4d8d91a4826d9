#pragma once

#include <memory>
#include <optional>
#include <string>

#include "billiard/model/game/MultipleModeVo.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/fui/dialog/UdMultipleStartGame.h"

namespace billiard {

// The start dialog of a multiple-mode room: the start-game dialog with the mode's rules and the
// room's multiplier table; in a local game its start button is the only way on.
class StartGameMultipleModeMedaitor : public StartGameDialogMediator {
  public:
    static constexpr const char* NAME = "StartGameMultipleModeMedaitor";
    static constexpr const char* VIEW_CLASS = "DialogMultipleStartGame";

    static std::shared_ptr<StartGameMultipleModeMedaitor> medaitor();
    static std::shared_ptr<StartGameMultipleModeMedaitor> create(MatchDialogServicesPtr services);

    void prepareShow() override;
    // The start button (local games only): "START_PLAY_GAME", then the dialog closes.
    void onStartBtClick();

    UdMultipleStartGame* multipleView() const { return _mView.get(); }

    // The multiplier text: "{br}" as line breaks, {val1}..{val7} the runs, {val8}..{val11} the
    // one-shot bonuses (each at its first place only), every {val12} the foul addition and every
    // {val13} its cap.
    static std::string multipleAddRuleText(const std::string& text, const MultipleModeVo& config);

  protected:
    StartGameMultipleModeMedaitor(std::shared_ptr<UdMultipleStartGame> view, MatchDialogServicesPtr services);
    void viewInited() override;

  private:
    std::shared_ptr<UdMultipleStartGame> _mView;
};

}  // namespace billiard
