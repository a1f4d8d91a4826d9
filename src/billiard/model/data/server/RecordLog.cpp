/*
 * Passes a line to the sink or, when none is set, to standard error.
 */
#include "billiard/model/data/server/RecordLog.h"

#include <cstdio>

namespace billiard {

namespace {
RecordLog::Sink& sink() {
    // Created on first use, so it also works during static start-up.
    static RecordLog::Sink s;
    return s;
}
}  // namespace

void RecordLog::setSink(Sink s) {
    sink() = std::move(s);
}

void RecordLog::write(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace billiard
