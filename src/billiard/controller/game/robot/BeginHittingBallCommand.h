#pragma once

#include <array>
#include <optional>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/configs/table/EdgeDataVo.h"
#include "billiard/controller/game/robot/PointAndVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

class AbstractGameDataProxy;
class TableWorld;

// "begin_hitting_ball": the start of every turn. Plays the computer's turn, feeds recorded shots
// of a solution replay, and announces the turn's power and spin limits.
class BeginHittingBallCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int _HIT_TYPE_IN_POCKET_DIRECT = 1;
    static constexpr int _HIT_TYPE_IN_POCKET_WITH_STAR = 2;
    static constexpr int _HIT_TYPE_IN_POCKET_TARGET_WITH_STAR = 3;
    static constexpr int _HIT_TYPE_IN_POCKET_WITH_OTHER_BALL = 4;
    static constexpr int _HIT_TYPE_IN_POCKET_WITH_STAR_WITH_OTHER_BALL = 5;
    static constexpr int _HIT_TYPE_DIRECT = 8;
    static constexpr int _HIT_TYPE_WITH_STAR = 9;

    static constexpr double _VP_TARGET_TO_CLOSE_DIST = 3;
    static constexpr double _VP_TARGET_TO_CLOSE_CONST = 5;
    static constexpr double _VP_TARGET_TO_FAR_DIST = 8;
    static constexpr double _VP_GUDID_TO_FAR_TO_TARGET_DIST = 13;
    static constexpr int _VP_BEST_MAX_POW = 60;
    static constexpr int _POINT_SUB_TARGET_TO_CLOSE_POCKET = 10;
    static constexpr int _POINT_SUB_TARGET_TO_FAR_POCKET = 10;
    static constexpr int _POINT_SUB_GUIDE_TO_FAR_TARGET = 10;
    static constexpr int _POINT_SUB_POWER_TOO_BIG = 10;
    static constexpr int _POINT_SUB_GUIDE_BALL_IN_POCKET = 500;
    static constexpr int _POINT_TARGET_IN_POCKET = 500;
    static constexpr int REF_BALL_NUMBER = 99;

    void execute(const platform::mvc::Notification& note) override;

    // The computer's turn for the current shooter (role 1 in a game; any role for a stand-in).
    void robotHittingBall();
    // The search and choice; the table is left as it was.
    HittingBallVo hittingBall();
    HittingBallVo hittingNearestBall();
    int setPointAtVo(PointAndVo& vo) const;
    // The golden aim tool for a chosen pot whose aim the jitter left (nearly) alone.
    static bool usesGoldenAimTool(const PointAndVo& vo);

    // What the last search saw (tests and tools).
    struct SearchTrace {
        std::vector<PointAndVo> potList, safeList;
        std::optional<PointAndVo> chosen;
        bool fallback = false;
        std::array<int, 8> gates{};
        double jitterX = 0, jitterY = 0;
    };
    static const SearchTrace& lastSearch() { return _trace; }

    // Generators. Each works on copies; the table's balls never move.
    std::optional<PointAndVo> directInPocket(BallData& striker, const BallData& target,
                                             const common::Vector2D& ghost, double angle, double dist,
                                             double endSpeed = 200);
    std::optional<PointAndVo> guideBallWithStarInPocket(const BallData& cue, const BallData& target,
                                                        const BallData& aimBall, const EdgeDataVo& edge,
                                                        double dist, double endSpeed = 200);
    std::optional<PointAndVo> targetWithStarInPocket(const BallData& cue, const BallData& target,
                                                     const BallData& ref, const EdgeDataVo& edge);
    std::optional<PointAndVo> directHitBall(const BallData& cue, const BallData& target);
    std::optional<PointAndVo> guideBallWithStarHitTaretBall(const BallData& cue, const BallData& target,
                                                            const EdgeDataVo& edge);

    int maxPowForSearch() const { return _maxPow; }
    void setMaxPowForSearch(int pow) { _maxPow = pow; }
    void setFreeBallForSearch(bool freeBall) { _freeBall = freeBall; }
    // A stand-in player of a seat without a computer level plays at this level (0: the game's).
    void setLevelForSearch(int level) { _levelOverride = level; }

  private:
    // Fills targets with copies; returns the cue-ball copy.
    BallPtr getSimsAndTargetBall(std::vector<BallPtr>& targets);
    static int defaultMaxPow();
    // The table the search plays on: the game's, looked up once per search rather than per copy.
    TableWorld& world() const;

    TableWorld* _world = nullptr;
    int _maxPow = 100;
    bool _freeBall = false;
    int _levelOverride = 0;
    static SearchTrace _trace;
};

}  // namespace billiard
