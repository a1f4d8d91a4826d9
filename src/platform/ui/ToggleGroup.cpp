/*
 * Keeps one selected index for a list of buttons and pushes the matching state to each of them. A
 * button that changes by itself reports through itemChanged, which turns this into a
 * setSelectedIndex call; _updating stops the reports caused by that push from starting another
 * round.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/ToggleButton.h"

namespace platform {

ToggleGroup::~ToggleGroup() {
    removeAllItems();
}

void ToggleGroup::addItem(ToggleButton* item) {
    if (!item || std::find(_items.begin(), _items.end(), item) != _items.end()) return;
    // A button belongs to one group at a time, so the former group drops it first.
    if (item->_group) item->_group->removeItem(item);
    item->_group = this;
    _items.push_back(item);
    if (item->isSelected()) {
        itemChanged(item);
    } else if (_selected < 0 && isSelectionRequired) {
        setSelectedIndex(static_cast<int>(_items.size()) - 1);
    }
}

void ToggleGroup::removeItem(ToggleButton* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    int idx = static_cast<int>(it - _items.begin());
    item->_group = nullptr;
    _items.erase(it);
    if (idx == _selected) {
        _selected = -1;
    } else if (idx < _selected) {
        // Later items move down by one: with index 3 selected, removing item 1 leaves 2.
        --_selected;
    }
}

void ToggleGroup::removeAllItems() {
    for (auto* i : _items) i->_group = nullptr;
    _items.clear();
    _selected = -1;
}

ToggleButton* ToggleGroup::getItemAt(int i) const {
    return i >= 0 && i < numItems() ? _items[static_cast<size_t>(i)] : nullptr;
}

void ToggleGroup::setSelectedIndex(int i) {
    if (i < -1 || i >= numItems()) return;
    if (i == -1 && isSelectionRequired && numItems() > 0) return;
    if (i == _selected) return;
    _updating = true;
    _selected = i;
    // The index is already the new one here, so CHANGE listeners read it while later buttons may
    // still hold their old state.
    for (int k = 0; k < numItems(); ++k) _items[static_cast<size_t>(k)]->setSelected(k == i);
    _updating = false;
    if (onChange) onChange();
}

void ToggleGroup::itemChanged(ToggleButton* item) {
    if (_updating) return;
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    int idx = static_cast<int>(it - _items.begin());
    if (item->isSelected()) {
        setSelectedIndex(idx);
    } else if (idx == _selected) {
        _selected = -1;
        if (onChange) onChange();
    }
}

}  // namespace platform
