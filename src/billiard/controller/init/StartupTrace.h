#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace billiard {

// What one start-up did, in order: the loading percentages, the proxies and commands it
// registered, where each configuration file came from, the error lines, the moments it reached
// and where it stopped. The start-up report and the tests read it.
class StartupTrace {
  public:
    // A percentage reported to the loading screen; it shows only those above the one shown.
    void percent(uint32_t value);
    const std::vector<uint32_t>& reportedPercents() const { return _reported; }
    const std::vector<uint32_t>& shownPercents() const { return _shown; }

    void proxy(const std::string& name) { _proxies.push_back(name); }
    const std::vector<std::string>& proxies() const { return _proxies; }
    // A command registered: notification value and command class.
    void command(const std::string& notification, const std::string& className) {
        _commands.emplace_back(notification, className);
    }
    const std::vector<std::pair<std::string, std::string>>& commands() const { return _commands; }
    // A configuration file taken in: "stored" or "package".
    void configSource(const std::string& file, const std::string& source);
    const std::vector<std::pair<std::string, std::string>>& configSources() const { return _sources; }

    void error(const std::string& line) { _errors.push_back(line); }
    const std::vector<std::string>& errors() const { return _errors; }

    // A named moment ("ready", "firstScene", "interactive"...) at ms of the clock; the first
    // report of a moment counts.
    void mark(const std::string& moment, int64_t ms);
    std::optional<int64_t> at(const std::string& moment) const;
    const std::vector<std::pair<std::string, int64_t>>& moments() const { return _moments; }

    // A notification start-up watches for, with what it carried and when.
    struct Note {
        std::string name;
        std::string detail;
        int64_t ms = 0;
    };
    void note(std::string name, std::string detail, int64_t ms) {
        _notes.push_back({std::move(name), std::move(detail), ms});
    }
    const std::vector<Note>& notes() const { return _notes; }

    void firstScene(const std::string& name) {
        if (_firstScene.empty()) _firstScene = name;
    }
    const std::string& firstScene() const { return _firstScene; }

    // Start-up stopped at this step; the first failure counts.
    void fail(const std::string& step) {
        if (!_failure) _failure = step;
    }
    const std::optional<std::string>& failure() const { return _failure; }

  private:
    std::vector<uint32_t> _reported, _shown;
    std::vector<std::string> _proxies;
    std::vector<std::pair<std::string, std::string>> _commands;
    std::vector<std::pair<std::string, std::string>> _sources;
    std::vector<std::string> _errors;
    std::vector<std::pair<std::string, int64_t>> _moments;
    std::vector<Note> _notes;
    std::string _firstScene;
    std::optional<std::string> _failure;
};

}  // namespace billiard
