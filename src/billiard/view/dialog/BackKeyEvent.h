#pragma once

#include <memory>

namespace billiard {

// Body of "KEY_DOWN_ANDROID_BACK": a handler that takes the key marks it, and the platform then
// skips its default action (leaving the application).
struct BackKeyEvent {
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

using BackKeyEventPtr = std::shared_ptr<BackKeyEvent>;

}  // namespace billiard
