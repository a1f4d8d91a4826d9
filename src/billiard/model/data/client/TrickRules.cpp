/*
 * Turns a trick's options text into the flags that play checks and into the short codes for
 * display. Both paths parse through parseObject, which reports a reason instead of throwing, and
 * then read integer members by key. The legacy key cuts both short: forPlay then sets only the
 * cue-ball placement, and ruleCodesOf returns no codes.
 */
#include "billiard/model/data/client/TrickRules.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace billiard {

namespace {

constexpr const char* kLegacyKey = "lockGuideball";

std::optional<nlohmann::json> parseObject(const std::string& options, std::string& error) {
    // The false argument turns exceptions off, so malformed text comes back as a discarded value
    // that must be tested before use.
    nlohmann::json parsed = nlohmann::json::parse(options, nullptr, false);
    if (parsed.is_discarded()) {
        error = "trick options are not JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        error = "trick options are not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

// An integer option; anything else reads as absent, which leaves its rule off.
std::optional<long long> intKey(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    // Only a JSON integer passes: 1.0, true and "1" all count as absent.
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

bool is(const nlohmann::json& o, const char* key, long long value) {
    auto v = intKey(o, key);
    return v && *v == value;
}

}  // namespace

TrickRules TrickRules::forPlay(const std::string& options) {
    TrickRules r;
    auto parsed = parseObject(options, r.error);
    if (!parsed) return r;
    r.readable = true;
    const auto& o = *parsed;
    if (auto it = o.find(kLegacyKey); it != o.end()) {
        r.legacy = true;
        // A value that is neither boolean nor number, such as null or "1", counts as unlocked and
        // so allows free placement.
        const bool locked = it->is_boolean() ? it->get<bool>() : (it->is_number() && it->get<double>() != 0);
        r.freePlacement = !locked;
        return r;
    }
    // gb 3 sets both flags, because kitchenLock only narrows a placement that freePlacement has
    // allowed.
    r.freePlacement = is(o, "gb", 1) || is(o, "gb", 3);
    r.kitchenLock = is(o, "gb", 3);
    r.numberedFirst = is(o, "st", 2);
    r.yellowFirst = is(o, "st", 3);
    r.shootInOrder = is(o, "sio", 1);
    r.potInOrder = is(o, "pio", 1);
    r.yellowNotMoved = is(o, "ynm", 1);
    return r;
}

bool TrickRules::renumbers(int trickType) const {
    return legacy && trickType != 1;
}

std::vector<std::string> TrickRules::ruleCodes(const std::string& options, std::string* error) {
    std::string why;
    auto parsed = parseObject(options, why);
    if (!parsed) {
        if (error) *error = why;
        return {};
    }
    return ruleCodesOf(*parsed);
}

std::vector<std::string> TrickRules::ruleCodesOf(const nlohmann::json& o) {
    std::vector<std::string> codes;
    if (!o.is_object() || o.contains(kLegacyKey)) return codes;
    // st 0 and 1 add no code, while st 2 becomes "st2".
    if (auto st = intKey(o, "st"); st && *st > 1) codes.push_back("st" + std::to_string(*st));
    if (is(o, "sio", 1)) codes.push_back("sio");
    if (is(o, "pio", 1)) codes.push_back("pio");
    if (is(o, "ynm", 1)) codes.push_back("ynm");
    return codes;
}

}  // namespace billiard
