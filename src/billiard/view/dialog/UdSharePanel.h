#pragma once

#include <memory>
#include <string>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "platform/gfx/PixelImage.h"

namespace billiard {

// The share panel of a device without a system share sheet: the text to share, the picture
// when there is one, a copy button and a close button.
class UdSharePanel : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 500;
    static constexpr double HEIGHT = 560;
    static constexpr double PICTURE_BOX_W = 440;
    static constexpr double PICTURE_BOX_H = 200;
    UdSharePanel();

    // The picture, scaled into its box; none clears it. False for an empty picture.
    bool setPicture(const platform::PixelImage* picture);
    bool hasPicture() const { return _picture != nullptr; }

    platform::Label* messageLab() const { return _messageLab.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Image* picture() const { return _picture.get(); }

  private:
    std::shared_ptr<platform::Label> _messageLab;
    std::shared_ptr<platform::Button> _copyBt;
    std::unique_ptr<TextBgCont> _textBg, _pictureBox;
    std::shared_ptr<platform::LayoutGroup> _pictureGroup;
    std::shared_ptr<platform::Image> _picture;
};

}  // namespace billiard
