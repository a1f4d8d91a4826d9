/*
 * Keeps at most one share request, trimmed for display, and lets a panel follow it through
 * callbacks. share() stores the request before calling show, so copy() already works inside that
 * callback.
 */
#include "platform/sdk/DesktopShareSheet.h"

#include "platform/device/Clipboard.h"

namespace platform {

namespace {

// Cut at a character boundary, with control characters other than line breaks dropped.
std::string shownText(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (c >= 0x20 || c == '\n') out += char(c);
    if (out.size() > DesktopShareSheet::kMaxTextBytes) {
        // A cut inside a multi-byte character drops its trailing bytes, then its lead byte: one
        // starting at offset 3998 leaves 3998 bytes.
        out.resize(DesktopShareSheet::kMaxTextBytes);
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    }
    return out;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(Clipboard& clipboard, Show show, Hide hide)
    : _clipboard(clipboard), _show(std::move(show)), _hide(std::move(hide)) {}

bool DesktopShareSheet::share(const Request& request) {
    if (request.title.empty() || request.message.empty()) return false;
    _shown = Request{shownText(request.title), shownText(request.message), request.pictureFile};
    if (_show) _show(*_shown);
    return true;
}

void DesktopShareSheet::release() {
    if (!_shown) return;
    // Cleared first, so a release() made from hide returns at once.
    _shown.reset();
    if (_hide) _hide();
}

std::string DesktopShareSheet::copyText() const {
    return _shown ? _shown->message : std::string();
}

bool DesktopShareSheet::copy() {
    if (!_shown) return false;
    return _clipboard.setText(copyText());
}

}  // namespace platform
