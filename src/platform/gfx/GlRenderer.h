#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/QuadList.h"
#include "platform/gfx/PixelImage.h"

namespace platform {

class Scene3D;
class Camera3D;

// Draws on the current GL context: batched 2D quads (display lists) and the 3D scene, into the
// back buffer or an offscreen target. Textures are uploaded on first use and again whenever their
// source's version moves. Coordinates are stage pixels, y down, mapped onto the whole target.
class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    bool ok() const;

    // Starts drawing into the bound framebuffer of pixelW x pixelH showing stageW x stageH.
    void begin(int pixelW, int pixelH, float stageW, float stageH);
    // The part of the framebuffer the stage is shown in (pixels, top-left origin), kept for the
    // following begins: a window smaller than its stage shows the stage scaled, with bars.
    // A width or height of 0 shows the stage over the whole framebuffer again.
    void setTargetRect(int x, int y, int w, int h);
    // The rectangle that keeps the stage's aspect inside a framebuffer, centred.
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    static Rect fitRect(int pixelW, int pixelH, float stageW, float stageH);
    void clear(uint32_t rgb, float alpha = 1);
    void drawDisplayList(const DisplayObject& root, const Matrix2D& base = {});
    void drawQuads(const QuadList& list);
    // The 3D scene into a viewport given in stage pixels (top-left origin); shares the target and
    // neither clears nor presents.
    void drawScene(const Scene3D& scene, const Camera3D& camera, float vx, float vy, float vw, float vh);
    void flush();

    // The target's pixels (before present), straight alpha, top row first.
    PixelImage readPixels(int x, int y, int w, int h);
    // Draws a tree into a new w x h picture through an offscreen target (transparent background
    // unless a clear colour with alpha is given as 0xAARRGGBB).
    PixelImage renderToImage(const DisplayObject& root, int w, int h, uint32_t clearArgb = 0,
                             const Matrix2D& base = {});
    // Runs `draw` with an offscreen w x h target bound (begun at w x h stage pixels, not cleared)
    // and returns its pixels; the previous target and its size are restored afterwards.
    PixelImage renderOffscreen(int w, int h, const std::function<void()>& draw);

    // Uploads (or refreshes) a source; returns the GL texture name, 0 on failure.
    unsigned textureFor(TextureSource& src);

    // What was asked of the driver since the last reset: draw calls, 2D quads, texture uploads
    // and the target pixels the 2D quads cover (overdraw included).
    struct Stats {
        int drawCalls = 0;
        int quads = 0;
        int uploads = 0;
        double fillPixels = 0;
    };
    const Stats& stats() const { return _stats; }
    void resetStats() { _stats = {}; }
    void restoreStats(const Stats& s) { _stats = s; }

  private:
    // Whether every texel the quad can sample from its source is fully opaque.
    bool coversOpaque(TextureSource& src, const DrawQuad& q);
    struct Impl;
    // The list's largest upright quad with an opaque middle (its index, and that middle
    // in whole target pixels, GL origin), -1 when none.
    int findOccluder(const QuadList& list, Rect& out);
    // Sets the pending bands to the target less the occluder when that hides enough of the quad.
    bool cullUnder(const DrawQuad& q, const Rect& occ);
    // Sets the pending bands to the viewport less a rectangle.
    void bandsAround(const Rect& occ);
    // The texel rectangle (whole texels, edges) of the quad's picture that is opaque and lies one
    // texel inside the opaque area, for sampling; false when there is none.
    bool opaqueInset(TextureSource& src, const DrawQuad& q, float& u0, float& v0, float& u1, float& v1,
                     int& x0, int& y0, int& x1, int& y1);
    std::unique_ptr<Impl> _d;
    QuadList _scratch;
    Stats _stats;
};

}  // namespace platform
