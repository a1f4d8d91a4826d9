#pragma once

#include <string>

namespace platform {

// Easing curves: progress t in [0, 1] to eased progress. CubicIn is t^3 ("easeIn"), CubicOut
// 1 - (1 - t)^3 ("easeOut"); QuadOut is the default of property tweens.
enum class Ease { Linear, QuadOut, CubicIn, CubicOut, CubicInOut, BackIn, BackOut, BackInOut };

float applyEase(Ease ease, float t);
// Accepts "linear", "easeIn", "easeOut", "easeInOut", "easeOutQuad", "easeInBack", "easeOutBack",
// "easeInOutBack"; anything else is Linear.
Ease easeFromName(const std::string& name);

}  // namespace platform
