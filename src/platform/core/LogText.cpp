#include "platform/core/LogText.h"

namespace platform {

std::string LogText::cut(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t end = maxBytes;
    size_t back = 0;
    // back off to the first byte of a character the cut would split
    while (back < 3 && end > 0 && (byte(end) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (back > 0 && byte(end) < 0xC0) end = maxBytes;  // stray continuation bytes: no character to keep
    std::string out(text.substr(0, end));
    out += "...(" + std::to_string(text.size() - end) + " more bytes)";
    return out;
}

}  // namespace platform
