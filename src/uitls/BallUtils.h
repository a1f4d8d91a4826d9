#pragma once

#include <optional>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/configs/table/EdgeDataVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/BallsDataVo.h"
#include "billiard/vo/InPocketPow.h"
#include "common/math/IRandomSource.h"

namespace uitls {

// Ball queries and placements over a table's ball set, made while the balls rest, and the
// computer's shot geometry on it. Each takes the world it works on.
class BallUtils {
  public:
    using BallData = billiard::BallData;
    using BallPtr = billiard::BallPtr;

    // 0 solids (1..7), 1 stripes, 8 the black, -2 the cue ball; -1 for no ball.
    static int get8BallTypeByNumber(int number);
    static int get8BallType(const BallData* ball);
    static BallPtr getNearestBall(billiard::TableWorld& world, const BallData& sourceBall, int ballType = -1,
                                  bool includeGuideBall = false,
                                  const std::vector<int>* excludeBallNumbers = nullptr,
                                  bool includeIPocketBall = false);
    static double get2BallsDist(const BallData& ball1, const BallData& ball2);
    // Moves the ball to a free spot inside the table; always ends, at a free legal spot when the
    // table has one.
    static void moveBallVaildPosition(billiard::TableWorld& world, BallData& tBall, int ballType = -1,
                                      bool includeGuideBall = false,
                                      const std::vector<int>* excludeBallNumbers = nullptr,
                                      bool includeIPocketBall = false);
    static void moveOutBall(billiard::TableWorld& world, BallData& ball);
    static bool isBallInPocket(billiard::TableWorld& world, BallData& ball);
    static bool isBallInRange(billiard::TableWorld& world, const BallData& ball);
    static bool isBallInRangeWithPosition(billiard::TableWorld& world, double pX, double pY);
    // The 8-ball rack (no snapshots) or the layout of the snapshots. The rack draws from `random`,
    // or from Math2's source when none is given.
    static billiard::BallsDataVo init8Balls(billiard::TableWorld& world,
                                            const std::vector<billiard::BallSimpleDataVo>* simpleBallDatas,
                                            common::IRandomSource* random = nullptr);
    static BallPtr initGuideBall(billiard::TableWorld& world);
    static void setBallAlphaAsMove(billiard::TableWorld& world, BallData& ball);
    static void initBallsFromBallSimpleDatas(billiard::TableWorld& world,
                                             const std::vector<billiard::BallSimpleDataVo>& datas);
    static void genCurrBallSimpleVos(billiard::TableWorld& world,
                                     std::vector<billiard::BallSimpleDataVo>* vos, bool onlyInPlayed = true);
    static int countInPocketBalls(billiard::TableWorld& world, bool withOutGuideBall = true);

    // --- the computer opponent's shot geometry (heuristics; results need not agree between devices)
    static constexpr double MIN_DIST_HIT = 0.05;
    static constexpr int STATE_BALL_NOT_COLLISON_POCKET = 1;
    static constexpr int STATE_VELO_TO_LOW = 2;
    static constexpr int STATE_TARGET_BALL_INTO_POCKET = 4;
    // Estimates are clamped here so that a cut near 90 degrees stays finite and fits an int.
    static constexpr double MAX_ESTIMATED_SPEED = 100000;
    // A roll-out toward a pocket never needs more steps than this (about a minute of play).
    static constexpr int MAX_POCKET_STEPS = 2000;

    static double getPowAsAcc(double endVelo, double dist);
    // Leaves sourceVele and targetVelo normalised; sends souceBall on after the cut.
    static billiard::InPocketPow getToPocketPow(billiard::TableWorld& world, BallData& souceBall,
                                                common::Vector2D& sourceVele, common::Vector2D& targetVelo,
                                                double targetToPocketDist, double guideBallToTargetBallDist,
                                                double finalPow = 200);
    static int moveBallToPocket(billiard::TableWorld& world, BallData& targetBall);
    static double ballMoveAndHitBall(billiard::TableWorld& world, BallData& sourceBall,
                                     const common::Vector2D& velo, const BallData& targetBall,
                                     const common::Vector2D& hitPositon);
    // Unit direction from `ball` to the mirror image of `refHitBall` in the line of ball centres
    // along the cushion `edge` (one radius inside it).
    static common::Vector2D getVeloAsBallCollisonEdge(billiard::TableWorld& world, const BallData& ball,
                                                      const BallData& refHitBall,
                                                      const billiard::EdgeDataVo& edge);
    static std::optional<billiard::InPocketPow> ballHitBallWithStar(
        billiard::TableWorld& world, const BallData& sourceBall, const common::Vector2D& velo,
        const BallData& targetBall, const common::Vector2D& hitPosition, double targetBallToPocketDist,
        double finalPow = 200);
    static std::optional<billiard::InPocketPow> ballInPocketWithStar(
        billiard::TableWorld& world, common::Vector2D& guideBallVelo, const BallData& sourceBall,
        common::Vector2D& velo, const BallData& targetBall, double guideBallToTargetDist);
    static BallPtr getRandomTargetBall(billiard::TableWorld& world);

    // True when the centre is closer than MIN_SIDE_RADIUS to a cushion line.
    static bool isOutOfTable(billiard::TableWorld& world, const BallData& ball);
    // Attempts before the placement gives up pushing and searches outward from the reset spot.
    static constexpr int MAX_PLACEMENT_ATTEMPTS = 10;
};

}  // namespace uitls
