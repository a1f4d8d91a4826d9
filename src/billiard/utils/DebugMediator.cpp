/*
 * Passes static logging calls on to the one shared category logger and lets a registered panel
 * collect its lines. Calls go through core(), which applies the client's debug switch on first
 * use. The file-level panel pointer names the instance whose lambda is the logger's panel sink;
 * registering sets both, and removal or destruction clears both only for that instance.
 */
#include "billiard/utils/DebugMediator.h"

#include "billiard/configs/CC.h"

namespace billiard {

namespace {
DebugMediator* panel = nullptr;
}  // namespace

common::CategoryLogger& DebugMediator::core() {
    // The switch is set inside the static's initialiser, so it is applied once and a later
    // setShowDebugInfo is not overwritten.
    static common::CategoryLogger& logger = []() -> common::CategoryLogger& {
        common::CategoryLogger& l = common::CategoryLogger::shared();
        l.setShowDebugInfo(CC::SHOW_DEBUG_INFO);
        return l;
    }();
    return logger;
}

const std::string& DebugMediator::debugTxt() {
    return core().debugTxt();
}
void DebugMediator::clearDebugTxt() {
    core().clearDebugTxt();
}
DebugMediator* DebugMediator::mediator() {
    return panel;
}
void DebugMediator::setTraceSink(std::function<void(const std::string&)> sink) {
    core().setTraceSink(std::move(sink));
}
void DebugMediator::setTimeSource(std::function<int64_t()> source) {
    core().setTimeSource(std::move(source));
}
void DebugMediator::setShowDebugInfo(bool on) {
    core().setShowDebugInfo(on);
}

void DebugMediator::onRegister() {
    panel = this;
    core().setPanelSink([this](const std::string& line) { _panelText += line + "\n"; });
}
void DebugMediator::onRemove() {
    // A panel registered later takes over the sink, so an earlier one leaving must not cut it off.
    if (panel != this) return;
    panel = nullptr;
    core().setPanelSink({});
}
DebugMediator::~DebugMediator() {
    // A panel dropped without being removed must not stay the logger's sink.
    if (panel != this) return;
    panel = nullptr;
    core().setPanelSink({});
}

void DebugMediator::addSecret(const std::string& value) {
    core().addSecret(value);
}
void DebugMediator::clearSecrets() {
    core().clearSecrets();
}
std::string DebugMediator::redact(const std::string& text) {
    return core().redact(text);
}

}  // namespace billiard
