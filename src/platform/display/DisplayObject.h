#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/DisplayEvent.h"
#include "platform/display/Matrix2D.h"

namespace platform {

class DisplayContainer;
class Stage;
class QuadList;

// What a parent hands down while the tree is flattened into quads.
struct RenderState {
    Matrix2D world;
    float alpha = 1;
    BlendMode blend = BlendMode::Normal;
    int mask = -1;  // index into QuadList::masks, -1 for none
};

// Base of everything on the retained 2D display list. Transform order: scale, then rotation, then
// translation, all about the pivot: parent point = T(x, y) R(rotation) S(scaleX, scaleY) T(-pivot).
// Objects are held by shared_ptr; a parent owns its children.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    float x() const { return _x; }
    float y() const { return _y; }
    void setX(float v) { _x = v; }
    void setY(float v) { _y = v; }
    void setPosition(float px, float py) { _x = px, _y = py; }
    float scaleX() const { return _scaleX; }
    float scaleY() const { return _scaleY; }
    void setScaleX(float v) { _scaleX = v; }
    void setScaleY(float v) { _scaleY = v; }
    void setScale(float v) { _scaleX = _scaleY = v; }
    // Radians, kept in (-pi, pi].
    float rotation() const { return _rotation; }
    void setRotation(float radians);
    float pivotX() const { return _pivotX; }
    float pivotY() const { return _pivotY; }
    void setPivot(float px, float py) { _pivotX = px, _pivotY = py; }
    void setPivotX(float v) { _pivotX = v; }
    void setPivotY(float v) { _pivotY = v; }
    float alpha() const { return _alpha; }
    void setAlpha(float v) { _alpha = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    bool touchable() const { return _touchable; }
    void setTouchable(bool v) { _touchable = v; }
    BlendMode blendMode() const { return _blend; }
    void setBlendMode(BlendMode m) { _blend = m; }
    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }

    // Size as the parent sees it; setting it changes the scale (slice images and text fields
    // resize themselves instead).
    float width() const;
    float height() const;
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    // Clips this object (and its children) to the mask: a quad masks by its rectangle (turned
    // with it), an image by its texture's alpha. The mask lies in this object's coordinates and is
    // not drawn itself.
    void setMask(std::shared_ptr<DisplayObject> mask) { _mask = std::move(mask); }
    const std::shared_ptr<DisplayObject>& mask() const { return _mask; }

    DisplayContainer* parent() const { return _parent; }
    DisplayObject* root();
    Stage* stage();
    void removeFromParent();

    Matrix2D transformationMatrix() const;
    // Transform from this object's space to target's (nullptr: the root's space).
    Matrix2D getTransformationMatrix(const DisplayObject* targetSpace) const;
    Point2D localToGlobal(Point2D p) const;
    Point2D globalToLocal(Point2D p) const;
    // Bounds in targetSpace (nullptr: root space). Local bounds come from localBounds().
    virtual Rect2D getBounds(const DisplayObject* targetSpace) const;
    // Bounds of the own content in own coordinates.
    virtual Rect2D localBounds() const { return {}; }

    // The deepest visible, touchable object under a point given in this object's space.
    virtual DisplayObject* hitTest(Point2D local);

    // Flattening for renderers; children are emitted in drawing order.
    virtual void render(QuadList& out, const RenderState& state) const;

    // Events.
    using Listener = std::function<void(DisplayEvent&)>;
    using ListenerId = uint64_t;
    ListenerId addEventListener(const std::string& type, Listener fn);
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
    // Runs the listeners of the target and, for bubbling events, of every ancestor in turn.
    void dispatchEvent(DisplayEvent& e);
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

  protected:
    bool passesMask(Point2D local) const;
    virtual void onStageChanged(Stage* stage);  // containers pass it on to children
    bool invokeListeners(DisplayEvent& e);

  private:
    friend class DisplayContainer;
    float _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _pivotX = 0, _pivotY = 0, _alpha = 1;
    bool _visible = true, _touchable = true;
    BlendMode _blend = BlendMode::Auto;
    std::string _name;
    std::shared_ptr<DisplayObject> _mask;
    DisplayContainer* _parent = nullptr;
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::map<std::string, std::vector<Entry>> _listeners;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform
