#pragma once

#include <cstdint>

namespace billiard {

// The binary bodies carry a hit count as its low 8 bits only, while a match counts on past 255
// turns. Both ends read such a byte back as the count with those low bits that lies nearest the
// count they hold, so a match of any length keeps its turns in order as long as the two ends are
// within 127 turns of each other.
struct HitCount {
    static std::uint8_t lowByte(int count) { return static_cast<std::uint8_t>(count & 0xFF); }
    // The count whose low 8 bits are `lowBits` nearest to `near` (never below 0); of two equally
    // near counts the lower one.
    static int widen(int lowBits, int near);
};

}  // namespace billiard
