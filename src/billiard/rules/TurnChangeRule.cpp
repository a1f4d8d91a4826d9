#include "billiard/rules/TurnChangeRule.h"

namespace billiard {

TurnChangeRule::Result TurnChangeRule::afterShot(std::uint32_t faultMask, int pocketedObjectBalls,
                                                 std::vector<int> foulsBefore) {
    Result r;
    const std::uint32_t entry = faultMask & ~FAULT_OPPONENT_BALL_IN_POCKET;
    r.foulsWithShot = std::move(foulsBefore);
    if (entry != 0) r.foulsWithShot.push_back(static_cast<int>(entry));
    // A list carried in from a server or a save may already hold three: keep the newest.
    if (r.foulsWithShot.size() > MAX_FOULS)
        r.foulsWithShot.erase(r.foulsWithShot.begin(), r.foulsWithShot.end() - MAX_FOULS);
    r.threeFouls = r.foulsWithShot.size() >= MAX_FOULS;
    r.passes = faultMask != 0 || pocketedObjectBalls <= 0;
    r.nextIsFreeBall = r.passes && entry != 0;
    if (entry != 0) r.foulsAfter = r.foulsWithShot;
    return r;
}

}  // namespace billiard
