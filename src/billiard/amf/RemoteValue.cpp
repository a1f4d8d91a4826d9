#include "billiard/amf/RemoteValue.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include "billiard/amf/RemotingClientOption.h"

namespace billiard {

std::string remoteValueText(const RemoteValue& v) {
    if (!v.has_value()) return "null";
    if (auto p = std::any_cast<std::string>(&v)) return *p;
    if (auto p = std::any_cast<const char*>(&v)) return *p;
    if (auto p = std::any_cast<int32_t>(&v)) return std::to_string(*p);
    if (auto p = std::any_cast<uint32_t>(&v)) return std::to_string(*p);
    if (auto p = std::any_cast<int64_t>(&v)) return std::to_string(*p);
    if (auto p = std::any_cast<bool>(&v)) return *p ? "true" : "false";
    if (auto p = std::any_cast<double>(&v)) {
        std::ostringstream os;
        os.precision(17);
        os << *p;
        return os.str();
    }
    if (auto p = std::any_cast<std::vector<RemoteValue>>(&v)) {
        std::string s;
        for (size_t i = 0; i < p->size(); ++i) s += (i ? "," : "") + remoteValueText((*p)[i]);
        return s;
    }
    return "[object]";
}

std::string RemotingFaultValue::text() const {
    switch (kind) {
        case Kind::Code: return std::to_string(code);
        case Kind::Report: return "[FaultEvent type=" + report.type + " status=" + std::to_string(report.statusCode) + "]";
        case Kind::None: return "null";
    }
    return "null";
}

std::string RemotingClientOption::toString() const {
    std::string args;
    if (params) {
        for (size_t i = 0; i < params->size(); ++i) args += (i ? "," : "") + remoteValueText((*params)[i]);
    }
    return "{RemotingClientOption : " + method + " : " + destination + " : " + args + "}";
}

}  // namespace billiard
