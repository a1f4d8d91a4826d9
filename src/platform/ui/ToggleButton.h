#pragma once

#include "platform/ui/Button.h"

namespace platform {

class ToggleGroup;

// A button that keeps a selection; a tap flips it unless a group forbids deselecting.
class ToggleButton : public Button {
  public:
    std::string controlClass() const override { return "ToggleButton"; }
    bool isSelected() const { return _selected; }
    void setSelected(bool v);
    bool isToggle = true;
    void setDefaultSelectedSkin(DisplayObjectPtr s) { setSkin(_upSel, std::move(s)); }
    void setDownSelectedSkin(DisplayObjectPtr s) { setSkin(_downSel, std::move(s)); }
    ToggleGroup* toggleGroup() const { return _group; }

  protected:
    void onTriggered() override;
    DisplayObjectPtr currentSkin() const override;
    DisplayObjectPtr _upSel, _downSel;

  private:
    friend class ToggleGroup;
    bool _selected = false;
    ToggleGroup* _group = nullptr;
};

// A toggle of a tab bar; the theme styles it under its own class.
class TabButton : public ToggleButton {
  public:
    std::string controlClass() const override { return "TabBarTab"; }
};

using ToggleButtonPtr = std::shared_ptr<ToggleButton>;

}  // namespace platform
