#pragma once

#include <functional>
#include <vector>

namespace platform {

class ToggleButton;

// At most one selected toggle among its items. Items must leave the group (or the group be
// cleared) before they are destroyed.
class ToggleGroup {
  public:
    ~ToggleGroup();
    void addItem(ToggleButton* item);
    void removeItem(ToggleButton* item);
    void removeAllItems();
    int numItems() const { return static_cast<int>(_items.size()); }
    ToggleButton* getItemAt(int i) const;
    int selectedIndex() const { return _selected; }
    // -1 clears the selection (allowed only when no selection is required); out of range does nothing.
    void setSelectedIndex(int i);
    bool isSelectionRequired = true;
    std::function<void()> onChange;

  private:
    friend class ToggleButton;
    void itemChanged(ToggleButton* item);
    std::vector<ToggleButton*> _items;
    int _selected = -1;
    bool _updating = false;
};

}  // namespace platform
