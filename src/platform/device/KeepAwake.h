#pragma once

namespace platform {

// Keeps the screen from dimming on its own while the game needs it (an opponent's turn, a replay).
class KeepAwake {
  public:
    virtual ~KeepAwake() = default;
    // true: stay awake; false: the platform's normal idle behaviour returns.
    virtual void setKeepAwake(bool on) = 0;
};

// Test double: remembers the last request and counts requests.
class FakeKeepAwake final : public KeepAwake {
  public:
    void setKeepAwake(bool on) override {
        awake = on;
        ++calls;
    }
    bool awake = false;
    int calls = 0;
};

}  // namespace platform
