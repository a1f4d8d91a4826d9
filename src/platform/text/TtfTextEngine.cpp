/*
 * Turns UTF-8 text into textured glyph rectangles for one format and box width. layout() picks a
 * primary face and a CJK fallback, fetches each character through glyph(), and breaks lines as the
 * characters arrive. A second pass aligns the finished lines, because the widest line is known
 * only then. glyph() rasterises a character on first use and packs it with place() into the newest
 * atlas page. Faces, glyphs and pages stay until the engine is destroyed, so the glyph pointers
 * held during a layout remain valid.
 */
#include "platform/text/TtfTextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/FontLibrary.h"

namespace platform {

namespace {

// The lead byte tells how many continuation bytes follow, and each of those adds six bits: E4 B8
// AD gives 0x4, then 0x138, then 0x4E2D. Malformed input becomes U+FFFD and never fails the whole
// string.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c, extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F, extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F, extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07, extra = 3;
        } else {
            out.push_back(0xFFFD);  // a stray byte: show the replacement, keep going
            ++i;
            continue;
        }
        // This also keeps the continuation loop inside the string. One replacement stands for the
        // whole unfinished tail: a final E4 B8 yields a single U+FFFD.
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut off at the end
            out.push_back(0xFFFD);
            break;
        }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so a character that interrupts the sequence is still
        // decoded: E4 41 42 gives U+FFFD, A, B.
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Covers radicals, CJK punctuation, kana and ideographs, then Hangul syllables, compatibility
// ideographs, full-width forms and the supplementary ideographs. The curly quotes and the ellipsis
// in the tables below lie outside these ranges, so they open no line break by themselves.
bool isCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Closing punctuation never starts a line and opening punctuation never ends one: the character
// beside it moves with it.
constexpr uint32_t kNoBreakBefore[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A,
                                       0xFF1B, 0xFF09, 0x300D, 0x300F, 0x300B, 0x3011, 0x3009,
                                       0x201D, 0x2019, 0x2026, 0xFF5E, 0x30FC};
constexpr uint32_t kNoBreakAfter[] = {0xFF08, 0x300C, 0x300E, 0x300A, 0x3010, 0x3008, 0x201C, 0x2018};
bool noBreakBefore(uint32_t c) {
    return std::ranges::find(kNoBreakBefore, c) != std::end(kNoBreakBefore);
}
bool noBreakAfter(uint32_t c) {
    return std::ranges::find(kNoBreakAfter, c) != std::end(kNoBreakAfter);
}

}  // namespace

// One opened font at one pixel size and weight, with its glyph cache. The cache must keep its
// elements in place while growing, as std::map does, because layout() stores pointers to them. The
// fallback is not owned here; it points at another entry of _faces.
struct TtfTextEngine::Face {
    TTF_Font* font = nullptr;
    int ascent = 0;
    int lineSkip = 0;
    Face* fallback = nullptr;
    std::map<uint32_t, Glyph> glyphs;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

// On failure _ok stays false, and layout() then returns empty layouts instead of touching the
// library.
TtfTextEngine::TtfTextEngine() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "[text] SDL_ttf: %s\n", TTF_GetError());
        return;
    }
    _ok = true;
}

TtfTextEngine::~TtfTextEngine() {
    // Unregister only this engine, so that destroying an old one leaves a newer current engine in
    // place.
    if (TextEngine::current() == this) TextEngine::setCurrent(nullptr);
    _faces.clear();
    // TTF stays initialised: other engines may share it.
}

size_t TtfTextEngine::glyphCount() const {
    size_t n = 0;
    for (auto& [k, f] : _faces) n += f->glyphs.size();
    return n;
}

// Faces are cached under path, index, size and weight, for example "a.ttc#1|24|b". The map owns
// the result; callers get a plain pointer that stays valid as more faces are added.
TtfTextEngine::Face* TtfTextEngine::face(const FontFile& file, int px, bool bold) {
    if (file.empty()) return nullptr;
    std::string key =
        file.path + "#" + std::to_string(file.index) + "|" + std::to_string(px) + (bold ? "|b" : "");
    if (auto it = _faces.find(key); it != _faces.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
    if (!font) {
        std::fprintf(stderr, "[text] cannot open %s: %s\n", file.path.c_str(), TTF_GetError());
        // A failed open is remembered as null, so later layouts neither retry the file nor repeat
        // the message.
        _faces[key] = nullptr;
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    auto f = std::make_unique<Face>();
    f->font = font;
    f->ascent = TTF_FontAscent(font);
    f->lineSkip = TTF_FontLineSkip(font);
    Face* raw = f.get();
    _faces[key] = std::move(f);
    return raw;
}

// Packs rectangles in shelves, left to right and then downwards. After a 20x30 glyph at (0, 0) the
// next one goes to x = 21, and the next shelf starts at y = 31 if nothing taller joined the first.
// A glyph larger than a page returns false and leaves x and y untouched.
bool TtfTextEngine::place(int w, int h, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    if (_pages.empty() || _shelfX + w > kPageSize) {
        _shelfX = 0;
        _shelfY += _shelfH + 1;
        _shelfH = 0;
    }
    // The height is tested even when the shelf is unchanged, since a tall glyph may join a low
    // shelf near the bottom edge. A new page resets the shelf, and earlier pages are not filled
    // any further.
    if (_pages.empty() || _shelfY + h > kPageSize) {
        auto page = std::make_shared<TextureSource>(kPageSize, kPageSize);
        page->editPixels().assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        page->debugName = "glyphs" + std::to_string(_pages.size());
        _pages.push_back(page);
        _shelfX = _shelfY = _shelfH = 0;
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;  // one clear pixel between glyphs keeps smooth sampling from bleeding
    _shelfH = std::max(_shelfH, h);
    return true;
}

// The entry is cached even when nothing could be drawn, so a blank or failed glyph is not rendered
// again and still supplies its advance, or 0 when the metrics failed too.
const TtfTextEngine::Glyph& TtfTextEngine::glyph(Face& f, uint32_t ch, int) {
    auto it = f.glyphs.find(ch);
    if (it != f.glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f.font, ch, &minx, &maxx, &miny, &maxy, &adv) == 0)
        g.advance = static_cast<float>(adv);
    // Spaces and control characters need only their advance, so they take no atlas space.
    SDL_Surface* s =
        ch > ' ' ? TTF_RenderGlyph32_Blended(f.font, ch, SDL_Color{255, 255, 255, 255}) : nullptr;
    if (s) {
        // RGBA32 means the byte order R, G, B, A on either endianness, so coverage is at byte 3 of
        // each pixel below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            SDL_LockSurface(rgba);
            const auto* px = static_cast<const uint8_t*>(rgba->pixels);
            // The bounds start inverted: if no pixel has coverage, x1 stays -1 and the glyph
            // remains empty.
            int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
            for (int y = 0; y < rgba->h; ++y) {
                for (int x = 0; x < rgba->w; ++x) {
                    if (px[y * rgba->pitch + x * 4 + 3]) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                        y1 = std::max(y1, y);
                    }
                }
            }
            int px0 = 0, py0 = 0;
            if (x1 >= x0 && place(x1 - x0 + 1, y1 - y0 + 1, px0, py0)) {
                // place() hands out positions on the last page only, so px0 and py0 belong to this
                // one.
                auto& page = _pages.back();
                auto& dst = page->editPixels();
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        size_t o = (static_cast<size_t>(py0 + y - y0) * kPageSize +
                                    static_cast<size_t>(px0 + x - x0)) *
                                   4;
                        dst[o] = dst[o + 1] = dst[o + 2] = 255;
                        dst[o + 3] = px[y * rgba->pitch + x * 4 + 3];
                    }
                }
                g.texture =
                    Texture(page, Rect2D{static_cast<float>(px0), static_cast<float>(py0),
                                         static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)});
                // The surface starts at the pen, or at the glyph's left edge when it reaches back.
                g.offsetX = static_cast<float>(x0 + std::min(0, minx));
                // The empty rows cropped from the top come back as an offset, keeping the glyph at
                // its height within the line.
                g.offsetY = static_cast<float>(y0);
                g.empty = false;
                page->markDirty(px0, py0, x1 - x0 + 1, y1 - y0 + 1);
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
    }
    return f.glyphs.emplace(ch, std::move(g)).first->second;
}

// Without a working library or a primary face the result is an empty layout, never a null pointer.
// The box width limits lines only when word wrap is on and the width is positive, but a positive
// width is used for alignment either way.
std::shared_ptr<const TextLayout> TtfTextEngine::layout(const std::string& utf8, const TextFormat& fmt,
                                                        float boxW) {
    auto out = std::make_shared<TextLayout>();
    if (!_ok) return out;
    int px = static_cast<int>(std::lround(fmt.size));
    px = std::clamp(px, 1, 512);
    Face* primary = face(FontLibrary::findFile(fmt.font, fmt.bold), px, fmt.bold);
    if (!primary) return out;
    // The fallback is opened at the same size and weight, then kept on the face for later layouts.
    // It may stay null.
    if (!primary->fallback) primary->fallback = face(FontLibrary::cjkFile(), px, fmt.bold);
    Face* fallback = primary->fallback;

    // A character placed on a line; x is the pen position with kerning, before alignment is added.
    struct Item {
        const Glyph* g;
        Face* f;
        uint32_t ch;
        float x;
    };
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths;
    const bool wrap = fmt.wordWrap && boxW > 0;
    float pen = 0;
    size_t lastBreak = 0;  // index in the current line where it may be broken
    Face* prevFace = nullptr;
    uint32_t prevCh = 0;

    // Spaces are ignored so that trailing ones do not push centred or right-aligned text aside.
    // Letter spacing after the last character is not counted either.
    auto lineWidth = [](const std::vector<Item>& line) {
        float w = 0;
        for (const auto& it : line) {
            if (it.ch != ' ') w = std::max(w, it.x + it.g->advance);
        }
        return w;
    };
    auto newLine = [&] {
        lines.emplace_back();
        pen = 0;
        lastBreak = 0;
        prevFace = nullptr;
    };

    for (uint32_t ch : decodeUtf8(utf8)) {
        if (ch == '\r') continue;
        if (ch == '\n') {
            newLine();
            continue;
        }
        if (ch == '\t') ch = ' ';
        // A character that neither font provides stays with the primary face.
        Face* f = primary;
        if (!TTF_GlyphIsProvided32(primary->font, ch) && fallback &&
            TTF_GlyphIsProvided32(fallback->font, ch))
            f = fallback;
        const Glyph& g = glyph(*f, ch, 0);
        // Kerning pairs exist only within one font, and newLine() clears prevFace so that nothing
        // is kerned against the previous line.
        float kern = 0;
        if (prevFace == f && prevCh)
            kern = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f->font, prevCh, ch));
        bool cjk = isCjk(ch);
        {
            const auto& line = lines.back();
            if (cjk && !line.empty() && !noBreakAfter(line.back().ch)) lastBreak = line.size();
            // With two CJK characters on the line and a break possible after the second, a
            // following closing mark moves lastBreak from 2 to 1, so the second character wraps
            // with the mark. A value of 0 means no remembered break.
            if (noBreakBefore(ch) && lastBreak == line.size()) {
                // Take the previous character along rather than leave the mark alone on a line.
                lastBreak = line.size() >= 2 && isCjk(line.back().ch) ? line.size() - 1 : 0;
            }
        }
        // A space never wraps; it hangs past the edge. The check for an empty line lets a glyph
        // wider than the box stand on its own instead of opening blank lines without end.
        if (wrap && ch != ' ' && !lines.back().empty() && pen + kern + g.advance > boxW) {
            auto& cur = lines.back();
            std::vector<Item> carry;
            // Without a usable break inside the line nothing is carried, and the current character
            // alone starts the next line. This is how a word longer than the box gets split.
            if (lastBreak > 0 && lastBreak < cur.size()) {
                carry.assign(cur.begin() + static_cast<long>(lastBreak), cur.end());
                cur.resize(lastBreak);
            }
            newLine();
            // Leading spaces of the carried word are dropped.
            while (!carry.empty() && carry.front().ch == ' ') carry.erase(carry.begin());
            // Carried characters keep their spacing but move to the left edge: x positions 60 and
            // 70 become 0 and 10.
            float shift = carry.empty() ? 0 : carry.front().x;
            for (auto& it : carry) {
                it.x -= shift;
                lines.back().push_back(it);
            }
            if (!carry.empty()) pen = carry.back().x + carry.back().g->advance + fmt.letterSpacing;
            kern = 0;
        }
        lines.back().push_back({&g, f, ch, pen + kern});
        pen += kern + g.advance + fmt.letterSpacing;
        // A break after this character is recorded as the line's size, which is the index the next
        // character will get.
        if (ch == ' ' || (cjk && !noBreakAfter(ch))) lastBreak = lines.back().size();
        prevFace = f;
        prevCh = ch;
    }

    float maxW = 0;
    for (auto& l : lines) {
        widths.push_back(lineWidth(l));
        maxW = std::max(maxW, widths.back());
    }
    // Without a box, lines align within the widest one: with widths 80 and 40, a centred second
    // line moves right by 20.
    float alignW = boxW > 0 ? boxW : maxW;
    for (size_t li = 0; li < lines.size(); ++li) {
        float off = 0;
        if (fmt.align == "center")
            off = std::floor((alignW - widths[li]) / 2);
        else if (fmt.align == "right")
            off = alignW - widths[li];
        float top = static_cast<float>(li) * static_cast<float>(primary->lineSkip);
        for (const auto& it : lines[li]) {
            if (it.g->empty) continue;
            // Puts both fonts on one baseline: with a primary ascent of 20 and a fallback ascent
            // of 22, the fallback glyph moves up by 2.
            float shift = static_cast<float>(primary->ascent - it.f->ascent);
            const Rect2D& r = it.g->texture.region();
            out->glyphs.push_back(
                {it.g->texture,
                 {it.x + it.g->offsetX + off, top + shift + it.g->offsetY, r.width, r.height}});
        }
    }
    // Empty lines count towards the height, and an empty string still has one line.
    out->textWidth = maxW;
    out->lines = static_cast<int>(lines.size());
    out->textHeight = static_cast<float>(lines.size()) * static_cast<float>(primary->lineSkip);
    return out;
}

}  // namespace platform
