#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/ExtensionContext.h"

namespace platform {

// Test double of an extension: records every call, answers from a script of results by function
// name (null for the rest), and lets a test play statuses, which it sends at once.
class RecordingExtensionContext final : public ExtensionContext {
  public:
    struct Call {
        std::string function;
        nlohmann::json args;
    };

    explicit RecordingExtensionContext(std::string id) : _id(std::move(id)) {}
    std::string extensionId() const override { return _id; }
    nlohmann::json call(const std::string& function, const nlohmann::json& args) override {
        calls.push_back({function, args});
        auto it = results.find(function);
        return it == results.end() ? nlohmann::json() : it->second;
    }
    void setStatusListener(StatusListener listener) override { _listener = std::move(listener); }
    void dispose() override { disposed = true; }

    // Sends a status as the native side would; nothing once disposed.
    void playStatus(const std::string& code, const std::string& level = {}) {
        if (disposed) return;
        if (auto fn = _listener) fn(code, level);
    }
    std::vector<std::string> functions() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.function);
        return out;
    }

    std::map<std::string, nlohmann::json> results;
    std::vector<Call> calls;
    bool disposed = false;

  private:
    std::string _id;
    StatusListener _listener;
};

}  // namespace platform
