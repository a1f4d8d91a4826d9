/*
 * Stands in for the page around the game: call() joins the arguments as JSON text, printable()
 * shortens and cleans them, and log() passes the line to the sink or standard error. Callbacks are
 * held by name, where hasCallback() looks them up.
 */
#include "platform/sdk/DesktopHostPage.h"

#include <cstdio>

namespace platform {

namespace {

// Page arguments come from the game's own texts and outside data alike: keep the line short
// and free of control bytes.
std::string printable(const std::string& text, size_t max) {
    std::string out;
    for (unsigned char c : text) {
        // Tested before a byte is added, so text of exactly max bytes passes whole; the "..."
        // comes on top of max.
        if (out.size() >= max) {
            // Never leave half a character before the mark.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            // Removes the lead byte once its continuation bytes are gone, even if the character
            // was complete: "aébc" with max 3 becomes "a...".
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace

DesktopHostPage::DesktopHostPage(LogSink sink) : _sink(std::move(sink)) {}

void DesktopHostPage::log(const std::string& line) const {
    if (_sink) {
        _sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

nlohmann::json DesktopHostPage::call(const std::string& function, const nlohmann::json& args) {
    std::string shown;
    if (args.is_array()) {
        for (const auto& a : args) {
            if (!shown.empty()) shown += ", ";
            // Replaces invalid UTF-8, on which dump() would otherwise throw.
            shown += a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    } else if (!args.is_null()) {
        shown = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    log("[host page] " + printable(function, 64) + "(" + printable(shown, MAX_LOGGED_ARGS) +
        "): no host page on the desktop");
    return nullptr;
}

void DesktopHostPage::addCallback(const std::string& name, Callback fn) {
    // A second registration under the same name replaces the first.
    _callbacks[name] = std::move(fn);
    log("[host page] callback " + printable(name, 64) + " registered");
}

}  // namespace platform
