#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Orientations of the stage and of the device itself, as a turning screen names them.
enum class StageOrientation { Default, RotatedLeft, RotatedRight, UpsideDown, Unknown };
const char* stageOrientationName(StageOrientation o);

// A turning screen: the device's physical orientation, the stage's orientation and aspect rules,
// and the announcement of a coming turn, which its handler may refuse. Phones and tablets have
// one; the desktop has none (the entry objects then skip orientation handling).
class DeviceOrientation {
  public:
    virtual ~DeviceOrientation() = default;
    virtual StageOrientation deviceOrientation() const = 0;
    virtual StageOrientation stageOrientation() const = 0;
    virtual void setStageOrientation(StageOrientation o) = 0;
    virtual void setAspectRatio(bool landscape) = 0;
    virtual void setAutoOrients(bool on) = 0;
    // Runs before the stage turns to `after`; false cancels the turn. Null removes it.
    using ChangingHandler = std::function<bool(StageOrientation after)>;
    virtual void setChangingHandler(ChangingHandler handler) = 0;
};

// A scripted device for tests: records what the game sets and lets a test turn the device.
class FakeDeviceOrientation final : public DeviceOrientation {
  public:
    StageOrientation deviceOrientation() const override { return device; }
    StageOrientation stageOrientation() const override { return stage; }
    void setStageOrientation(StageOrientation o) override {
        stage = o;
        stageSets.push_back(o);
    }
    void setAspectRatio(bool isLandscape) override { landscape = isLandscape; }
    void setAutoOrients(bool on) override { autoOrients = on; }
    void setChangingHandler(ChangingHandler handler) override { _handler = std::move(handler); }
    bool hasChangingHandler() const { return static_cast<bool>(_handler); }
    // The platform announces a turn of the stage to `after`; true when it was not cancelled. An
    // orientation the handler sets while it runs stands; otherwise the stage takes `after`.
    bool announceTurn(StageOrientation after) {
        const size_t before = stageSets.size();
        if (_handler && !_handler(after)) return false;
        if (stageSets.size() == before) setStageOrientation(after);
        return true;
    }

    StageOrientation device = StageOrientation::Default;
    StageOrientation stage = StageOrientation::Default;
    std::vector<StageOrientation> stageSets;
    bool landscape = false;
    bool autoOrients = false;

  private:
    ChangingHandler _handler;
};

}  // namespace platform
