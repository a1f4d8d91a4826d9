#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextEngine.h"
#include "platform/text/FontLibrary.h"

namespace platform {

// Text through SDL2_ttf. Glyphs are rendered once per font, size and weight into shared atlas
// pages (white with coverage in alpha, tinted by the field colour when drawn); characters the
// Latin font lacks come from the CJK font. Lines wrap at spaces, and between any two CJK
// characters.
class TtfTextEngine : public TextEngine {
  public:
    TtfTextEngine();
    ~TtfTextEngine() override;
    bool ok() const { return _ok; }

    std::shared_ptr<const TextLayout> layout(const std::string& utf8, const TextFormat& format,
                                             float boxWidth) override;

    size_t glyphCount() const;
    size_t pageCount() const { return _pages.size(); }
    static constexpr int kPageSize = 1024;

  private:
    struct Glyph {
        Texture texture;
        float offsetX = 0, offsetY = 0;  // of the picture from the pen at the line top
        float advance = 0;
        bool empty = true;
    };
    struct Face;
    Face* face(const FontFile& file, int px, bool bold);
    const Glyph& glyph(Face& f, uint32_t ch, int baselineShift);
    bool place(int w, int h, int& x, int& y);

    bool _ok = false;
    std::map<std::string, std::unique_ptr<Face>> _faces;
    std::vector<std::shared_ptr<TextureSource>> _pages;
    int _shelfX = 0, _shelfY = 0, _shelfH = 0;
};

}  // namespace platform
