#pragma once

#include <functional>
#include <string>

namespace billiard {

// Where the readers of server and stored records report what they had to fix (a value of the
// wrong type, a list of the wrong length, a number out of range). The game sends the lines to its
// error log, the lobby server to its own; without a sink they go to the standard error stream.
// The lines name records, fields and types, never a field's value.
class RecordLog {
  public:
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);
    static void write(const std::string& line);
};

}  // namespace billiard
