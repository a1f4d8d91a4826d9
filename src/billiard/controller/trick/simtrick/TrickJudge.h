#pragma once

#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/client/TrickRules.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Vector2D.h"

namespace billiard {

// A trick and a proposed solution, as the judge plays them.
struct TrickJudgeInput {
    int trickType = 0;
    int shotLimit = 0;
    std::string options;
    // The start layout as stored: laid with the game's reader (legacy layouts renumbered).
    std::vector<BallSimpleDataVo> layout;
    std::vector<HittingBallVo> shots;
};

// One played shot of the solution.
struct TrickJudgeShot {
    int shot = 0;
    common::Vector2D cueBallPosition;  // where the shot puts the cue ball before it is struck
    bool placementOk = false;
    int firstBallHit = -1;
    std::optional<int> requiredFirstBall;  // with shoot in order only
    std::vector<int> pocketed;             // in the order the drops ended, the cue ball included
    int gameOverType = 1;                  // 1 when the attempt went on after this shot
};

struct TrickJudgeResult {
    std::vector<std::string> errors;  // any: nothing was played
    std::vector<std::string> warnings;
    bool valid() const { return errors.empty(); }
    TrickRules rules;
    std::vector<std::string> ruleCodes;
    int targetCount = 0;
    std::vector<BallSimpleDataVo> balls;  // the layout as laid
    std::string ballStr;
    std::vector<TrickJudgeShot> shots;
    int gameOverType = 1;
    // Game-over type 2 and every shot's cue ball where the rules allow it.
    bool solved = false;
    int shotsUsed = 0;
    int unplayedShots = 0;
    std::vector<BallSimpleDataVo> final;  // balls in play at the end
    std::string shotsStr;                 // the shots the table struck
};

// Plays a proposed solution as a solution replay through the trick model on the headless table
// (the one table loop, its views drawing nothing) over a virtual clock, and tells whether it
// solves the trick. The first shot's cue ball must lie where the options allow it (anywhere free
// in the field, in the kitchen, or exactly where the layout puts it), every later one exactly
// where the last shot left it.
//
// It sets up and tears down the game's facade, table data and main loop of this thread, so it
// must never run while a game runs in the same process; calls are serialised.
class TrickJudge {
  public:
    // A solution of a trick never needs more turns than the limit allows; a run past this much
    // virtual time is a stall and ends unsolved.
    static constexpr long long MAX_RUN_MS = 20LL * 60 * 1000;

    static TrickJudgeResult judge(const TrickJudgeInput& input);
    // The same from the stored forms: a balls string and a shots string. A string the game's
    // readers refuse is an error of the result.
    static TrickJudgeResult judge(int trickType, int shotLimit, const std::string& options,
                                  const std::string& ballStr, const std::string& shotsStr);
};

}  // namespace billiard
