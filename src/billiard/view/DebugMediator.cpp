#include "billiard/view/DebugMediator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>

#include "billiard/configs/CC.h"
#include "common/utils/DateTimeUtils.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define ORV_HAS_BACKTRACE 1
#endif

namespace billiard {

namespace {

struct LoggerState {
    std::string debugTxt;
    DebugMediator* panel = nullptr;
    std::function<void(const std::string&)> sink;
    std::function<int64_t()> now;
    bool showDebugInfo = CC::SHOW_DEBUG_INFO;
    std::vector<std::string> secrets;
};

LoggerState& st() {
    static LoggerState s;
    return s;
}

int64_t nowMs() { return st().now ? st().now() : common::DateTimeUtils::nowMs(); }

}  // namespace

const std::string& DebugMediator::debugTxt() { return st().debugTxt; }
void DebugMediator::clearDebugTxt() { st().debugTxt.clear(); }
DebugMediator* DebugMediator::mediator() { return st().panel; }
void DebugMediator::setTraceSink(std::function<void(const std::string&)> sink) { st().sink = std::move(sink); }
void DebugMediator::setTimeSource(std::function<int64_t()> source) { st().now = std::move(source); }
void DebugMediator::setShowDebugInfo(bool on) { st().showDebugInfo = on; }

void DebugMediator::onRegister() { st().panel = this; }
void DebugMediator::onRemove() {
    if (st().panel == this) st().panel = nullptr;
}

void DebugMediator::addSecret(const std::string& value) {
    // Very short values would mask ordinary text; credentials are never that short.
    if (value.size() < 4) return;
    auto& list = st().secrets;
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

void DebugMediator::clearSecrets() { st().secrets.clear(); }

std::string DebugMediator::redact(const std::string& text) {
    std::string out = text;
    for (const std::string& s : st().secrets) {
        for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 10))
            out.replace(at, s.size(), "<redacted>");
    }
    // key=value and "key":"value" forms of credential-like keys.
    static const std::regex pair(
        R"re(((?:[A-Za-z_]*(?:token|key|secret|password|passwd|signature|receipt)[A-Za-z_]*)"?\s*[:=]\s*"?)([^"&,;\s}]+))re",
        std::regex::icase);
    return std::regex_replace(out, pair, "$1<redacted>");
}

std::string DebugMediator::callStack() {
#ifdef ORV_HAS_BACKTRACE
    void* frames[32];
    int n = backtrace(frames, 32);
    std::string out;
    char** names = backtrace_symbols(frames, n);
    if (!names) return out;
    for (int i = 1; i < n; ++i) {
        out += names[i];
        out += '\n';
    }
    free(names);
    return out;
#else
    return {};
#endif
}

void DebugMediator::printLine(const std::string& text, bool isError) {
    try {
        LoggerState& s = st();
        const int64_t now = nowMs();
        const std::string line = common::DateTimeUtils::getTimeStrShort3(now) + " : " + redact(text);
        if (s.panel) s.panel->_panelText += line + "\n";
        if (!isError && !s.showDebugInfo) return;
        const std::string clock = common::DateTimeUtils::getTimeStrShort2(now);
        const std::string trace = "DebugM " + clock + " : " + line;
        if (s.sink) {
            s.sink(trace);
        } else {
            std::fprintf(stderr, "%s\n", trace.c_str());
        }
        s.debugTxt += "\n" + clock + " : " + line;
        if (s.debugTxt.size() > kMaxDebugTxt) {
            // Keep the newest lines, cut at a line start.
            size_t cut = s.debugTxt.find('\n', s.debugTxt.size() - kMaxDebugTxt);
            s.debugTxt.erase(0, cut == std::string::npos ? s.debugTxt.size() - kMaxDebugTxt : cut);
        }
    } catch (...) {
        // Logging never fails outward.
    }
}

}  // namespace billiard
