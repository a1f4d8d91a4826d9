/*
 * Turns the level element of the configuration into tables complete enough to index without
 * further checks, and serves them by level. Parsing fills gaps from the shipped tables; lookups
 * clamp the level first and then turn it from 1-based into a row index. Readers get the installed
 * tables, or the shipped ones while nothing is installed.
 */
#include "billiard/controller/game/robot/RobotConfig.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace billiard {

namespace {

// Not owned: the installed object must stay alive until another one, or null, takes its place.
const RobotConfig* installed = nullptr;

// An item that does not start with a number becomes 0 instead of being skipped, so later values
// keep their positions: "3,x,7" gives 3, 0, 7. Empty text gives an empty list.
std::vector<int> parseList(const std::string& text) {
    std::vector<int> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str()) v = 0;
        v = std::clamp<long>(v, -1000000, 1000000);
        out.push_back(static_cast<int>(v));
    }
    return out;
}

// Missing values come from the same positions of the fallback: four values for a row of six keep
// the fallback's entries 4 and 5. Surplus values are ignored.
template <size_t N>
void fill(std::array<int, N>& dst, const std::vector<int>& src, const std::array<int, N>& fallback, const char* what,
          std::vector<std::string>* warnings) {
    if (src.size() < N && warnings) warnings->push_back(std::string("robotCofing ") + what + " is short");
    for (size_t i = 0; i < N; ++i) dst[i] = i < src.size() ? src[i] : fallback[i];
}

}  // namespace

RobotConfig RobotConfig::shipped() {
    RobotConfig c;
    c.gates = {{0, 0, 101, 101, 101, 101}, {0, 0, 80, 101, 101, 101}, {0, 0, 60, 90, 101, 101},
               {0, 0, 45, 70, 90, 101},    {0, 0, 30, 55, 75, 95},     {0, 0, 20, 40, 60, 85},
               {0, 0, 10, 25, 45, 70},     {0, 0, 5, 15, 30, 50},      {0, 0, 0, 5, 15, 30},
               {0, 0, 0, 0, 0, 10}};
    c.aimJam = {45, 32, 24, 18, 13, 9, 6, 4, 3, 2};
    c.typePoint = {0, 60, 30, 20, 10, 0, 0, 0, 0, -20};
    c.aimTools = {0, 8, 6, 0, 7, 9};
    return c;
}

RobotConfig RobotConfig::fromXml(const pugi::xml_node& node, std::vector<std::string>* warnings) {
    const RobotConfig def = shipped();
    RobotConfig c;
    fill(c.typePoint, parseList(node.attribute("typePoint").as_string()), def.typePoint, "typePoint", warnings);
    fill(c.aimTools, parseList(node.attribute("aimTools").as_string()), def.aimTools, "aimTools", warnings);
    std::array<int, 6> never{0, 0, 101, 101, 101, 101};
    for (auto row : node.children("type")) {
        std::array<int, 6> r{};
        fill(r, parseList(row.attribute("val").as_string()), never, "gate row", warnings);
        c.gates.push_back(r);
    }
    c.aimJam = parseList(node.attribute("aimJam").as_string());
    if (c.gates.empty()) {
        if (warnings) warnings->push_back("robotCofing has no gate rows");
        c.gates = def.gates;
    }
    // One jitter per gate row; a missing one repeats the last (or the shipped first).
    if (c.aimJam.size() < c.gates.size()) {
        if (warnings) warnings->push_back("robotCofing aimJam is short");
        // With ten rows and the list 45,32,24, levels 4 to 10 all get 24.
        int last = c.aimJam.empty() ? def.aimJam.front() : c.aimJam.back();
        c.aimJam.resize(c.gates.size(), last);
    }
    return c;
}

int RobotConfig::clampLevel(int level) const {
    const int rows = static_cast<int>(gates.size());
    // The upper bound stays at 1 even without rows, because clamp needs a low bound that is not
    // above the high one.
    return std::clamp(level, 1, std::max(rows, 1));
}

const std::array<int, 6>& RobotConfig::gateRow(int level) const {
    static const std::array<int, 6> never{0, 0, 101, 101, 101, 101};
    if (gates.empty()) return never;
    return gates[static_cast<size_t>(clampLevel(level) - 1)];
}

int RobotConfig::aimJamOf(int level) const {
    if (aimJam.empty()) return 0;
    size_t i = static_cast<size_t>(clampLevel(level) - 1);
    // The fields are public, so the list may be shorter than the rows; the index stops at its last
    // entry, and a negative jitter reads as 0.
    return std::max(0, aimJam[std::min(i, aimJam.size() - 1)]);
}

const RobotConfig& RobotConfig::current() {
    static const RobotConfig def = shipped();
    return installed ? *installed : def;
}

void RobotConfig::install(const RobotConfig* config) { installed = config; }

}  // namespace billiard
