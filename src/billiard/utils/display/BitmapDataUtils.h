#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/Texture.h"
#include "platform/draw/BitmapData.h"

namespace billiard {

class BallRender;

// The small pictures the game draws at run time with vector shapes: the aiming guide's line, band
// and ring pieces, the finger ring, the spin selector's point and rim shade, the power gauge's
// masks and the flat ball icons. Every call draws a new bitmap, so callers make each picture once
// and keep the texture they upload from it.
class BitmapDataUtils {
  public:
    // In table units before scaling.
    static constexpr double _GLOW_BLUR = 3;
    static constexpr double _GLOW_STRENGTH = 5;
    static constexpr double _DRAW_LINE_WIDTH = 12;
    static constexpr double _BAND_WIDTH = 48;

    // What the guide's pictures depend on besides their arguments: the table scale s, the device
    // class (the slash of the crossed ring follows the turn of the phone's game layer) and the
    // ball radius R.
    struct Metrics {
        double scale = 1;
        bool isPad = true;
        double radius = 12;
        // ScreenUtils' table scale (1 before the screen is classified) and device class, and the
        // ball geometry in use (12 before any is set).
        static Metrics current();
    };

    using ErrorSink = std::function<void(const std::string& line)>;

    // One piece of an aim line, the stroke centred on the bitmap's middle row.
    static platform::BitmapData drawBDLine(double lineWidth, std::uint32_t color,
                                           const Metrics& m = Metrics::current());
    // A ring the size of a ball, centred in the bitmap; crossed (always red) when `disable`.
    static platform::BitmapData drawBDAimCircle(double lineWidth, bool disable, std::uint32_t color,
                                                const Metrics& m = Metrics::current());
    // One piece of a band `width` x 2 thick: flat at alpha 0.5, or fading from 0.65 to 0.
    static platform::BitmapData drawBDBand(double width, std::uint32_t color, bool showAlpha,
                                           const Metrics& m = Metrics::current());
    // The finger ring of the ring control mode: white at alpha 0.5 between the two radii.
    static platform::BitmapData drawAimRing(double outterRadius, double innerRadius);
    // The spin selector's point: a small red circle in a 10 x 10 bitmap.
    static platform::BitmapData getAimPoint();
    // Black at alpha 0.15 between radiusInner x per and radiusOutter: the rim the spin cannot
    // reach.
    static platform::BitmapData getAimAngleMask(double per, double radiusOutter, double radiusInner);
    // A filled rectangle; color 0xRRGGBB.
    static platform::BitmapData getRect(int width, int height, std::uint32_t color = 0, double alpha = 1);
    // A flat shaded ball icon 2 x radius across, drawn by `render` with `highlight` (the gloss
    // picture, none: without it) laid over its top. Render types: 1 numbered, 2 plain red, 3 plain
    // yellow; any other draws the numbered ball and is logged.
    static platform::BitmapData getBallView(BallRender& render, const platform::BitmapData* highlight,
                                            int radius, int number, int renderType,
                                            const ErrorSink& onError = {});

    // The bitmap as a texture of the display list (uploaded by the renderer on first use).
    static platform::TexturePtr toTexture(const platform::BitmapData& bitmap, const std::string& debugName);
};

}  // namespace billiard
