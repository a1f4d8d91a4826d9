/*
 * Keeps one process-wide state: a traced line raises the count and is stored as the last line
 * before it goes to the sink, or to stderr when no sink is set.
 */
#include "common/fui/utils/FuiTrace.h"

#include <cstdio>

namespace common {

namespace {
struct State {
    std::function<void(const std::string&)> sink;
    size_t count = 0;
    std::string last;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

void FuiTrace::trace(const std::string& line) {
    auto& s = st();
    ++s.count;
    s.last = line;
    if (s.sink) {
        s.sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// An empty function brings stderr output back.
void FuiTrace::setSink(std::function<void(const std::string&)> sink) {
    st().sink = std::move(sink);
}
size_t FuiTrace::count() {
    return st().count;
}
const std::string& FuiTrace::last() {
    return st().last;
}
// Leaves the sink in place, so a test that set one must clear it separately.
void FuiTrace::reset() {
    st().count = 0;
    st().last.clear();
}

}  // namespace common
