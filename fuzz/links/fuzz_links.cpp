// A launch link is whatever opened the app: anyone can craft one. The first byte sets the device
// (bit 0: iOS) and the log-in state (bit 1: a log-in waits for a token, bit 2: a token is held);
// the rest is lines: the reason, the link, then the action id. Whatever the link holds, it must
// not crash the parser, and it may hand over a token only while a log-in waits for one.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/ModelLog.h"
#include "billiard/model/OpenParamsUtils.h"

namespace {

using billiard::OpenParamsUtils;

void check(bool ok) {
    if (!ok) std::abort();
}

bool plainHost(const std::string& host) {
    for (unsigned char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        billiard::ModelLog::setSink([](billiard::ModelLog::Level, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::vector<std::string> lines{""};
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '\n' && lines.size() < 3)
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    const std::optional<std::string> reason = lines[0];
    std::vector<std::string> args(lines.begin() + 1, lines.end());

    const bool waits = flags & 2;
    bool tokenHeld = flags & 4;
    bool linkToken = false, fetched = false, called = false;
    OpenParamsUtils::Settings settings{"4242", "site.test", "social.test", bool(flags & 1)};
    OpenParamsUtils::Services services;
    services.hasAccessToken = [&] { return tokenHeld; };
    services.loginAwaitsToken = [&] { return waits; };
    services.setAccessToken = [&](const std::optional<std::string>& t) {
        if (t && !fetched) linkToken = true;
        tokenHeld = t.has_value();
    };
    services.fetchAccessToken = [&](std::function<void(const std::optional<std::string>&)> answer) {
        fetched = true;
        answer(std::nullopt);
    };
    services.logError = [](const std::string&) {};

    const auto result = OpenParamsUtils::processOpenParams(
        args.empty() ? std::nullopt : std::optional(args), reason, [&] { called = true; }, settings,
        services);
    check(!linkToken || waits);
    check(!called || result.needLogin);
    if (!args.empty()) {
        const std::string host = OpenParamsUtils::hostOf(args[0]);
        check(plainHost(host));
        (void)OpenParamsUtils::pathOf(args[0]);
        (void)OpenParamsUtils::splitQuery(args[0]);
        (void)OpenParamsUtils::hostMatches(host, "site.test");
    }
    return 0;
}
