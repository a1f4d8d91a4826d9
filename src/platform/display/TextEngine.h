#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.h"

namespace platform {

// How a text field's characters look. Sizes are pixels.
struct TextFormat {
    std::string font;  // family name; empty or "_sans" for the default sans-serif
    float size = 12;
    uint32_t color = 0x000000;
    std::string align = "left";  // "left", "center", "right"
    bool bold = false;
    bool wordWrap = false;
    float letterSpacing = 0;
    bool operator==(const TextFormat&) const = default;
};

// A laid-out text: glyph pictures placed in the field's coordinates.
struct TextLayout {
    struct Glyph {
        Texture texture;
        Rect2D dest;
    };
    std::vector<Glyph> glyphs;
    float textWidth = 0;  // widest line
    float textHeight = 0;
    int lines = 0;
};

// Lays text out; the real one (fonts, glyph atlases) lives with the text service. boxWidth <= 0
// means no wrapping and no alignment box.
class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual std::shared_ptr<const TextLayout> layout(const std::string& utf8, const TextFormat& format,
                                                     float boxWidth) = 0;
    // Moves when cached layouts become stale (a font change, for instance).
    virtual uint64_t generation() const { return 0; }

    static void setCurrent(TextEngine* engine);
    static TextEngine* current();
};

}  // namespace platform
