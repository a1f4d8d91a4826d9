#pragma once

#include "platform/ui/Layout.h"
#include "platform/ui/UIControl.h"

namespace platform {

// A container whose layout places its visible children; without a layout the children stay
// where they were put and the group is as large as they are (or its explicit size).
class LayoutGroup : public UIControl {
  public:
    std::string controlClass() const override { return "LayoutGroup"; }
    const LayoutPtr& layout() const { return _layout; }
    void setLayout(LayoutPtr l);

  protected:
    void layoutContent() override;

  private:
    LayoutPtr _layout;
};

using LayoutGroupPtr = std::shared_ptr<LayoutGroup>;

}  // namespace platform
