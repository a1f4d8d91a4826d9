#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/utils/CategoryLogger.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The category logger's static face and its panel. The lines are built, masked and routed by
// the shared common::CategoryLogger, which the model logs through as well: every category
// builds "<NN:SS.QQ> : <prefix><arg> <arg> ..."; in this edition only error lines leave a trace
// (the trace output and the kept debug text), unless the debug switch is on. The panel that
// would show the other lines is a mediator that this edition never registers.
//
// Credentials never reach a line: pass them wrapped in Secret, register live values with
// addSecret, and key=value or "key":"value" pairs whose key names a token, key, secret,
// password, signature or receipt are masked as well.
class DebugMediator : public platform::mvc::Mediator {
  public:
    static constexpr const char* NAME = "DebugMediator";

    // A value that must not be logged; it prints as "<redacted>".
    using Secret = common::CategoryLogger::Secret;

    template <class... A>
    static void error(const A&... a) {
        core().error(a...);
    }
    template <class... A>
    static void info(const A&... a) {
        core().info(a...);
    }
    template <class... A>
    static void message(const A&... a) {
        core().message(a...);
    }
    template <class... A>
    static void amf(const A&... a) {
        core().amf(a...);
    }
    template <class... A>
    static void iap(const A&... a) {
        core().iap(a...);
    }
    template <class... A>
    static void loginLog(const A&... a) {
        core().loginLog(a...);
    }
    template <class... A>
    static void reviewRecord(const A&... a) {
        core().reviewRecord(a...);
    }
    template <class... A>
    static void track(const A&... a) {
        core().track(a...);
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
    static constexpr size_t kMaxDebugTxt = common::CategoryLogger::kMaxDebugTxt;

    static void addSecret(const std::string& value);
    static void clearSecrets();
    static std::string redact(const std::string& text);

    // Each argument's text followed by one blank, after the prefix.
    template <class... A>
    static std::string buildLine(const char* prefix, const A&... a) {
        return common::CategoryLogger::buildLine(prefix, a...);
    }

    // The panel mediator.
    DebugMediator() : Mediator(NAME) {}
    ~DebugMediator() override;
    std::vector<std::string> listNotificationInterests() const override { return {"SHOW_DEBUG_INFO"}; }
    void handleNotification(const platform::mvc::Notification&) override {}
    void onRegister() override;
    void onRemove() override;
    const std::string& panelText() const { return _panelText; }
    void clearPanel() { _panelText.clear(); }

  private:
    // The shared logger, with the client's debug switch applied on first use.
    static common::CategoryLogger& core();

    std::string _panelText;
};

}  // namespace billiard
