#pragma once

#include <any>
#include <string>

namespace billiard {

// One argument or answer of a remote call, as the transport hands it over: a plain value (int,
// unsigned, bool, double, text, list) or a shared pointer to a record type that the AMF alias
// registry knows. An empty value is the AMF null. The transport does the AMF3 encoding.
using RemoteValue = std::any;

// A point in time as AMF3 carries it: ms since 1970.
struct RemoteDate {
    double ms = 0;
};

// A short text form for log lines.
std::string remoteValueText(const RemoteValue& v);

}  // namespace billiard
