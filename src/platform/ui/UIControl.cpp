/*
 * Takes a control from styling through layout to telling its parent. The first validate applies
 * the current theme and calls initialize; every completed pass runs layoutContent and announces a
 * changed size with RESIZE. Setters store their value and call invalidate, which does nothing
 * before that first pass.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/Theme.h"

namespace platform {

void UIControl::setLayoutData(std::shared_ptr<AnchorLayoutData> d) {
    _layoutData = std::move(d);
    if (auto* p = dynamic_cast<UIControl*>(parent())) p->invalidate();
}

void UIControl::setEnabled(bool v) {
    if (_enabled == v) return;
    _enabled = v;
    invalidate();
}

void UIControl::setWidth(float w) {
    _explicitW = w;
    invalidate();
}

void UIControl::setHeight(float h) {
    _explicitH = h;
    invalidate();
}

void UIControl::setSize(float w, float h) {
    _explicitW = w, _explicitH = h;
    invalidate();
}

void UIControl::validate() {
    // The theme, initialize and layoutContent may call setters; the flag keeps these from nesting
    // another layout.
    if (_validating) return;
    _validating = true;
    if (!_initialized) {
        _initialized = true;
        if (Theme* t = Theme::current()) t->apply(*this);
        initialize();
    }
    float w = _actualW, h = _actualH;
    layoutContent();
    _validating = false;
    if (w != _actualW || h != _actualH) dispatchEventWith(RESIZE);
}

void UIControl::invalidate() {
    if (!_initialized || _validating) return;
    validate();
    if (auto* p = dynamic_cast<UIControl*>(parent())) p->invalidate();
}

void UIControl::validateTree(DisplayObject& root) {
    if (auto* c = dynamic_cast<DisplayContainer*>(&root)) {
        // A copy, since validating a child may change the list being walked.
        for (auto& ch : std::vector<DisplayObjectPtr>(c->children())) validateTree(*ch);
    }
    if (auto* u = dynamic_cast<UIControl*>(&root)) u->validate();
}

Rect2D UIControl::getBounds(const DisplayObject* target) const {
    Rect2D own =
        target == this ? localBounds() : getTransformationMatrix(target).transformRect(localBounds());
    if (numChildren() == 0) return own;
    Rect2D kids = DisplayContainer::getBounds(target);
    // Without a size of its own, the control's empty box would only stretch the children's bounds.
    if (_actualW <= 0 && _actualH <= 0) return kids;
    return kids.united(own);
}

void UIControl::onStageChanged(Stage* stage) {
    DisplayContainer::onStageChanged(stage);
    if (stage && !_initialized) validate();
}

}  // namespace platform
