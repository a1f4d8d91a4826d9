#pragma once

#include "platform/ui/ToggleButton.h"

namespace platform {

// A toggle drawn as an icon (off or on) with its label to the right.
class Check : public ToggleButton {
  public:
    std::string controlClass() const override { return "Check"; }
    void setDefaultIcon(DisplayObjectPtr i) { setSkin(_iconOff, std::move(i)); }
    void setSelectedIcon(DisplayObjectPtr i) { setSkin(_iconOn, std::move(i)); }
    float gap = 5;

    // The icon, the gap and the label are one control: a tap on the label toggles it too.
    DisplayObject* hitTest(Point2D local) override;

  protected:
    void layoutContent() override;
    DisplayObjectPtr _iconOff, _iconOn;

  private:
    DisplayContainerPtr _iconHolder;
};

// A check of a toggle group; tapping the selected one keeps it selected.
class Radio : public Check {
  public:
    std::string controlClass() const override { return "Radio"; }

  protected:
    void onTriggered() override {
        if (!isSelected()) setSelected(true);
    }
};

}  // namespace platform
