/*
 * Keeps an ordered list of shared children and walks it for bounds, hits and drawing. List order
 * is depth: render goes from first to last, hitTest from last to first, so the child drawn on top
 * is asked first. Children hold a plain pointer back to their parent, which adding, removing and
 * the destructor keep in step with the list. Coordinates pass down one level at a time through
 * each child's matrix.
 */
#include "platform/display/DisplayContainer.h"

#include <algorithm>

#include "platform/display/QuadList.h"
#include "platform/display/Stage.h"

namespace platform {

DisplayContainer::~DisplayContainer() {
    // Children may live on through other shared pointers, so their back pointer must not be left
    // dangling.
    for (auto& c : _children) c->_parent = nullptr;
}

DisplayObject* DisplayContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) return nullptr;
    // A container cannot become its own descendant.
    if (auto* asCont = dynamic_cast<DisplayContainer*>(child.get()); asCont && asCont->contains(this))
        return nullptr;
    Stage* oldStage = child->stage();
    if (child->_parent == this) {
        setChildIndex(child.get(), index);
        return child.get();
    }
    if (child->_parent) child->_parent->removeChild(child.get());
    // An index out of range is moved to the nearest end: with three children, -5 becomes 0 and 99
    // becomes 3.
    index = std::clamp(index, 0, numChildren());
    child->_parent = this;
    _children.insert(_children.begin() + index, child);
    Stage* newStage = stage();
    if (newStage != oldStage) child->onStageChanged(newStage);
    return child.get();
}

std::shared_ptr<DisplayObject> DisplayContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive past the erase, for the notification and for the caller.
    auto child = _children[static_cast<size_t>(index)];
    Stage* oldStage = stage();
    _children.erase(_children.begin() + index);
    child->_parent = nullptr;
    if (oldStage) child->onStageChanged(nullptr);
    return child;
}

// Taking the last one each time avoids shifting the rest, and removeChildAt detaches each child
// properly.
void DisplayContainer::removeChildren() {
    while (!_children.empty()) removeChildAt(numChildren() - 1);
}

DisplayObject* DisplayContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayContainer::getChildByName(const std::string& name) const {
    for (auto& c : _children) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

int DisplayContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// The index counts after the child is taken out: moving A to 2 in A B C D gives B C A D, and an
// index past the end puts it on top.
void DisplayContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    auto keep = _children[static_cast<size_t>(from)];
    _children.erase(_children.begin() + from);
    index = std::clamp(index, 0, numChildren());
    _children.insert(_children.begin() + index, keep);
}

void DisplayContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) return;
    std::swap(_children[static_cast<size_t>(ia)], _children[static_cast<size_t>(ib)]);
}

bool DisplayContainer::contains(const DisplayObject* obj) const {
    // Walks up the parents from obj, so the cost follows the depth of the tree and not the number
    // of children.
    for (const DisplayObject* o = obj; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

Rect2D DisplayContainer::getBounds(const DisplayObject* target) const {
    Rect2D out;
    bool any = false;
    for (auto& c : _children) {
        Rect2D r = c->getBounds(target);
        // The first child's box is taken as it is, so the default rectangle does not stretch the
        // result. Hidden children count too.
        out = any ? out.united(r) : r;
        any = true;
    }
    if (!any) {
        // With no children the result is a zero-size box at the container's own origin, seen in
        // the target space.
        Point2D p = getTransformationMatrix(target).apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    return out;
}

DisplayObject* DisplayContainer::hitTest(Point2D local) {
    if (!visible() || !touchable()) return nullptr;
    if (!passesMask(local)) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* c = _children[static_cast<size_t>(i)].get();
        // The point goes from this container's space into the child's: for a child moved by x =
        // 100, 130 becomes 30.
        Point2D p = c->transformationMatrix().inverted().apply(local);
        if (DisplayObject* hit = c->hitTest(p)) return _touchGroup ? this : hit;
    }
    return nullptr;
}

void DisplayContainer::render(QuadList& out, const RenderState& st) const {
    for (auto& c : _children) {
        if (!c->visible() || c->alpha() <= 0) continue;
        RenderState cs;
        // The state passed in already includes this container's own matrix and alpha, so only the
        // child's are added. Alphas multiply: 0.5 inside 0.5 draws at 0.25.
        cs.world = st.world * c->transformationMatrix();
        cs.alpha = st.alpha * c->alpha();
        cs.blend = c->blendMode() == BlendMode::Auto ? st.blend : c->blendMode();
        cs.mask = st.mask;
        // The mask is pushed with the child's world matrix and the inherited mask; a child without
        // one uses the inherited mask alone.
        if (c->mask()) cs.mask = out.pushMask(*c->mask(), cs.world, st.mask);
        c->render(out, cs);
    }
}

void DisplayContainer::onStageChanged(Stage* stage) {
    DisplayObject::onStageChanged(stage);
    // A handler may add or remove children, which would invalidate a loop over _children itself;
    // the copy also keeps each child alive.
    auto copy = _children;
    for (auto& c : copy) c->onStageChanged(stage);
}

}  // namespace platform
