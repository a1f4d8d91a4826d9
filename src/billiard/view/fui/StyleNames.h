/*
 * Gives each theme style a compile-time constant, so that a mistyped style name fails to build
 * instead of failing to match at run time. The label constants pair with the rows of
 * LABEL_STYLE_ROWS, which hold the actual look, while the text-input and button names have no row
 * there. ALL gathers the constants for code that has to walk through them. Adding a style means
 * touching the constant, ALL and, for a label, the row table.
 */
#pragma once

#include <array>
#include <string_view>

namespace billiard {

// Names of the theme's label, text-input and button styles; each text equals its name.
class StyleNames {
  public:
    static constexpr const char* LABEL_CENTER_TINY = "LABEL_CENTER_TINY";
    // Same look as LABEL_CENTER_TINY at 11.2 instead of 14.
    static constexpr const char* LABEL_CENTER_TINY_PHONE = "LABEL_CENTER_TINY_PHONE";
    static constexpr const char* LABEL_RIGHT_TINY = "LABEL_RIGHT_TINY";
    static constexpr const char* LABEL_LEFT_TINY = "LABEL_LEFT_TINY";
    // Centred like LABEL_CENTER_TINY, differing in the dark text colour alone.
    static constexpr const char* LABEL_TINY_DARK = "LABEL_TINY_DARK";
    static constexpr const char* LABEL_REGULAR_RIGHT = "LABEL_REGULAR_RIGHT";
    static constexpr const char* LABEL_REGULAR_LEFT = "LABEL_REGULAR_LEFT";
    static constexpr const char* LABEL_REGULAR_CENTER = "LABEL_REGULAR_CENTER";
    // The ML names are the wrapping counterparts of the plain ones: this row equals
    // LABEL_REGULAR_RIGHT except that wrap is true.
    static constexpr const char* LABEL_ML_REGULAR_RIGHT = "LABEL_ML_REGULAR_RIGHT";
    static constexpr const char* LABEL_ML_REGULAR_LEFT = "LABEL_ML_REGULAR_LEFT";
    static constexpr const char* LABEL_ML_REGULAR_CENTER = "LABEL_ML_REGULAR_CENTER";
    static constexpr const char* LABEL_ML_SMALL_RIGHT = "LABEL_ML_SMALL_RIGHT";
    static constexpr const char* LABEL_ML_SMALL_LEFT = "LABEL_ML_SMALL_LEFT";
    static constexpr const char* LABEL_ML_SMALL_CENTER = "LABEL_ML_SMALL_CENTER";
    // Uses SourceSansPro, where the other dark styles use the device font.
    static constexpr const char* LABEL_CENTER_TINY_DARK_NUMBER = "LABEL_CENTER_TINY_DARK_NUMBER";
    static constexpr const char* LABEL_CENTER_SMALL_DARK = "LABEL_CENTER_SMALL_DARK";
    static constexpr const char* LABEL_CENTER_REGULAR_DARK = "LABEL_CENTER_REGULAR_DARK";
    static constexpr const char* LABEL_CENTER_SMALL = "LABEL_CENTER_SMALL";
    static constexpr const char* LABEL_LEFT_SMALL = "LABEL_LEFT_SMALL";
    static constexpr const char* LABEL_RIGHT_SMALL = "LABEL_RIGHT_SMALL";
    // The coin styles pair SourceSansProBlack with the yellow COLOR_COIN_TEXT.
    static constexpr const char* LABEL_LEFT_REGULAR_COIN = "LABEL_LEFT_REGULAR_COIN";
    static constexpr const char* LABEL_RIGHT_REGULAR_COIN = "LABEL_RIGHT_REGULAR_COIN";
    // The diamond styles match the coin ones in face and size but use the light text colour.
    static constexpr const char* LABEL_LEFT_REGULAR_DIAMOND = "LABEL_LEFT_REGULAR_DIAMOND";
    static constexpr const char* LABEL_RIGHT_REGULAR_DIAMOND = "LABEL_RIGHT_REGULAR_DIAMOND";
    static constexpr const char* LABEL_LEFT_LARGE_COIN = "LABEL_LEFT_LARGE_COIN";
    static constexpr const char* LABEL_RIGHT_LARGE_COIN = "LABEL_RIGHT_LARGE_COIN";
    static constexpr const char* LABEL_LEFT_LARGE_DIAMOND = "LABEL_LEFT_LARGE_DIAMOND";
    static constexpr const char* LABEL_RIGHT_LARGE_DIAMOND = "LABEL_RIGHT_LARGE_DIAMOND";
    // Has the same row values as LABEL_REGULAR_LEFT_BOLD, yet is a separate key, so one can change
    // without the other.
    static constexpr const char* LABEL_ROOM_ITEM_TITLE = "LABEL_ROOM_ITEM_TITLE";
    static constexpr const char* LABEL_FOUL = "LABEL_FOUL";
    // Nine tenths of LABEL_FOUL: 18 x 0.9 = 16.2.
    static constexpr const char* LABEL_FOUL_PHONE = "LABEL_FOUL_PHONE";
    // This style and its phone variant are the ones with letter spacing, 10 and 6.5 design units.
    static constexpr const char* LABEL_COUNT_DOWN = "LABEL_COUNT_DOWN";
    static constexpr const char* LABEL_COUNT_DOWN_PHONE = "LABEL_COUNT_DOWN_PHONE";
    static constexpr const char* LABEL_SEAT_USERNAME_LEFT = "LABEL_SEAT_USERNAME_LEFT";
    static constexpr const char* LABEL_SEAT_USERNAME_RIGHT = "LABEL_SEAT_USERNAME_RIGHT";
    // The largest label, at design size 40 in the bold face.
    static constexpr const char* LABEL_TABLE_TIPS = "LABEL_TABLE_TIPS";
    // The spelling LARG is part of the key and also stands in the row table, so a rename must
    // change both together.
    static constexpr const char* LABEL_LARG_RIGHT = "LABEL_LARG_RIGHT";
    static constexpr const char* LABEL_LARG_LEFT = "LABEL_LARG_LEFT";
    static constexpr const char* LABEL_LARG_CENTER = "LABEL_LARG_CENTER";
    static constexpr const char* LABEL_REGULAR_LEFT_BOLD = "LABEL_REGULAR_LEFT_BOLD";
    static constexpr const char* LABEL_REGULAR_RIGHT_BOLD = "LABEL_REGULAR_RIGHT_BOLD";
    static constexpr const char* LABEL_REGULAR_CENTER_BOLD = "LABEL_REGULAR_CENTER_BOLD";
    static constexpr const char* LABEL_LARG_LEFT_BOLD = "LABEL_LARG_LEFT_BOLD";
    static constexpr const char* LABEL_LARG_RIGHT_BOLD = "LABEL_LARG_RIGHT_BOLD";
    static constexpr const char* LABEL_LARG_CENTER_BOLD = "LABEL_LARG_CENTER_BOLD";
    // Unlike the other bold styles, this one wraps.
    static constexpr const char* LABEL_EXTRALARGE_CENTER_BOLD = "LABEL_EXTRALARGE_CENTER_BOLD";
    // LABEL_LARG_CENTER with wrapping switched on.
    static constexpr const char* LABEL_TOP_TIPS = "LABEL_TOP_TIPS";
    static constexpr const char* LABEL_RED_REGULAR_CENTER = "LABEL_RED_REGULAR_CENTER";
    static constexpr const char* LABEL_RED_REGULAR_LEFT = "LABEL_RED_REGULAR_LEFT";
    static constexpr const char* LABEL_RED_REGULAR_RIGHT = "LABEL_RED_REGULAR_RIGHT";
    static constexpr const char* LABEL_RED_LARGE_CENTER = "LABEL_RED_LARGE_CENTER";
    // Both yellow styles wrap although their names lack the ML mark.
    static constexpr const char* LABEL_YELLOW_CENTER_SMALL = "LABEL_YELLOW_CENTER_SMALL";
    static constexpr const char* LABEL_YELLOW_CENTER_REGULAR = "LABEL_YELLOW_CENTER_REGULAR";
    // From here on the names are not labels, so a search in LABEL_STYLE_ROWS finds nothing for
    // them.
    static constexpr const char* TEXT_INPUT_ML_REGULAR_LEFT = "TEXT_INPUT_ML_REGULAR_LEFT";
    static constexpr const char* BUTTON_ADD = "BUTTON_ADD";
    static constexpr const char* BUTTON_SMALL_GREEN_BUTTON = "BUTTON_SMALL_GREEN_BUTTON";
    static constexpr const char* BUTTON_RED = "BUTTON_RED";
    // Holds 53 labels in the order of LABEL_STYLE_ROWS, one text input and three buttons: 53 + 1 +
    // 3 = 57. The count is written by hand: one entry too many fails to compile, but one too few
    // leaves an empty view at the end. The array must stay below the constants, because its
    // initialiser can use just the members declared before it.
    static constexpr std::array<std::string_view, 57> ALL = {
        LABEL_CENTER_TINY,
        LABEL_CENTER_TINY_PHONE,
        LABEL_RIGHT_TINY,
        LABEL_LEFT_TINY,
        LABEL_TINY_DARK,
        LABEL_REGULAR_RIGHT,
        LABEL_REGULAR_LEFT,
        LABEL_REGULAR_CENTER,
        LABEL_ML_REGULAR_RIGHT,
        LABEL_ML_REGULAR_LEFT,
        LABEL_ML_REGULAR_CENTER,
        LABEL_ML_SMALL_RIGHT,
        LABEL_ML_SMALL_LEFT,
        LABEL_ML_SMALL_CENTER,
        LABEL_CENTER_TINY_DARK_NUMBER,
        LABEL_CENTER_SMALL_DARK,
        LABEL_CENTER_REGULAR_DARK,
        LABEL_CENTER_SMALL,
        LABEL_LEFT_SMALL,
        LABEL_RIGHT_SMALL,
        LABEL_LEFT_REGULAR_COIN,
        LABEL_RIGHT_REGULAR_COIN,
        LABEL_LEFT_REGULAR_DIAMOND,
        LABEL_RIGHT_REGULAR_DIAMOND,
        LABEL_LEFT_LARGE_COIN,
        LABEL_RIGHT_LARGE_COIN,
        LABEL_LEFT_LARGE_DIAMOND,
        LABEL_RIGHT_LARGE_DIAMOND,
        LABEL_ROOM_ITEM_TITLE,
        LABEL_FOUL,
        LABEL_FOUL_PHONE,
        LABEL_COUNT_DOWN,
        LABEL_COUNT_DOWN_PHONE,
        LABEL_SEAT_USERNAME_LEFT,
        LABEL_SEAT_USERNAME_RIGHT,
        LABEL_TABLE_TIPS,
        LABEL_LARG_RIGHT,
        LABEL_LARG_LEFT,
        LABEL_LARG_CENTER,
        LABEL_REGULAR_LEFT_BOLD,
        LABEL_REGULAR_RIGHT_BOLD,
        LABEL_REGULAR_CENTER_BOLD,
        LABEL_LARG_LEFT_BOLD,
        LABEL_LARG_RIGHT_BOLD,
        LABEL_LARG_CENTER_BOLD,
        LABEL_EXTRALARGE_CENTER_BOLD,
        LABEL_TOP_TIPS,
        LABEL_RED_REGULAR_CENTER,
        LABEL_RED_REGULAR_LEFT,
        LABEL_RED_REGULAR_RIGHT,
        LABEL_RED_LARGE_CENTER,
        LABEL_YELLOW_CENTER_SMALL,
        LABEL_YELLOW_CENTER_REGULAR,
        TEXT_INPUT_ML_REGULAR_LEFT,
        BUTTON_ADD,
        BUTTON_SMALL_GREEN_BUTTON,
        BUTTON_RED,
    };
};

}  // namespace billiard
