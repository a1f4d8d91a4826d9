/*
 * Loads the time mode's numbers from XML and keeps the best games as JSON in the store reached
 * through MatchServices. The stored object has one slot per kind in _SAVE_TYPES, and a slot holds
 * a whole game's record, not just the winning number; playCount sits beside them. saveGameRecord
 * merges a finished game into the slots, and the two getters read a single number back out of its
 * slot. The records are not cached: these calls read the store afresh.
 */
#include "billiard/model/game/time/TimeModeConfigProxy.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "billiard/model/game/MatchServices.h"
#include "common/math/Math2.h"

namespace billiard {

TimeModeConfigProxy* TimeModeConfigProxy::_proxy = nullptr;

namespace {

int whole(const pugi::xml_node& n, const char* attr) {
    // A fraction is cut; text that is no number reads as 0.
    return common::Math2::toInt(n.attribute(attr).as_double(0));
}

// Wrong shapes read as 0, so damaged records do not throw here: a non-object, a missing key and a
// text value such as "12" all give 0.
double numberOf(const nlohmann::json& rec, const char* key) {
    if (!rec.is_object()) return 0;
    auto it = rec.find(key);
    return it != rec.end() && it->is_number() ? it->get<double>() : 0;
}

double wallMs() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

}  // namespace

TimeModeConfigProxy::TimeModeConfigProxy() : platform::mvc::Proxy(NAME) { _proxy = this; }

TimeModeConfigProxy::~TimeModeConfigProxy() {
    if (_proxy == this) _proxy = nullptr;
}

void TimeModeConfigProxy::init(const pugi::xml_node& n) {
    _roomType = n.attribute("type").as_string("");
    _timeLimit = whole(n, "timeLimit");
    _addTime = whole(n, "addTime");
    _pointBase = whole(n, "pointBase");
    _pointWithStar = whole(n, "pointWithStar");
    _pointWithBall = whole(n, "pointWithBall");
    _comboMCount = whole(n, "comboMCount");
    _comboMAdd = n.attribute("comboMAdd").as_double(0);
    // Text such as "nan" may parse to a non-finite value, which would spread through any sum or
    // product it enters.
    if (!std::isfinite(_comboMAdd)) _comboMAdd = 0;
    _sameInMAdd = whole(n, "sameInMAdd");
    _sameInOverBalls = whole(n, "sameInOverBalls");
    _guideSubM = whole(n, "guideSubM");
    _guideSubT = whole(n, "guideSubT");
    _restoreBalls = whole(n, "restoreBalls");
    _useAimAddT = whole(n, "useAimAddT");
}

// Goes through init like a configured element, so both sources get the same conversions.
void TimeModeConfigProxy::initShipped() {
    pugi::xml_document doc;
    doc.load_string(
        R"(<timeMode type="119806" timeLimit="120" addTime="5" pointBase="100" pointWithStar="50" pointWithBall="100" )"
        R"(comboMCount="4" comboMAdd="0.5" sameInMAdd="1" sameInOverBalls="2" guideSubM="1" guideSubT="30" )"
        R"(restoreBalls="5" useAimAddT="25"/>)");
    init(doc.child("timeMode"));
}

void TimeModeConfigProxy::saveGameRecord(int score, int time, int hitCount, int hitInPocket, int inPocketBalls,
                                         double mul, int combo, int rack) {
    auto& svc = MatchServices::current();
    auto stored = svc.getConfigFromSO(HIGH_TIMEMODE);
    // Same order as _SAVE_TYPES, since the loops below pair values and kinds by index.
    const double values[8] = {double(score), double(time), double(hitCount), double(hitInPocket),
                              double(inPocketBalls), mul, double(combo), double(rack)};
    nlohmann::json obj = stored && stored->is_object() ? *stored : nlohmann::json::object();
    const bool none = !stored || !stored->is_object();
    bool any = false;
    bool take[8] = {};
    for (size_t i = 0; i < 8; ++i) {
        const char* kind = _SAVE_TYPES[i];
        if (none) {
            take[i] = true;
        } else {
            auto it = obj.find(kind);
            const double old = it != obj.end() ? numberOf(*it, kind) : 0;
            // A tie keeps the older record; a missing slot is taken even by a 0.
            take[i] = old < values[i] || it == obj.end();
        }
        any = any || take[i];
    }
    if (!any) return;
    nlohmann::json rec = {{"score", score},         {"time", time},   {"hitCount", hitCount},
                          {"inPocketHitCount", hitInPocket}, {"inPocketBalls", inPocketBalls},
                          {"multiplier", mul},      {"combo", combo}, {"rack", rack},
                          {"playTime", _now ? _now() : wallMs()}};
    // An improved kind gets the full record: with score 900 and time 100 stored, a game of 950 and
    // 80 replaces the score slot, its time of 80 included, and leaves the time slot alone.
    for (size_t i = 0; i < 8; ++i)
        if (take[i]) obj[_SAVE_TYPES[i]] = rec;
    std::int64_t count = 0;
    if (!none) {
        auto pc = obj.find("playCount");
        // A stored count from outside may be negative or huge; it never wraps or overflows.
        if (pc != obj.end() && pc->is_number_integer())
            count = pc->is_number_unsigned()
                        ? static_cast<std::int64_t>(std::min<std::uint64_t>(pc->get<std::uint64_t>(), INT32_MAX))
                        : pc->get<std::int64_t>();
        // Stopping one below the int maximum leaves room for the + 1 further down; a stored -5
        // becomes 0 and is saved as 1.
        count = std::clamp<std::int64_t>(count, 0, std::numeric_limits<int>::max() - 1);
    }
    obj["playCount"] = static_cast<int>(count + 1);
    svc.setConfigToSO(HIGH_TIMEMODE, obj);
}

int TimeModeConfigProxy::getHighScore() const {
    auto stored = MatchServices::current().getConfigFromSO(HIGH_TIMEMODE);
    if (!stored || !stored->is_object() || !stored->contains("score")) return 0;
    // The outer "score" is the slot, the inner one the number within that game's record.
    return common::Math2::toInt(numberOf((*stored)["score"], "score"));
}

int TimeModeConfigProxy::getHighTime() const {
    auto stored = MatchServices::current().getConfigFromSO(HIGH_TIMEMODE);
    if (!stored || !stored->is_object() || !stored->contains("time")) return 0;
    return common::Math2::toInt(numberOf((*stored)["time"], "time"));
}

}  // namespace billiard
