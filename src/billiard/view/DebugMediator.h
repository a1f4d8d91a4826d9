#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/utils/StringUtils.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The category logger. Every category builds "<NN:SS.QQ> : <prefix><arg> <arg> ..."; in this
// edition only error lines leave a trace (the trace output and the kept debug text), unless
// the debug switch is on. The panel that would show the other lines is a mediator that this
// edition never registers.
//
// Credentials never reach a line: pass them wrapped in Secret, register live values with
// addSecret, and key=value or "key":"value" pairs whose key names a token, key, secret,
// password, signature or receipt are masked as well.
class DebugMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "DebugMediator";

    // A value that must not be logged; it prints as "<redacted>".
    struct Secret {
        std::string value;
    };

    template <class... A>
    static void error(const A&... a) {
        print("ERROR :", true, a...);
    }
    template <class... A>
    static void info(const A&... a) {
        print("INFO :", false, a...);
    }
    template <class... A>
    static void message(const A&... a) {
        print("MESSAGE :", false, a...);
    }
    template <class... A>
    static void amf(const A&... a) {
        print("AMF : ", false, a...);
    }
    template <class... A>
    static void iap(const A&... a) {
        print("IAP :", false, a...);
    }
    template <class... A>
    static void loginLog(const A&... a) {
        print("loginLog :", false, a...);
    }
    template <class... A>
    static void reviewRecord(const A&... a) {
        print("REVIEW_RECORD :", false, a...);
    }
    template <class... A>
    static void track(const A&... a) {
        printLine(buildLine("TRACK :", a...) + "\n" + callStack(), false);
    }
    // Built and dropped.
    template <class... A>
    static void temp(const A&... a) {
        (void)buildLine("", a...);
    }
    template <class... A>
    static void temp2(const A&... a) {
        (void)buildLine("TEMP2 :", a...);
    }
    template <class... A>
    static void debugCueView(const A&... a) {
        (void)buildLine("debugCueView :", a...);
    }

    static const std::string& debugTxt();
    static void clearDebugTxt();
    // The panel instance, or null (always null in this edition).
    static DebugMediator* mediator();

    // Where trace lines go (stderr by default); tests read them here.
    static void setTraceSink(std::function<void(const std::string&)> sink);
    // Milliseconds since the epoch for the time stamps; the system clock by default.
    static void setTimeSource(std::function<int64_t()> source);
    // The debug switch; follows the client's fixed flag unless a test changes it.
    static void setShowDebugInfo(bool on);
    // The kept text keeps its newest part within this many bytes.
    static constexpr size_t kMaxDebugTxt = 256 * 1024;

    static void addSecret(const std::string& value);
    static void clearSecrets();
    static std::string redact(const std::string& text);

    // Each argument's text followed by one blank, after the prefix.
    template <class... A>
    static std::string buildLine(const char* prefix, const A&... a) {
        std::string line = prefix;
        ((line += argText(a), line += ' '), ...);
        return line;
    }

    // The panel mediator.
    DebugMediator() : Mediator(NAME) {}
    std::vector<std::string> listNotificationInterests() const override { return {"SHOW_DEBUG_INFO"}; }
    void handleNotification(const platform::mvc::Notification&) override {}
    void onRegister() override;
    void onRemove() override;
    const std::string& panelText() const { return _panelText; }
    void clearPanel() { _panelText.clear(); }

  private:
    template <class T>
    static std::string argText(const T& v) {
        return common::StringUtils::toText(v);
    }
    static std::string argText(const Secret&) { return "<redacted>"; }

    template <class... A>
    static void print(const char* prefix, bool isError, const A&... a) {
        printLine(buildLine(prefix, a...), isError);
    }
    static void printLine(const std::string& text, bool isError);
    static std::string callStack();

    std::string _panelText;
};

}  // namespace billiard
