#pragma once

#include <array>
#include <memory>
#include <string>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/comp/common/RateStarGroupComp.h"
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"
#include "billiard/view/fui/comp/common/TrickOptionIconComp.h"
#include "billiard/view/fui/dialog/TrickInfoComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

class TextBgCont;

// The trick detail dialog's view: the information rows with the stars and the finish tag, the
// extra rules with their four rule icons, the open link with the copy button, and the play and
// share buttons. It has no wait indicator of its own.
class UdTrickPlay : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 520, TITLE_H = 70;
    static constexpr int INFO_ROWS = 6, RULES = 4;
    enum Row { TITLE, TARGET, LIMIT, CREATOR, CHALLENGE, FINISH };
    // What the rules box says for a trick without extra rules.
    static constexpr const char* NO_RULE_TEXT = "-";
    UdTrickPlay();
    ~UdTrickPlay() override;

    TrickInfoComp* info(int row) const { return _info[static_cast<size_t>(row)].get(); }
    RateStarGroupComp* stars() const { return _stars.get(); }
    TrickFinishTagComp* finishTag() const { return _finish.get(); }
    // Rule icon n (0 to 3), with its explanation: shows one rule code; hidden while empty.
    TrickOptionIconComp* ruleIcon(int n) const { return _rules[static_cast<size_t>(n)].get(); }
    void setRule(int n, const std::string& code);
    const std::string& ruleCode(int n) const { return _ruleCodes[static_cast<size_t>(n)]; }
    platform::Label* noRuleLab() const { return _noRule.get(); }
    platform::Label* linkLab() const { return _link.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Button* playBt() const { return _playBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }

  private:
    std::array<std::shared_ptr<TrickInfoComp>, INFO_ROWS> _info;
    std::shared_ptr<RateStarGroupComp> _stars;
    std::shared_ptr<TrickFinishTagComp> _finish;
    std::array<std::shared_ptr<TrickOptionIconComp>, RULES> _rules;
    std::array<std::string, RULES> _ruleCodes;
    std::shared_ptr<platform::Label> _rateCaption, _rulesCaption, _noRule, _entryCaption, _link;
    std::shared_ptr<platform::Button> _copyBt, _playBt, _shareBt;
    std::unique_ptr<TextBgCont> _infoBox, _rulesBox, _linkBox;
};

}  // namespace billiard
