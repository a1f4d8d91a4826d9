#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/NineSliceImage.h"
#include "platform/display/TextEngine.h"
#include "platform/ui/Theme.h"

namespace billiard {

// The game's one theme: device font, colours, sizes, skins and the named styles. Text sizes
// are design sizes times the 2D scale factor, rounded halves up; read once, at creation.
class BaseThemes : public platform::Theme {
  public:
    static constexpr uint32_t COLOR_LIGHT_TEXT = 0xE5E5E5;
    static constexpr uint32_t COLOR_DARK_TEXT = 0x1A1816;
    static constexpr uint32_t COLOR_COIN_TEXT = 0xFFF117;
    static constexpr uint32_t COLOR_RED_TEXT = 0xFF0000;
    static constexpr uint32_t COLOR_YELLOW_TEXT = 0xFFFF00;
    static constexpr uint32_t COLOR_DISABLED_TEXT = 0x8A8A8A;
    static constexpr int SIZE_TINY_FONT = 14;
    static constexpr int SIZE_SMALL_FONT = 16;
    static constexpr int SIZE_REGULAR_FONT = 18;
    static constexpr int SIZE_LARGE_FONT = 20;
    static constexpr int SIZE_REGULAR_BUTTON_FONT = 20;
    static constexpr int SIZE_EXTRALARGE_FONT = 22;
    static constexpr int SIZE_INPUT_FONT = 24;
    static constexpr const char* FONT_SOURCE_SANS_PRO = "SourceSansPro";
    static constexpr const char* FONT_SOURCE_SANS_PRO_BLACK = "SourceSansProBlack";
    static constexpr const char* FONT_HEITI_MEDIUM = "Heiti SC Medium";
    static const std::vector<std::string> SHOP_ITEM_TYPE_TEXTURE_NAMES;

    BaseThemes();
    ~BaseThemes() override;
    static BaseThemes* instance();

    // Design size cut to a whole number, times the scale, rounded halves up.
    platform::TextFormat genFontTextFormat(const std::string& fontName, double size, uint32_t color,
                                           const std::string& align) const;
    static int scaledSize(double designSize, double scale);
    // The device font of an edition and language.
    static std::string deviceFont(bool pc, bool android, bool ios, const std::string& lang);

    const std::string& fontName() const { return _fontName; }
    double scaleFactor() const { return _scale; }
    float gutter() const { return _gutter; }
    // The bold face of bold styles ("Heiti SC Medium" on iOS in Chinese, else the device font).
    const std::string& boldFontName() const { return _boldFont; }

    std::shared_ptr<platform::NineSliceImage> getTextFieldBg() const;
    // A nine-slice of a store texture with a grid in texture pixels.
    static std::shared_ptr<platform::NineSliceImage> nineSlice(const std::string& texture,
                                                               platform::Rect2D grid, float textureScale = 1);

  private:
    void registerStyles();
    double _scale = 1;
    float _gutter = 22;
    std::string _fontName, _boldFont;
};

}  // namespace billiard
