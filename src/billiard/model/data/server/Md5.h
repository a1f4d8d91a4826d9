#pragma once

#include <string>

namespace billiard {

class Md5 {
  public:
    // 32 lower-case hexadecimal characters of the MD5 digest of the text's bytes.
    static std::string hex(const std::string& text);
};

// Shortest decimal text of a number, as numbers are written into keys, hashes and records:
// whole numbers without a point, "NaN" for not-a-number.
std::string numberText(double v);

}  // namespace billiard
