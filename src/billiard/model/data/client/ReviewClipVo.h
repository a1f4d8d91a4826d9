#pragma once

#include <cstdint>
#include <string>

namespace billiard {

// One clip of a review: the whole game (101), one shot pocketing two or more balls (102) or a run
// of potting shots by one player (103).
struct ReviewClipVo {
    static constexpr std::uint32_t TYPE_WHOLE = 101;
    static constexpr std::uint32_t TYPE_ONE_SHOT = 102;
    static constexpr std::uint32_t TYPE_COMBO = 103;

    std::int32_t id = 0;
    std::uint32_t type = 0;
    std::uint32_t userId = 0;  // the shooter's role
    std::uint32_t startShot = 0;
    std::uint32_t endShot = 0;
    std::uint32_t vaildCombo = 0;  // balls credited to the shooter
    std::uint32_t totalCombo = 0;  // balls pocketed
    std::uint32_t hitCount = 0;    // shots the clip plays

    // "start#end#role#credited#potted" for a run, "shot#role#credited#potted" for one shot, empty
    // for any other type: the clip text it was read from.
    std::string toString() const;

    bool operator==(const ReviewClipVo&) const = default;
};

}  // namespace billiard
