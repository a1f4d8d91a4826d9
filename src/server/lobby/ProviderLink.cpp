/*
 * Normalises the providers' service addresses and reads single members of their JSON answers as
 * plain strings.
 */
#include "server/lobby/ProviderLink.h"

namespace server {

std::string ProviderLink::reachable(std::string base) {
    const std::string local = "://localhost";
    if (auto at = base.find(local); at != std::string::npos) base.replace(at, local.size(), "://127.0.0.1");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string ProviderLink::text(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return {};
}

}  // namespace server
