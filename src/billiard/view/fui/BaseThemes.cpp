/*
 * Sets the look of the game's controls by registering style functions by control class and, for
 * variants, by style name. The constructor works out scale and fonts, registers the styles and
 * then makes itself the current theme. Font sizes are design values scaled and rounded in one
 * place, while the skins come from named textures, many of them cut into nine slices so that they
 * stretch.
 */
#include "billiard/view/fui/BaseThemes.h"

#include <cmath>

#include "billiard/configs/CC.h"
#include "billiard/view/fui/LabelStyleRows.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Check.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"

namespace billiard {

using namespace platform;

namespace {
// The theme built last; it is not owned here.
BaseThemes* g_instance = nullptr;

// Nine-slice grids: the part inside stretches while the corners keep their shape, so each grid has
// to be changed along with its texture.
constexpr Rect2D GREEN_GRID{4, 4, 53, 15};
constexpr Rect2D RED_GRID{4, 4, 53, 17};
constexpr Rect2D TAB_GRID{11, 11, 23, 34};
constexpr Rect2D PROGRESS_GRID{9, 12, 1, 1};
constexpr Rect2D TXT_GRID{9, 8, 36, 33};
constexpr Rect2D CALLOUT_GRID{10, 7, 87, 16};

std::shared_ptr<Image> image(const std::string& tex, float scale = 1) {
    auto i = common::ImagePool::getImageByTextureName(tex);
    i->setScale(scale);
    return i;
}
}  // namespace

const std::vector<std::string> BaseThemes::SHOP_ITEM_TYPE_TEXTURE_NAMES = {
    "iconDiamond0000", "iconCoin0000", "", "imgAimGolden0000", "imgAimSilver0000", "imgAimBronze0000"};

// Scale and fonts must be set before registerStyles, which copies the scale and builds the label
// formats at once. The theme becomes current only after its styles are in place.
BaseThemes::BaseThemes() {
    _scale = common::FUIUtils::factor();
    // Rounded to a whole number: at a scale of 1.5, 22 gives 33.
    _gutter = static_cast<float>(std::floor(22 * _scale + 0.5));
    _fontName = deviceFont(CC::IS_PC_VER(), CC::IS_ANDROID_VER(), CC::IS_IOS_VER(), CC::LANG());
    // Chinese on iOS has a separate heavier font for bold text; elsewhere bold uses the regular
    // font's name.
    _boldFont = CC::IS_IOS_VER() && CC::LANG() == "zh-CN" ? FONT_HEITI_MEDIUM : _fontName;
    registerStyles();
    Callout::stagePadding = static_cast<float>(4 * _scale);
    g_instance = this;
    Theme::setCurrent(this);
}

// Clears the pointer only if it is still this theme's, so destroying an older theme does not unset
// a newer one.
BaseThemes::~BaseThemes() {
    if (g_instance == this) g_instance = nullptr;
}

BaseThemes* BaseThemes::instance() {
    return g_instance;
}

// The platforms are tested in order, so pc wins if several flags are set. Language matters on PC
// and iOS only: Android gives "_sans" for Chinese too, as does no platform at all.
std::string BaseThemes::deviceFont(bool pc, bool android, bool ios, const std::string& lang) {
    bool zh = lang == "zh-CN";
    if (pc) return zh ? "微软雅黑" : "Arial";
    if (android) return "_sans";
    if (ios) return zh ? "Heiti SC Light" : "Arial";
    return "_sans";
}

// The fraction of the design size is dropped before scaling, and the result is rounded with halves
// going up: 15.8 at 1.5 becomes 15, then 22.5, then 23.
int BaseThemes::scaledSize(double design, double scale) {
    double whole = std::trunc(design);
    return static_cast<int>(std::floor(whole * scale + 0.5));
}

// Takes the size in design units and scales it here, so callers must not scale it beforehand.
TextFormat BaseThemes::genFontTextFormat(const std::string& font, double size, uint32_t color,
                                         const std::string& align) const {
    TextFormat f;
    f.font = font;
    f.size = static_cast<float>(scaledSize(size, _scale));
    f.color = color;
    f.align = align;
    return f;
}

std::shared_ptr<NineSliceImage> BaseThemes::nineSlice(const std::string& tex, Rect2D grid,
                                                      float textureScale) {
    auto t = common::A::getTexture(tex);
    return std::make_shared<NineSliceImage>(t, grid, textureScale);
}

std::shared_ptr<NineSliceImage> BaseThemes::getTextFieldBg() const {
    return nineSlice("bgTxt0000", TXT_GRID);
}

void BaseThemes::registerStyles() {
    const double s = _scale;
    // The style functions take copies of this helper because they run after registerStyles has
    // returned. It reads the theme's fonts and scale through this, so the theme must still exist
    // when a control is styled.
    auto light = [this](double size, const std::string& align, bool bold = false) {
        TextFormat f = genFontTextFormat(bold ? _boldFont : _fontName, size, COLOR_LIGHT_TEXT, align);
        f.bold = bold;
        return f;
    };

    setDefaultStyle("Button", [light](UIControl& c) {
        auto& b = static_cast<Button&>(c);
        b.setDefaultSkin(nineSlice("btGreenNormal0000", GREEN_GRID));
        b.setDownSkin(nineSlice("btGreenDown0000", GREEN_GRID));
        b.setLabelFormat(light(SIZE_REGULAR_BUTTON_FONT, "center", true));
    });
    setDefaultStyle("Label", [this](UIControl& c) {
        auto& l = static_cast<Label&>(c);
        l.setTextFormat(genFontTextFormat(_fontName, SIZE_REGULAR_FONT, COLOR_LIGHT_TEXT, "left"));
        l.setDisabledTextFormat(genFontTextFormat(_fontName, SIZE_REGULAR_FONT, COLOR_DISABLED_TEXT, "left"));
    });
    setDefaultStyle("TextInput", [this](UIControl& c) {
        auto& t = static_cast<TextInput&>(c);
        TextFormat f = genFontTextFormat(_fontName, SIZE_REGULAR_FONT, COLOR_LIGHT_TEXT, "left");
        f.wordWrap = true;
        t.setTextFormat(f);
    });
    setDefaultStyle("TabBar", [](UIControl&) {});  // tabs share the width: the bar does it
    setDefaultStyle("TabBarTab", [this, light](UIControl& c) {
        auto& t = static_cast<TabButton&>(c);
        t.setDefaultSkin(nineSlice("btTabNormal0000", TAB_GRID));
        t.setDefaultSelectedSkin(nineSlice("btTabSeleted0000", TAB_GRID));
        t.setLabelFormat(light(SIZE_REGULAR_BUTTON_FONT, "center"));
        // Half the gutter on each side gives one whole gutter between the labels of neighbouring
        // tabs that touch.
        t.paddingLeft = t.paddingRight = _gutter / 2;
    });
    setDefaultStyle("ProgressBar", [s](UIControl& c) {
        auto& p = static_cast<ProgressBar&>(c);
        p.setBackgroundSkin(nineSlice("imgProgressBg0000", PROGRESS_GRID, static_cast<float>(s)));
        p.setFillSkin(nineSlice("imgProgressBar0000", PROGRESS_GRID, static_cast<float>(s)));
    });
    // Check boxes and radio buttons differ in their icons only. The icons are drawn at 1.5 times
    // the theme's scale.
    auto checkLike = [this, s](Check& ch, const char* off, const char* on) {
        ch.setDefaultIcon(image(off, static_cast<float>(1.5 * s)));
        ch.setSelectedIcon(image(on, static_cast<float>(1.5 * s)));
        ch.setLabelFormat(genFontTextFormat(_fontName, SIZE_REGULAR_FONT, COLOR_LIGHT_TEXT, "left"));
        ch.gap = static_cast<float>(5 * s);
    };
    setDefaultStyle("Check", [checkLike](UIControl& c) {
        checkLike(static_cast<Check&>(c), "compCheckOff0000", "compCheckOn0000");
    });
    // The cast relies on a radio button being a kind of Check.
    setDefaultStyle("Radio", [checkLike](UIControl& c) {
        checkLike(static_cast<Check&>(c), "compRadionOff0000", "compRadioOn0000");
    });
    setDefaultStyle("Callout", [s](UIControl& c) {
        auto& co = static_cast<Callout&>(c);
        co.setBackgroundSkin(nineSlice("imgCalloutBg0000", CALLOUT_GRID, static_cast<float>(s)));
        // The order counts, as the index is the arrow's side: 0 up, 1 right, 2 down, 3 left.
        const char* arrows[] = {"imgCalloutArrowUp0000", "imgCalloutArrowRight0000",
                                "imgCalloutArrowDown0000", "imgCalloutArrowLeft0000"};
        for (int i = 0; i < 4; ++i) co.setArrowSkin(i, image(arrows[i], static_cast<float>(s)));
        co.arrowOverlap = static_cast<float>(1 * s);
        co.padding = static_cast<float>(8 * s);
    });

    // One named label style per table row. The font letter picks the face: R and K the two Source
    // Sans faces, B the bold font, and any other letter the regular one. Only B also sets the bold
    // flag.
    for (const auto& row : LABEL_STYLE_ROWS) {
        std::string font = row.font == 'R'   ? FONT_SOURCE_SANS_PRO
                           : row.font == 'K' ? FONT_SOURCE_SANS_PRO_BLACK
                           : row.font == 'B' ? _boldFont
                                             : _fontName;
        TextFormat f = genFontTextFormat(font, row.size, row.color, row.align);
        f.bold = row.font == 'B';
        f.wordWrap = row.wrap;
        // Scaled but not rounded, unlike the font size: 0.5 at a scale of 1.5 stays 0.75.
        f.letterSpacing = static_cast<float>(row.letterSpacing * s);
        // The finished format is copied into the style, so later changes to the theme's fonts or
        // scale would not reach these labels.
        setStyle("Label", row.name, [f](UIControl& c) { static_cast<Label&>(c).setTextFormat(f); });
    }

    // Plain images instead of nine slices, since this button has a picture of its own that is not
    // meant to stretch.
    setStyle("Button", StyleNames::BUTTON_ADD, [light](UIControl& c) {
        auto& b = static_cast<Button&>(c);
        b.setDefaultSkin(image("btAddNormal0000"));
        b.setDownSkin(image("btAddDown0000"));
        b.setLabelFormat(light(SIZE_REGULAR_BUTTON_FONT, "center", true));
    });
    // Same skins as the default button; only the label differs, being smaller and not bold.
    setStyle("Button", StyleNames::BUTTON_SMALL_GREEN_BUTTON, [light](UIControl& c) {
        auto& b = static_cast<Button&>(c);
        b.setDefaultSkin(nineSlice("btGreenNormal0000", GREEN_GRID));
        b.setDownSkin(nineSlice("btGreenDown0000", GREEN_GRID));
        b.setLabelFormat(light(SIZE_SMALL_FONT, "center"));
    });
    setStyle("Button", StyleNames::BUTTON_RED, [light](UIControl& c) {
        auto& b = static_cast<Button&>(c);
        b.setDefaultSkin(nineSlice("btRedNormal0000", RED_GRID));
        b.setDownSkin(nineSlice("btRedDown0000", RED_GRID));
        b.setLabelFormat(light(SIZE_REGULAR_BUTTON_FONT, "center", true));
    });
}

}  // namespace billiard
