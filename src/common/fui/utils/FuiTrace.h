#pragma once

#include <functional>
#include <string>

namespace common {

// The trace output of the UI helpers: lines that tell a developer about a layout or lookup
// that went wrong. stderr unless a sink is set; the count serves tests.
class FuiTrace {
  public:
    static void trace(const std::string& line);
    static void setSink(std::function<void(const std::string&)> sink);
    static size_t count();
    static const std::string& last();
    static void reset();
};

}  // namespace common
