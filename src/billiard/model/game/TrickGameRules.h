#pragma once

namespace billiard {

class AbstractGameDataProxy;
class BallData;

// What the match flow asks of a trick attempt at its pockets and rests. The trick model
// implements it; the match services reach the current game through it, so the table loop drives
// a trick the same way on screen and headless.
class TrickGameRules {
  public:
    virtual ~TrickGameRules() = default;

    virtual void addInPocketBall(const BallData& ball) = 0;
    // True when the attempt is over at this rest; gameOverType() then tells how.
    virtual bool checkGameOver() = 0;
    virtual int gameOverType() const = 0;
    virtual bool isFreeBall() const = 0;
    virtual bool watchReview() const = 0;
    virtual bool isLockAtKitchen() const = 0;

    // The current game when it is a trick attempt, else null.
    static TrickGameRules* of(AbstractGameDataProxy* game);
};

}  // namespace billiard
