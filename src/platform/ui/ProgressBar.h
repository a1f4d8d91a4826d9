#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// A horizontal bar: the fill covers the share (value - minimum) / (maximum - minimum) of the
// background's width, clamped to [0, 1].
class ProgressBar : public UIControl {
  public:
    std::string controlClass() const override { return "ProgressBar"; }
    float minimum() const { return _min; }
    float maximum() const { return _max; }
    float value() const { return _value; }
    void setMinimum(float v);
    void setMaximum(float v);
    void setValue(float v);
    float ratio() const;
    void setBackgroundSkin(DisplayObjectPtr s);
    void setFillSkin(DisplayObjectPtr s);
    const DisplayObjectPtr& fillSkin() const { return _fill; }
    float paddingX = 0, paddingY = 0;

  protected:
    void layoutContent() override;

  private:
    float _min = 0, _max = 1, _value = 0;
    DisplayObjectPtr _bg, _fill;
    DisplayContainerPtr _holder;
};

}  // namespace platform
