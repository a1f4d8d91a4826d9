#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace billiard {

// The extra rules of a trick as play reads them from the trick's options text, and the rule codes
// the screens show. Options come from other players through the server, so nothing here trusts
// them: a text that is not a JSON object turns every rule off and says why in `error`, for the
// caller to log.
struct TrickRules {
    // The options text was a JSON object.
    bool readable = false;
    // The old form with the key "lockGuideball": no other rule applies and layouts other than
    // the one-ball type are renumbered when laid out.
    bool legacy = false;
    bool freePlacement = false;   // the cue ball may be placed before the first shot
    bool kitchenLock = false;     // ... inside the kitchen only
    bool numberedFirst = false;   // the first ball hit must be a numbered ball
    bool yellowFirst = false;     // the first ball hit must be a yellow ball
    bool shootInOrder = false;    // the first ball hit must be the next number in order
    bool potInOrder = false;      // targets must drop in number order
    bool yellowNotMoved = false;  // no yellow ball may leave its start position
    std::string error;

    // The rules a trick attempt plays by.
    static TrickRules forPlay(const std::string& options);
    // Whether a layout of this trick is renumbered when it is laid out for play.
    bool renumbers(int trickType) const;

    // The rule codes, in the order they are shown: "st2" or "st3", then "sio", "pio", "ynm". None
    // for legacy options or a text that is not a JSON object (then `error`, when given, says why).
    static std::vector<std::string> ruleCodes(const std::string& options, std::string* error = nullptr);
    static std::vector<std::string> ruleCodesOf(const nlohmann::json& parsed);
};

}  // namespace billiard
