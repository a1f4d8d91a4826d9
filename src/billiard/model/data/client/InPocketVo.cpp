/*
 * Converts a pocketed-ball entry to and from its four-field comma text. Both writers share one
 * formatter, so the field order is set there and must match the order the parser assigns.
 */
#include "billiard/model/data/client/InPocketVo.h"

#include <charconv>
#include <limits>
#include <vector>

#include "common/utils/FieldText.h"

namespace billiard {

namespace {
// A plain decimal number without sign; none for anything else.
std::optional<std::uint32_t> readCount(const std::string& text) {
    // Nine digits at most, so the largest value, 999999999, fits a signed 32-bit role as well as
    // the unsigned fields.
    if (text.size() > 9) return std::nullopt;
    return common::wholeNumber<std::uint32_t>(text);
}
}  // namespace

std::string InPocketVo::toString() const {
    return textOf(static_cast<int>(ballNumber), static_cast<int>(pocketNumber), static_cast<int>(hitCount),
                  userId);
}

std::string InPocketVo::textOf(int ballNumber, int pocketNumber, int hitCount, int role) {
    return std::to_string(ballNumber) + "," + std::to_string(pocketNumber) + "," + std::to_string(hitCount) +
           "," + std::to_string(role);
}

std::optional<InPocketVo> InPocketVo::fromString(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto at = text.find(',', start);
        // Empty fields are kept as parts, so "3,,1,0" still counts four and a trailing comma makes
        // a fifth.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (parts.size() != 4) return std::nullopt;
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = readCount(parts[static_cast<size_t>(i)]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    InPocketVo vo;
    vo.ballNumber = v[0];
    vo.pocketNumber = v[1];
    vo.hitCount = v[2];
    // Cannot turn negative, because readCount caps the length.
    vo.userId = static_cast<std::int32_t>(v[3]);
    return vo;
}

}  // namespace billiard
