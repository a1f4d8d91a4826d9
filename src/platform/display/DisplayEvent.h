#pragma once

#include <any>
#include <string>

namespace platform {

class DisplayObject;

// An event on the display list. Bubbling events travel from the target up the parent chain;
// stopPropagation ends the trip after the current object's listeners,
// stopImmediatePropagation at once.
class DisplayEvent {
  public:
    explicit DisplayEvent(std::string type, bool bubbles = false, std::any data = {})
        : _type(std::move(type)), _bubbles(bubbles), _data(std::move(data)) {}
    virtual ~DisplayEvent() = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    const std::any& data() const { return _data; }
    DisplayObject* target() const { return _target; }
    DisplayObject* currentTarget() const { return _currentTarget; }
    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    bool stopped() const { return _stopped; }

    static constexpr const char* TOUCH = "touch";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";

  private:
    friend class DisplayObject;
    std::string _type;
    bool _bubbles;
    std::any _data;
    DisplayObject* _target = nullptr;
    DisplayObject* _currentTarget = nullptr;
    bool _stopped = false;
    bool _stoppedNow = false;
};

}  // namespace platform
