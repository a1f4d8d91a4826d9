#include "billiard/model/ModelLog.h"

#include <iostream>

namespace billiard {

namespace {
ModelLog::Sink& sink() {
    static ModelLog::Sink s;
    return s;
}
}  // namespace

void ModelLog::setSink(Sink s) {
    sink() = std::move(s);
}

void ModelLog::write(Level level, const std::string& line) {
    if (sink()) {
        sink()(level, line);
    } else if (level == Level::Error) {
        std::cerr << "[error] " << line << std::endl;
    }
}

}  // namespace billiard
