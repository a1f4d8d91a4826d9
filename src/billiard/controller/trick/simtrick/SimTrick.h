#pragma once

#include <cstddef>
#include <string>

namespace billiard {

// `orvanta-sim trick`: reads a trick and an optional solution as JSON, judges it with TrickJudge
// and prints the verdict as JSON (doubles in shortest round-trip form, so runs compare byte for
// byte).
//
// Input: "trickType", "shotLimit", "options" (text); the layout as one of "ballStr" (a balls
// string), "layoutBytes" (hexadecimal of the server's layout bytes) or "balls" (a list of
// {"number", "state", "renderType", "positionX", "positionY"}); the solution, optional, as one of
// "shots" (a list of {"plyaerId", "power", "guideBallPosition", "velocity", "guideBallPoint"}),
// "shotsStr" (a shots string) or "shotBytes" (hexadecimal of the server's shot bytes).
class SimTrick {
  public:
    static constexpr std::size_t MAX_INPUT_BYTES = 1u << 20;
    static constexpr std::size_t MAX_SHOTS = 1000;

    struct Result {
        int status = 0;   // 0 answered, 2 malformed input
        std::string out;  // the verdict, one JSON object and a line feed
        std::string err;  // one line when status is 2
    };
    static Result run(const std::string& input);
};

}  // namespace billiard
