/*
 * Logs the notifications it hears in order of arrival, stamped with the main loop's clock, and
 * answers queries by scanning that log. The names given to the constructor decide what is heard,
 * and the log grows until it is cleared.
 */
#include "billiard/controller/game/NoteRecorder.h"

#include "platform/core/MainLoop.h"

namespace billiard {

NoteRecorder::NoteRecorder(std::vector<std::string> names, std::string mediatorName)
    : platform::mvc::Mediator(std::move(mediatorName)), _names(std::move(names)) {}

void NoteRecorder::handleNotification(const platform::mvc::Notification& note) {
    _entries.push_back({note.name(), note.body(), platform::MainLoop::instance().nowMs()});
}

std::size_t NoteRecorder::count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : _entries)
        if (e.name == name) ++n;
    return n;
}

// The pointer leads into the vector, so a further notification or clear() can make it invalid;
// copy what has to last.
const NoteRecorder::Entry* NoteRecorder::last(const std::string& name) const {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::vector<std::string> NoteRecorder::names() const {
    std::vector<std::string> out;
    for (const auto& e : _entries) out.push_back(e.name);
    return out;
}

}  // namespace billiard
