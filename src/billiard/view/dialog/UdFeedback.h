#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/gfx/PixelImage.h"
#include "platform/ui/Check.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToggleGroup.h"

namespace billiard {

// The feedback form: type radios, the text, the screenshot check with its preview, send and
// close buttons and the version line.
class UdFeedback : public AbstractDialogUi {
  public:
    UdFeedback();
    ~UdFeedback() override;
    // Preview box width by screen type (design units).
    static double previewWidth(const std::string& screenType);
    // Shows the picture as the preview when both sides are at most 2048 pixels.
    bool addScreenShot(const std::shared_ptr<platform::PixelImage>& picture);
    void clearScreenShot();

    platform::Label* typeLab() const { return _typeLab.get(); }
    platform::Label* infoLab() const { return _infoLab.get(); }
    platform::Label* verLab() const { return _verLab.get(); }
    platform::Radio* radio(int i) const { return _radios[i].get(); }
    platform::ToggleGroup& group() { return _group; }
    platform::TextInput* input() const { return _input.get(); }
    platform::Check* check() const { return _check.get(); }
    platform::Button* sendBt() const { return _sendBt.get(); }
    platform::DisplayObject* previewBox() const { return _preview->view().get(); }
    platform::Image* previewImage() const { return _shot.get(); }

  private:
    std::shared_ptr<platform::Label> _typeLab, _infoLab, _verLab;
    std::shared_ptr<platform::Radio> _radios[3];
    platform::ToggleGroup _group;
    std::shared_ptr<platform::TextInput> _input;
    std::shared_ptr<platform::Check> _check;
    std::shared_ptr<platform::Button> _sendBt;
    std::unique_ptr<TextBgCont> _textBg, _preview;
    std::shared_ptr<platform::LayoutGroup> _shotGroup;
    std::shared_ptr<platform::Image> _shot;
    double _previewW = 0;
};

}  // namespace billiard
