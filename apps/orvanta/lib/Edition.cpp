/*
 * Maps an edition to its command-line name and stage size, and turns command-line text back into
 * an edition or a pair of checked sides, with nullopt for text that does not fit.
 */
#include "Edition.h"

#include <charconv>

namespace orvanta {

const EditionInfo& editionInfo(Edition e) {
    // The enum value is the index, so the rows must keep the enum's order.
    static const EditionInfo infos[] = {
        {Edition::Pc, "pc", 1280, 720},
        {Edition::Pad, "pad", 1024, 768},
        {Edition::Phone, "phone", 540, 960},
    };
    return infos[static_cast<int>(e)];
}

std::optional<Edition> parseEdition(const std::string& text) {
    for (Edition e : {Edition::Pc, Edition::Pad, Edition::Phone})
        if (text == editionInfo(e).name) return e;
    return std::nullopt;
}

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    auto side = [](const char* b, const char* e) -> std::optional<int> {
        int v = 0;
        auto [p, ec] = std::from_chars(b, e, v);
        // The number must fill its whole side: "1280x720" passes, while "0x5", "9000x5" and
        // "12x5x7" give none.
        if (ec != std::errc() || p != e || v < 1 || v > 8192) return std::nullopt;
        return v;
    };
    auto w = side(text.data(), text.data() + x);
    auto h = side(text.data() + x + 1, text.data() + text.size());
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

}  // namespace orvanta
