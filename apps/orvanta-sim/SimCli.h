#pragma once

#include <cstddef>
#include <string>

namespace orvanta_sim {

struct SimCliResult {
    int status = 0;   // 0 fine, 2 bad input
    std::string out;  // JSON
    std::string err;  // one line when status is not 0
};

// The headless tool: `resim` replays shots with the re-simulation, `table` with the live table's
// step loop. Input and output are JSON; doubles are written in shortest round-trip form so that
// runs compare byte for byte.
class SimCli {
  public:
    static constexpr std::size_t MAX_SHOTS = 10000;
    // Larger inputs are refused before they are parsed.
    static constexpr std::size_t MAX_INPUT_BYTES = 16u << 20;

    static SimCliResult run(const std::string& command, const std::string& input);
    // Reads and checks the input as run() does, without simulating: status 0 and no output for an
    // input run() would play, otherwise run()'s error.
    static SimCliResult check(const std::string& command, const std::string& input);
};

}  // namespace orvanta_sim
