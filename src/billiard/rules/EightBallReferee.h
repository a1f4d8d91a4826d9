#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace billiard {

// The 8-ball rules on plain facts: how each pocketed ball is filed, and what a shot at rest
// means (fault bits, verdict, next shooter, ball in hand, fouls). The table's pocket command and
// rest command judge with it, and so does the match server on the shots it plays itself, so a
// device and the server can never rule differently on the same facts. Roles are the seats: the
// shooter and 1 - shooter.
struct EightBallReferee {
    static constexpr std::uint32_t FAULT_GUIDE_IN_POCKET = 1;
    static constexpr std::uint32_t FAULT_NONE_COLLISION_BALL = 2;
    static constexpr std::uint32_t FAULT_OPPONENT_BALL_IN_POCKET = 4;
    static constexpr std::uint32_t FAULT_WRONG_FIRST_COLLISON_BALL = 32;
    static constexpr std::uint32_t FAULT_ILLEGAL_8 = 64;
    static constexpr std::uint32_t FAULT_NONE_COLLISION_LINE_WITHOUT_IN_POCKET = 128;

    static constexpr int GAME_OVER_ALL_CLEAR = 1;
    static constexpr int GAME_OVER_WRONG_8_IN_POCKET = 2;
    static constexpr int GAME_OVER_WRONG_8_AND_GUIDE_IN_POCKET = 3;
    static constexpr int GAME_OVER_THREE_FAULT = 4;

    // 0 solids (1..7), 1 stripes (9..15), 8 the black, -2 the cue ball.
    static int groupOf(int number);

    // The groups and how many balls each role has filed (the 8 counts once filed).
    struct Groups {
        std::array<int, 2> owner{-1, -1};  // role owning solids, stripes; -1 while the table is open
        std::array<int, 2> filed{0, 0};
        bool closed() const { return owner[0] != -1; }
        // Always true on an open table; on a closed one only for the role's own group (never the 8).
        bool correct(int group, int role) const;
    };

    enum class Filing {
        CueBall,           // fault bit 1, nothing filed
        Illegal8,          // fault bit 64, nothing filed
        Eight,             // the 8 filed under the shooter
        Hold,              // the open table's holding list
        ToOwner,           // filed under the owner of its group
        CloseThenToOwner,  // the ball's group goes to the shooter, then filed as ToOwner
    };
    struct Pot {
        Filing filing = Filing::Hold;
        bool counts = false;      // counts for the shooter's run
        std::uint32_t fault = 0;  // bit to add to the shot's mask
    };
    // One ball dropping. firstBall: the first ball the cue ball touched (-1 none); potsThisShot:
    // object balls pocketed so far on the shot, this one included; groups as before this ball.
    static Pot pot(int number, int shooter, int firstBall, int totalHitCount, int potsThisShot,
                   const Groups& groups);

    // A shot at rest, every pot of it already filed.
    struct Shot {
        int totalHitCount = 1;  // 1 on the break
        int shooter = 0;
        int firstBall = -1;
        int cushionContacts = 0;
        std::vector<int> pots;        // object balls pocketed, in order
        std::uint32_t faultMask = 0;  // the bits the pots set (1, 64)
        int filedAtStrokeStart = 0;   // the shooter's filed count when the stroke began
        std::vector<int> foulsBefore;
    };
    struct Judgement {
        std::uint32_t faultMask = 0;  // the shot's full mask, bit 4 included
        std::optional<int> verdict;   // game-over type 1..4
        int winner = -1;
        bool needResetGame = false;  // the 8 went down on the break
        int nextRole = 0;
        bool nextIsFreeBall = false;
        // With a verdict the shooter's list including this shot; else the list it carries on.
        std::vector<int> fouls;
    };
    static Judgement judge(const Shot& shot, const Groups& groups);
};

}  // namespace billiard
