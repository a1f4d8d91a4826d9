#include "billiard/model/socket/wire/HitCount.h"

namespace billiard {

int HitCount::widen(int lowBits, int near) {
    lowBits &= 0xFF;
    if (near < 0) near = 0;
    if (near > (1 << 30)) near = 1 << 30;             // no count gets near; keeps the sums in range
    const int up = (lowBits - (near & 0xFF)) & 0xFF;  // 0..255 steps forward from near
    const int forward = near + up;
    const int backward = forward - 256;
    if (up < 128 || backward < 0) return forward;
    return backward;
}

}  // namespace billiard
