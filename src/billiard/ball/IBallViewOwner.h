#pragma once

#include <functional>

#include "common/math/Vector2D.h"

namespace billiard {

class BallData;

// The ball layer of the table as the table mediator drives it: it gives balls their views, takes
// them back for reuse and plays the pocket drop. The table mediator owns the drop's outcome (the
// pocket sound and "ball_in_pocket"), so the layer reports the end of a drop through a callback and
// sends nothing itself.
class IBallViewOwner {
  public:
    using DropDone = std::function<void()>;

    virtual ~IBallViewOwner() = default;

    // Gives the ball a view on the ball layer: the one it already has when it has one (filed and
    // taken straight back), else a free view of its kind or a new one. The view is attached to
    // the ball (BallData::setBallView), reset, shown and placed at the ball's position.
    virtual void addBallView(BallData& ball) = 0;
    // Takes the ball's view off the layer, files it for reuse and clears the ball's view.
    virtual void removeBallView(BallData& ball) = 0;
    // Takes every view off the layer; the balls keep their views for the next addBallView.
    virtual void clearAllBall() = 0;

    // Starts the pocket drop of the ball's view from where the view stands. `pocketPoint` is one
    // of the six pocket points of the installed table (the caller has checked it); `velo` is the
    // ball's speed at capture in table units per second. The drop runs on the frame clock; when it
    // ends (about 0.5 s later) the view is hidden and `done` runs once. A ball without a view still
    // calls `done` after the drop's duration.
    virtual void dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                              DropDone done) = 0;
    // Stops every running drop where it stands; their `done` never runs. The table calls it when
    // it is cleared and when a game starts, so a drop of the last game reaches no rules.
    virtual void stopAllDrops() = 0;
};

}  // namespace billiard
