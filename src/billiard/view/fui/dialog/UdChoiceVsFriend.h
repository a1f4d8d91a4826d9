#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace billiard {

// The play-with-friend dialog's view: a join box with the six-digit entry code and a create box,
// each with a wait overlay that takes every touch of the content while it shows.
class UdChoiceVsFriend : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 460, HEIGHT = 360;

    UdChoiceVsFriend();

    platform::Label* joinTxt() const { return _joinTxt.get(); }
    platform::TextInput* entryCodeTxt() const { return _entryCodeTxt.get(); }
    platform::Label* joinTipsTxt() const { return _joinTipsTxt.get(); }
    platform::Button* joinBt() const { return _joinBt.get(); }
    platform::Label* createTxt() const { return _createTxt.get(); }
    platform::Button* createBt() const { return _createBt.get(); }
    platform::LayoutGroup* diableJoinWait() const { return _joinWait.get(); }
    platform::LayoutGroup* diableCreateWait() const { return _createWait.get(); }
    // Keeps the captions inside their boxes once their texts are set.
    void fitTexts();

  private:
    std::shared_ptr<platform::LayoutGroup> overlay(float spinnerX, float spinnerY);

    std::shared_ptr<platform::LayoutGroup> _content;
    std::unique_ptr<TextBgCont> _joinBox, _createBox, _codeBox;
    std::shared_ptr<platform::Label> _joinTxt, _joinTipsTxt, _createTxt;
    std::shared_ptr<platform::TextInput> _entryCodeTxt;
    std::shared_ptr<platform::Button> _joinBt, _createBt;
    std::shared_ptr<platform::LayoutGroup> _joinWait, _createWait;
};

}  // namespace billiard
