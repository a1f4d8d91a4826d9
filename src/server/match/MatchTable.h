#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "billiard/rules/EightBallReferee.h"
#include "billiard/model/data/server/ServerHittingBallVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"

namespace server {

// A room's own table: the layout at rest, the groups and the balls filed per seat. Every stroke
// is checked and played here with the game's stepper and judged with the game's referee, so the
// room's verdict never rests on what a device reports.
class MatchTable {
  public:
    using Referee = billiard::EightBallReferee;

    // A stroke played from the layout held; nothing changes until it is adopted.
    struct Played {
        std::string refused;  // empty: the stroke is legal and was played
        int steps = 0;
        int firstBall = -1;
        int cushionContacts = 0;
        std::vector<int> pots;  // object balls in the order they dropped
        std::uint32_t potFaults = 0;
        int counted = 0;       // pots that count for the shooter's run
        bool ballOut = false;  // a ball lies off the table
        Referee::Judgement judgement;
        std::vector<billiard::BallSimpleDataVo> balls;  // the layout at rest, in table order
        Referee::Groups groups;
        std::vector<int> held;
        bool downedPlaced = false;  // the balls out of play lie where a device's table has them
    };

    // The stroke a shot message carries, as the table plays it.
    static billiard::HittingBallVo stroke(const billiard::ServerHittingBallVo& s);

    // A new rack: open table, nothing filed.
    void rack(std::vector<billiard::BallSimpleDataVo> balls);
    const std::vector<billiard::BallSimpleDataVo>& balls() const { return _balls; }
    const Referee::Groups& groups() const { return _groups; }

    // shooter: the seat striking; totalHitCount: the turn's number (1 the break); freeBall: the
    // turn gives ball in hand; foulsBefore: the shooter's fouls.
    Played play(const billiard::HittingBallVo& shot, int shooter, int totalHitCount, bool freeBall,
                const std::vector<int>& foulsBefore) const;
    void adopt(const Played& p);
    // Where the balls out of play lie: the table's own play leaves them nowhere, the devices'
    // tables where they dropped. Taken from a device's layout that agrees on every ball in play,
    // so a snapshot lays the same bytes as that device's table; play never reads them.
    static void placeDownedBalls(std::vector<billiard::BallSimpleDataVo>& mine,
                                 const std::vector<billiard::BallSimpleDataVo>& theirs);

    // Why the stroke may not be played from this layout; empty when it may.
    std::string check(const billiard::HittingBallVo& shot, bool freeBall) const;
    // Where the two layouts part: the first ball whose state or position differs, or empty.
    static std::string difference(const std::vector<billiard::BallSimpleDataVo>& mine,
                                  const std::vector<billiard::BallSimpleDataVo>& theirs);

  private:
    std::vector<billiard::BallSimpleDataVo> _balls;
    Referee::Groups _groups;
    std::vector<int> _held;  // the open table's holding list
};

}  // namespace server
