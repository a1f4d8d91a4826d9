#pragma once

#include <memory>

#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/UdStartGame.h"
#include "platform/ui/Button.h"

namespace billiard {

// The vs-friend creator's waiting dialog's view: the start-game view with the room's entry
// code, the invitation text, the share (or copy) button and the invite button.
class UdStartGameVsFriendCreate : public UdStartGame {
  public:
    static constexpr float HEIGHT = 560, BOX_TOP = 200, BOX_WIDTH = 450, BOX_HEIGHT = 218, SEND_TOP = 430;

    UdStartGameVsFriendCreate();

    platform::Label* entryTxt() const { return _entryTxt.get(); }
    platform::Label* codeTxt() const { return _codeTxt; }
    platform::Label* shareTxt() const { return _shareTxt; }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* sendBt() const { return _sendBt.get(); }
    // Keeps the entry caption left of the code once its text is set.
    void fitTexts();

  private:
    std::shared_ptr<platform::LayoutGroup> _content2;
    std::unique_ptr<TextBgCont> _box;
    std::unique_ptr<WithBgLabel> _code, _share;
    std::shared_ptr<platform::Label> _entryTxt;
    platform::Label *_codeTxt = nullptr, *_shareTxt = nullptr;
    std::shared_ptr<platform::Button> _shareBt, _sendBt;
};

}  // namespace billiard
