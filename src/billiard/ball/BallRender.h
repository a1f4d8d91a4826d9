#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "billiard/ball/BallBitmap.h"
#include "common/math/SimpleMatrix3D.h"

namespace common {
class IRandomSource;
}

namespace billiard {

// Draws a shaded, textured ball into a 2D picture on the processor: a front view of the ball is
// wrapped onto a sphere, turned by a 3x3 rotation, darkened by the tilt of the surface and given a
// soft rim one pixel wide. Serves the 2D ball icons and the device speed test; the table's balls
// are the 3D views.
//
// The radius is render state: every caller sets the radius it needs right before drawing.
class BallRender {
  public:
    using ClockMs = std::function<std::int64_t()>;

    // `pictures` gives "view.BallMask2D" and "view.BallNumber" (asked for on first use); without
    // them the textures are plain colours and `onError` hears why. `random` (the game's source when
    // null) turns the speed test's ball; `clockMs` (a steady clock when empty) times it.
    explicit BallRender(BallPictureSource pictures = {}, BallErrorSink onError = {},
                        common::IRandomSource* random = nullptr, ClockMs clockMs = {});

    // Negative radii count as 0.
    void setRadius(int r);
    int radius() const { return radius_; }
    int diameter() const { return diameter_; }
    int radiusX2() const { return radiusX2_; }
    int alphaValue() const { return alphaValue_; }
    double alphaParent() const { return alphaParent_; }

    // Front-view texture of a numbered ball; composed once per number and shared (read only).
    const BallBitmap& getBallData(int number);
    // Plain texture: 0 ivory, 8 as the numbered 8-ball, 1 to 7 yellow, above 8 red.
    const BallBitmap& getBallDataNoneRender(int number);

    // Draws the ball from a texture into `ballTarget` (square) and returns it.
    BallBitmap& renderBall(const BallBitmap& ballSource, BallBitmap& ballTarget,
                           const common::SimpleMatrix3D& rotation = {}, double xOffset = 0,
                           double yOffset = 0) const;
    // The same into a new diameter x diameter picture.
    BallBitmap renderBall(const BallBitmap& ballSource, const common::SimpleMatrix3D& rotation = {},
                          double xOffset = 0, double yOffset = 0) const;
    // The same from a square source given as pixels row after row, each row 2 * sourceH long, into
    // `renderVec` (grown to the target's size when shorter), copied into `ballTarget` over `rect`
    // at the end. Reads stay inside the source vector.
    BallBitmap& renderBall2(const std::vector<std::uint32_t>& ballSource, int sourceH,
                            std::vector<std::uint32_t>& renderVec, BallRect rect, BallBitmap& ballTarget,
                            const common::SimpleMatrix3D& rotation = {}, double xOffset = 0,
                            double yOffset = 0) const;

    // Seconds taken by 450 x timeCount drawings of the 8-ball at `radius` under a random turn
    // (renderBall when testOne, else renderBall2). Leaves the radius at `radius`.
    double testPerform(int radius, bool testOne, int timeCount);
    // The speed test's turn for a random axis (x, y, 0): 0.33 rad about the axis normalised; a zero
    // axis turns nothing.
    static common::SimpleMatrix3D randomTurn(double axisX, double axisY);

  private:
    void loadPictures();
    // The pixel at (x, y) of the target, sampling the source through `read(px, py)`.
    template <class Read>
    std::uint32_t shade(int x, int y, double xOffset, double yOffset, const common::SimpleMatrix3D& m,
                        double s, double cx, double cy, const Read& read) const;

    BallPictureSource pictures_;
    BallErrorSink onError_;
    common::IRandomSource* random_;
    ClockMs clockMs_;
    bool loaded_ = false;
    std::optional<BallBitmap> mask_, strip_;
    std::map<int, BallBitmap> textures_, plainTextures_;

    int radius_ = 0, diameter_ = 0, radiusX2_ = 0, alphaValue_ = 0;
    double alphaParent_ = 0;
};

}  // namespace billiard
