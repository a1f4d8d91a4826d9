/*
 * Turns a display tree into flat lists of quads and masks. build prepares the root's state and
 * calls its render, and render methods add quads through addRect. Quads refer to masks by index,
 * so both lists must be cleared together; build itself clears nothing and appends.
 */
#include "platform/display/QuadList.h"

#include "platform/display/Image.h"

namespace platform {

void QuadList::build(const DisplayObject& root, const Matrix2D& base, float alpha) {
    if (!root.visible() || root.alpha() <= 0) return;
    RenderState st;
    st.world = base * root.transformationMatrix();
    st.alpha = alpha * root.alpha();
    // The root has no parent to take a blend mode from, so Auto becomes Normal.
    st.blend = root.blendMode() == BlendMode::Auto ? BlendMode::Normal : root.blendMode();
    if (root.mask()) st.mask = pushMask(*root.mask(), st.world, -1);
    root.render(*this, st);
}

void QuadList::addRect(const RenderState& st, const Rect2D& r, const Texture* tex, const Rect2D& uv,
                       uint32_t rgb, float alpha) {
    DrawQuad q;
    // A raw pointer: the list does not keep the texture source alive.
    q.texture = tex ? tex->source().get() : nullptr;
    const Matrix2D& m = st.world;
    Point2D p0 = m.apply(r.x, r.y), p1 = m.apply(r.right(), r.y), p2 = m.apply(r.x, r.bottom()),
            p3 = m.apply(r.right(), r.bottom());
    q.v[0] = {p0.x, p0.y, uv.x, uv.y};
    q.v[1] = {p1.x, p1.y, uv.right(), uv.y};
    q.v[2] = {p2.x, p2.y, uv.x, uv.bottom()};
    q.v[3] = {p3.x, p3.y, uv.right(), uv.bottom()};
    // The colour is packed as 0xRRGGBB, so 0xFF8000 gives 1, about 0.5, and 0.
    q.r = static_cast<float>((rgb >> 16) & 0xFF) / 255.f;
    q.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.f;
    q.b = static_cast<float>(rgb & 0xFF) / 255.f;
    q.a = st.alpha * alpha;
    q.blend = st.blend == BlendMode::Auto ? BlendMode::Normal : st.blend;
    q.mask = st.mask;
    quads.push_back(q);
}

int QuadList::pushMask(const DisplayObject& mask, const Matrix2D& objectWorld, int parent) {
    Matrix2D maskWorld = objectWorld * mask.transformationMatrix();
    Rect2D b = mask.localBounds();
    DrawMask dm;
    dm.parent = parent;
    if (b.width <= 0 || b.height <= 0) {
        // An empty mask hides everything: map the whole world far outside the unit square.
        dm.worldToUnit = Matrix2D{0, 0, 0, 0, -10, -10};
    } else {
        // Read from right to left: world to mask space, corner to the origin, then division by the
        // size. For bounds starting at 10 with width 50, local 35 becomes 0.5.
        dm.worldToUnit = Matrix2D::scaling(1 / b.width, 1 / b.height) * Matrix2D::translation(-b.x, -b.y) *
                         maskWorld.inverted();
    }
    // Only an Image masks by alpha; other objects, NineSliceImage included, clip by their
    // rectangle.
    if (auto* img = dynamic_cast<const Image*>(&mask); img && img->texture() && *img->texture()) {
        dm.texture = img->texture()->source().get();
        dm.uv = img->texture()->uvRect();
    }
    masks.push_back(dm);
    return static_cast<int>(masks.size()) - 1;
}

}  // namespace platform
