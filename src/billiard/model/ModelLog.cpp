/*
 * Sends a model log line either to the sink set from outside or to the shared category logger's
 * call for its level.
 */
#include "billiard/model/ModelLog.h"

#include "common/utils/CategoryLogger.h"

namespace billiard {

namespace {
// A function-local static is built on first use, so logging during another file's static
// initialisation finds it ready.
ModelLog::Sink& sink() {
    static ModelLog::Sink s;
    return s;
}
}  // namespace

void ModelLog::setSink(Sink s) {
    sink() = std::move(s);
}

void ModelLog::write(Level level, const std::string& line) {
    common::CategoryLogger& log = common::CategoryLogger::shared();
    if (sink()) {
        sink()(level, log.redact(line));
        return;
    }
    switch (level) {
        case Level::Error:
            log.error(line);
            break;
        case Level::Info:
            log.info(line);
            break;
        case Level::Track:
            log.track(line);
            break;
    }
}

}  // namespace billiard
