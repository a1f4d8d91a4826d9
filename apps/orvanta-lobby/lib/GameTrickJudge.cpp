/*
 * Replays submitted shots through the trick model with the trick's own type, limit, options and
 * layout; empty input never solves.
 */
#include "GameTrickJudge.h"

#include "billiard/controller/trick/simtrick/TrickJudge.h"

namespace lobbyapp {

bool GameTrickJudge::solves(const Trick& trick, const std::string& shotsStr) {
    if (shotsStr.empty()) return false;
    return billiard::TrickJudge::judge(trick.trickType, trick.shotLimit, trick.options, trick.ballsStr,
                                       shotsStr)
        .solved;
}

}  // namespace lobbyapp
