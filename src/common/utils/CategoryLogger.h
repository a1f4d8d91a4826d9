#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/utils/StringUtils.h"

namespace common {

// The category logger behind the game's log calls. Every category builds
// "<NN:SS.QQ> : <prefix><arg> <arg> ..."; error lines (every line while the debug switch is on)
// go to the trace output and the kept debug text, and every printed line goes to the panel sink
// when one is set. The temp categories build their line and drop it.
//
// Credentials never reach a line: pass them wrapped in Secret, register live values with
// addSecret, and key=value or "key":"value" pairs whose key names a token, key, secret,
// password, signature or receipt are masked as well.
//
// All state is in the object, so a test can make its own; the game's code logs through shared()
// (the view's DebugMediator and the model's ModelLog both do). Main thread only, like the rest of
// the frame loop.
class CategoryLogger {
  public:
    // A value that must not be logged; it prints as "<redacted>".
    struct Secret {
        std::string value;
    };
    using TraceSink = std::function<void(const std::string&)>;
    using TimeSource = std::function<int64_t()>;

    // The kept text keeps its newest part within this many bytes.
    static constexpr size_t kMaxDebugTxt = 256 * 1024;

    static CategoryLogger& shared();

    template <class... A>
    void error(const A&... a) {
        printLine(buildLine("ERROR :", a...), true);
    }
    template <class... A>
    void info(const A&... a) {
        printLine(buildLine("INFO :", a...), false);
    }
    template <class... A>
    void message(const A&... a) {
        printLine(buildLine("MESSAGE :", a...), false);
    }
    template <class... A>
    void amf(const A&... a) {
        printLine(buildLine("AMF : ", a...), false);
    }
    template <class... A>
    void iap(const A&... a) {
        printLine(buildLine("IAP :", a...), false);
    }
    template <class... A>
    void loginLog(const A&... a) {
        printLine(buildLine("loginLog :", a...), false);
    }
    template <class... A>
    void reviewRecord(const A&... a) {
        printLine(buildLine("REVIEW_RECORD :", a...), false);
    }
    // The line gets a line break and the current call stack appended.
    template <class... A>
    void track(const A&... a) {
        printLine(buildLine("TRACK :", a...) + "\n" + callStack(), false);
    }

    // Each argument's text followed by one blank, after the prefix; an absent value is "null".
    template <class... A>
    static std::string buildLine(const char* prefix, const A&... a) {
        std::string line = prefix;
        ((line += argText(a), line += ' '), ...);
        return line;
    }

    // Stamps, masks and routes one built line. Never fails outward.
    void printLine(const std::string& text, bool isError);

    const std::string& debugTxt() const { return _debugTxt; }
    void clearDebugTxt() { _debugTxt.clear(); }

    // Where trace lines go (stderr when none is set).
    void setTraceSink(TraceSink sink) { _trace = std::move(sink); }
    // Milliseconds since the epoch for the time stamps; the system clock when none is set.
    void setTimeSource(TimeSource source) { _now = std::move(source); }
    // Lets every category reach the trace output and the kept text.
    void setShowDebugInfo(bool on) { _showDebugInfo = on; }
    bool showDebugInfo() const { return _showDebugInfo; }
    // Receives every printed line, of any category (the debug panel).
    void setPanelSink(TraceSink sink) { _panel = std::move(sink); }

    void addSecret(const std::string& value);
    void clearSecrets() { _secrets.clear(); }
    // The text with registered secrets and credential pairs masked.
    std::string redact(const std::string& text) const;

    static std::string callStack();

  private:
    template <class T>
    static std::string argText(const T& v) {
        return StringUtils::toText(v);
    }
    static std::string argText(const Secret&) { return "<redacted>"; }

    std::string _debugTxt;
    TraceSink _trace;
    TraceSink _panel;
    TimeSource _now;
    bool _showDebugInfo = false;
    std::vector<std::string> _secrets;
};

}  // namespace common
