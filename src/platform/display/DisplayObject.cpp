/*
 * Places display objects in their parents' spaces, measures and hit-tests them, and delivers
 * events to their listeners. Bounds, sizes and coordinate conversion rest on
 * getTransformationMatrix, which composes the chain of parents anew on every call, so a changed
 * position or scale shows in the next query. Listeners sit in lists by event type. Removing one
 * only blanks its function, and invokeListeners erases the blanks after a dispatch, so listeners
 * may remove each other while an event is running.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayContainer.h"
#include "platform/display/QuadList.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
// One counter serves all objects, so an id given to the wrong object matches nothing there.
// Counting starts at 1, which leaves 0 free as a "no listener" value.
DisplayObject::ListenerId g_nextListener = 1;
}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(float r) {
    constexpr float kPi = std::numbers::pi_v<float>;
    // A NaN or infinite angle leaves the old rotation in place; otherwise NaN would spread into
    // every matrix below this object.
    if (!std::isfinite(r)) return;
    r = std::fmod(r, 2 * kPi);
    // fmod keeps the sign and leaves a value within one full turn of zero, so a single correction
    // is enough: 3pi/2 becomes -pi/2, and -pi becomes pi.
    if (r <= -kPi) r += 2 * kPi;
    if (r > kPi) r -= 2 * kPi;
    _rotation = r;
}

// Measured after scale and rotation: a 100 by 50 object given a quarter turn reports a width of
// about 50.
float DisplayObject::width() const {
    return getBounds(_parent).width;
}
float DisplayObject::height() const {
    return getBounds(_parent).height;
}

// Derives the scale from the unscaled width and keeps a mirrored object mirrored: with an own
// width of 50 and a negative scale, setting 100 gives -2. Rotation is not considered, so width()
// returns the same number only for an unrotated object. An object without any width keeps its
// scale.
void DisplayObject::setWidth(float w) {
    float own = localBounds().width;
    if (own == 0) own = getBounds(this).width;
    if (own == 0) return;
    _scaleX = (_scaleX < 0 ? -1.f : 1.f) * w / own;
}

void DisplayObject::setHeight(float h) {
    float own = localBounds().height;
    if (own == 0) own = getBounds(this).height;
    if (own == 0) return;
    _scaleY = (_scaleY < 0 ? -1.f : 1.f) * h / own;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

Stage* DisplayObject::stage() {
    return dynamic_cast<Stage*>(root());
}

void DisplayObject::removeFromParent() {
    if (_parent) _parent->removeChild(this);
}

Matrix2D DisplayObject::transformationMatrix() const {
    float cs = 1, sn = 0;
    if (_rotation != 0) {
        cs = std::cos(_rotation);
        sn = std::sin(_rotation);
    }
    // Scale and rotation fill the linear part; the pivot is then folded into the translation so
    // that it lands on (x, y). With scale 2, pivot 10 and x 100, tx becomes 80, and local 10 maps
    // to 100.
    Matrix2D m{cs * _scaleX, sn * _scaleX, -sn * _scaleY, cs * _scaleY, _x, _y};
    if (_pivotX != 0 || _pivotY != 0) {
        m.tx -= m.a * _pivotX + m.c * _pivotY;
        m.ty -= m.b * _pivotX + m.d * _pivotY;
    }
    return m;
}

// Multiplies each parent's matrix on the left while climbing. Reaching the target stops the climb
// before its own matrix is applied; with a null target the topmost object's matrix is included.
Matrix2D DisplayObject::getTransformationMatrix(const DisplayObject* target) const {
    Matrix2D toRoot;
    for (const DisplayObject* o = this; o; o = o->_parent) {
        if (o == target) return toRoot;
        toRoot = o->transformationMatrix() * toRoot;
    }
    if (!target) return toRoot;
    // target is not an ancestor: go through the root.
    Matrix2D targetToRoot;
    for (const DisplayObject* o = target; o; o = o->_parent)
        targetToRoot = o->transformationMatrix() * targetToRoot;
    return targetToRoot.inverted() * toRoot;
}

Point2D DisplayObject::localToGlobal(Point2D p) const {
    return getTransformationMatrix(nullptr).apply(p);
}
Point2D DisplayObject::globalToLocal(Point2D p) const {
    return getTransformationMatrix(nullptr).inverted().apply(p);
}

Rect2D DisplayObject::getBounds(const DisplayObject* target) const {
    if (target == this) return localBounds();
    return getTransformationMatrix(target).transformRect(localBounds());
}

bool DisplayObject::passesMask(Point2D local) const {
    if (!_mask) return true;
    // The mask's matrix leads from mask space to this object's space, hence the inverse. Only the
    // mask's rectangle counts here, not its texture's alpha.
    Point2D m = _mask->transformationMatrix().inverted().apply(local);
    return _mask->localBounds().contains(m.x, m.y);
}

DisplayObject* DisplayObject::hitTest(Point2D local) {
    if (!_visible || !_touchable) return nullptr;
    if (!passesMask(local)) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void DisplayObject::render(QuadList&, const RenderState&) const {}

DisplayObject::ListenerId DisplayObject::addEventListener(const std::string& type, Listener fn) {
    ListenerId id = g_nextListener++;
    _listeners[type].push_back({id, std::move(fn)});
    return id;
}

void DisplayObject::removeEventListener(ListenerId id) {
    for (auto& [type, list] : _listeners) {
        for (auto& e : list) {
            if (e.id == id) e.fn = nullptr;  // erased lazily: we may be inside a dispatch
        }
    }
}

void DisplayObject::removeEventListeners(const std::string& type) {
    for (auto& [t, list] : _listeners) {
        if (!type.empty() && t != type) continue;
        for (auto& e : list) e.fn = nullptr;
    }
}

bool DisplayObject::hasEventListener(const std::string& type) const {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return false;
    for (auto& e : it->second) {
        if (e.fn) return true;
    }
    return false;
}

// Runs over a copy, so listeners added meanwhile wait for the next event. The copy still holds
// functions that were removed since, so each id is looked up in the live list before its call.
bool DisplayObject::invokeListeners(DisplayEvent& e) {
    auto it = _listeners.find(e.type());
    if (it == _listeners.end()) return false;
    e._currentTarget = this;
    auto copy = it->second;  // listeners may add or remove listeners
    for (auto& entry : copy) {
        if (e._stoppedNow) break;
        // Skip entries removed during this dispatch.
        bool live = false;
        for (auto& cur : _listeners[e.type()]) {
            if (cur.id == entry.id) live = cur.fn != nullptr;
        }
        if (live && entry.fn) entry.fn(e);
    }
    auto& list = _listeners[e.type()];
    std::erase_if(list, [](const Entry& x) { return !x.fn; });
    return true;
}

void DisplayObject::dispatchEvent(DisplayEvent& e) {
    e._target = this;
    // The chain is fixed before any listener runs, and kept alive while it runs.
    std::vector<std::shared_ptr<DisplayObject>> chain;
    // Objects not owned by a shared_ptr yield no lock but are still visited through this list,
    // without being kept alive.
    std::vector<DisplayObject*> raw;
    for (DisplayObject* o = this; o; o = e.bubbles() ? o->_parent : nullptr) {
        auto sp = o->weak_from_this().lock();
        if (sp) chain.push_back(sp);
        raw.push_back(o);
    }
    for (DisplayObject* o : raw) {
        o->invokeListeners(e);
        if (e._stopped) break;
    }
    e._currentTarget = nullptr;
}

void DisplayObject::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    DisplayEvent e(type, bubbles, std::move(data));
    dispatchEvent(e);
}

void DisplayObject::onStageChanged(Stage* stage) {
    dispatchEventWith(stage ? DisplayEvent::ADDED_TO_STAGE : DisplayEvent::REMOVED_FROM_STAGE);
}

}  // namespace platform
