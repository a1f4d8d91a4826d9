/*
 * Stamps one built log line, masks credentials in it and routes it to the sinks. printLine passes
 * the text through redact, which first replaces the values registered by addSecret and then lets
 * maskCredentialPairs find pairs by the name of their key. The panel sink gets the masked line
 * before the debug switch is consulted; the trace output and the kept text get it only for errors
 * or with the switch on. A live value has to be registered before the line that carries it is
 * printed.
 */
#include "common/utils/CategoryLogger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/utils/DateTimeUtils.h"
#include "platform/core/AsciiText.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define ORV_HAS_BACKTRACE 1
#endif

namespace common {

namespace {

bool isKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Matches by substring after lowering the case, so "accessToken" counts through "token", and
// "monkey" counts through "key".
bool credentialKey(const std::string& name) {
    const std::string key = platform::asciiLower(name);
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
        // Walks back from the separator over blanks and quotes to the key's end, then over at most
        // 64 key characters; a longer key is judged by its last 64.
        size_t k = p;
        while (k > 0 && (in[k - 1] == ' ' || in[k - 1] == '"')) --k;
        size_t keyEnd = k;
        while (k > 0 && isKeyChar(in[k - 1]) && keyEnd - k < 64) --k;
        if (k == keyEnd || !credentialKey(in.substr(k, keyEnd - k))) continue;
        size_t v = p + 1;
        while (v < in.size() && (in[v] == ' ' || in[v] == '"')) ++v;
        size_t vEnd = v;
        while (vEnd < in.size() && !std::strchr("\"&,;} \t\r\n", in[vEnd])) ++vEnd;
        if (vEnd == v) continue;
        std::string scheme = in.substr(v, vEnd - v);
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((scheme == "bearer" || scheme == "basic") && vEnd < in.size() && in[vEnd] == ' ') {
            v = vEnd + 1;  // keep the scheme, mask its credential
            vEnd = v;
            while (vEnd < in.size() && !std::strchr("\"&,;} \t\r\n", in[vEnd])) ++vEnd;
        }
        out.append(in, copied, v - copied);
        out += "<redacted>";
        copied = vEnd;
        // Resumes at the value's end: in token=abc&x=1 the separator is at 5 and the value fills 6
        // to 8, so p becomes 8 and the loop steps on to the "&".
        p = vEnd - 1;
    }
    out.append(in, copied, std::string::npos);
    return out;
}

}  // namespace

CategoryLogger& CategoryLogger::shared() {
    static CategoryLogger* logger = new CategoryLogger();  // never torn down: logs until exit
    return *logger;
}

void CategoryLogger::addSecret(const std::string& value) {
    // Very short values would mask ordinary text; credentials are never that short.
    if (value.size() < 4) return;
    if (std::find(_secrets.begin(), _secrets.end(), value) == _secrets.end()) _secrets.push_back(value);
}

std::string CategoryLogger::redact(const std::string& text) const {
    std::string out = text;
    for (const std::string& s : _secrets) {
        // The step of 10 is the length of the mask text; searching on behind it keeps a secret
        // such as "redacted" from matching inside the mask without end.
        for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 10))
            out.replace(at, s.size(), "<redacted>");
    }
    return maskCredentialPairs(out);
}

std::string CategoryLogger::callStack() {
#ifdef ORV_HAS_BACKTRACE
    void* frames[32];
    int n = backtrace(frames, 32);
    std::string out;
    char** names = backtrace_symbols(frames, n);
    if (!names) return out;
    // Frame 0 is this function itself, so the listing begins at index 1.
    for (int i = 1; i < n; ++i) {
        out += names[i];
        out += '\n';
    }
    // The names share one allocation, so only the array is freed.
    free(names);
    return out;
#else
    return {};
#endif
}

void CategoryLogger::printLine(const std::string& text, bool isError) {
    try {
        const int64_t now = _now ? _now() : DateTimeUtils::nowMs();
        const std::string line = DateTimeUtils::getTimeStrShort3(now) + " : " + redact(text);
        if (_panel) _panel(line);
        if (!isError && !_showDebugInfo) return;
        const std::string clock = DateTimeUtils::getTimeStrShort2(now);
        const std::string trace = "DebugM " + clock + " : " + line;
        if (_trace) {
            _trace(trace);
        } else {
            std::fprintf(stderr, "%s\n", trace.c_str());
        }
        _debugTxt += "\n" + clock + " : " + line;
        if (_debugTxt.size() > kMaxDebugTxt) {
            // Keep the newest lines, cut at a line start.
            size_t cut = _debugTxt.find('\n', _debugTxt.size() - kMaxDebugTxt);
            // The search starts where exactly kMaxDebugTxt bytes remain, so a cut at the next line
            // break never keeps more than that.
            _debugTxt.erase(0, cut == std::string::npos ? _debugTxt.size() - kMaxDebugTxt : cut);
        }
    } catch (...) {
        // Logging never fails outward.
    }
}

}  // namespace common
