/*
 * Maps linear progress to eased progress with polynomial curves, and names to those curves.
 * Progress at or beyond either end gives exactly 0 or 1, which Tween::apply() relies on to land on
 * its start and end values. Between the ends the back curves leave that range.
 */
#include "platform/tween/Easing.h"

namespace platform {

namespace {
// Sets the overshoot: with this value BackIn dips to about -0.1 before it rises.
constexpr float kBack = 1.70158f;
}

float applyEase(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadOut:
            return -t * (t - 2);
        case Ease::CubicIn:
            return t * t * t;
        case Ease::CubicOut: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::CubicInOut:
            if (t < 0.5f) return 4 * t * t * t;
            {
                // The second half is a shrunken CubicOut: t = 0.75 gives u = -0.5 and a result of
                // 0.9375.
                float u = 2 * t - 2;
                return 0.5f * u * u * u + 1;
            }
        case Ease::BackIn:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::BackOut: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::BackInOut: {
            // The overshoot is scaled so the in-out curve bulges as much as the plain back curves.
            constexpr float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            // Shifts u to run from -1 to 0, so both halves meet at 0.5.
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
    }
    return t;
}

Ease easeFromName(const std::string& n) {
    if (n == "easeIn" || n == "easeInCubic") return Ease::CubicIn;
    if (n == "easeOut" || n == "easeOutCubic") return Ease::CubicOut;
    if (n == "easeInOut" || n == "easeInOutCubic") return Ease::CubicInOut;
    if (n == "easeOutQuad") return Ease::QuadOut;
    if (n == "easeInBack") return Ease::BackIn;
    if (n == "easeOutBack") return Ease::BackOut;
    if (n == "easeInOutBack") return Ease::BackInOut;
    return Ease::Linear;
}

}  // namespace platform
