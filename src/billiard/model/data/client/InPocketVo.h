#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// One object ball pocketed in a review: who shot it, on which shot, into which pocket. Its text
// is "ball,pocket,shot,role".
struct InPocketVo {
    std::int32_t userId = 0;
    std::uint32_t hitCount = 0;
    std::uint32_t ballNumber = 0;
    std::uint32_t pocketNumber = 0;

    std::string toString() const;
    // The entry of "ball,pocket,shot,role"; none unless it is four non-negative whole numbers.
    static std::optional<InPocketVo> fromString(const std::string& text);
    // The text of an entry as the match flow keeps it: [ball, pocket, shot, role].
    static std::string textOf(int ballNumber, int pocketNumber, int hitCount, int role);

    bool operator==(const InPocketVo&) const = default;
};

}  // namespace billiard
