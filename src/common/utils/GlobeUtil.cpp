/*
 * Holds the single debug switch instance and passes each finished trace line to the installed
 * sink, or to stderr with a newline while the sink is empty.
 */
#include "common/utils/GlobeUtil.h"

#include <cstdio>

namespace common {

namespace {
std::function<void(const std::string&)>& output() {
    // Built on first use, so start-up order does not matter.
    static std::function<void(const std::string&)> out;
    return out;
}
}  // namespace

GlobeUtil& GlobeUtil::getInstance() {
    static GlobeUtil instance;
    return instance;
}

void GlobeUtil::setOutput(std::function<void(const std::string&)> out) {
    output() = std::move(out);
}

void GlobeUtil::write(const std::string& line) {
    if (output()) {
        output()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace common
