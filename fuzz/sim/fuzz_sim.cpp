// The headless tool reads JSON anyone can hand it. The first byte picks the command (resim,
// table, aim); the rest is the input. Every input is checked; one the check accepts is run when
// it is short enough to run in a fuzzing step, and then the run must answer it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SimCli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const commands[] = {"resim", "table", "aim"};
    const std::string command = commands[data[0] % 3];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const orvanta_sim::SimCliResult checked = orvanta_sim::SimCli::check(command, input);
    if (checked.status != 0) {
        if (checked.err.empty() || checked.err.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // a few shots at most: a shot runs up to the step cap, which is long for one fuzzing step
    size_t shots = 0;
    for (size_t at = input.find("\"power\""); at != std::string::npos; at = input.find("\"power\"", at + 1))
        ++shots;
    if (command != "aim" && shots > 2) return 0;
    const orvanta_sim::SimCliResult ran = orvanta_sim::SimCli::run(command, input);
    // an aim has nothing left to refuse once checked; a replay may still stop with a reason
    if (command == "aim" ? ran.status != 0 : ran.status != 0 && ran.err.empty()) std::abort();
    if (ran.status == 0 && ran.out.empty()) std::abort();
    return 0;
}
