#pragma once

#include <functional>
#include <string>

namespace billiard {

// Where the model objects of the shell write their log lines until the category logger takes
// them over: error lines go to standard error by default, the rest is dropped.
class ModelLog {
  public:
    enum class Level { Error, Info, Track };
    using Sink = std::function<void(Level, const std::string&)>;

    static void setSink(Sink sink);
    static void error(const std::string& line) { write(Level::Error, line); }
    static void info(const std::string& line) { write(Level::Info, line); }
    static void track(const std::string& line) { write(Level::Track, line); }

  private:
    static void write(Level level, const std::string& line);
};

}  // namespace billiard
