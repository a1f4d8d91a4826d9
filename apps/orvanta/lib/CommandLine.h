#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrvantaAppOptions.h"

namespace orvanta {

// The program's command line.
struct CommandLine {
    OrvantaAppOptions options;
    bool help = false;
    bool startupReport = false;
    long frames = -1;  // frames to draw before stopping; -1: until the window closes
    // Reads the arguments; none, with a one-line reason, for a bad one.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error);
    static std::string usage();
};

}  // namespace orvanta
