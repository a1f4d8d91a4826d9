#pragma once

#include <string>

namespace platform {

// Finds font files through fontconfig. The theme's names map onto the fonts the game installs:
// Latin text uses DejaVu Sans, Chinese text WenQuanYi Micro Hei; a family that is not installed
// falls back to those.
class FontLibrary {
  public:
    // A file for the family (empty: the default sans-serif), or "" when fontconfig finds none.
    static std::string findFile(const std::string& family, bool bold);
    // The file used for characters the Latin font lacks (CJK).
    static std::string cjkFile();
    // What a theme name stands for here ("_sans", "Arial" -> "DejaVu Sans", ...).
    static std::string mapFamily(const std::string& family);
};

}  // namespace platform
