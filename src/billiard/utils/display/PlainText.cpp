/*
 * Text is decoded from UTF-8 into code points, changed there and encoded again, so a cut never
 * splits the bytes of one character. The cleaning step stops decoding at its limit and blanks
 * control characters. Fitting cleans first, measures the result with the current text engine and,
 * when it is too wide, searches for the longest prefix that leaves room for an ellipsis.
 */
#include "billiard/utils/display/PlainText.h"

#include <cstdint>
#include <vector>

#include "platform/display/TextEngine.h"

namespace billiard {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a value up to U+10FFFF, which decode ensures. U+20AC, for example, takes the three-byte
// branch and gives E2 82 AC.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Strict decoding: overlong forms, surrogates and values past U+10FFFF are broken sequences too.
std::vector<char32_t> decode(std::string_view s, std::size_t limit) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    // The limit counts produced code points, replacements included, so a long input is not read
    // past the point where the limit is reached.
    while (i < s.size() && out.size() < limit) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0, min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3, min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // k counts the bytes taken, lead byte included, and stops at the first byte that is no
        // continuation. E2 82 41 ends with k = 2: one U+FFFD comes out and 41 is read next as "A".
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(extra) && i + k < s.size(); ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (k <= static_cast<std::size_t>(extra)) {  // cut short: skip what was read
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        // The smallest value allowed for the length exposes overlong forms: C0 80 gives 0, below
        // 0x80, so both bytes together become one U+FFFD.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Covers tabs, line breaks, the range 0x7F to 0x9F and the Unicode line and paragraph separators,
// so cleaned text has no line break left.
bool isControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

std::string encode(const std::vector<char32_t>& cps, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n && i < cps.size(); ++i) append(out, cps[i]);
    return out;
}

}  // namespace

std::string PlainText::clean(std::string_view text, std::size_t maxCodePoints) {
    auto cps = decode(text, maxCodePoints);
    for (auto& cp : cps)
        if (isControl(cp)) cp = U' ';
    return encode(cps, cps.size());
}

std::size_t PlainText::codePoints(std::string_view utf8) {
    // Each code point uses at least one byte, so this limit is never reached and the whole text is
    // counted.
    return decode(utf8, utf8.size() + 1).size();
}

std::string PlainText::fit(std::string_view text, const platform::TextFormat& format, float maxWidth) {
    std::string cleaned = clean(text);
    platform::TextEngine* engine = platform::TextEngine::current();
    if (!engine || maxWidth <= 0) return cleaned;
    auto width = [&](const std::string& t) {
        auto layout = engine->layout(t, format, 0);
        return layout ? layout->textWidth : 0.f;
    };
    if (width(cleaned) <= maxWidth) return cleaned;
    const auto cps = decode(cleaned, cleaned.size() + 1);
    // The longest prefix that still fits with the ellipsis.
    std::size_t lo = 0, hi = cps.size();
    while (lo < hi) {
        // Rounding up keeps the search moving: with lo = 3 and hi = 4, rounding down would pick 3
        // again and loop forever.
        std::size_t mid = (lo + hi + 1) / 2;
        if (width(encode(cps, mid) + "\u2026") <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // When not even one character fits, lo is 0 and the ellipsis stands alone, even if it is
    // itself wider than maxWidth.
    return encode(cps, lo) + "\u2026";
}

}  // namespace billiard
