#pragma once

#include <memory>

#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/UdStartGame.h"
#include "platform/ui/Button.h"

namespace billiard {

// The multiple-mode start dialog's view: the start-game view with the rules, the room's
// multiplier table and, in a local game, the start button.
class UdMultipleStartGame : public UdStartGame {
  public:
    static constexpr float LOCAL_HEIGHT = 595, ONLINE_HEIGHT = 555;
    static constexpr float RULES_TOP = 235, RULES_WIDTH = 470, RULES_HEIGHT = 220, START_TOP = 462;

    UdMultipleStartGame();
    // Local game: the taller dialog with the start button; otherwise the shorter one without it.
    void setBg(bool isLocal);
    // Fits the rules and the multiplier table into their box once their texts are set.
    void fitRules();

    platform::Label* rulesTitleTxt() const { return _rulesTitle.get(); }
    platform::Label* rulesTxt() const { return _rules.get(); }
    platform::Label* multipleTxt() const { return _multiple.get(); }
    platform::Button* startBt() const { return _startBt.get(); }

  private:
    std::unique_ptr<TextBgCont> _box;
    std::shared_ptr<platform::LayoutGroup> _column;
    std::shared_ptr<platform::Label> _rulesTitle, _rules, _multiple;
    std::shared_ptr<platform::Button> _startBt;
};

}  // namespace billiard
