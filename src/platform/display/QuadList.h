#pragma once

#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Matrix2D.h"
#include "platform/display/Texture.h"

namespace platform {

// Corners in world pixels with texture coordinates, in the order top-left, top-right,
// bottom-left, bottom-right of the source picture.
struct QuadVertex {
    float x, y, u, v;
};

struct DrawQuad {
    TextureSource* texture;  // nullptr: a plain colour
    QuadVertex v[4];
    float r, g, b, a;  // tint (straight colour) and alpha
    BlendMode blend;
    int mask;
};

// A clip region: world pixels map through `worldToUnit` into the mask's unit square; outside it
// nothing is drawn. With a texture the alpha at `uv` (mapped over the unit square) scales coverage.
// A mask inside a masked object keeps its parent, so both clip.
struct DrawMask {
    Matrix2D worldToUnit;
    TextureSource* texture = nullptr;
    Rect2D uv{0, 0, 1, 1};
    int parent = -1;
};

// The display tree flattened for a renderer: quads in drawing order.
class QuadList {
  public:
    std::vector<DrawQuad> quads;
    std::vector<DrawMask> masks;

    void clear() {
        quads.clear();
        masks.clear();
    }
    // Flattens a tree whose root sits at `base` (the root's own transform is applied too).
    void build(const DisplayObject& root, const Matrix2D& base = {}, float alpha = 1);
    // Adds the quad of a rectangle in local coordinates.
    void addRect(const RenderState& st, const Rect2D& r, const Texture* tex, const Rect2D& uv, uint32_t rgb,
                 float alpha = 1);
    // Adds a mask for an object whose world transform is `objectWorld`; returns the mask index.
    int pushMask(const DisplayObject& mask, const Matrix2D& objectWorld, int parent);
};

}  // namespace platform
