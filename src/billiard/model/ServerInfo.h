#pragma once

#include <string>

#include "platform/amf/AmfValue.h"

namespace billiard {

// One entry of the server list: the lobby host and the content host for a language.
struct ServerInfo {
    static constexpr const char* ALIAS = "ServerInfo";
    std::string serverAddr;
    std::string lang;
    std::string cdn;

    bool operator==(const ServerInfo&) const = default;
    platform::AmfValue toAmf() const;
    // Any object with the three fields (typed or not, as older stores wrote it); none otherwise.
    static bool fromAmf(const platform::AmfValue& v, ServerInfo& out);
};

}  // namespace billiard
