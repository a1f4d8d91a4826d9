#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The time mode's start view: the rules, the device's best score and time, the start button.
class UdTimeModeStartGame : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 540, HEIGHT = 400;

    UdTimeModeStartGame();

    platform::Label* ruleTitleTxt() const { return _ruleTitleTxt.get(); }
    platform::Label* rulesTxt() const { return _rulesTxt.get(); }
    platform::Label* hsInfoTxt() const { return _hsInfoTxt.get(); }
    platform::Label* hsValTxt() const { return _hsValTxt.get(); }
    platform::Label* htInfoTxt() const { return _htInfoTxt.get(); }
    platform::Label* htValTxt() const { return _htValTxt.get(); }
    platform::Button* startGameBt() const { return _startGameBt.get(); }
    // Fits the rules into their box once their text is set.
    void fitRules();

  private:
    std::shared_ptr<platform::LayoutGroup> _content, _rulesColumn;
    std::unique_ptr<TextBgCont> _rulesBox, _bestBox;
    std::shared_ptr<platform::Label> _ruleTitleTxt, _rulesTxt, _hsInfoTxt, _hsValTxt, _htInfoTxt, _htValTxt;
    std::shared_ptr<platform::Button> _startGameBt;
};

}  // namespace billiard
