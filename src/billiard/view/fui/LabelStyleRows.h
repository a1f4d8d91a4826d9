/*
 * Describes each label style as one constant row, so a label's look is data and not code of its
 * own. A row's name is the key that StyleNames repeats as a constant, and both lists run in the
 * same order. The font letter stands for a face instead of naming it, because the device and bold
 * faces depend on edition and language. Sizes and spacing are unscaled design values, while
 * colours come from BaseThemes.
 */
#pragma once
// The named label styles: font kind, design size, colour, alignment, wrap and letter spacing.

#include "billiard/view/fui/BaseThemes.h"

namespace billiard {

// A plain aggregate: the rows below are filled by position, so a field that is moved or inserted
// here shifts the values of all the rows.
struct LabelStyleRow {
    // Must equal the text of the StyleNames constant letter for letter; the compiler does not
    // compare the two.
    const char* name;
    char font;  // D device, B bold, R SourceSansPro, K SourceSansProBlack
    // Fractions are allowed for the phone variants: 14 x 0.8 = 11.2, 18 x 0.9 = 16.2 and 36 x 0.65
    // = 23.4. By the rule stated at genFontTextFormat the fraction is cut before scaling, so 11.2
    // at scale 1.5 gives 11 x 1.5 = 16.5, rounded to 17.
    double size;
    // Packed as 0xRRGGBB without alpha, as COLOR_RED_TEXT = 0xFF0000 shows.
    uint32_t color;
    // One of "left", "center" or "right"; compare the text, since == on two of these pointers
    // compares addresses.
    const char* align;
    // True for the LABEL_ML_ rows, LABEL_EXTRALARGE_CENTER_BOLD, LABEL_TOP_TIPS and the two yellow
    // rows; the others stay on one line.
    bool wrap;
    // Non-zero just for the two count-down rows, where the phone value shrinks with the font: 10 x
    // 0.65 = 6.5.
    double letterSpacing;  // design units, times the scale
};

// Being inline, the table is one object shared by all the sources that include it. A new label
// style needs a row here as well as its constant and its ALL entry in StyleNames.
inline constexpr LabelStyleRow LABEL_STYLE_ROWS[] = {
    {"LABEL_CENTER_TINY", 'D', 14, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_CENTER_TINY_PHONE", 'D', 11.2, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_RIGHT_TINY", 'D', 14, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_LEFT_TINY", 'D', 14, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_TINY_DARK", 'D', 14, BaseThemes::COLOR_DARK_TEXT, "center", false, 0},
    {"LABEL_REGULAR_RIGHT", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_REGULAR_LEFT", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_REGULAR_CENTER", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_ML_REGULAR_RIGHT", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "right", true, 0},
    {"LABEL_ML_REGULAR_LEFT", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "left", true, 0},
    {"LABEL_ML_REGULAR_CENTER", 'D', 18, BaseThemes::COLOR_LIGHT_TEXT, "center", true, 0},
    {"LABEL_ML_SMALL_RIGHT", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "right", true, 0},
    {"LABEL_ML_SMALL_LEFT", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "left", true, 0},
    {"LABEL_ML_SMALL_CENTER", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "center", true, 0},
    {"LABEL_CENTER_TINY_DARK_NUMBER", 'R', 14, BaseThemes::COLOR_DARK_TEXT, "center", false, 0},
    {"LABEL_CENTER_SMALL_DARK", 'D', 16, BaseThemes::COLOR_DARK_TEXT, "center", false, 0},
    {"LABEL_CENTER_REGULAR_DARK", 'D', 18, BaseThemes::COLOR_DARK_TEXT, "center", false, 0},
    {"LABEL_CENTER_SMALL", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_LEFT_SMALL", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_RIGHT_SMALL", 'D', 16, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_LEFT_REGULAR_COIN", 'K', 18, BaseThemes::COLOR_COIN_TEXT, "left", false, 0},
    {"LABEL_RIGHT_REGULAR_COIN", 'K', 18, BaseThemes::COLOR_COIN_TEXT, "right", false, 0},
    {"LABEL_LEFT_REGULAR_DIAMOND", 'K', 18, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_RIGHT_REGULAR_DIAMOND", 'K', 18, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_LEFT_LARGE_COIN", 'K', 20, BaseThemes::COLOR_COIN_TEXT, "left", false, 0},
    {"LABEL_RIGHT_LARGE_COIN", 'K', 20, BaseThemes::COLOR_COIN_TEXT, "right", false, 0},
    {"LABEL_LEFT_LARGE_DIAMOND", 'K', 20, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_RIGHT_LARGE_DIAMOND", 'K', 20, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_ROOM_ITEM_TITLE", 'B', 18, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_FOUL", 'K', 18, BaseThemes::COLOR_RED_TEXT, "center", false, 0},
    {"LABEL_FOUL_PHONE", 'K', 16.2, BaseThemes::COLOR_RED_TEXT, "center", false, 0},
    {"LABEL_COUNT_DOWN", 'K', 36, BaseThemes::COLOR_RED_TEXT, "center", false, 10},
    {"LABEL_COUNT_DOWN_PHONE", 'K', 23.4, BaseThemes::COLOR_RED_TEXT, "center", false, 6.5},
    {"LABEL_SEAT_USERNAME_LEFT", 'D', 22, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_SEAT_USERNAME_RIGHT", 'D', 22, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_TABLE_TIPS", 'B', 40, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_LARG_RIGHT", 'D', 20, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_LARG_LEFT", 'D', 20, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_LARG_CENTER", 'D', 20, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_REGULAR_LEFT_BOLD", 'B', 18, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_REGULAR_RIGHT_BOLD", 'B', 18, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_REGULAR_CENTER_BOLD", 'B', 18, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_LARG_LEFT_BOLD", 'B', 20, BaseThemes::COLOR_LIGHT_TEXT, "left", false, 0},
    {"LABEL_LARG_RIGHT_BOLD", 'B', 20, BaseThemes::COLOR_LIGHT_TEXT, "right", false, 0},
    {"LABEL_LARG_CENTER_BOLD", 'B', 20, BaseThemes::COLOR_LIGHT_TEXT, "center", false, 0},
    {"LABEL_EXTRALARGE_CENTER_BOLD", 'B', 22, BaseThemes::COLOR_LIGHT_TEXT, "center", true, 0},
    {"LABEL_TOP_TIPS", 'D', 20, BaseThemes::COLOR_LIGHT_TEXT, "center", true, 0},
    {"LABEL_RED_REGULAR_CENTER", 'D', 18, BaseThemes::COLOR_RED_TEXT, "center", false, 0},
    {"LABEL_RED_REGULAR_LEFT", 'D', 18, BaseThemes::COLOR_RED_TEXT, "left", false, 0},
    {"LABEL_RED_REGULAR_RIGHT", 'D', 18, BaseThemes::COLOR_RED_TEXT, "right", false, 0},
    {"LABEL_RED_LARGE_CENTER", 'D', 20, BaseThemes::COLOR_RED_TEXT, "center", false, 0},
    {"LABEL_YELLOW_CENTER_SMALL", 'D', 16, BaseThemes::COLOR_YELLOW_TEXT, "center", true, 0},
    {"LABEL_YELLOW_CENTER_REGULAR", 'D', 18, BaseThemes::COLOR_YELLOW_TEXT, "center", true, 0},
};

}  // namespace billiard
