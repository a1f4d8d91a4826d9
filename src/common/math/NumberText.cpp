/*
 * Writes a double as text through to_chars, settling the non-finite values and zero beforehand.
 */
#include "common/math/NumberText.h"

#include <charconv>
#include <cmath>

namespace common {

std::string NumberText::format(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Catches -0.0 as well, which to_chars would write as "-0".
    if (v == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace common
