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
    // Children were added, removed, shown or hidden since the last layout.
    bool needsLayout() const;
    // Lays out again every group of a tree whose children changed (once a frame is enough).
    static void refreshTree(DisplayObject& root);

  protected:
    void layoutContent() override;

  private:
    uint64_t signature() const;
    LayoutPtr _layout;
    uint64_t _signature = 0;
};

using LayoutGroupPtr = std::shared_ptr<LayoutGroup>;

}  // namespace platform
