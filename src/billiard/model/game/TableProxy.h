#pragma once

#include <vector>

#include "billiard/ball/BallData.h"
#include "common/math/Vector2D.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Hands a new layout to the physics registry with the cue ball last, and lets the computer
// opponent put a reference ball on the table during its shot search.
class TableProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TableProxy";
    TableProxy();
    ~TableProxy() override;
    static TableProxy* tableProxy() { return _tableProxy; }

    // The count is not used: the list decides.
    void initBalls(int tBallCount, std::vector<BallPtr> balls, const BallPtr& gb);
    void addInPocketRefBall(const BallPtr& ball);
    // Takes the last ball off the table and gives it back to the ball pool.
    void removeInPocketRefBall();
    int ballCount() const { return _ballCount; }
    const BallPtr& guideBall() const { return _guideBall; }

    common::Vector2D seat1CuePos, seat2CuePos;
    double seat1Rotation = 0, seat2Rotation = 0;
    double seat1CueScale = 1, seat2CueScale = 1;

  private:
    static TableProxy* _tableProxy;
    BallPtr _guideBall;
    int _ballCount = 0;
};

}  // namespace billiard
