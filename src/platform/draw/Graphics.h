#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/BitmapData.h"
#include "platform/draw/DrawMatrix.h"

typedef struct _cairo cairo_t;

namespace platform {

enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Miter, Bevel };
enum class FillRule { EvenOdd, NonZero };

struct GradientStop {
    uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    int ratio = 0;       // 0..255 along the gradient
};

struct DrawBounds {
    double x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 && height <= 0; }
};

// A recorded vector drawing: fills and strokes in the order they were made, drawn later into a
// bitmap through Cairo. Works like a pen: lineStyle picks the stroke for the segments that follow,
// beginFill ... endFill gathers closed areas. Areas of one fill combine even-odd by default, so a
// circle inside a circle cuts a hole.
class Graphics {
public:
    void clear();

    // Stroke for the following segments. Thickness 0 is a hairline of one pixel. With pixel
    // hinting the anchor points are rounded to whole pixels. NaN thickness means no stroke.
    void lineStyle(double thickness, uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round,
                   double miterLimit = 3);
    // No stroke for the following segments.
    void noLineStyle();

    void beginFill(uint32_t color, double alpha = 1);
    // A linear gradient; `box` maps the unit gradient (-819.2..819.2 along x) into shape space,
    // see DrawMatrix::gradientBox. Colours before the first and after the last stop are padded.
    void beginGradientFill(std::vector<GradientStop> stops, const DrawMatrix& box);
    void endFill();
    void setFillRule(FillRule rule) { _fillRule = rule; }

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through the control point.
    void curveTo(double cx, double cy, double x, double y);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void drawRect(double x, double y, double width, double height);
    // Corners are quarter ellipses of ellipseWidth x ellipseHeight (0 height: same as width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = 0);

    // Bounds of what is drawn, strokes included (half their thickness past the path), filters not.
    DrawBounds bounds() const;
    bool empty() const { return _ops.empty(); }

    // Draws into a Cairo context in its current user space.
    void render(cairo_t* cr) const;

private:
    enum class SegKind { Move, Line, Quad, Ellipse, Rect, RoundRect };
    struct Seg {
        SegKind kind;
        double v[6];
    };
    struct Stroke {
        double thickness;
        uint32_t color;
        double alpha;
        bool pixelHinting;
        CapsStyle caps;
        JointStyle joints;
        double miterLimit;
    };
    struct Op {
        bool isFill;
        Stroke stroke{};
        uint32_t fillColor = 0;
        double fillAlpha = 1;
        bool gradient = false;
        std::vector<GradientStop> stops;
        DrawMatrix box;
        FillRule rule = FillRule::EvenOdd;
        std::vector<Seg> segs;
    };

    void add(Seg s);
    void openStroke();
    static void buildPath(cairo_t* cr, const std::vector<Seg>& segs, bool hint);
    static void addSegBounds(const Seg& s, double& x0, double& y0, double& x1, double& y1, double& px,
                             double& py);

    std::vector<Op> _ops;
    int _fill = -1;    // index of the open fill
    int _stroke = -1;  // index of the open stroke
    bool _hasStroke = false;
    Stroke _style{};
    FillRule _fillRule = FillRule::EvenOdd;
    double _penX = 0, _penY = 0;
};

}  // namespace platform
