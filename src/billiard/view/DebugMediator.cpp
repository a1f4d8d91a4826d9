/*
 * Turns log text into masked, time-stamped lines and passes them on. The templates in the header
 * build the text, and printLine redacts it, adds it to the panel if one is registered, and sends
 * it to the sink or stderr and the kept debug text when the line is an error or the switch is on.
 * All of this shares one LoggerState, which has no lock. Secrets have to be registered before the
 * line that contains them is printed, since masking happens at print time.
 */
#include "billiard/view/DebugMediator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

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

// Built on first use, so logging works even from the constructors of other static objects.
LoggerState& st() {
    static LoggerState s;
    return s;
}

int64_t nowMs() {
    return st().now ? st().now() : common::DateTimeUtils::nowMs();
}

bool isKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Matches a word anywhere in the lower-cased key, so accessToken counts, but so does keyboard.
bool credentialKey(std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word :
         {"token", "key", "secret", "password", "passwd", "signature", "receipt", "authorization"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

// Masks the value of key=value and "key":"value" pairs whose key names a credential. One pass
// with short look-backs: log lines can be long and must never stall the frame.
std::string maskCredentialPairs(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t copied = 0;
    for (size_t p = 0; p < in.size(); ++p) {
        if (in[p] != '=' && in[p] != ':') continue;
        // Steps back over blanks and quotes, so the key is also found in "token" : "abc".
        size_t k = p;
        while (k > 0 && (in[k - 1] == ' ' || in[k - 1] == '"')) --k;
        // At most 64 key characters are read back, which bounds the work at each sign.
        size_t keyEnd = k;
        while (k > 0 && isKeyChar(in[k - 1]) && keyEnd - k < 64) --k;
        if (k == keyEnd || !credentialKey(in.substr(k, keyEnd - k))) continue;
        size_t v = p + 1;
        while (v < in.size() && (in[v] == ' ' || in[v] == '"')) ++v;
        // strchr also matches its own terminator, so a zero byte ends the value too.
        size_t vEnd = v;
        while (vEnd < in.size() && !std::strchr("\"&,;} \t\r\n", in[vEnd])) ++vEnd;
        if (vEnd == v) continue;
        std::string scheme = in.substr(v, vEnd - v);
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // For "Authorization: Bearer abc" the first word is just the scheme, so the mask moves on
        // to abc and the result reads "Authorization: Bearer <redacted>".
        if ((scheme == "bearer" || scheme == "basic") && vEnd < in.size() && in[vEnd] == ' ') {
            v = vEnd + 1;  // keep the scheme, mask its credential
            vEnd = v;
            while (vEnd < in.size() && !std::strchr("\"&,;} \t\r\n", in[vEnd])) ++vEnd;
        }
        // In "token=abc&x=1" v is 6 and vEnd is 9: "token=" is copied, the mask replaces abc, and
        // the scan goes on at the ampersand.
        out.append(in, copied, v - copied);
        out += "<redacted>";
        copied = vEnd;
        p = vEnd - 1;
    }
    out.append(in, copied, std::string::npos);
    return out;
}

}  // namespace

const std::string& DebugMediator::debugTxt() {
    return st().debugTxt;
}
void DebugMediator::clearDebugTxt() {
    st().debugTxt.clear();
}
DebugMediator* DebugMediator::mediator() {
    return st().panel;
}
void DebugMediator::setTraceSink(std::function<void(const std::string&)> sink) {
    st().sink = std::move(sink);
}
void DebugMediator::setTimeSource(std::function<int64_t()> source) {
    st().now = std::move(source);
}
void DebugMediator::setShowDebugInfo(bool on) {
    st().showDebugInfo = on;
}

void DebugMediator::onRegister() {
    st().panel = this;
}
void DebugMediator::onRemove() {
    // A panel registered later stays in place when an older one is removed.
    if (st().panel == this) st().panel = nullptr;
}

void DebugMediator::addSecret(const std::string& value) {
    // Very short values would mask ordinary text; credentials are never that short.
    if (value.size() < 4) return;
    auto& list = st().secrets;
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

void DebugMediator::clearSecrets() {
    st().secrets.clear();
}

std::string DebugMediator::redact(const std::string& text) {
    std::string out = text;
    for (const std::string& s : st().secrets) {
        // The mask is 10 characters long. Searching on from behind it keeps a secret such as
        // "redact" from matching inside the mask and looping forever.
        for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 10))
            out.replace(at, s.size(), "<redacted>");
    }
    // Runs after the exact matches; a value already masked is replaced by the same mask.
    return maskCredentialPairs(out);
}

std::string DebugMediator::callStack() {
#ifdef ORV_HAS_BACKTRACE
    void* frames[32];
    int n = backtrace(frames, 32);
    std::string out;
    char** names = backtrace_symbols(frames, n);
    if (!names) return out;
    // Entry 0 is callStack itself and is left out.
    for (int i = 1; i < n; ++i) {
        out += names[i];
        out += '\n';
    }
    // backtrace_symbols returns one allocated block, so a single free releases the strings as
    // well.
    free(names);
    return out;
#else
    return {};
#endif
}

void DebugMediator::printLine(const std::string& text, bool isError) {
    try {
        LoggerState& s = st();
        // Read once, so both stamps in the trace show the same moment.
        const int64_t now = nowMs();
        const std::string line = common::DateTimeUtils::getTimeStrShort3(now) + " : " + redact(text);
        // The panel gets lines of every kind, before the switch is looked at.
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
            // At 100 bytes over the limit the search starts at offset 100; with the next line
            // break at 130, 130 bytes go. Without a break exactly the excess is cut.
            s.debugTxt.erase(0, cut == std::string::npos ? s.debugTxt.size() - kMaxDebugTxt : cut);
        }
    } catch (...) {
        // Logging never fails outward.
    }
}

}  // namespace billiard
