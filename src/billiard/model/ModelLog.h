#pragma once

#include <functional>
#include <string>

namespace billiard {

// Where the model objects of the shell write their log lines: the shared category logger
// (common::CategoryLogger, the one DebugMediator fronts), so they are stamped, masked and kept
// like every other line from the first one on. Error lines reach the trace output and the kept
// debug text; info and track lines only while the debug switch is on.
class ModelLog {
  public:
    enum class Level { Error, Info, Track };
    // A sink set here takes the lines instead (tests); they reach it already masked.
    using Sink = std::function<void(Level, const std::string&)>;

    static void setSink(Sink sink);
    static void error(const std::string& line) { write(Level::Error, line); }
    static void info(const std::string& line) { write(Level::Info, line); }
    static void track(const std::string& line) { write(Level::Track, line); }

  private:
    static void write(Level level, const std::string& line);
};

}  // namespace billiard
