#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace server {

// What the lobby's calls to the providers' services (log-in checks, payments) share.
class ProviderLink {
  public:
    // A service's base address as the lobby calls it: "localhost" as 127.0.0.1 (the stand-ins
    // listen there only, and "localhost" may resolve to ::1 first), no trailing '/'.
    static std::string reachable(std::string base);
    // A member of an answer as text: a string, or an integer written out; empty otherwise.
    static std::string text(const nlohmann::json& j, const char* key);
};

}  // namespace server
