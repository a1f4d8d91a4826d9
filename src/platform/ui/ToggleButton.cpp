/*
 * Keeps a toggle's selected flag, picks the skin that shows it, and reports a change to listeners
 * first and then to the group.
 */
#include "platform/ui/ToggleButton.h"

#include "platform/ui/ToggleGroup.h"

namespace platform {

void ToggleButton::setSelected(bool v) {
    // Also ends the exchange with the group, which calls back here when it moves the selection.
    if (_selected == v) return;
    _selected = v;
    invalidate();
    dispatchEventWith(CHANGE);
    if (_group) _group->itemChanged(this);
}

void ToggleButton::onTriggered() {
    if (!isToggle) return;
    if (_group && _selected && !_group->isSelectionRequired) {
        setSelected(false);
    } else if (_group && _selected) {
        return;  // a required selection is only moved by choosing another item
    } else {
        setSelected(!_selected);
    }
}

DisplayObjectPtr ToggleButton::currentSkin() const {
    if (_selected) {
        if (state() == State::Down && _downSel) return _downSel;
        if (_upSel) return _upSel;
    }
    return Button::currentSkin();
}

}  // namespace platform
