#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

class TextBgCont;

// One row of the trick detail dialog's information box: a right-aligned caption 100 wide and the
// value centred on a label background.
class TrickInfoComp : public platform::LayoutGroup {
  public:
    static constexpr double CAPTION_W = 100, VALUE_W = 200, HEIGHT = 30, GAP = 8;
    // The smallest scale a long value is drawn at before it is cut short.
    static constexpr float SMALLEST_SCALE = 0.6f;
    explicit TrickInfoComp(const std::string& caption);
    ~TrickInfoComp() override;
    // A value longer than its background is drawn smaller, never over the caption or beside it.
    void setVal(const std::string& value);
    platform::Label* captionLab() const { return _caption.get(); }
    platform::Label* valueLab() const { return _value.get(); }

  private:
    std::shared_ptr<platform::Label> _caption, _value;
    std::unique_ptr<TextBgCont> _bg;
};

}  // namespace billiard
