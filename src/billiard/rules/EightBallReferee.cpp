/*
 * Applies the 8-ball rules in two stages, without keeping any state of its own. While balls drop,
 * pot() says how each one is to be filed, and the caller must update Groups and the fault mask
 * before the next ball. Once the shot is at rest, judge() reads the updated groups and the
 * collected mask, adds the faults that only a finished shot can show, and settles either a verdict
 * or the next turn through TurnChangeRule.
 */
#include "billiard/rules/EightBallReferee.h"

#include "billiard/rules/TurnChangeRule.h"

namespace billiard {

// Any number outside 0..8 ends up as stripes, even a negative one, so callers must handle the -1
// of "no first ball" beforehand.
int EightBallReferee::groupOf(int number) {
    if (number == 8) return 8;
    if (number == 0) return -2;
    if (number >= 1 && number <= 7) return 0;
    return 1;
}

bool EightBallReferee::Groups::correct(int group, int role) const {
    if (!closed()) return true;
    // Also keeps 8 and -2 from being used as an index into owner.
    if (group != 0 && group != 1) return false;
    return owner[static_cast<size_t>(group)] == role;
}

EightBallReferee::Pot EightBallReferee::pot(int number, int shooter, int firstBall, int totalHitCount,
                                            int potsThisShot, const Groups& groups) {
    Pot p;
    if (number == 0) {
        p.filing = Filing::CueBall;
        p.fault = FAULT_GUIDE_IN_POCKET;
        return p;
    }
    // Tested ahead of the break rule, so an 8 on the break is Illegal8, not Hold.
    if (number == 8) {
        const int filed = groups.filed[static_cast<size_t>(shooter)];
        // Legal only as the last ball, alone after the group was cleared.
        if (filed < 7 || (filed == 7 && potsThisShot > 1)) {
            p.filing = Filing::Illegal8;
            p.fault = FAULT_ILLEGAL_8;
        } else {
            p.filing = Filing::Eight;
            p.counts = true;
        }
        return p;
    }
    if (totalHitCount == 1) {
        p.filing = Filing::Hold;
        p.counts = true;
        return p;
    }
    const int group = groupOf(number);
    // -99 matches no group, so a ball potted without a first contact cannot close the table.
    const int firstGroup = firstBall < 0 ? -99 : groupOf(firstBall);
    if (group != firstGroup) {
        p.filing = groups.closed() ? Filing::ToOwner : Filing::Hold;
        p.counts = !groups.closed();
        return p;
    }
    // Example: on an open table, first ball 3 and pot 5 are both group 0, so the shooter takes
    // solids; pot 12 would have been held.
    if (!groups.closed()) {
        p.filing = Filing::CloseThenToOwner;
        p.counts = true;  // the group just became the shooter's
        return p;
    }
    p.filing = Filing::ToOwner;
    p.counts = groups.correct(group, shooter);
    return p;
}

EightBallReferee::Judgement EightBallReferee::judge(const Shot& shot, const Groups& groups) {
    Judgement j;
    const int shooter = shot.shooter;
    const int other = 1 - shooter;
    const int pots = static_cast<int>(shot.pots.size());
    std::uint32_t mask = shot.faultMask;
    j.nextRole = shooter;

    if (shot.firstBall < 0) {
        mask |= FAULT_NONE_COLLISION_BALL;
    } else if (shot.cushionContacts == 0 && pots == 0 && !(mask & FAULT_GUIDE_IN_POCKET)) {
        mask |= FAULT_NONE_COLLISION_LINE_WITHOUT_IN_POCKET;
    } else {
        const int group = groupOf(shot.firstBall);
        if (groups.closed()) {
            // Judged by the balls filed when the stroke began: the 8 is a legal first ball only
            // for a shooter who had cleared the group before this shot.
            if (shot.firstBall == 8) {
                if (shot.filedAtStrokeStart < 7) mask |= FAULT_WRONG_FIRST_COLLISON_BALL;
            } else if (!groups.correct(group, shooter)) {
                mask |= FAULT_WRONG_FIRST_COLLISON_BALL;
            }
        } else if (shot.firstBall == 8) {
            mask |= FAULT_WRONG_FIRST_COLLISON_BALL;
        }
    }
    // Bit 4 is never part of an entry, so the list comes out the same before it is decided.
    const TurnChangeRule::Result withShot = TurnChangeRule::afterShot(mask, pots, shot.foulsBefore);
    j.fouls = withShot.foulsWithShot;

    // Comes before the filed count because an illegal 8 is never filed.
    if (mask & FAULT_ILLEGAL_8) {
        if (shot.totalHitCount == 1) {
            j.needResetGame = true;
        } else {
            j.verdict = GAME_OVER_WRONG_8_IN_POCKET;
            j.winner = other;
        }
    } else if (groups.filed[static_cast<size_t>(shooter)] >= 8) {
        if (mask == 0) {
            j.verdict = GAME_OVER_ALL_CLEAR;
            j.winner = shooter;
        } else {
            j.verdict = GAME_OVER_WRONG_8_AND_GUIDE_IN_POCKET;
            j.winner = other;
        }
    } else if (withShot.threeFouls) {
        j.verdict = GAME_OVER_THREE_FAULT;
        j.winner = other;
    } else if (shot.totalHitCount > 1 && pots > 0) {
        bool anyCounts = false;
        for (int n : shot.pots)
            if (groups.correct(groupOf(n), shooter)) anyCounts = true;
        if (!anyCounts) mask |= FAULT_OPPONENT_BALL_IN_POCKET;
    }
    j.faultMask = mask;

    if (!j.verdict) {
        // Decided again because bit 4 may have joined the mask; it starts from foulsBefore, not
        // j.fouls, which already includes this shot.
        const TurnChangeRule::Result turn = TurnChangeRule::afterShot(mask, pots, shot.foulsBefore);
        j.nextRole = turn.passes ? other : shooter;
        j.nextIsFreeBall = turn.nextIsFreeBall;
        j.fouls = turn.foulsAfter;
    }
    return j;
}

}  // namespace billiard
