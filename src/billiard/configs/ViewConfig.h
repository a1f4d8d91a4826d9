/*
 * Compile-time text constants in a class without state or methods, so each is reached through the
 * class name and no object is needed.
 */
#pragma once

namespace billiard {

// Asset class names; nothing reads them.
class ViewConfig {
  public:
    static constexpr const char* TABLE_BACK_CLASSNAME = "TableBg";
    static constexpr const char* BALL_SHADOW_BITMAP_CLASSNAME = "BallShadowBitmap";
    static constexpr const char* BALL_HIGHLIGHT_CLASSNAME = "BallHighlightBitmap";
    static constexpr const char* BALL_MASK_TEXTURE_CLASSNAME = "BallMaskTexture";
    static constexpr const char* BALL_NUMBER_CLASSNAME = "BallNumber";
    static constexpr const char* FREE_BALL_HAND = "FreeBallHand";
};

}  // namespace billiard
