/*
 * Holds the trace updates that do more than append: shown percentages only rise, a file has one
 * source and a moment keeps its first time.
 */
#include "billiard/controller/init/StartupTrace.h"

namespace billiard {

void StartupTrace::percent(uint32_t value) {
    _reported.push_back(value);
    const uint32_t shown = _shown.empty() ? 0 : _shown.back();  // the screen starts at 0
    // Reports of 5, 3, 5 and 9 are all kept as reported, but only 5 and 9 are shown.
    if (value > shown) _shown.push_back(value);
}

void StartupTrace::configSource(const std::string& file, const std::string& source) {
    for (auto& [f, s] : _sources) {
        if (f == file) {
            s = source;
            return;
        }
    }
    _sources.emplace_back(file, source);
}

void StartupTrace::mark(const std::string& moment, int64_t ms) {
    if (!at(moment)) _moments.emplace_back(moment, ms);
}

std::optional<int64_t> StartupTrace::at(const std::string& moment) const {
    for (const auto& [m, ms] : _moments)
        if (m == moment) return ms;
    return std::nullopt;
}

}  // namespace billiard
