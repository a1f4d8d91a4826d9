/*
 * Records drawing calls as a list of fills and strokes, which can then be measured or replayed
 * into a Cairo context. _fill and _stroke are the indices in _ops of the operations now open, or
 * -1, and a new segment goes into whichever are open. The pen is kept apart from the operations,
 * so a newly opened one starts where the last call left off. List order is painting order.
 * Replaying changes nothing in the recording, so it can be drawn repeatedly through different
 * matrices.
 */
#include "platform/draw/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double kKappa = 0.5522847498307936;  // cubic control distance of a quarter circle

double hinted(double v, bool hint) { return hint ? std::round(v) : v; }

// Four cubic quarters from the rightmost point, heading towards +y. With positive sizes this,
// roundRectPath() and cairo_rectangle() run the same way round, so overlaps stay filled under the
// winding rule and become holes under even-odd.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    double kx = rx * kKappa, ky = ry * kKappa;
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    cairo_close_path(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // A corner takes at most half a side: with w = 10 a radius of 8 becomes 5, and the straight
    // part shrinks to nothing instead of running backwards.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    double kx = rx * kKappa, ky = ry * kKappa;
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, x + w - rx, y);
    cairo_curve_to(cr, x + w - rx + kx, y, x + w, y + ry - ky, x + w, y + ry);
    cairo_line_to(cr, x + w, y + h - ry);
    cairo_curve_to(cr, x + w, y + h - ry + ky, x + w - rx + kx, y + h, x + w - rx, y + h);
    cairo_line_to(cr, x + rx, y + h);
    cairo_curve_to(cr, x + rx - kx, y + h, x, y + h - ry + ky, x, y + h - ry);
    cairo_line_to(cr, x, y + ry);
    cairo_curve_to(cr, x, y + ry - ky, x + rx - kx, y, x + rx, y);
    cairo_close_path(cr);
}

void setRgba(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

}  // namespace

// The line style goes too, so strokes need a new lineStyle() afterwards; _fillRule stays as set.
void Graphics::clear() {
    _ops.clear();
    _fill = _stroke = -1;
    _hasStroke = false;
    _penX = _penY = 0;
}

// An operation carries a single style, so a change of style starts a new one at the pen and leaves
// the earlier one recorded. An index, unlike a pointer, stays right while _ops grows.
void Graphics::openStroke() {
    _stroke = -1;
    if (!_hasStroke) return;
    Op op{};
    op.isFill = false;
    op.stroke = _style;
    op.segs.push_back({SegKind::Move, {_penX, _penY, 0, 0, 0, 0}});
    _ops.push_back(std::move(op));
    _stroke = int(_ops.size()) - 1;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting, CapsStyle caps,
                         JointStyle joints, double miterLimit) {
    // Tested before the clamp, whose comparisons are false for NaN and would let it through.
    if (std::isnan(thickness)) {  // no thickness: no stroke, as noLineStyle()
        noLineStyle();
        return;
    }
    _hasStroke = true;
    _style = {std::clamp(thickness, 0.0, 255.0), color & 0xFFFFFFu, alpha, pixelHinting, caps, joints,
              std::max(1.0, miterLimit)};
    openStroke();
}

void Graphics::noLineStyle() {
    _hasStroke = false;
    _stroke = -1;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    endFill();
    Op op{};
    op.isFill = true;
    op.fillColor = color & 0xFFFFFFu;
    op.fillAlpha = alpha;
    op.rule = _fillRule;
    op.segs.push_back({SegKind::Move, {_penX, _penY, 0, 0, 0, 0}});
    _ops.push_back(std::move(op));
    _fill = int(_ops.size()) - 1;
    // Strokes made from here on lie over the fill.
    if (_hasStroke) openStroke();
}

void Graphics::beginGradientFill(std::vector<GradientStop> stops, const DrawMatrix& box) {
    beginFill(0, 1);
    // Found through _fill and not as the last operation, since beginFill() may have added a stroke
    // after it.
    Op& op = _ops[size_t(_fill)];
    // Stops of equal ratio keep the caller's order, which decides the colours on either side of a
    // hard edge. With no stops at all, render() uses the opaque black passed above.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& l, const GradientStop& r) { return l.ratio < r.ratio; });
    op.gradient = true;
    op.stops = std::move(stops);
    op.box = box;
}

// Just detaches the fill. Its segments stay recorded, and cairo_fill() closes an open outline by
// itself.
void Graphics::endFill() { _fill = -1; }

// With nothing open the segment is dropped, yet the callers still move the pen, so a later
// operation starts in the right place.
void Graphics::add(Seg s) {
    if (_fill >= 0) _ops[size_t(_fill)].segs.push_back(s);
    if (_stroke >= 0) _ops[size_t(_stroke)].segs.push_back(s);
}

void Graphics::moveTo(double x, double y) {
    add({SegKind::Move, {x, y, 0, 0, 0, 0}});
    _penX = x;
    _penY = y;
}

void Graphics::lineTo(double x, double y) {
    add({SegKind::Line, {x, y, 0, 0, 0, 0}});
    _penX = x;
    _penY = y;
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    add({SegKind::Quad, {cx, cy, x, y, 0, 0}});
    _penX = x;
    _penY = y;
}

void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void Graphics::drawEllipse(double x, double y, double width, double height) {
    // Stored as centre and radii, unlike Rect's corner and size: x = 6 with width 8 gives centre
    // 10 and radius 4.
    add({SegKind::Ellipse, {x + width / 2, y + height / 2, width / 2, height / 2, 0, 0}});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    add({SegKind::Rect, {x, y, width, height, 0, 0}});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // The ellipse sizes are diameters, halved below into radii; without a height the corner is
    // circular.
    if (ellipseHeight <= 0) ellipseHeight = ellipseWidth;
    add({SegKind::RoundRect, {x, y, width, height, ellipseWidth / 2, ellipseHeight / 2}});
}

// Widens the box by one segment, with px and py carrying the pen between calls. A Move sets the
// pen alone, so moving without drawing adds nothing.
void Graphics::addSegBounds(const Seg& s, double& x0, double& y0, double& x1, double& y1, double& px, double& py) {
    auto put = [&](double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    switch (s.kind) {
    case SegKind::Move:
        px = s.v[0];
        py = s.v[1];
        break;
    case SegKind::Line:
        put(px, py);
        put(s.v[0], s.v[1]);
        px = s.v[0];
        py = s.v[1];
        break;
    case SegKind::Quad: {
        put(px, py);
        put(s.v[2], s.v[3]);
        // The curve's extreme in each axis, where its derivative is zero.
        for (int axis = 0; axis < 2; ++axis) {
            double p0 = axis ? py : px, p1 = s.v[axis], p2 = s.v[2 + axis];
            double den = p0 - 2 * p1 + p2;
            if (den != 0) {
                // From 0 by way of control 10 back to 0, den is -20, t is 0.5 and the extreme is
                // 5, not 10. When den is 0 the axis is linear in t and its end points are enough.
                double t = (p0 - p1) / den;
                if (t > 0 && t < 1) {
                    double u = 1 - t;
                    double xq = u * u * px + 2 * u * t * s.v[0] + t * t * s.v[2];
                    double yq = u * u * py + 2 * u * t * s.v[1] + t * t * s.v[3];
                    put(xq, yq);
                }
            }
        }
        px = s.v[2];
        py = s.v[3];
        break;
    }
    case SegKind::Ellipse:
        put(s.v[0] - s.v[2], s.v[1] - s.v[3]);
        put(s.v[0] + s.v[2], s.v[1] + s.v[3]);
        break;
    case SegKind::Rect:
    case SegKind::RoundRect:
        put(s.v[0], s.v[1]);
        put(s.v[0] + s.v[2], s.v[1] + s.v[3]);
        break;
    }
}

DrawBounds Graphics::bounds() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double X0 = inf, Y0 = inf, X1 = -inf, Y1 = -inf;
    for (const Op& op : _ops) {
        double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf, px = 0, py = 0;
        for (const Seg& s : op.segs) addSegBounds(s, x0, y0, x1, y1, px, py);
        if (x0 > x1) continue;
        if (!op.isFill) {
            // Half the line lies on each side of the path. The minimum of 1 matches render(),
            // which draws thickness 0 one unit wide.
            double half = std::max(op.stroke.thickness, 1.0) / 2;
            x0 -= half;
            y0 -= half;
            x1 += half;
            y1 += half;
        }
        X0 = std::min(X0, x0);
        Y0 = std::min(Y0, y0);
        X1 = std::max(X1, x1);
        Y1 = std::max(Y1, y1);
    }
    // Still crossed infinities mean that nothing was drawn.
    if (X0 > X1) return {};
    return {X0, Y0, X1 - X0, Y1 - Y0};
}

// Hinting rounds end points, corners and centres in the shape's own units, before the context's
// matrix applies. Sizes and quadratic control points stay as given.
void Graphics::buildPath(cairo_t* cr, const std::vector<Seg>& segs, bool hint) {
    cairo_new_path(cr);
    double px = 0, py = 0;
    for (const Seg& s : segs) {
        switch (s.kind) {
        case SegKind::Move:
            px = hinted(s.v[0], hint);
            py = hinted(s.v[1], hint);
            cairo_move_to(cr, px, py);
            break;
        case SegKind::Line:
            px = hinted(s.v[0], hint);
            py = hinted(s.v[1], hint);
            cairo_line_to(cr, px, py);
            break;
        case SegKind::Quad: {
            double cx = s.v[0], cy = s.v[1], x = hinted(s.v[2], hint), y = hinted(s.v[3], hint);
            // Quadratic to cubic: control points two thirds of the way to the quadratic one.
            cairo_curve_to(cr, px + 2.0 / 3 * (cx - px), py + 2.0 / 3 * (cy - py), x + 2.0 / 3 * (cx - x),
                           y + 2.0 / 3 * (cy - y), x, y);
            px = x;
            py = y;
            break;
        }
        case SegKind::Ellipse:
            ellipsePath(cr, hinted(s.v[0], hint), hinted(s.v[1], hint), s.v[2], s.v[3]);
            // A closed shape leaves Cairo's current point on its own outline; returning to the pen
            // lets a following Line start where the caller left off.
            cairo_move_to(cr, px, py);
            break;
        case SegKind::Rect:
            cairo_rectangle(cr, hinted(s.v[0], hint), hinted(s.v[1], hint), s.v[2], s.v[3]);
            cairo_move_to(cr, px, py);
            break;
        case SegKind::RoundRect:
            roundRectPath(cr, hinted(s.v[0], hint), hinted(s.v[1], hint), s.v[2], s.v[3], s.v[4], s.v[5]);
            cairo_move_to(cr, px, py);
            break;
        }
    }
}

void Graphics::render(cairo_t* cr) const {
    for (const Op& op : _ops) {
        if (op.segs.size() <= 1) continue;  // only the starting pen position
        if (op.isFill) {
            buildPath(cr, op.segs, false);
            cairo_set_fill_rule(cr, op.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            if (op.gradient && !op.stops.empty()) {
                // The gradient is laid out in its unit space and the box places it. A box 100 wide
                // at x = 0 scales by 100 / 1638.4 and shifts by 50, so the ends land on 0 and 100.
                // Beyond them the end colours continue.
                cairo_pattern_t* pat = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
                for (const GradientStop& st : op.stops) {
                    uint32_t c = st.color;
                    cairo_pattern_add_color_stop_rgba(pat, std::clamp(st.ratio, 0, 255) / 255.0, ((c >> 16) & 255) / 255.0,
                                                      ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                                                      std::clamp(st.alpha, 0.0, 1.0));
                }
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
                cairo_matrix_t m;
                cairo_matrix_init(&m, op.box.a, op.box.b, op.box.c, op.box.d, op.box.tx, op.box.ty);
                // Cairo wants the map from user space into the gradient's own space.
                if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
                    cairo_pattern_set_matrix(pat, &m);
                    cairo_set_source(cr, pat);
                    cairo_fill(cr);
                } else {
                    // The failed inversion touches the local matrix and not the context, so the
                    // remaining operations are still drawn.
                    cairo_new_path(cr);  // a flat box spans nothing
                }
                // Gives up this function's reference; the context holds its own while the pattern
                // is its source.
                cairo_pattern_destroy(pat);
            } else {
                setRgba(cr, op.fillColor, op.fillAlpha);
                cairo_fill(cr);
            }
        } else {
            const Stroke& st = op.stroke;
            buildPath(cr, op.segs, st.pixelHinting);
            // The width is in user units, so the context's matrix scales the line along with the
            // shape.
            cairo_set_line_width(cr, st.thickness > 0 ? st.thickness : 1.0);
            cairo_set_line_cap(cr, st.caps == CapsStyle::Round    ? CAIRO_LINE_CAP_ROUND
                                   : st.caps == CapsStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                                                  : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, st.joints == JointStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : st.joints == JointStyle::Miter ? CAIRO_LINE_JOIN_MITER
                                                                     : CAIRO_LINE_JOIN_BEVEL);
            cairo_set_miter_limit(cr, st.miterLimit);
            setRgba(cr, st.color, st.alpha);
            cairo_stroke(cr);
        }
    }
}

}  // namespace platform
