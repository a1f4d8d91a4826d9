/*
 * Emits one untextured quad over the local bounds, tinted with its colour.
 */
#include "platform/display/Quad.h"

#include "platform/display/QuadList.h"

namespace platform {

void Quad::render(QuadList& out, const RenderState& st) const {
    out.addRect(st, localBounds(), nullptr, {0, 0, 1, 1}, _color);
}

}  // namespace platform
