#pragma once

#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object that holds children; the first child is drawn first (bottom).
class DisplayContainer : public DisplayObject {
  public:
    ~DisplayContainer() override;

    DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Removes and returns the child (nullptr when it is not ours).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    int numChildren() const { return static_cast<int>(_children.size()); }
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    bool contains(const DisplayObject* obj) const;  // itself or a descendant
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

    // When set, a hit on any descendant answers the container itself (buttons).
    bool touchGroup() const { return _touchGroup; }
    void setTouchGroup(bool v) { _touchGroup = v; }

    Rect2D getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point2D local) override;
    void render(QuadList& out, const RenderState& state) const override;

  protected:
    void onStageChanged(Stage* stage) override;

  private:
    std::vector<std::shared_ptr<DisplayObject>> _children;
    bool _touchGroup = false;
};

using DisplayContainerPtr = std::shared_ptr<DisplayContainer>;
// A plain container.
using Sprite = DisplayContainer;

}  // namespace platform
