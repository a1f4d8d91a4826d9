/*
 * Builds one toggle button per label and lets a ToggleGroup handle the selection, whose changes
 * are sent on as CHANGE. layoutContent measures the tabs, then gives them equal widths.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>

namespace platform {

TabBar::TabBar() {
    _group.onChange = [this] { dispatchEventWith(CHANGE); };
}

TabBar::~TabBar() {
    _group.removeAllItems();
}

void TabBar::setLabels(const std::vector<std::string>& labels) {
    // The group holds raw pointers, so it is emptied before the tabs are released.
    _group.removeAllItems();
    for (auto& t : _tabs) t->removeFromParent();
    _tabs.clear();
    for (auto& l : labels) {
        auto tab = std::make_shared<TabButton>();
        tab->setStyleName("tab");
        tab->setLabel(l);
        addChild(tab);
        _tabs.push_back(tab);
    }
    for (auto& t : _tabs) _group.addItem(t.get());
    invalidate();
}

TabButton* TabBar::tabAt(int i) const {
    return i >= 0 && i < numTabs() ? _tabs[static_cast<size_t>(i)].get() : nullptr;
}

void TabBar::layoutContent() {
    float h = 0, natural = 0;
    for (auto& t : _tabs) {
        t->validate();
        h = std::max(h, t->actualHeight());
        natural += t->actualWidth();
    }
    if (isSet(_explicitH)) h = _explicitH;
    // Three tabs with natural widths adding up to 240 and a gap of 10 make a total of 260, and
    // each gets (260 - 20) / 3 = 80.
    float total = isSet(_explicitW) ? _explicitW : natural + gap * std::max(0, numTabs() - 1);
    float each = _tabs.empty() ? 0 : (total - gap * (numTabs() - 1)) / numTabs();
    float x = 0;
    for (auto& t : _tabs) {
        t->setPosition(x, 0);
        t->setSize(each, h);
        x += each + gap;
    }
    setActualSize(total, h);
}

}  // namespace platform
