#pragma once

namespace billiard {

// The collision engine's record of the shot in play, as the rules read it: the first ball the
// cue ball touched and the number of cushion contacts. The table driver installs the engine's
// own; this base simply holds values (the stand-in, also used by rule tests).
class ShotFacts {
  public:
    virtual ~ShotFacts() = default;

    static ShotFacts& current();
    // nullptr restores the plain holder.
    static void install(ShotFacts* facts);

    // Number of the first ball hit, -1 when none was.
    virtual int firstCollisionBallNumber() const { return _first; }
    virtual int collisionLineCount() const { return _lines; }
    virtual void clearShot() {
        _first = -1;
        _lines = 0;
    }

    void setFirstCollisionBallNumber(int number) { _first = number; }
    void setCollisionLineCount(int n) { _lines = n; }

  private:
    int _first = -1;
    int _lines = 0;
};

}  // namespace billiard
