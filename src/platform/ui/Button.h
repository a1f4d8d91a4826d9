#pragma once

#include <functional>
#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/UIControl.h"

namespace platform {

class TouchEvent;

// A push button: one skin per state (up, down, hover, disabled; missing ones fall back to up)
// and an optional label over it. A touch that ends on the button triggers it; one dragged off
// and released elsewhere does not.
class Button : public UIControl {
  public:
    enum class State { Up, Down, Hover, Disabled };
    Button();
    std::string controlClass() const override { return "Button"; }

    void setDefaultSkin(DisplayObjectPtr s) { setSkin(_up, std::move(s)); }
    void setDownSkin(DisplayObjectPtr s) { setSkin(_down, std::move(s)); }
    void setHoverSkin(DisplayObjectPtr s) { setSkin(_hover, std::move(s)); }
    void setDisabledSkin(DisplayObjectPtr s) { setSkin(_disabled, std::move(s)); }
    const DisplayObjectPtr& defaultSkin() const { return _up; }
    const DisplayObjectPtr& downSkin() const { return _down; }
    const DisplayObjectPtr& hoverSkin() const { return _hover; }

    const std::string& label() const { return _label; }
    void setLabel(const std::string& text);
    const TextFormat& labelFormat() const { return _labelFormat; }
    void setLabelFormat(const TextFormat& f);
    void setDisabledLabelFormat(const TextFormat& f);
    float paddingLeft = 0, paddingRight = 0;

    State state() const { return _state; }
    void setEnabled(bool v) override;
    // Runs what a tap runs (tests, keyboard).
    void trigger();
    TextField& labelField() { return *_field; }

  protected:
    virtual void onTriggered() {}
    // The skin for the current state; toggles override it.
    virtual DisplayObjectPtr currentSkin() const;
    void layoutContent() override;
    void setSkin(DisplayObjectPtr& slot, DisplayObjectPtr s);
    void setState(State s);
    // Places the label inside (x, y, w, h).
    void placeLabel(float x, float y, float w, float h);
    std::shared_ptr<TextField> _field;
    DisplayObjectPtr _up, _down, _hover, _disabled;

  private:
    void onTouch(TouchEvent& e);
    std::string _label;
    TextFormat _labelFormat;
    TextFormat _disabledLabelFormat;
    bool _hasDisabledFormat = false;
    State _state = State::Up;
    DisplayContainerPtr _skinHolder;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace platform
