#pragma once

#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/BallsDataVo.h"
#include "common/math/IRandomSource.h"

namespace uitls {

// Ball queries and placements over the current ball set (billiard::PoolDatas::balls), made while
// the balls rest.
class BallUtils {
  public:
    using BallData = billiard::BallData;
    using BallPtr = billiard::BallPtr;

    // 0 solids (1..7), 1 stripes, 8 the black, -2 the cue ball; -1 for no ball.
    static int get8BallTypeByNumber(int number);
    static int get8BallType(const BallData* ball);
    static BallPtr getNearestBall(const BallData& sourceBall, int ballType = -1,
                                  bool includeGuideBall = false,
                                  const std::vector<int>* excludeBallNumbers = nullptr,
                                  bool includeIPocketBall = false);
    static double get2BallsDist(const BallData& ball1, const BallData& ball2);
    // Moves the ball to a free spot inside the table; always ends, at a free legal spot when the
    // table has one.
    static void moveBallVaildPosition(BallData& tBall, int ballType = -1, bool includeGuideBall = false,
                                      const std::vector<int>* excludeBallNumbers = nullptr,
                                      bool includeIPocketBall = false);
    static void moveOutBall(BallData& ball);
    static bool isBallInPocket(BallData& ball);
    static bool isBallInRange(const BallData& ball);
    static bool isBallInRangeWithPosition(double pX, double pY);
    // The 8-ball rack (no snapshots) or the layout of the snapshots. The rack draws from `random`,
    // or from Math2's source when none is given.
    static billiard::BallsDataVo init8Balls(const std::vector<billiard::BallSimpleDataVo>* simpleBallDatas,
                                            common::IRandomSource* random = nullptr);
    static BallPtr initGuideBall();
    static void setBallAlphaAsMove(BallData& ball);
    static void initBallsFromBallSimpleDatas(const std::vector<billiard::BallSimpleDataVo>& datas);
    static void genCurrBallSimpleVos(std::vector<billiard::BallSimpleDataVo>* vos, bool onlyInPlayed = true);
    static int countInPocketBalls(bool withOutGuideBall = true);

    // True when the centre is closer than MIN_SIDE_RADIUS to a cushion line.
    static bool isOutOfTable(const BallData& ball);
    // Attempts before the placement gives up pushing and searches outward from the reset spot.
    static constexpr int MAX_PLACEMENT_ATTEMPTS = 10;
};

}  // namespace uitls
