#pragma once

#include <memory>
#include <vector>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleGroup.h"

namespace billiard {

// The publish view: the trick's title, the four solution price radios (a coin over the blanks
// that open each label), the publication rules and the publish, re-edit, replay, duplicate and
// delete buttons.
class UdTrickPublish : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 580, HEIGHT = 430;
    static constexpr int PRICE_COUNT = 4;

    UdTrickPublish();
    ~UdTrickPublish() override;

    platform::Label* titleCaptionTxt() const { return _titleCaptionTxt.get(); }
    platform::Label* titleTxt() const { return _titleTxt.get(); }
    platform::Label* priceCaptionTxt() const { return _priceCaptionTxt.get(); }
    platform::Radio* priceRadio(int i) const { return _prices[i].get(); }
    platform::Image* priceCoin(int i) const { return _coins[i].get(); }
    platform::ToggleGroup& priceGroup() { return _priceGroup; }
    platform::Label* rulesTxt() const { return _rulesTxt.get(); }
    platform::Button* publishBt() const { return _publishBt.get(); }
    platform::Button* reeditBt() const { return _reeditBt.get(); }
    platform::Button* replayBt() const { return _replayBt.get(); }
    platform::Button* duplBt() const { return _duplBt.get(); }
    platform::Button* delBt() const { return _delBt.get(); }
    // Fits the rules into their box once their text is set.
    void fitRules();

  private:
    std::shared_ptr<platform::LayoutGroup> _content, _rulesColumn;
    std::unique_ptr<TextBgCont> _titleBox, _rulesBox;
    std::shared_ptr<platform::Label> _titleCaptionTxt, _titleTxt, _priceCaptionTxt, _rulesTxt;
    std::shared_ptr<platform::Radio> _prices[PRICE_COUNT];
    std::shared_ptr<platform::Image> _coins[PRICE_COUNT];
    platform::ToggleGroup _priceGroup;
    std::shared_ptr<platform::Button> _publishBt, _reeditBt, _replayBt, _duplBt, _delBt;
};

}  // namespace billiard
