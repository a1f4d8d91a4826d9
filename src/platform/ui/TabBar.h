#pragma once

#include <string>
#include <vector>

#include "platform/ui/ToggleButton.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIControl.h"

namespace platform {

// A row of tabs, one per label, sharing the bar's width equally; one is always selected.
class TabBar : public UIControl {
  public:
    TabBar();
    ~TabBar() override;
    std::string controlClass() const override { return "TabBar"; }
    void setLabels(const std::vector<std::string>& labels);
    int selectedIndex() const { return _group.selectedIndex(); }
    void setSelectedIndex(int i) { _group.setSelectedIndex(i); }
    int numTabs() const { return static_cast<int>(_tabs.size()); }
    TabButton* tabAt(int i) const;
    float gap = 0;

  protected:
    void layoutContent() override;

  private:
    std::vector<std::shared_ptr<TabButton>> _tabs;
    ToggleGroup _group;
};

}  // namespace platform
