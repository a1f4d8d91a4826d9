#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The publish-finish view: the share hint, the trick's open link with its copy button, and the
// share, play and return buttons.
class UdTrickPublishFinish : public AbstractDialogUi {
  public:
    static constexpr float WIDTH = 560, HEIGHT = 330;

    UdTrickPublishFinish();

    platform::Label* shareTipsTxt() const { return _shareTipsTxt.get(); }
    platform::Label* entryCaptionTxt() const { return _entryCaptionTxt.get(); }
    platform::Label* linkTxt() const { return _linkTxt.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* playBt() const { return _playBt.get(); }
    platform::Button* returnBt() const { return _returnBt.get(); }
    void fitTips();

  private:
    std::shared_ptr<platform::LayoutGroup> _content, _tipsColumn;
    std::unique_ptr<TextBgCont> _linkBox;
    std::shared_ptr<platform::Label> _shareTipsTxt, _entryCaptionTxt, _linkTxt;
    std::shared_ptr<platform::Button> _copyBt, _shareBt, _playBt, _returnBt;
};

}  // namespace billiard
