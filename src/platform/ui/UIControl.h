#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/display/DisplayContainer.h"
#include "platform/ui/AnchorLayoutData.h"

namespace platform {

// Base of the control kit. A control is styled by the theme once, when it is first validated
// (added to a stage, laid out by a parent group, or validated by hand), and lays itself out
// again whenever a property that moves its children changes.
class UIControl : public DisplayContainer {
  public:
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* ENTER = "enter";
    static constexpr const char* RESIZE = "resize";

    // The class name the theme keys its default style by.
    virtual std::string controlClass() const = 0;

    const std::string& styleName() const { return _styleName; }
    void setStyleName(std::string s) { _styleName = std::move(s); }

    const std::shared_ptr<AnchorLayoutData>& layoutData() const { return _layoutData; }
    void setLayoutData(std::shared_ptr<AnchorLayoutData> d);

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool v);

    // Explicit size; NaN while the control measures itself.
    void setWidth(float w) override;
    void setHeight(float h) override;
    void setSize(float w, float h);
    float explicitWidth() const { return _explicitW; }
    float explicitHeight() const { return _explicitH; }
    float actualWidth() const { return _actualW; }
    float actualHeight() const { return _actualH; }

    bool isInitialized() const { return _initialized; }
    // Styles (first time) and lays out the control now.
    void validate();
    // Lays out again when already set up and tells an enclosing control.
    void invalidate();
    // Validates every control of a tree, children first.
    static void validateTree(DisplayObject& root);

    Rect2D getBounds(const DisplayObject* targetSpace) const override;
    Rect2D localBounds() const override { return {0, 0, _actualW, _actualH}; }

  protected:
    virtual void initialize() {}
    virtual void layoutContent() {}
    void onStageChanged(Stage* stage) override;
    void setActualSize(float w, float h) { _actualW = w, _actualH = h; }
    static bool isSet(float v) { return !std::isnan(v); }

    float _explicitW = NAN, _explicitH = NAN;

  private:
    std::string _styleName;
    std::shared_ptr<AnchorLayoutData> _layoutData;
    bool _enabled = true, _initialized = false, _validating = false;
    float _actualW = 0, _actualH = 0;
};

using UIControlPtr = std::shared_ptr<UIControl>;

}  // namespace platform
