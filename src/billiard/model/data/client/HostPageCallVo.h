#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace billiard {

// The body of "CALL_HOST_PAGE": a bridge operation of ExternalUtils by name and its positional
// arguments (none: no arguments). Names outside the bridge's own table are refused.
struct HostPageCallVo {
    explicit HostPageCallVo(std::string funcName = {},
                            std::optional<std::vector<std::string>> params = std::nullopt)
        : funcName(std::move(funcName)), params(std::move(params)) {}
    std::string funcName;
    std::optional<std::vector<std::string>> params;
};

}  // namespace billiard
