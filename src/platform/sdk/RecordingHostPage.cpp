/*
 * Plays the host page for tests. Calls are logged and answered at once from a table of prepared
 * results, while the page's later answers are played by running callbacks registered by name.
 */
#include "platform/sdk/RecordingHostPage.h"

#include <algorithm>

namespace platform {

nlohmann::json RecordingHostPage::call(const std::string& function, const nlohmann::json& args) {
    _calls.push_back({function, args});
    auto it = _answers.find(function);
    return it == _answers.end() ? nlohmann::json() : it->second;
}

// A second registration under the same name replaces the first.
void RecordingHostPage::addCallback(const std::string& name, Callback fn) {
    _callbacks[name] = std::move(fn);
}

bool RecordingHostPage::invokeCallback(const std::string& name, const nlohmann::json& args) {
    auto it = _callbacks.find(name);
    // A name registered with an empty function counts as having no callback here, although
    // hasCallback() reports it.
    if (it == _callbacks.end() || !it->second) return false;
    // A callback may register again under its own name: call a copy.
    Callback fn = it->second;
    fn(args);
    return true;
}

std::vector<std::string> RecordingHostPage::functionNames() const {
    std::vector<std::string> names;
    for (const auto& c : _calls) names.push_back(c.function);
    return names;
}

size_t RecordingHostPage::count(const std::string& function) const {
    return static_cast<size_t>(
        std::count_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.function == function; }));
}

}  // namespace platform
