#pragma once

#include <string>

namespace platform {

// One face of a font file (a .ttc holds several: WenQuanYi's regular and mono faces).
struct FontFile {
    std::string path;
    int index = 0;
    bool empty() const { return path.empty(); }
};

// Finds font files through fontconfig. The theme's names map onto the fonts the game installs:
// Latin text uses DejaVu Sans, Chinese text WenQuanYi Micro Hei; a family that is not installed
// falls back to those. A family is found by any of its names, whatever the process locale, and
// only faces of the family asked for compete, so other installed fonts never stand in for it.
class FontLibrary {
  public:
    // A face of the family (empty: the default sans-serif), or an empty one when none is installed.
    static FontFile findFile(const std::string& family, bool bold);
    // The face used for characters the Latin font lacks (CJK), and for the Chinese device fonts
    // when WenQuanYi Micro Hei is missing: else the Simplified Chinese face of Noto Sans CJK,
    // Source Han Sans and the like, else any installed font that covers Simplified Chinese.
    static FontFile cjkFile();
    // What a theme name stands for here ("_sans", "Arial" -> "DejaVu Sans", ...).
    static std::string mapFamily(const std::string& family);
};

}  // namespace platform
