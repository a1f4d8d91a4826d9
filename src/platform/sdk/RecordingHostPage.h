#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/HostPage.h"

namespace platform {

// Test double of the host page: records every call in order, answers from a script per function
// name (null by default), and lets a test play the page's later answers through the registered
// callbacks.
class RecordingHostPage final : public HostPage {
  public:
    struct Call {
        std::string function;
        nlohmann::json args;
    };

    nlohmann::json call(const std::string& function, const nlohmann::json& args = nullptr) override;
    void addCallback(const std::string& name, Callback fn) override;

    // The answer of every later call of function.
    void setAnswer(const std::string& function, nlohmann::json answer) {
        _answers[function] = std::move(answer);
    }
    // Runs the callback registered under name; false when there is none.
    bool invokeCallback(const std::string& name, const nlohmann::json& args = nullptr);

    const std::vector<Call>& calls() const { return _calls; }
    // The function names called, in order.
    std::vector<std::string> functionNames() const;
    size_t count(const std::string& function) const;
    bool hasCallback(const std::string& name) const { return _callbacks.count(name) > 0; }
    void clear() { _calls.clear(); }

  private:
    std::vector<Call> _calls;
    std::map<std::string, nlohmann::json> _answers;
    std::map<std::string, Callback> _callbacks;
};

}  // namespace platform
