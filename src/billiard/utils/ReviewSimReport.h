#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace billiard {

// The report of `orvanta-sim review`: a stored review read with ReviewUtils and re-simulated, the
// whole game and each asked clip, as JSON with every double in shortest round-trip form.
class ReviewSimReport {
  public:
    struct Result {
        int status = 0;   // 0 fine, 2 bad input
        std::string out;  // JSON
        std::string err;  // one line when status is not 0
    };
    // Input: {"gameDatas": text, "specDatas": text, "clips": [ids]} (clips optional: all).
    static Result run(const std::string& input);
    // The same, with where a replay of it on the table left the balls in play, printed after
    // finalBallsStr as replayFinalBallsStr.
    static Result run(const std::string& input, const std::optional<std::string>& replayFinalBallsStr);
};

}  // namespace billiard
