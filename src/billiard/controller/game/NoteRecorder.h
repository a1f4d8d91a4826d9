#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mvc/Mediator.h"

namespace billiard {

// Stand-in for the screens and dialogs a match talks to: hears the names it is given and keeps
// every notification with its body and the clock time, for tests and headless tools.
class NoteRecorder : public platform::mvc::Mediator {
  public:
    struct Entry {
        std::string name;
        std::any body;
        std::int64_t atMs = 0;
    };

    explicit NoteRecorder(std::vector<std::string> names, std::string mediatorName = "NoteRecorder");

    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& note) override;

    const std::vector<Entry>& entries() const { return _entries; }
    void clear() { _entries.clear(); }
    std::size_t count(const std::string& name) const;
    // The last entry of that name, or null.
    const Entry* last(const std::string& name) const;
    template <class T>
    const T* lastBody(const std::string& name) const {
        const Entry* e = last(name);
        return e ? std::any_cast<T>(&e->body) : nullptr;
    }
    std::vector<std::string> names() const;

  private:
    std::vector<std::string> _names;
    std::vector<Entry> _entries;
};

}  // namespace billiard
