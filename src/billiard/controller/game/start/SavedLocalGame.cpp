/*
 * Reads a stored local game from JSON into a plain struct. Only the outer shape is strict: without
 * an object holding an array of 16 balls there is no result. The other fields go through small
 * typed helpers that fall back on a missing or wrongly typed value, so one damaged field does not
 * cost the player the whole save.
 */
#include "billiard/controller/game/start/SavedLocalGame.h"

#include <algorithm>

#include "billiard/ball/BallData.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {

using json = nlohmann::json;

int intOf(const json& obj, const char* key, int fallback = 0) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return fallback;
    return common::Math2::toInt(it->get<double>());
}

double realOf(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Entries that are not numbers are dropped and later ones move up: [1, "x", 3] gives [1, 3].
std::vector<int> intList(const json& v) {
    std::vector<int> out;
    if (!v.is_array()) return out;
    for (const auto& e : v)
        if (e.is_number()) out.push_back(common::Math2::toInt(e.get<double>()));
    return out;
}

// Counts read from a save may come from anywhere: a negative one reads as 0.
int countOf(const json& obj, const char* key) {
    return std::max(0, intOf(obj, key));
}

}  // namespace

std::optional<SavedLocalGame> SavedLocalGame::read(const json& s) {
    if (!s.is_object()) return std::nullopt;
    auto ballsIt = s.find("balls");
    if (ballsIt == s.end() || !ballsIt->is_array() || ballsIt->size() != 16) return std::nullopt;
    SavedLocalGame g;
    auto room = s.find("roomType");
    // The room type may be stored as text or as a number: "12" and 12 both give "12", and a
    // missing one gives "0".
    g.roomType = room != s.end() && room->is_string() ? room->get<std::string>()
                                                      : std::to_string(intOf(s, "roomType"));
    if (auto it = s.find("gameType"); it != s.end() && it->is_number()) g.gameType = intOf(s, "gameType");
    if (auto it = s.find("useAimTools"); it != s.end() && it->is_array()) {
        auto tools = intList(*it);
        for (auto& t : tools) t = std::max(0, t);
        g.aimTools = std::move(tools);
    }
    g.robot = countOf(s, "robot");
    // Without a hitCounts object the total stays unset; with one that lacks the key "2" it is 0.
    if (auto it = s.find("hitCounts"); it != s.end() && it->is_object()) g.totalHits = countOf(*it, "2");
    g.currCombo = countOf(s, "currCombo");
    g.maxCombo = countOf(s, "maxCombo");
    if (auto it = s.find("fouls"); it != s.end() && it->is_object())
        for (auto f = it->begin(); f != it->end(); ++f) g.fouls[f.key()] = intList(f.value());
    // Only the first entry counts, and a number other than 0 reads as 1.
    if (auto it = s.find("closeDatas");
        it != s.end() && it->is_array() && !it->empty() && (*it)[0].is_number())
        g.closed8Ball = (*it)[0].get<double>() == 0 ? 0 : 1;
    for (const auto& b : *ballsIt) {
        // The size check above counts entries of every kind, so the result can hold fewer than 16
        // balls.
        if (!b.is_object()) continue;
        BallSimpleDataVo v;
        v.number = intOf(b, "number");
        v.state = intOf(b, "state", BallData::nSTATE_IN_PLAY);
        // A ball out of play keeps the default position, whatever the save says.
        if (v.state == BallData::nSTATE_IN_PLAY) {
            v.positionX = realOf(b, "x");
            v.positionY = realOf(b, "y");
        }
        g.balls.push_back(v);
    }
    return g;
}

}  // namespace billiard
