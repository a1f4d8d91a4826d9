#pragma once

#include <array>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace billiard {

// The computer opponent's level tables: one gate row per level (shot types 0..5), the aim jitter
// per level in thousandths, the score bonus per shot type 0..9 and the aim-tool distances per
// shot type 0..5 in ball diameters.
class RobotConfig {
public:
    std::vector<std::array<int, 6>> gates;
    std::vector<int> aimJam;
    std::array<int, 10> typePoint{};
    std::array<int, 6> aimTools{};

    // The values the game ships with.
    static RobotConfig shipped();
    // Reads the `robotCofing` element. Short or missing lists are filled from the shipped values
    // (logged), so every index the search reads exists.
    static RobotConfig fromXml(const pugi::xml_node& node, std::vector<std::string>* warnings = nullptr);

    // A level from a room or the match server may lie outside the rows: clamp it to them.
    int clampLevel(int level) const;
    // A configuration without rows never tries a bank or a combination.
    const std::array<int, 6>& gateRow(int level) const;
    int aimJamOf(int level) const;

    static const RobotConfig& current();
    // nullptr restores the shipped values.
    static void install(const RobotConfig* config);
};

}  // namespace billiard
